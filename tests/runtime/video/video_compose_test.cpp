/*
 * Checks how a video line is put together from three scroll layers and the object list, down to
 * widened rows and the filling of holes. Most tests set registers and objects on a fresh Board,
 * render one line and look at the pixels. With IdentityPalette a pixel's colour is its own palette
 * index, so it tells which layer or object drew it, and 0xBFF means that nothing did. The last
 * test draws random boards with the plain and the general renderer and requires equal rows.
 */
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "runtime/video/video.h"
#include "tests/runtime/video/video_fixture.h"

namespace velcor {
namespace {

using testing::Board;
using testing::ObjectPen;

TEST(VideoCompose, SlotOrderAndPriorityMasks) {
  struct Case {
    uint16_t control;
    uint16_t priorities;
    // The slots are the two-bit fields of control from bit 6 up, back to front, with 0 for the
    // objects. One 0 is taken out: 0x3240 holds 1, 2, 0, 3 and gives 1, 2, 3. With no 0, as in
    // 0x39FE (3, 1, 2, 3), the front slot is dropped.
    int order[3];
    // Entry p serves objects of priority p, and bit n hides them where the cover is n. Cover bits
    // 0 to 2 stand for order[0] to order[2], and the highest set bit decides. An object is hidden
    // if its priority is not above that layer's digit in priorities. For 0x1230, priority 2 loses
    // to layers 1 and 2 (digits 3 and 2), that is covers 1 to 3, mask 0x0E. Priority 0 is hidden
    // even at cover 0.
    uint32_t masks[8];
  };
  const Case cases[] = {
      {0x3900, 0x3210, {1, 2, 3}, {0xFF, 0xFE, 0xFC, 0xF0, 0, 0, 0, 0}},
      {0x3240, 0x1230, {1, 2, 3}, {0xFF, 0xFE, 0x0E, 0x02, 0, 0, 0, 0}},
      {0x0000, 0x3210, {0, 0, 0}, {0xFF, 0, 0, 0, 0, 0, 0, 0}},
      {0x0000, 0x7777, {0, 0, 0}, {0xFF, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE}},
      {0x1E00, 0x0123, {2, 3, 1}, {0xFF, 0xF2, 0xF0, 0, 0, 0, 0, 0}},
      {0x39FE, 0x3210, {3, 1, 2}, {0xFF, 0xFE, 0xF2, 0x02, 0, 0, 0, 0}},  // enable bits ignored
      {0x3000, 0x5003, {0, 0, 3}, {0xFF, 0xFE, 0xFE, 0xFE, 0xF0, 0xF0, 0, 0}},
  };
  for (const Case& c : cases) {
    Board b;
    b.cps_b[CpsB::kLayerControl] = c.control;
    b.video.layer_priorities = c.priorities;
    int order[3];
    uint32_t masks[8];
    LineOrder(b.video, order, masks);
    EXPECT_EQ(std::vector<int>(order, order + 3), std::vector<int>(c.order, c.order + 3))
        << std::hex << c.control;
    EXPECT_EQ(std::vector<uint32_t>(masks, masks + 8), std::vector<uint32_t>(c.masks, c.masks + 8))
        << std::hex << c.control << " " << c.priorities;
  }
}

// Layer n at the front slot over maps of zeros (tile 0 is opaque but for one pen in 16).
TEST(VideoCompose, LayerEnables) {
  struct Case {
    int layer;
    uint16_t control_bits;  // layer control bits 1-3
    uint16_t video_bits;    // video control
    // Bit n switches layer n and bit 0 the objects, whatever the registers say.
    int32_t layers;
    bool drawn;
  };
  // Layer 1 needs its layer control bit alone; layers 2 and 3 need their video control bit as
  // well.
  const Case cases[] = {
      {1, 0x2, 0x0, 0xF, true},  {1, 0x0, 0xE, 0xF, false}, {1, 0x2, 0x0, 0xD, false},
      {2, 0x4, 0x4, 0xF, true},  {2, 0x4, 0x0, 0xF, false}, {2, 0x0, 0x4, 0xF, false},
      {2, 0x4, 0x4, 0xB, false}, {3, 0x8, 0x8, 0xF, true},  {3, 0x8, 0x4, 0xF, false},
      {3, 0x0, 0x8, 0xF, false}, {3, 0x8, 0x8, 0x7, false},
  };
  for (const Case& c : cases) {
    Board b;
    b.IdentityPalette();
    b.cps_a[CpsA::kScroll1Base] = 0x9000;
    b.cps_a[CpsA::kScroll2Base] = 0x9040;
    b.cps_a[CpsA::kScroll3Base] = 0x9080;
    // The other two layers go in the slots behind, so they can't cover the one under test.
    const int others[3][2] = {{2, 3}, {1, 3}, {1, 2}};
    b.cps_b[CpsB::kLayerControl] = uint16_t(others[c.layer - 1][0] << 8 |
                                            others[c.layer - 1][1] << 10 | c.layer << 12 |
                                            c.control_bits);
    b.cps_a[CpsA::kVideoControl] = c.video_bits;
    b.video.layers = c.layers;
    std::vector<uint32_t> row(Video::kMaxLineWidth);
    b.video.RenderLine(10, row.data());
    std::set<uint32_t> pages;
    // Each layer has 512 palette entries starting at 512 times its number, so the shift gives the
    // layer. The background 0xBFF falls in page 5, which no layer uses.
    for (int x = 0; x < 384; ++x) pages.insert(row[x] >> 9);
    EXPECT_EQ(pages.count(uint32_t(c.layer)) > 0, c.drawn) << "case layer " << c.layer;
  }
}

TEST(VideoCompose, UncoveredPixelsShowTheLastColour) {
  Board b;
  b.IdentityPalette();
  b.video.palette[0xBFF] = 0x00ABCDEF;
  b.cps_b[CpsB::kLayerControl] = 0x390E;
  b.cps_a[CpsA::kVideoControl] = 0x0C;
  // Layers 1 to 3 are enabled in the registers, so this mask alone keeps them out.
  b.video.layers = 1;  // objects only, and none in the list
  std::vector<uint32_t> row(Video::kMaxLineWidth);
  for (bool general : {true, false}) {
    general ? RenderLineGeneral(b.video, 0, row.data()) : RenderLinePlain(b.video, 0, row.data());
    for (int x = 0; x < 384; ++x) ASSERT_EQ(row[x], 0x00ABCDEFu) << x;
  }
}

TEST(VideoCompose, ObjectsAgainstLayersByPriority) {
  // Layer 1 alone in slot A (cover 1 where opaque); priorities give masks FF FE FC F0 0 ...
  for (int priority : {1, 4}) {
    Board b;
    b.IdentityPalette();
    b.cps_a[CpsA::kScroll1Base] = 0x9000;
    b.cps_b[CpsB::kLayerControl] = 0x3900 | 0x2;
    b.video.layer_priorities = 0x3210;
    // The priority sits in the top three bits of the x word, and the attribute picks palette 7,
    // hence 7 * 16 + pen below.
    b.SetObject(0, uint16_t(priority << 13 | 100), 0, 0x55, 0x0007);
    b.video.last_object = 0;
    std::vector<uint32_t> row(Video::kMaxLineWidth), layer_only(Video::kMaxLineWidth);
    b.video.RenderLine(4, row.data());
    // Renders the same line without objects, to learn what lies under each object pixel.
    b.video.layers = 0xE;
    b.video.RenderLine(4, layer_only.data());
    for (int k = 0; k < 16; ++k) {
      const int pen = ObjectPen(0x55, 4, k);
      const uint32_t under = layer_only[100 + k];
      const bool layer_opaque = under != 0xBFF;
      uint32_t want = under;
      // Pen 15 is transparent. Priority 4 has mask 0 and wins everywhere; priority 1 has mask 0xFE
      // and shows only where the layer is clear.
      if (pen != 15 && (priority == 4 || !layer_opaque)) want = uint32_t(7 * 16 + pen);
      EXPECT_EQ(row[100 + k], want) << "priority " << priority << " k " << k;
    }
  }
}

TEST(VideoCompose, FillHoles) {
  constexpr uint16_t h = Video::kBlank;
  struct Case {
    int wide;
    std::vector<uint16_t> line, filled;
  };
  // A hole copies the pixel mirrored about the nearer edge of its run, the left one on a tie. If
  // the mirror falls outside the line or on a hole, the edge pixel itself is used. In the first
  // row entry 2 mirrors about entry 1 to entry 0, entry 3 would reach -1 and takes the edge value
  // 2, and entry 4 mirrors about entry 5 to entry 6. Runs longer than the widening stay open.
  const Case cases[] = {
      {3, {1, 2, h, h, h, 3, 4}, {1, 2, 1, 2, 4, 3, 4}},
      {3, {h, h, 3, 4, 5}, {5, 4, 3, 4, 5}},
      {3, {1, 2, 3, h, h}, {1, 2, 3, 2, 1}},
      {3, {h, h, h, h}, {h, h, h, h}},
      {3, {1, h, h, h, h, 2}, {1, h, h, h, h, 2}},
      {1, {1, h, 2}, {1, 1, 2}},
      {2, {1, 2, h, h, 3}, {1, 2, 1, 3, 3}},
      {2, {h, 1, h, h, 2}, {1, 1, 1, 2, 2}},  // sources are never holes or filled entries
      {0, {1, h, 2}, {1, h, 2}},
      {-7, {1, h, 2}, {1, h, 2}},
      {1000, {1, h, 2}, {1, 1, 2}},  // the widening counts as 64 at most
  };
  for (const Case& c : cases) {
    Board b;
    b.video.wide = c.wide;
    std::vector<uint16_t> line = c.line;
    b.video.FillHoles(line.data(), int(line.size()));
    EXPECT_EQ(line, c.filled) << "wide " << c.wide;
  }
  Board b;
  b.video.wide = 1000;
  // Two of the entries are solid ends, which leaves runs of exactly 64 and 65 holes on either side
  // of the limit.
  std::vector<uint16_t> run64(66, h), run65(67, h);
  run64.front() = run64.back() = run65.front() = run65.back() = 1;
  b.video.FillHoles(run64.data(), int(run64.size()));
  b.video.FillHoles(run65.data(), int(run65.size()));
  EXPECT_EQ(run64[33], 1);
  EXPECT_EQ(run65[33], h);
  // Longer than the widest row of 512 pixels, with the hole beyond that point.
  std::vector<uint16_t> long_line(700, 5);
  long_line[600] = h;
  b.video.FillHoles(long_line.data(), int(long_line.size()));
  EXPECT_EQ(long_line[600], 5);
}

TEST(VideoCompose, HolesAreFilledOnlyWhenWidened) {
  Board b;
  b.IdentityPalette();
  b.video.layers = 1;
  uint16_t tile = 0x66;
  int hole = -1;
  // Looks for a tile with a transparent pixel inside its top row. The loop steps once more after
  // the find, so tile is moved back below.
  for (; hole < 0; ++tile)
    for (int k = 1; k < 15; ++k)
      if (ObjectPen(tile, 0, k) == 15) hole = k;
  --tile;
  b.SetObject(0, 1 << 13 | 20, 0, tile, 0x0003);  // priority 1: masks are 0 but for priority 0
  b.video.last_object = 0;
  std::vector<uint32_t> row(Video::kMaxLineWidth);
  for (int wide : {0, 2}) {
    for (bool fill : {false, true}) {
      b.video.wide = wide;
      b.video.fill_holes = fill;
      b.video.RenderLine(0, row.data());
      // Widening adds wide pixels at the left, so everything moves right by that much.
      const uint32_t at = row[wide + 20 + hole];
      EXPECT_EQ(at == 0xBFF, !(fill && wide > 0)) << "wide " << wide << " fill " << fill;
    }
  }
}

TEST(VideoCompose, ObjectMarksInTheTopByte) {
  Board b;
  b.IdentityPalette();
  b.video.mark_objects = true;
  b.SetObject(0, 1 << 13 | 50, 0, 0x70, 0x0005);
  b.video.last_object = 0;
  std::vector<uint32_t> row(Video::kMaxLineWidth);
  b.video.RenderLine(2, row.data());
  for (int x = 0; x < 384; ++x) {
    const bool object = x >= 50 && x < 66 && ObjectPen(0x70, 2, x - 50) != 15;
    // The mark is 0x80 plus the palette number, here 5; transparent object pixels get none.
    EXPECT_EQ(row[x] >> 24, object ? 0x85u : 0u) << x;
    EXPECT_EQ(row[x] & 0xFFFFFF, object ? 0x50u + ObjectPen(0x70, 2, x - 50) : 0xBFFu) << x;
  }
}

TEST(VideoCompose, RowWidthFollowsTheClampedWidening) {
  struct Case {
    int32_t wide;
    int pixels;
  };
  // The width is 384 + 2 * wide, with wide held between 0 and 64.
  const Case cases[] = {{0, 384}, {1, 386}, {64, 512}, {65, 512}, {100000, 512}, {-5, 384}};
  for (const Case& c : cases) {
    Board b;
    b.video.wide = c.wide;
    b.video.fill_holes = true;
    // The row is larger than any width tested and prefilled, so the first pixel still holding the
    // filler shows where writing stopped.
    std::vector<uint32_t> row(700, 0xEEEEEEEE);
    b.video.RenderLine(100, row.data());
    EXPECT_NE(row[c.pixels - 1], 0xEEEEEEEEu) << c.wide;
    EXPECT_EQ(row[c.pixels], 0xEEEEEEEEu) << c.wide;
  }
}

bool HighPalettes(uint32_t, uint16_t attributes) { return (attributes & 31) > 20; }
// Merely having a filter selects the per-entry walk, and one that always answers false must leave
// the picture unchanged.
bool Never(uint32_t, uint16_t) { return false; }

// Random boards: the plain and the general renderer agree wherever both apply, and the quick
// object scan agrees with the per-entry walk that the callbacks take.
TEST(VideoCompose, PlainAndGeneralAgree) {
  // A fixed seed gives the same generator sequence on each run.
  std::mt19937 random(12345);
  auto pick = [&](uint32_t n) { return uint32_t(random() % n); };
  for (int round = 0; round < 24; ++round) {
    Board b;
    for (auto& byte : b.ram) byte = uint8_t(random());
    for (int i = 0; i < Video::kColours; ++i) b.video.palette[i] = random() & 0xFFFFFF;
    for (int r = CpsA::kScroll1X; r <= CpsA::kScroll3Y; ++r) b.cps_a[r] = uint16_t(random());
    for (int r = CpsA::kScroll1Base; r <= CpsA::kRowScrollBase; ++r)
      b.cps_a[r] = uint16_t(random());
    b.cps_a[CpsA::kRowScrollStart] = uint16_t(random());
    b.cps_a[CpsA::kVideoControl] = uint16_t(pick(16));
    // Keeps the three enable bits and the four slot fields, so any slot order can come up,
    // repeated layers included.
    b.cps_b[CpsB::kLayerControl] = uint16_t(random() & 0x3FCE);
    b.outputs[4] = uint16_t(pick(2) ? 0 : random());
    b.outputs[5] = uint16_t(pick(2) ? 0 : random());
    b.video.layer_priorities = uint16_t(random());
    const int count = int(pick(300));
    for (int e = 0; e < count; ++e) {
      const uint16_t y = uint16_t(pick(256) | (random() & 0x6000));
      const uint16_t tile = uint16_t(random());
      b.SetObject(e, uint16_t(random()), y, tile, uint16_t(random() & 0xFFFF & ~(pick(4) ? 0 : 0x80)));
    }
    // An offset in words, four to an entry: 0 is the first object and -4 an empty list.
    b.video.last_object = count == 0 ? -4 : 4 * (count - 1);
    b.video.layers = int32_t(pick(16));
    b.video.mark_objects = pick(2);
    b.video.object_filter = pick(3) == 0 ? HighPalettes : nullptr;
    if (pick(4) == 0) b.video.graphics_size = 0x800000 + pick(0x800000);

    std::vector<uint32_t> plain(Video::kMaxLineWidth), general(Video::kMaxLineWidth),
        walked(Video::kMaxLineWidth);
    for (int line = 0; line < 224; ++line) {
      RenderLinePlain(b.video, line, plain.data());
      RenderLineGeneral(b.video, line, general.data());
      ASSERT_EQ(plain, general) << "round " << round << " line " << line;
      if (!b.video.object_filter) {
        b.video.object_filter = Never;
        RenderLinePlain(b.video, line, walked.data());
        // Cleared again before the next line, so plain is always drawn by the quick scan in these
        // rounds.
        b.video.object_filter = nullptr;
        ASSERT_EQ(plain, walked) << "round " << round << " line " << line;
      }
    }
  }
}

}  // namespace
}  // namespace velcor
