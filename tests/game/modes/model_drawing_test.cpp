// Laying the model layer over the picture: its marked pixels, scaled by quarters about the
// anchors, with the stage's front taken where it differs.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/modes/model_drawing.h"

namespace velcor {
namespace {

constexpr int kWidth = 8;
constexpr int kHeight = 224;
constexpr uint32_t kMark = 0x80000000;
constexpr uint32_t kUnder = 0x00111111;

struct Pictures {
  std::vector<uint32_t> picture = std::vector<uint32_t>(kWidth * kHeight, kUnder);
  std::vector<uint32_t> model = std::vector<uint32_t>(kWidth * kHeight, 0x00777777);
  uint32_t& Model(int row, int column) { return model[size_t(row) * kWidth + column]; }
  uint32_t At(int row, int column) const { return picture[size_t(row) * kWidth + column]; }
};

TEST(ScaleModel, OneToOneCopiesOnlyMarkedPixelsWithoutTheMark) {
  Pictures p;
  p.Model(100, 3) = kMark | 0x1F000123;  // the mark's low bits are the video's too
  p.Model(223, 0) = kMark | 0x00000456;
  ScaleModel(p.picture.data(), kWidth, p.model.data(), nullptr, 4, 2, 50, 2, 50);
  EXPECT_EQ(p.At(100, 3), 0x00000123u);
  EXPECT_EQ(p.At(223, 0), 0x00000456u);
  EXPECT_EQ(p.At(100, 2), kUnder);  // unmarked: the picture stays
}

TEST(ScaleModel, SizesAboutTheAnchor) {
  struct Case {
    int quarters;
    int outX, outY, srcX, srcY;
    std::vector<int> columns;  // the source column each output column of row outY shows
  };
  // Every source pixel names its column.
  const Case cases[] = {
      {4, 4, 10, 4, 10, {0, 1, 2, 3, 4, 5, 6, 7}},
      {8, 4, 10, 4, 10, {2, 2, 3, 3, 4, 4, 5, 5}},
      {2, 4, 10, 4, 10, {-1, -1, 1, 3, 5, 7, -1, -1}},
      {6, 0, 10, 0, 10, {0, 1, 1, 2, 3, 3, 4, 5}},
      {8, 4, 10, 1, 10, {-1, -1, 0, 0, 1, 1, 2, 2}},  // centred on another column
  };
  for (const Case& c : cases) {
    Pictures p;
    for (int row = 0; row < kHeight; ++row)
      for (int column = 0; column < kWidth; ++column)
        p.Model(row, column) = kMark | uint32_t(column);
    ScaleModel(p.picture.data(), kWidth, p.model.data(), nullptr, c.quarters, c.outX, c.outY,
               c.srcX, c.srcY);
    for (int j = 0; j < kWidth; ++j) {
      const uint32_t want = c.columns[size_t(j)] < 0 ? kUnder : uint32_t(c.columns[size_t(j)]);
      EXPECT_EQ(p.At(c.outY, j), want) << "quarters " << c.quarters << " column " << j;
    }
  }
}

TEST(ScaleModel, RowsScaleAndStayInsideThePicture) {
  Pictures p;
  for (int row = 0; row < kHeight; ++row) p.Model(row, 0) = kMark | uint32_t(row);
  // 2x about output row 112 showing source row 200: rows past the source's bottom are left.
  ScaleModel(p.picture.data(), kWidth, p.model.data(), nullptr, 8, 0, 112, 0, 200);
  EXPECT_EQ(p.At(112, 0), 200u);
  EXPECT_EQ(p.At(113, 0), 200u);
  EXPECT_EQ(p.At(114, 0), 201u);
  EXPECT_EQ(p.At(111, 0), 199u);
  EXPECT_EQ(p.At(110, 0), 199u);
  EXPECT_EQ(p.At(109, 0), 198u);
  EXPECT_EQ(p.At(159, 0), 223u);
  EXPECT_EQ(p.At(160, 0), kUnder);
  EXPECT_EQ(p.At(0, 0), 144u);
}

TEST(ScaleModel, TheStagesFrontCoversTheCharacterWhereItDiffers) {
  Pictures p;
  std::vector<uint32_t> front(kWidth * kHeight, 0);
  p.Model(5, 1) = kMark | 0x00ABCDEF;
  p.Model(5, 2) = kMark | 0x00ABCDEF;
  front[5 * kWidth + 1] = 0x00ABCDEF;  // the character on top in the game's own picture
  front[5 * kWidth + 2] = 0x00222222;  // the stage in front of it
  ScaleModel(p.picture.data(), kWidth, p.model.data(), front.data(), 4, 0, 0, 0, 0);
  EXPECT_EQ(p.At(5, 1), 0x00ABCDEFu);
  EXPECT_EQ(p.At(5, 2), 0x00222222u);
}

}  // namespace
}  // namespace velcor
