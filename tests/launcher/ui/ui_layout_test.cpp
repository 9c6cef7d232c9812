/*
 * Checks where rows, separators, page titles and headings land and how thick lines are. The
 * interface is drawn inside frame(), whose callback stores row geometry and cursor positions in
 * locals; these are compared after the frame ends, along with colours read back through pixel().
 * Expected positions build on (20, 20), where the first item goes. UiCard is an alias of the
 * UiFrame fixture that gives these tests a suite name of their own.
 */
#include <gtest/gtest.h>

#include "launcher/ui/ui.h"
#include "tests/launcher/ui/ui_frame.h"

namespace {

// The offset within the row is rounded before the top is added. For {10, 45, 36} the offset is (35
// - 36) / 2 = -0.5, which rounds to -1 and gives 9; rounding the sum 9.5 would give 10.
TEST(UiLayout, ControlIsCentredInTheRowRoundingHalfAway) {
  struct Case {
    float top, bottom, h, want;
  };
  const Case cases[] = {
      {0, 50, 24, 13}, {0, 45, 24, 11}, {10, 45, 36, 9}, {100, 160, 36, 112}, {0, 36, 36, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ui::row_control_y(c.top, c.bottom, c.h), c.want) << c.top << " " << c.bottom;
}

using UiCard = UiFrame;

TEST_F(UiCard, LinesAreAWholePixelAtLeast) {
  struct Case {
    float scale, want;
  };
  // Thickness rounds down, unlike lengths from px(): 1.5 gives 1 and 2.5 gives 2. At 0.75 the
  // floor would be 0 and the line would vanish, hence the minimum of 1.
  for (Case c : {Case{1, 1}, Case{0.75f, 1}, Case{1.5f, 1}, Case{2.5f, 2}, Case{3, 3}}) {
    ui::apply_style(c.scale);
    EXPECT_EQ(ui::line_thickness(), c.want) << c.scale;
  }
}

TEST_F(UiCard, RowsStackOnAPanelWithSeparatorsBetween) {
  ui::Row first, second;
  float end_y = 0;
  ImVec2 after_control;
  frame([&] {
    ui::Card card = ui::begin_card(400);
    first = ui::begin_row(card, "Muted", "", 42, 24);
    ui::toggle("##muted", false);
    after_control = ImGui::GetItemRectMin();
    ui::end_row(first);
    second = ui::begin_row(card, "Widescreen",
                           "Shows more of the stage at the sides. A long help text that wraps "
                           "onto a second line before the control.",
                           130, 36);
    ui::button("Choose", ui::Kind::Ordinary, 130);
    ui::end_row(second);
    ui::end_card(card);
    end_y = ImGui::GetCursorScreenPos().y;
  });
  EXPECT_EQ(first.top, 20);
  EXPECT_EQ(first.left, 20);
  EXPECT_EQ(first.control.x, 20 + 400 - 18 - 42);
  EXPECT_EQ(first.control.y, ui::row_control_y(first.top, first.bottom, 24));
  EXPECT_EQ(after_control.x, first.control.x);
  EXPECT_EQ(after_control.y, first.control.y);
  float title = ui::text_size("Muted", ui::Font::Regular, 14).y;
  EXPECT_FLOAT_EQ(first.bottom, first.top + 14 + title + 14);

  EXPECT_EQ(second.top, first.bottom + 1);  // the separator's pixel
  EXPECT_EQ(second.control.x, 20 + 400 - 18 - 130);
  EXPECT_GT(second.bottom - second.top, first.bottom - first.top + 2 * title);  // help wraps
  // The cursor ends exactly at the last row's bottom, so no separator or margin follows it.
  EXPECT_EQ(end_y, second.bottom);

  const ui::Palette& p = ui::palette();
  EXPECT_EQ(pixel(300, static_cast<int>(first.top) + 5), p[ui::kCard] | 0xFF000000);
  // The separator runs from 38 to 402, that is 18 in from both card edges, so x = 200 is on it and
  // x = 30 is not.
  EXPECT_EQ(pixel(200, static_cast<int>(first.bottom)), p[ui::kLine]);
  EXPECT_EQ(pixel(30, static_cast<int>(first.bottom)), p[ui::kCard]);  // lines stop 18 in
  EXPECT_EQ(pixel(10, 30), p[ui::kBackground]);
  EXPECT_EQ(pixel(300, static_cast<int>(second.bottom) + 2), p[ui::kBackground]);
}

TEST_F(UiCard, PageHeadAndHeadingLeaveTheirGaps) {
  float after_head = 0, after_heading = 0, title = 0, heading = 0;
  frame([&] {
    ui::page_head("Controllers", "", 600);
    after_head = ImGui::GetCursorScreenPos().y;
    ui::heading("DISPLAY");
    after_heading = ImGui::GetCursorScreenPos().y;
    title = ui::text_size("Controllers", ui::Font::SemiBold, 28).y;
    heading = ui::text_size("DISPLAY", ui::Font::SemiBold, 12.5f).y;
  });
  EXPECT_FLOAT_EQ(after_head, 20 + title + 26);
  EXPECT_FLOAT_EQ(after_heading, after_head + heading + 10);
}

}  // namespace
