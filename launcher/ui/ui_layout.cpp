// Spacing and the page layout the launcher's pages share: head, section heading, card, row.
#include <algorithm>
#include <cmath>

#include "launcher/ui/ui_kit.h"

namespace ui {

void gap(float h) { ImGui::Dummy(ImVec2(0, px(h))); }

// A null or empty intro takes its gap along with it; width is in real pixels, not in units to
// scale.
void page_head(const char* title, const char* intro, float width) {
  text(title, Font::SemiBold, 28, kit::colour(kText));
  if (intro && *intro) {
    gap(8);
    text(intro, Font::Regular, 15, kit::colour(kTextDim), std::min(px(620), width));
  }
  gap(26);
}

void heading(const char* label) {
  text(label, Font::SemiBold, 12.5f, kit::colour(kTextDim));
  gap(10);
}

// The card's height is known only once its rows are laid out, so content goes to channel 1 and
// end_card paints the background into channel 0, behind it. Each call needs its end_card in the
// same window, and cards cannot nest there.
Card begin_card(float width) {
  Card card;
  card.top_left = ImGui::GetCursorScreenPos();
  card.width = width;
  ImDrawList* list = ImGui::GetWindowDrawList();
  list->ChannelsSplit(2);
  list->ChannelsSetCurrent(1);
  return card;
}

void end_card(Card& card) {
  ImDrawList* list = ImGui::GetWindowDrawList();
  list->ChannelsSetCurrent(0);
  // The cursor must already be under the last row, where end_row leaves it.
  ImVec2 end(card.top_left.x + card.width, ImGui::GetCursorScreenPos().y);
  list->AddRectFilled(card.top_left, end, kit::colour(kCard), px(14));
  list->ChannelsMerge();
}

float line_thickness() { return std::max(1.0f, std::floor(scale())); }

// Between 100 and 147 a control 24 high starts at 112: half of the spare 23 is 11.5, rounded to
// 12.
float row_control_y(float top, float bottom, float h) {
  return top + round_half_away((bottom - top - h) / 2);
}

Row begin_row(Card& card, const char* title, const char* help, float w, float h) {
  Row row;
  row.left = card.top_left.x;
  row.width = card.width;
  ImVec2 cursor = ImGui::GetCursorScreenPos();
  if (card.rows++ > 0) {
    float t = line_thickness();
    ImGui::GetWindowDrawList()->AddRectFilled(
        ImVec2(row.left + px(18), cursor.y), ImVec2(row.left + row.width - px(18), cursor.y + t),
        kit::colour(kLine));
    ImGui::SetCursorScreenPos(ImVec2(row.left, cursor.y));
    ImGui::Dummy(ImVec2(0, t));
    cursor.y += t;
  }
  row.top = cursor.y;
  // What is left beside the control: at scale 1, width 700 and w 42 leave 700 - 36 - 42 - 24 =
  // 598.
  float wrap = row.width - px(36) - px(w) - px(24);
  ImGui::SetCursorScreenPos(ImVec2(row.left + px(18), row.top + px(14)));
  // Grouped so that GetItemRectMax below covers title and help together; the row's height comes
  // from them, not from the control.
  ImGui::BeginGroup();
  text(title, Font::Regular, 14, kit::colour(kText), wrap);
  if (help && *help) {
    gap(3);
    text(help, Font::Regular, 12.5f, kit::colour(kTextDim), wrap);
  }
  ImGui::EndGroup();
  row.bottom = ImGui::GetItemRectMax().y + px(14);
  row.control = ImVec2(row.left + row.width - px(18) - px(w),
                       row_control_y(row.top, row.bottom, px(h)));
  ImGui::SetCursorScreenPos(row.control);
  return row;
}

void end_row(const Row& row) {
  // Goes to the row's bottom whatever the control's height; ImGui needs an item after a cursor
  // move to extend the window.
  ImGui::SetCursorScreenPos(ImVec2(row.left, row.bottom));
  ImGui::Dummy(ImVec2(row.width, 0));
}

}  // namespace ui
