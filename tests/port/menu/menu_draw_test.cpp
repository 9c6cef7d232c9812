// The menu drawn into pictures: its scale and panel, scrolling and the row counter, values
// that do not fit, the help or message, and the darkening around it.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "port/menu/menu_model.h"
#include "port/menu/picture_draw.h"
#include "tests/port/menu/blend_reference.h"

namespace {

using recomp::MenuItem;
using recomp::MenuRow;
using testdraw::BlendByChannel;

struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom excluded
  bool operator==(const Box&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Box& b) {
  return out << "(" << b.left << "," << b.top << ")-(" << b.right << "," << b.bottom << ")";
}

struct Picture {
  int width, height;
  std::vector<uint32_t> pixels;
  Picture(int w, int h, uint32_t fill = 0xFF808080)
      : width(w), height(h), pixels(size_t(w * h), fill) {}
  uint32_t At(int x, int y) const { return pixels[size_t(y * width + x)]; }

  // The smallest box around the pixels of that colour.
  Box Around(uint32_t colour) const {
    Box b{width, height, 0, 0};
    for (int y = 0; y < height; y++)
      for (int x = 0; x < width; x++)
        if (At(x, y) == colour)
          b = {std::min(b.left, x), std::min(b.top, y), std::max(b.right, x + 1),
               std::max(b.bottom, y + 1)};
    return b;
  }
  // Whether the pixels of that colour inside the box are exactly those text lights there.
  ::testing::AssertionResult Shows(uint32_t colour, Box box, const std::string& text, float x,
                                   float y, float scale) const {
    Picture lit(width, height, 0);
    port::DrawGlyphs(lit.pixels.data(), width, height, text.data(), text.size(), 1, x, y, scale,
                     port::Ink::Overwrite);
    for (int py = box.top; py < box.bottom; py++)
      for (int px = box.left; px < box.right; px++)
        if ((At(px, py) == colour) != (lit.At(px, py) != 0))
          return ::testing::AssertionFailure()
                 << "\"" << text << "\" differs at " << px << "," << py;
    return ::testing::AssertionSuccess();
  }
};

class MenuDraw : public ::testing::Test {
 protected:
  // Three action rows with one-line helps.
  void SetUp() override {
    menu_.items = {{MenuItem::Action, 1, "Alpha", "One."},
                   {MenuItem::Action, 2, "Beta", "Two."},
                   {MenuItem::Action, 3, "Gamma", "Three."}};
    menu_.rows = {{MenuRow::Action, 0, "", false},
                  {MenuRow::Action, 1, "", false},
                  {MenuRow::Action, 2, "", false}};
    menu_.open = true;
  }
  Picture Draw(int width, int height) const {
    Picture p(width, height);
    menu_.Draw(p.pixels.data(), width, height);
    return p;
  }

  recomp::Menu menu_;
};

// Panel width 0.9 x width up to 450 x s, s = height / 300; its height from the footer's and
// the helps' lines, the gaps and the rows.
TEST_F(MenuDraw, PanelLayout) {
  struct Case {
    const char* what;
    int width, height;
    bool gap;
    std::string help, message;
    Box panel;
  };
  const Case cases[] = {
      {"enlarged picture, s 2", 896, 672, false, "", "", {44, 180, 851, 492}},
      {"game picture, s 1, footer on two lines", 384, 224, false, "", "", {19, 29, 364, 195}},
      {"599 lines: s 1, 450 wide", 896, 599, false, "", "", {223, 221, 673, 377}},
      {"1080 lines: s 3", 1920, 1080, false, "", "", {285, 306, 1635, 774}},
      {"a gap", 896, 672, true, "", "", {44, 171, 851, 501}},
      {"a help of five lines on another row",
       896,
       672,
       false,
       std::string(300, 'x'),
       "",
       {44, 160, 851, 512}},
      {"a message of four lines", 896, 672, false, "", std::string(200, 'm'), {44, 170, 851, 502}},
  };
  for (const Case& c : cases) {
    SetUp();
    menu_.rows[1].gap = c.gap;
    if (!c.help.empty()) menu_.items[2].help = c.help;
    menu_.message = c.message;
    EXPECT_EQ(Draw(c.width, c.height).Around(recomp::kMenuPanel), c.panel) << c.what;
  }
}

// The gap line: one scale unit of white at opacity 70 across the inner width, 4 units below
// the row above it.
TEST_F(MenuDraw, GapLine) {
  menu_.rows[1].gap = true;
  Picture p = Draw(896, 672);  // panel top 171, row 1 at 171 + 60 + 44
  const uint32_t line = BlendByChannel(recomp::kMenuPanel, 0x46FFFFFF);
  EXPECT_EQ(p.Around(line), (Box{60, 283, 835, 285}));
}

TEST_F(MenuDraw, NothingWithoutRows) {
  menu_.rows.clear();
  Picture p = Draw(384, 224);
  EXPECT_EQ(p.pixels, Picture(384, 224).pixels);
}

// Every pixel outside the panel is darkened to 105 / 255, on rows of odd length.
TEST_F(MenuDraw, DarkensAroundThePanel) {
  std::mt19937 random(3);
  Picture p(383, 224);
  for (uint32_t& px : p.pixels) px = random();
  const Picture before = p;
  menu_.Draw(p.pixels.data(), p.width, p.height);
  const Box panel{19, 29, 363, 195};  // x0 19.15, width 344.7
  for (int y = 0; y < p.height; y++)
    for (int x = 0; x < p.width; x++) {
      if (x >= panel.left && x < panel.right && y >= panel.top && y < panel.bottom) continue;
      uint32_t b = before.At(x, y), want = 0xFF000000u;
      for (int shift = 0; shift < 24; shift += 8) want |= (b >> shift & 0xFF) * 105 / 255 << shift;
      ASSERT_EQ(p.At(x, y), want) << x << "," << y;
    }
  EXPECT_EQ(p.At(panel.left, panel.top), recomp::kMenuPanel);
  EXPECT_EQ(p.At(panel.right - 1, panel.bottom - 1), recomp::kMenuPanel);
}

// 30 rows at 672 lines: 16 are visible, each 30.75 pixels high from y 60; the selection stays
// in the middle (row 8 of the visible ones) except near either end.
TEST_F(MenuDraw, ScrollingKeepsTheSelectionInTheMiddle) {
  menu_.rows.assign(30, MenuRow{MenuRow::Slot, 0, "", false});
  const uint32_t band = BlendByChannel(recomp::kMenuPanel, 0x28FFFFFF);
  struct Case {
    int selection, top, bottom;
  };
  for (const Case& c : {Case{0, 60, 90}, Case{3, 152, 183}, Case{14, 306, 336}, Case{22, 306, 336},
                        Case{23, 336, 367}, Case{29, 521, 552}}) {
    menu_.selection = c.selection;
    Picture p = Draw(896, 672);
    Box b = p.Around(band);
    EXPECT_EQ(b, (Box{52, c.top, 843, c.bottom})) << c.selection;
    const std::string counter = std::to_string(c.selection + 1) + " of 30";
    EXPECT_TRUE(p.Shows(recomp::kMenuGrey, {600, 20, 896, 45}, counter,
                        835.2f - float(counter.size()) * 12, 24, 2));
  }
}

TEST_F(MenuDraw, NoRowCounterWhenAllRowsFit) {
  Picture p = Draw(896, 672);
  EXPECT_TRUE(p.Shows(recomp::kMenuGrey, {0, 0, 896, 240}, "", 0, 0, 1));
}

// A value too wide beside its label is drawn at half size 4 x s lower, and shortened with ".."
// when even that does not fit; never below one character.
TEST_F(MenuDraw, ValuesThatDoNotFit) {
  menu_.config.features = {{"Page", "Guard", "", {"x", std::string(26, 'B')}},
                           {"Page", "Guard", "", {"x", std::string(27, 'B')}},
                           {"Page", "Guard", "", {"x", std::string(60, 'B')}},
                           {"Page", std::string(32, 'L'), "", {"x", "BBBBB"}}};
  menu_.config.get = [](size_t) { return 1; };
  menu_.page = "Page";
  menu_.rows.clear();
  for (uint32_t i = 0; i < 4; i++) menu_.rows.push_back({MenuRow::Feature, i, "", false});
  Picture p = Draw(896, 672);  // rows at 218, 262, 306 and 350; right edge 835.2
  struct Case {
    std::string text;
    float x, y, scale;
  };
  const Case cases[] = {
      {std::string(26, 'B'), 835.2f - 26 * 24, 226, 4},
      {std::string(27, 'B'), 835.2f - 27 * 12, 278, 2},
      {std::string(51, 'B') + "..", 835.2f - 53 * 12, 322, 2},
      {"B..", 835.2f - 3 * 12, 366, 2},
  };
  for (size_t i = 0; i < 4; i++) {
    const int top = 218 + int(i) * 44;
    EXPECT_TRUE(p.Shows(recomp::kMenuGreen, {0, top, 896, top + 44}, cases[i].text, cases[i].x,
                        cases[i].y, cases[i].scale));
  }
}

// Below the rows (y 372 + 16): the selected row's help in grey, or the message in white.
TEST_F(MenuDraw, MessageReplacesHelp) {
  menu_.selection = 1;
  const Box area{0, 380, 896, 450};
  Picture help = Draw(896, 672);
  EXPECT_TRUE(help.Shows(recomp::kMenuGrey, area, "Two.", 60.8f, 388, 2));
  EXPECT_TRUE(help.Shows(recomp::kMenuWhite, area, "", 0, 0, 1));

  menu_.message = "Nothing is kept in slot 3.";
  Picture message = Draw(896, 672);
  EXPECT_TRUE(message.Shows(recomp::kMenuWhite, area, menu_.message, 60.8f, 388, 2));
  EXPECT_TRUE(message.Shows(recomp::kMenuGrey, area, "", 0, 0, 1));
}

// Title "Menu" on the first page, else the page's name, at twice the scale; the footer names
// the configured controls.
TEST_F(MenuDraw, TitleAndFooter) {
  menu_.config.confirmName = "Enter or A";
  Picture first = Draw(896, 672);
  EXPECT_TRUE(first.Shows(recomp::kMenuWhite, {0, 180, 896, 220}, "Menu", 60.8f, 196, 4));
  const std::string footer = "Up/Down: choose   Left/Right or Enter or A: change   Esc: close";
  EXPECT_TRUE(first.Shows(recomp::kMenuGrey, {0, 455, 896, 492}, footer, 60.8f, 456, 2));

  menu_.page = "Training";
  EXPECT_TRUE(
      Draw(896, 672).Shows(recomp::kMenuWhite, {0, 180, 896, 220}, "Training", 60.8f, 196, 4));
}

}  // namespace
