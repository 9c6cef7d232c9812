// The launcher's clickable widgets: button, toggle, list item, nav item, key chip, and the
// passive keycap, separator and progress bar.
#include <algorithm>

#include "launcher/ui/ui_kit.h"

namespace ui {
namespace {

using kit::colour;

// Only reads the cursor. The space is taken afterwards by item_behavior or ItemSize, which move
// the cursor on, so a widget has to call this first.
ImRect place(float w, float h) {
  ImVec2 at = ImGui::GetCursorScreenPos();
  return ImRect(at, ImVec2(at.x + w, at.y + h));
}

ImDrawList* draw_list() { return ImGui::GetWindowDrawList(); }

// A label drawn at x from the rectangle's left, centred vertically.
void label_left(const ImRect& bb, float x, const char* label, Font font, float size,
                unsigned col) {
  // Measured in the font it is drawn in. A label 17 pixels high in a 34 pixel row starts at 8.5,
  // rounded to 9 to stay on whole pixels.
  ImVec2 size_px = kit::label_size(label, font, size);
  ImVec2 pos(bb.Min.x + x, bb.Min.y + IM_ROUND((bb.GetHeight() - size_px.y) / 2));
  kit::draw_label(draw_list(), pos, label, font, size, col);
}

}  // namespace

// The label also makes the ImGui id, so two buttons in one id scope need different labels, if only
// after "##". A button that is not visible returns false before any animation or drawing.
bool button(const char* label, Kind kind, float min_width, bool enabled, float height) {
  ImGuiID id = ImGui::GetID(label);
  Font font = Font::SemiBold;
  float font_size = height >= 44 ? 16.0f : 14.0f;
  ImVec2 text = kit::label_size(label, font, font_size);
  ImRect bb = place(std::max(text.x + px(40), px(min_width)), px(height));
  kit::Behavior b = kit::item_behavior(bb, id, enabled, true);
  if (!b.visible) return false;

  // id + 1 and id + 2 are the keys of the two animated values, which keeps them apart from each
  // other.
  float hover = animate(id + 1, b.hovered ? 1.0f : 0.0f, 22);
  float press = animate(id + 2, b.held ? 1.0f : 0.0f, 30);
  const Palette& p = palette();
  unsigned fill = 0;
  unsigned ink = p[kText];
  switch (kind) {
    case Kind::Primary:
      fill = mix(p[kPrimary], p[kPrimaryHover], hover);
      ink = p[kPrimaryText];
      break;
    case Kind::Ordinary:
      fill = mix(p[kControl], p[kControlHover], hover);
      break;
    case Kind::Quiet:
      // At rest the alpha is 0, so nothing is filled until the pointer comes.
      fill = fade(p[kControl], hover);
      break;
    default:
      break;
  }
  if (!enabled) {
    fill = fade(fill, 0.4f);
    ink = fade(ink, 0.4f);
  }
  // Only the painted shape shrinks, by 1.5 percent on each side: a 200 pixel wide button, fully
  // pressed, loses 3 pixels left and right. The label and the clickable bb stay put.
  ImRect shape = bb;
  shape.Min.x += press * 0.015f * bb.GetWidth();
  shape.Max.x -= press * 0.015f * bb.GetWidth();
  shape.Min.y += press * 0.015f * bb.GetHeight();
  shape.Max.y -= press * 0.015f * bb.GetHeight();
  if (fill >> 24) draw_list()->AddRectFilled(shape.Min, shape.Max, fill, shape.GetHeight() / 2);
  ImVec2 pos(IM_ROUND(bb.Min.x + (bb.GetWidth() - text.x) / 2),
             IM_ROUND(bb.Min.y + (bb.GetHeight() - text.y) / 2));
  kit::draw_label(draw_list(), pos, label, font, font_size, ink);
  kit::focus_ring(bb, id, bb.GetHeight() / 2, true);
  return b.pressed;
}

// Shows the value and reports a press; flipping it is left to the caller, and the knob then
// travels over the following frames. id_text is not drawn.
bool toggle(const char* id_text, bool on) {
  ImGuiID id = ImGui::GetID(id_text);
  ImRect bb = place(px(42), px(24));
  kit::Behavior b = kit::item_behavior(bb, id, true, true);
  if (!b.visible) return false;

  float knob = animate(id + 1, on ? 1.0f : 0.0f, 18);
  float hover = animate(id + 2, b.hovered ? 1.0f : 0.0f, 22);
  float eased = ease_out(knob);
  const Palette& p = palette();
  float w = bb.GetWidth();
  float h = bb.GetHeight();
  // eased is mixed in last, so a switch that is fully on shows plain kText and no hover tint.
  unsigned track = mix(mix(p[kTrack], p[kTextFaint], hover * 0.35f), p[kText], eased);
  ImDrawList* list = draw_list();
  list->AddRectFilled(bb.Min, bb.Max, track, h / 2);
  float radius = h / 2 - px(2);
  // At scale 1 the track is 42 by 24, so the centre runs from 12 to 12 + 18 = 30, with the same
  // margin at both ends.
  ImVec2 centre(bb.Min.x + h / 2 + eased * (w - h), bb.Min.y + h / 2);
  list->AddCircleFilled(ImVec2(centre.x, centre.y + px(1)), radius, 0x1E000000, 32);
  // In the dark theme the track turns light when on, so the knob darkens to stand out from it.
  unsigned face = dark() ? mix(p[kText], p[kBackground], knob) : 0xFFFFFFFF;
  list->AddCircleFilled(centre, radius, face, 32);
  kit::focus_ring(bb, id, h / 2, true);
  return b.pressed;
}

bool list_item(const char* label, bool selected, float width) {
  ImGuiID id = ImGui::GetID(label);
  ImRect bb = place(px(width), px(34));
  kit::Behavior b = kit::item_behavior(bb, id, true, true);
  if (!b.visible) return false;

  float hover = animate(id + 1, b.hovered ? 1.0f : 0.0f, 22);
  float chosen = animate(id + 2, selected ? 1.0f : 0.0f, 18);
  const Palette& p = palette();
  // chosen has the last word: at 1 the fill is kControlHover whatever the hover.
  unsigned fill = mix(fade(p[kControl], 0.7f * hover), p[kControlHover], chosen);
  if (fill >> 24) draw_list()->AddRectFilled(bb.Min, bb.Max, fill, px(8));
  label_left(bb, px(12), label, selected ? Font::SemiBold : Font::Regular, 14, p[kText]);
  kit::focus_ring(bb, id, px(8), false);
  return b.pressed;
}

bool nav_item(const char* label, bool selected, float width, bool navigable) {
  ImGuiID id = ImGui::GetID(label);
  ImRect bb = place(px(width), px(36));
  kit::Behavior b = kit::item_behavior(bb, id, true, navigable);
  if (!b.visible) return false;

  // A selected item gets no hover fill; its ink and weight mark it instead.
  float hover = animate(id + 1, b.hovered && !selected ? 1.0f : 0.0f, 22);
  float chosen = animate(id + 2, selected ? 1.0f : 0.0f, 18);
  const Palette& p = palette();
  unsigned fill = fade(p[kControl], 0.6f * hover);
  if (fill >> 24) draw_list()->AddRectFilled(bb.Min, bb.Max, fill, px(10));
  // The weight switches halfway through the fade, where list_item switches it at once.
  label_left(bb, px(14), label, chosen > 0.5f ? Font::SemiBold : Font::Regular, 14,
             mix(p[kTextDim], p[kText], chosen));
  kit::focus_ring(bb, id, px(10), false, navigable);
  return b.pressed;
}

bool key_chip(const char* id_text, const char* text, bool waiting, float width, ImRect& rect) {
  ImGuiID id = ImGui::GetID(id_text);
  ImRect bb = place(px(width), px(34));
  // Set before the visibility test, so the caller has the rectangle even when the chip is not
  // drawn.
  rect = bb;
  // While waiting, the chip is disabled and reports no press.
  kit::Behavior b = kit::item_behavior(bb, id, !waiting, true);
  if (!b.visible) return false;

  float hover = animate(id + 1, b.hovered ? 1.0f : 0.0f, 22);
  float wait = animate(id + 2, waiting ? 1.0f : 0.0f, 20);
  const Palette& p = palette();
  ImDrawList* list = draw_list();
  unsigned fill = mix(mix(p[kControl], p[kControlHover], hover), p[kAccentSoft], wait);
  list->AddRectFilled(bb.Min, bb.Max, fill, px(10));
  if (wait > 0.01f) list->AddRect(bb.Min, bb.Max, fade(p[kAccent], wait), px(10), 0, px(1.5f));
  list->PushClipRect(bb.Min, ImVec2(bb.Max.x - px(8), bb.Max.y), true);
  push_font(Font::Regular, 13);
  float text_h = ImGui::GetFontSize();
  list->AddText(ImVec2(bb.Min.x + px(12), bb.Min.y + IM_ROUND((bb.GetHeight() - text_h) / 2)),
                waiting ? p[kAccent] : p[kText], text);
  pop_font();
  list->PopClipRect();
  kit::focus_ring(bb, id, px(10), true);
  return b.pressed;
}

ImVec2 keycap(const char* text) {
  ImVec2 text_px = text_size(text, Font::SemiBold, 11.5f);
  ImVec2 size(std::max(text_px.x + px(14), px(30)), px(24));
  ImRect bb = place(size.x, size.y);
  // Takes the space even when ItemAdd finds the keycap clipped, and the size is returned either
  // way, so the layout does not change with scrolling.
  ImGui::ItemSize(size);
  if (!ImGui::ItemAdd(bb, 0)) return size;
  const Palette& p = palette();
  ImDrawList* list = draw_list();
  list->AddRectFilled(bb.Min, bb.Max, p[kControl], px(6));
  float y = bb.Max.y - px(0.5f);
  list->AddLine(ImVec2(bb.Min.x + px(3), y), ImVec2(bb.Max.x - px(3), y), p[kLine], px(1.5f));
  push_font(Font::SemiBold, 11.5f);
  list->AddText(ImVec2(IM_ROUND(bb.Min.x + (size.x - text_px.x) / 2),
                       IM_ROUND(bb.Min.y + (size.y - text_px.y) / 2)),
                p[kText], text);
  pop_font();
  return size;
}

void separator(float width) {
  ImVec2 size(px(width), std::max(1.0f, std::floor(scale())));
  ImRect bb = place(size.x, size.y);
  ImGui::ItemSize(size);
  if (ImGui::ItemAdd(bb, 0)) draw_list()->AddRectFilled(bb.Min, bb.Max, colour(kLine));
}

void progress_bar(unsigned key, float fraction, float width, float height) {
  ImVec2 size(px(width), px(height));
  ImRect bb = place(size.x, size.y);
  ImGui::ItemSize(size);
  // Runs before the clipping test, so a bar scrolled out of view still moves towards its value.
  float value = animate(key, std::clamp(fraction, 0.0f, 1.0f), 6);
  if (!ImGui::ItemAdd(bb, 0)) return;
  ImDrawList* list = draw_list();
  list->AddRectFilled(bb.Min, bb.Max, colour(kControl), size.y / 2);
  if (value > 0.001f) {
    // Never shorter than it is high, so the rounded ends keep their shape: width 400 and height 6
    // at 0.005 give 6 pixels, not 2.
    float filled = std::max(size.x * value, size.y);
    list->AddRectFilled(bb.Min, ImVec2(bb.Min.x + filled, bb.Max.y), colour(kAccent), size.y / 2);
  }
}

}  // namespace ui
