// The battle modes' pixel and sample arithmetic, on small pictures and sample buffers worked out
// by hand.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/modes/battle_pictures.h"

namespace velcor {
namespace {

constexpr uint32_t kMarked = 0x80000000;

// A picture of 224 rows of the given width, each pixel its row x 256 + column.
std::vector<uint32_t> Numbered(int32_t width, uint32_t base = 0) {
  std::vector<uint32_t> p(size_t(width) * kPictureRows);
  for (size_t i = 0; i < p.size(); ++i) p[i] = base + uint32_t(i / size_t(width) * 256 + i % size_t(width));
  return p;
}

TEST(BattlePictures, MixWeighsEachChannelOutOf256) {
  struct Case {
    uint32_t a, b, u, want;
  } cases[] = {
      {0x00FF8040, 0x00000000, 0, 0x00FF8040},    // none of b
      {0x00FF8040, 0x00000000, 256, 0x00000000},  // all of b
      {0x00FF8040, 0x00000000, 128, 0x007F4020},  // (255 x 128) >> 8 = 127
      {0x00102030, 0x00908070, 64, 0x00303840},   // (0x10 x 192 + 0x90 x 64) >> 8 = 0x30, ...
      {0x00FFFFFF, 0x00FFFFFF, 100, 0x00FFFFFF},  // channels never spill into each other
      {0xFF000000, 0x00000000, 0, 0x00000000},    // the top byte is dropped
  };
  for (const Case& c : cases) EXPECT_EQ(MixPixel(c.a, c.b, c.u), c.want) << std::hex << c.a;
}

TEST(BattlePictures, CrossFadeAndDarkenWorkOnWholePicturesOfOneSize) {
  std::vector<uint32_t> stage(4, 0x00FF00FF), next(4, 0x0000FF00);
  CrossFade(stage, next, 150 * 256 / 150);
  EXPECT_EQ(stage, next);
  std::vector<uint32_t> other(3, 0x00FFFFFF);
  CrossFade(stage, other, 128);  // another size: left alone
  EXPECT_EQ(stage, next);

  std::vector<uint32_t> picture = {0x00FFFFFF, 0x00808080};
  Darken(picture.data(), picture.size(), 64);
  EXPECT_EQ(picture, (std::vector<uint32_t>{0x00BFBFBF, 0x00606060}));
  Darken(picture.data(), picture.size(), 300);  // past black stays black
  EXPECT_EQ(picture, (std::vector<uint32_t>{0, 0}));
}

TEST(BattlePictures, ScrollMovesRowsLeftAndBringsTheNextStageInFromTheRight) {
  std::vector<uint32_t> stage = Numbered(4), next = Numbered(4, 0x100000);
  ScrollRows(stage, next, 4, 1);
  for (int32_t y : {0, 100, 223}) {
    const uint32_t row = uint32_t(y) * 256;
    const size_t at = size_t(y) * 4;
    EXPECT_EQ(stage[at], row + 1);
    EXPECT_EQ(stage[at + 2], row + 3);
    EXPECT_EQ(stage[at + 3], 0x100000 + row);  // the next stage's first pixel
  }
  std::vector<uint32_t> whole = Numbered(4);
  ScrollRows(whole, next, 4, 9);  // more than a row: the next stage whole
  EXPECT_EQ(whole, next);
}

TEST(BattlePictures, PanUpShowsTheDropStageBelow) {
  std::vector<uint32_t> live = Numbered(2), below = Numbered(2, 0x100000);
  PanUp(live, below, 2, 10);
  EXPECT_EQ(live[0], 10u * 256);                       // row 10 is now the first
  EXPECT_EQ(live[2 * 213], 223u * 256);                // the last live row at 213
  EXPECT_EQ(live[2 * 214], 0x100000u);                 // then the drop stage's first row
  EXPECT_EQ(live[2 * 223 + 1], 0x100000u + 9 * 256 + 1);
}

TEST(BattlePictures, FightersAreLaidOverTheStageAndTheFallenOneDrops) {
  const int32_t width = 2;
  std::vector<uint32_t> live(size_t(width) * kPictureRows, 0x00123456);  // unmarked: the stage shows
  const uint32_t fallen = kMarked | 12u << 24 | 0x0000FF;          // palette 12: player's 10..14
  const uint32_t other = kMarked | 20u << 24 | 0x00FF00;
  live[0] = fallen;
  live[1] = other;
  live[size_t(width) * 222] = fallen;  // two rows lower would pass row 223
  std::vector<uint32_t> stage(live.size(), 0x00000000);
  BlendFighters(stage, live, 256, 10, 2);
  EXPECT_EQ(stage[0], 0u);                      // the fallen pixel left its place
  EXPECT_EQ(stage[size_t(width) * 2], 0x0000FFu);  // two rows lower
  EXPECT_EQ(stage[1], 0x00FF00u);                // the other fighter where it is
  EXPECT_EQ(stage[size_t(width) * 222], 0u);
  for (uint32_t p : stage) EXPECT_EQ(p & 0xFF000000, 0u);

  std::vector<uint32_t> half(live.size(), 0x00000000);
  BlendFighters(half, live, 128, -1, 0);  // nobody fell: all at their places, half seen
  EXPECT_EQ(half[0], 0x00007Fu);
  EXPECT_EQ(half[1], 0x007F00u);

  std::vector<uint32_t> other_size(4, 0);
  BlendFighters(other_size, live, 256, -1, 0);
  EXPECT_EQ(other_size, std::vector<uint32_t>(4, 0));
}

TEST(BattlePictures, DropAndPanCurves) {
  struct Case {
    int32_t n, drop, pan;
  } cases[] = {
      {0, 0, 0},   {10, 20, 0},   {16, 51, 0},    {48, 400, 128},
      {80, 400, 256}, {176, 400, 256}, {-5, 5, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DropRows(c.n), c.drop) << c.n;
    EXPECT_EQ(PanAmount(c.n), c.pan) << c.n;
  }
  EXPECT_EQ(DropRows(int64_t(1) << 40), 400);  // no overflow on a long fall
}

TEST(BattlePictures, QueuesAreMixedInScaledHeldTo16BitsAndUsedUp) {
  std::vector<int16_t> samples = {100, -100, 32000, -32000, 7};
  std::vector<int16_t> queue = {256, -256, 4000, -4000};
  AddScaled(samples, queue, 128);  // the queue is short: silence for the last value
  EXPECT_EQ(samples, (std::vector<int16_t>{228, -228, 32767, -32768, 7}));
  EXPECT_TRUE(queue.empty());

  std::vector<int16_t> more = {1, 2};
  std::vector<int16_t> longer = {10, 20, 30, 40};
  AddScaled(more, longer, 256);
  EXPECT_EQ(more, (std::vector<int16_t>{11, 22}));
  EXPECT_EQ(longer, (std::vector<int16_t>{30, 40}));  // what is left waits for the next frame

  std::vector<int16_t> live = {255, -255, 1000};
  Scale(live, 128);  // toward 0
  EXPECT_EQ(live, (std::vector<int16_t>{127, -127, 500}));
}

}  // namespace
}  // namespace velcor
