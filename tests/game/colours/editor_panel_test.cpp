// The colour editor's panel drawn into the machine's picture: its ground and place at both
// widths, glyph rows and the chosen row's bar, the colour cells and their frame, the swatches,
// and nothing drawn outside the ground however long a value is.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/colours/description.h"
#include "port/registry/game_registry.h"
#include "tests/game/colours/editor_fixture.h"

namespace velcor::colours {
namespace {

using testing::EditorTest;
using testing::kD;
using testing::kLP;

constexpr uint32_t kBackdrop = 0x00102030;  // red 0x30, green 0x20, blue 0x10
// (235 x (18, 20, 30) + 20 x (48, 32, 16)) / 255, rounded down.
constexpr uint32_t kGroundOverBackdrop = 0x001C1414;
constexpr uint32_t kWhite = 0x00FFFFFF;
constexpr uint32_t kBar = 0x006E4640;  // (64, 70, 110)

uint32_t TwentyFour(uint16_t c) {
  return uint32_t(c & 0xF) * 17 << 16 | uint32_t(c >> 4 & 0xF) * 17 << 8 | uint32_t(c >> 8) * 17;
}

class EditorPanelTest : public EditorTest {
 protected:
  // The panel over a plain picture width pixels wide.
  void Draw(int width) {
    board->rowWidth = width;
    board->picture.assign(size_t(512) * 224, kBackdrop);
    EditorFrame(*board);
    W = width;
  }
  uint32_t At(int x, int y) const { return board.m->picture[size_t(y) * W + x]; }
  // '#' where the pixel is ink, '.' where it is background, for count pixels from (x, y).
  std::string Row(int x, int y, int count, uint32_t ink) const {
    std::string row;
    for (int i = 0; i < count; ++i) row += At(x + i, y) == ink ? '#' : '.';
    return row;
  }
  // Every pixel outside the ground x0..x1, 4..219 is still the backdrop.
  void ExpectNothingOutside(int x0, int x1) const {
    for (int y = 0; y < 224; ++y)
      for (int x = 0; x < W; ++x)
        if (x < x0 || x > x1 || y < 4 || y > 219) {
          ASSERT_EQ(At(x, y), kBackdrop) << x << "," << y;
        }
  }

  int W = 0;
};

TEST_F(EditorPanelTest, TheGroundLiesAtTheRightEdgeAtBothWidths) {
  Frame();
  for (int width : {384, 512}) {
    SCOPED_TRACE(width);
    Draw(width);
    const int left = width - 144, right = width - 5;
    EXPECT_EQ(left, width == 384 ? 240 : 368);
    for (int y : {4, 100, 219}) {
      EXPECT_EQ(At(left, y), kGroundOverBackdrop);
      EXPECT_EQ(At(right, y), kGroundOverBackdrop);
    }
    ExpectNothingOutside(left, right);
  }
}

TEST_F(EditorPanelTest, GlyphRowsTheChosenRowsBarAndTheCells) {
  Frame();
  Draw(384);
  // "C" of the title at (246, 8), white on the ground.
  const std::vector<std::string> c = {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."};
  for (int y = 0; y < 7; ++y) EXPECT_EQ(Row(246, 8 + y, 5, kWhite), c[size_t(y)]) << y;
  EXPECT_EQ(At(245, 9), kGroundOverBackdrop);

  // The chosen row, Colour (row 6): a bar from x 242, 136 wide, rows 78 to 87, its label's "C"
  // in white at (246, 79).
  EXPECT_EQ(At(242, 78), kBar);
  EXPECT_EQ(At(377, 87), kBar);
  EXPECT_EQ(At(241, 78), kGroundOverBackdrop);
  EXPECT_EQ(At(378, 78), kGroundOverBackdrop);
  EXPECT_EQ(At(242, 77), kGroundOverBackdrop);
  EXPECT_EQ(At(242, 88), kGroundOverBackdrop);
  for (int y = 0; y < 7; ++y) EXPECT_EQ(Row(246, 79 + y, 5, kWhite), c[size_t(y)]) << y;

  // Cells of line 0: index 0 at x 246 to 252, rows 152 to 159; index 1 (chosen) framed.
  const uint32_t own0 = TwentyFour(Colour(0, 0, 0, 0)), own1 = TwentyFour(Colour(0, 0, 0, 1));
  EXPECT_EQ(At(246, 152), own0);
  EXPECT_EQ(At(252, 159), own0);
  EXPECT_EQ(At(246, 151), kGroundOverBackdrop);
  EXPECT_EQ(Row(253, 151, 9, kWhite), "#########");
  EXPECT_EQ(Row(253, 160, 9, kWhite), "#########");
  EXPECT_EQ(Row(253, 155, 9, kWhite), "#.......#");
  EXPECT_EQ(Row(253, 152, 9, 0), ".#######.");
  EXPECT_EQ(Row(253, 155, 9, own1), "..#####..");
  EXPECT_EQ(Row(253, 153, 9, own1), "..#####..");
  EXPECT_EQ(Row(253, 158, 9, own1), "..#####..");
  EXPECT_EQ(Row(253, 159, 9, 0), ".#######.");

  // The swatch of the colour edited, and the game's colour's.
  EXPECT_EQ(At(246, 164), own1);
  EXPECT_EQ(At(271, 181), own1);
  EXPECT_EQ(At(272, 181), kGroundOverBackdrop);
  EXPECT_EQ(At(304, 175), TwentyFour(GameColour(0, 0, 0, 1)));
  EXPECT_EQ(At(313, 182), TwentyFour(GameColour(0, 0, 0, 1)));
}

TEST_F(EditorPanelTest, TheCopiedColourShowsOnlyOnceCopied) {
  Frame();
  Draw(384);
  for (int x = 320; x < 380; ++x)
    for (int y = 175; y < 183; ++y) ASSERT_EQ(At(x, y), kGroundOverBackdrop) << x << "," << y;
  Tap({kLP});
  Draw(384);
  EXPECT_EQ(At(346, 175), TwentyFour(Colour(0, 0, 0, 1)));
  EXPECT_EQ(At(355, 182), TwentyFour(Colour(0, 0, 0, 1)));
}

TEST_F(EditorPanelTest, ALongValueIsClippedToTheGround) {
  Description d = TheDescription();
  d.characters[0].name = "A name thirty-one letters long.";
  ASSERT_EQ(std::string(d.characters[0].name).size(), 31u);
  Register(d);
  Frame();
  while (Editor().row != kCharacterRow) Tap({kD});
  for (int width : {384, 512}) {
    SCOPED_TRACE(width);
    Draw(width);
    ExpectNothingOutside(width - 144, width - 5);
  }
}

TEST_F(EditorPanelTest, NothingIsDrawnBeforeTheCharacterIsKnownOrOnceEnded) {
  Draw(384);
  ExpectNothingOutside(384, 383);
  Frame();
  EndEditor();
  Draw(384);
  ExpectNothingOutside(384, 383);
}

}  // namespace
}  // namespace velcor::colours
