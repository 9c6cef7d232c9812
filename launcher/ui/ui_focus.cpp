// Keyboard and gamepad navigation focus.
#include <algorithm>

#include "launcher/ui/ui_kit.h"

namespace ui {

void show_focus() {
  ImGuiContext& g = *GImGui;
  g.NavCursorVisible = true;
  // Makes the focused item the highlighted one instead of whatever lies under the mouse.
  g.NavHighlightItemUnderNav = true;
}

void focus_item() {
  ImGuiContext& g = *GImGui;
  // Items without an id, such as plain text, can't hold focus, so the call then does nothing.
  if (g.LastItemData.ID == 0 || !g.CurrentWindow) return;
  ImGui::SetFocusID(g.LastItemData.ID, g.CurrentWindow);
  show_focus();
}

// Call it before the widget in the same frame: item_behavior or search_box takes the request, and
// begin_frame drops one that nobody took.
void focus_next_item() { kit::state().focus_next = true; }

bool focus_shown() { return GImGui->NavCursorVisible; }

bool gamepad_in_use() {
  ImGuiContext& g = *GImGui;
  return g.NavCursorVisible && g.NavInputSource == ImGuiInputSource_Gamepad;
}

namespace kit {

// Registers the rectangle with ImGui and reports how the user acts on it. A clipped or disabled
// item returns before ButtonBehavior, so it can't be pressed. With reserve false the layout cursor
// stays put.
Behavior item_behavior(const ImRect& bb, ImGuiID id, bool enabled, bool navigable,
                       bool reserve) {
  Behavior b;
  if (reserve) ImGui::ItemSize(bb.GetSize());
  b.visible = ImGui::ItemAdd(bb, id, nullptr, navigable ? 0 : ImGuiItemFlags_NoNav);
  // The pending focus goes to the first navigable item even when it is scrolled out of view.
  State& s = state();
  if (navigable && s.focus_next) {
    s.focus_next = false;
    ImGui::SetFocusID(id, ImGui::GetCurrentWindow());
    show_focus();
  }
  if (!b.visible || !enabled) return b;
  b.pressed = ImGui::ButtonBehavior(bb, id, &b.hovered, &b.held);
  // The hand appears only while the mouse, not navigation, decides the highlight.
  if (b.hovered && !GImGui->NavHighlightItemUnderNav) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
  return b;
}

void focus_ring(const ImRect& bb, ImGuiID id, float radius, bool outward, bool navigable) {
  ImGuiContext& g = *GImGui;
  if (!navigable || id == 0 || g.NavId != id || !g.NavCursorVisible) return;
  float t = std::max(2.0f, px(2.5f));
  // At scale 1 the stroke is 3 thick. Outward, o is 4.5 and the ring covers 3 to 6 pixels outside
  // the box; inward, o is -1.5 and it stays within the edge.
  float o = outward ? t / 2 + px(3) : -t / 2;
  ImRect ring = bb;
  ring.Expand(o);
  ImDrawList* list = ImGui::GetWindowDrawList();
  // Replaces the current clip, which could cut off a ring reaching beyond its item.
  list->PushClipRect(ImVec2(ring.Min.x - t, ring.Min.y - t), ImVec2(ring.Max.x + t, ring.Max.y + t));
  list->AddRect(ring.Min, ring.Max, colour(kAccent), std::max(0.0f, radius + o), 0, t);
  list->PopClipRect();
}

}  // namespace kit
}  // namespace ui
