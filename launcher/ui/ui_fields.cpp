// The dropdown with its popup list and the search box.
#include <algorithm>

#include "launcher/ui/ui_kit.h"

namespace ui {

// Draws the closed box, opens a popup on a press and fills it with list_item rows. index is
// written only when a row is picked; the return value tells the caller so.
bool dropdown(const char* id_text, const std::vector<std::string>& items, int& index,
              float width) {
  ImGuiID id = ImGui::GetID(id_text);
  // The popup, the hover value (id + 1) and the fade value (id + 8) all take keys derived from the
  // box's id, so these offsets must stay distinct.
  ImGuiID popup = id + 7;
  ImVec2 at = ImGui::GetCursorScreenPos();
  ImRect bb(at, ImVec2(at.x + px(width), at.y + px(36)));
  kit::Behavior b = kit::item_behavior(bb, id, true, true);
  bool open = ImGui::IsPopupOpen(popup, ImGuiPopupFlags_None);
  const Palette& p = palette();

  if (b.visible) {
    // An open popup holds the hover colour even when the mouse has moved on to the list.
    float hover = animate(id + 1, open || b.hovered ? 1.0f : 0.0f, 22);
    ImDrawList* list = ImGui::GetWindowDrawList();
    list->AddRectFilled(bb.Min, bb.Max, mix(p[kControl], p[kControlHover], hover), px(10));
    // An index outside the list, such as -1 for no choice, leaves the box without text.
    if (index >= 0 && static_cast<size_t>(index) < items.size()) {
      push_font(Font::Regular, 14);
      const std::string& shown = items[static_cast<size_t>(index)];
      float h = ImGui::GetFontSize();
      list->AddText(ImVec2(bb.Min.x + px(14), bb.Min.y + IM_ROUND((bb.GetHeight() - h) / 2)),
                    p[kText], shown.c_str());
      pop_font();
    }
    chevron(ImVec2(bb.Max.x - px(18), (bb.Min.y + bb.Max.y) / 2), px(8), p[kTextDim], true);
    kit::focus_ring(bb, id, px(10), true);
  }

  if (b.pressed) {
    ImGui::OpenPopupEx(popup);
    // Restarts the fade at each opening. Otherwise the value would still be 1 from the last time,
    // and on first use animate would return its target at once.
    set_value(id + 8, 0);
  }

  bool changed = false;
  // In pixels, and used as both minimum and maximum so the popup matches the box. A width of 240
  // at scale 1.5 gives 360, and rows of (360 - 18) / 1.5 = 228.
  float box_w = bb.GetWidth();
  ImGui::SetNextWindowPos(ImVec2(bb.Min.x, bb.Max.y + px(6)));
  ImGui::SetNextWindowSizeConstraints(ImVec2(box_w, 0), ImVec2(box_w, px(320)));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(px(6), px(6)));
  bool shown = ImGui::BeginPopupEx(popup, ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoMove |
                                              ImGuiWindowFlags_AlwaysAutoResize |
                                              ImGuiWindowFlags_NoSavedSettings);
  // The window takes its padding when it begins, so the style can be restored at once. Doing it
  // before the test keeps the stack balanced when the popup is closed.
  ImGui::PopStyleVar();
  if (shown) {
    // The items fill the popup's inner width; list_item takes its width at scale 1.
    float item_w = (box_w - px(12)) / scale();
    for (size_t i = 0; i < items.size(); ++i) {
      // Ids by position keep two items with the same text apart.
      ImGui::PushID(static_cast<int>(i));
      bool current = static_cast<int>(i) == index;
      if (list_item(items[i].c_str(), current, item_w)) {
        index = static_cast<int>(i);
        changed = true;
        ImGui::CloseCurrentPopup();
      }
      // Acts on the row just drawn, so keyboard and gamepad navigation starts at the current
      // choice when the popup appears.
      if (current) ImGui::SetItemDefaultFocus();
      ImGui::PopID();
    }
    // Runs after the rows so that the cover lies on top. A value of 0.5 eases to 0.875, leaving
    // the cover an eighth of its opacity.
    float eased = ease_out(animate(id + 8, 1, 20));
    if (eased < 1) {
      // A cover in the popup's own colour that thins out: the list fades in.
      ImGuiWindow* window = ImGui::GetCurrentWindow();
      ImDrawList* list = window->DrawList;
      ImVec2 end(window->Pos.x + window->Size.x, window->Pos.y + window->Size.y);
      // The clip in force may stop short of the window's edges; the full rectangle lets the cover
      // reach them.
      list->PushClipRect(window->Pos, end);
      list->AddRectFilled(window->Pos, end,
                          fade(ImGui::GetColorU32(ImGuiCol_PopupBg), 1 - eased),
                          ImGui::GetStyle().PopupRounding);
      list->PopClipRect();
    }
    // Called only when BeginPopupEx returned true, as ImGui requires.
    ImGui::EndPopup();
  }
  return changed;
}

// Layers a background with a lens, an ImGui text field and a clear cross in one box. Both typing
// and the cross edit the caller's buffer and make the result true.
bool search_box(const char* id_text, char* buffer, size_t size, const char* hint, float width) {
  ImGuiID id = ImGui::GetID(id_text);
  ImGuiContext& g = *GImGui;
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  ImVec2 at = ImGui::GetCursorScreenPos();
  ImRect bb(at, ImVec2(at.x + px(width), at.y + px(36)));
  const Palette& p = palette();
  ImDrawList* list = ImGui::GetWindowDrawList();
  float mid = (bb.Min.y + bb.Max.y) / 2;

  // The box as a whole is not an ImGui item, so hovering is tested by hand. The window comparison
  // keeps it unlit when a popup lies over it.
  bool over = g.HoveredWindow == window && ImGui::IsMouseHoveringRect(bb.Min, bb.Max);
  float v = animate(id + 1, g.ActiveId == id || over ? 1.0f : 0.0f, 22);
  list->AddRectFilled(bb.Min, bb.Max, mix(p[kControl], p[kControlHover], v), px(10));
  ImVec2 lens(bb.Min.x + px(19), mid - px(1));
  list->AddCircle(lens, px(5), p[kTextDim], 0, px(1.6f));
  list->AddLine(ImVec2(lens.x + px(3.6f), lens.y + px(3.6f)),
                ImVec2(lens.x + px(7.5f), lens.y + px(7.5f)), p[kTextDim], px(1.8f));

  // The text field, on a transparent frame.
  push_font(Font::Regular, 14);
  ImGui::SetCursorScreenPos(ImVec2(bb.Min.x + px(34), IM_ROUND(mid - ImGui::GetFontSize() / 2)));
  // Leaves 34 units on the left for the lens and 36 on the right, so the field ends before the
  // 34-unit clear cross.
  ImGui::SetNextItemWidth(bb.GetWidth() - px(70));
  ImGui::PushStyleColor(ImGuiCol_FrameBg, 0u);
  ImGui::PushStyleColor(ImGuiCol_FrameBgHovered, 0u);
  ImGui::PushStyleColor(ImGuiCol_FrameBgActive, 0u);
  ImGui::PushStyleColor(ImGuiCol_TextDisabled, p[kTextFaint]);
  ImGui::PushStyleColor(ImGuiCol_Text, p[kText]);
  // Hides ImGui's own navigation cursor, because focus_ring draws one around the whole box.
  ImGui::PushStyleColor(ImGuiCol_NavCursor, 0u);
  bool changed = ImGui::InputTextWithHint(id_text, hint, buffer, size,
                                          ImGuiInputTextFlags_EscapeClearsAll);
  ImGui::PopStyleColor(6);
  pop_font();
  // Read at once, before the cross can become the last item.
  ImGuiID field = ImGui::GetItemID();
  // The text field doesn't pass through item_behavior, so a pending focus_next_item request has to
  // be taken here.
  if (kit::state().focus_next) {
    kit::state().focus_next = false;
    focus_item();
  }
  // Gives a gamepad a way out of text editing; the text stays.
  if (ImGui::IsItemActive() && ImGui::IsKeyPressed(ImGuiKey_GamepadFaceRight, false))
    ImGui::ClearActiveID();

  // The clear cross over the box's right end.
  if (buffer[0] != '\0') {
    ImRect cross(ImVec2(bb.Max.x - px(34), bb.Min.y), bb.Max);
    // The cross reserves no layout space and can't take navigation focus, since it lies inside the
    // box reserved below.
    kit::Behavior b = kit::item_behavior(cross, id + 2, true, false, false);
    if (b.visible)
      cross_mark(cross.GetCenter(), px(10), b.hovered ? p[kText] : p[kTextDim]);
    if (b.pressed) {
      buffer[0] = '\0';
      changed = true;
    }
  }

  kit::focus_ring(bb, field, px(10), true);
  // The field moved the cursor, so it returns to the corner and the whole box is reserved as one
  // item.
  ImGui::SetCursorScreenPos(bb.Min);
  ImGui::Dummy(bb.GetSize());
  return changed;
}

}  // namespace ui
