/*
 * Exercises the object list from latching to pixels. LatchObjects copies a bank into the video's
 * own words and finds where the list ends; the drawing tests mostly write entries with SetObject
 * and set last_object themselves. That field is a word index, 4 times the number of the last
 * entry. Draw then runs the general or the plain drawer over one line, where cover 31 marks a
 * pixel that an object has claimed. Callbacks report through globals, which a test must set up
 * before it draws or latches.
 */
#include <gtest/gtest.h>

#include <vector>

#include "runtime/video/video.h"
#include "tests/runtime/video/video_fixture.h"

namespace velcor {
namespace {

using testing::Board;
using testing::Line;
using testing::ObjectPen;

constexpr uint32_t kNoMasks[8] = {};

// The default masks are zero and hide nothing, so an object shows wherever no other object has
// claimed the pixel.
void Draw(const Board& b, int line, Line& out, const uint32_t* masks = kNoMasks,
          bool general = true) {
  if (general)
    DrawObjectsGeneral(b.video, line, out.colour.data(), out.cover.data(), masks);
  else
    DrawObjectsPlain(b.video, line, out.colour.data(), out.cover.data(), masks);
}

// Checks the 16 pixels of tile n's row py at sx, drawn over a blank line.
void ExpectTileRow(const Line& l, int width, int sx, uint32_t n, int py, int palette, bool flip_x,
                   const char* what) {
  for (int k = 0; k < 16; ++k) {
    const int px = sx + k;
    if (px < 0 || px >= width) continue;
    const int pen = ObjectPen(n, py, flip_x ? 15 - k : k);
    // Transparent pixels must stay unclaimed, or an entry behind could not show there.
    if (pen == 15) {
      EXPECT_EQ(l.colour[px], Video::kBlank) << what << " x " << px;
      EXPECT_EQ(l.cover[px], 0) << what << " x " << px;
    } else {
      EXPECT_EQ(l.colour[px], palette * 16 + pen) << what << " x " << px;
      EXPECT_EQ(l.cover[px], 31) << what << " x " << px;
    }
  }
}

TEST(VideoObjects, LatchFindsTheEndOfTheList) {
  struct Case {
    int entry;  // entry carrying the marker, -1 none
    int word;
    uint16_t value;
    int32_t last;
  };
  // The marker is bit 15 of the y word or a high byte of 0xFF in the attributes; 0x7FFF and 0xFEFF
  // are near misses. The list ends one entry earlier, so a marker in entry 5 gives 4 * 4 = 16, one
  // in entry 0 gives -4 for an empty list, and none gives 4 * 1023 = 4092.
  const Case cases[] = {
      {0, 1, 0x8000, -4}, {5, 3, 0xFF00, 16}, {5, 3, 0xFEFF, 4092}, {-1, 0, 0, 4092},
      {1023, 1, 0xFFFF, 4088}, {2, 1, 0x7FFF, 4092}, {1, 3, 0xFFFF, 0},
  };
  for (const Case& c : cases) {
    Board b;
    std::vector<uint8_t> bank(Video::kObjectBankBytes);
    // The zero high bytes keep these filler words from passing for a marker.
    for (size_t i = 0; i < bank.size(); i += 2) bank[i + 1] = uint8_t(i);  // words 0x00NN
    if (c.entry >= 0) {
      bank[8 * c.entry + 2 * c.word] = uint8_t(c.value >> 8);
      bank[8 * c.entry + 2 * c.word + 1] = uint8_t(c.value);
    }
    b.outputs[2] = 0x1230;
    b.video.LatchObjects(bank.data());
    EXPECT_EQ(b.video.last_object, c.last) << "entry " << c.entry;
    EXPECT_EQ(b.video.layer_priorities, 0x1230);
    EXPECT_EQ(b.video.objects[6], 0x000C);  // high byte first
  }
}

int32_t g_set_last;
// The write to the list must survive latching, so the callback has to run after the bank is copied
// in.
void SetLast(uint16_t* objects, int32_t* last) {
  objects[0] = 0xBEEF;
  *last = g_set_last;
}

TEST(VideoObjects, LatchCallbackResultIsBroughtIntoRange) {
  struct Case {
    int32_t set;
    int32_t kept;
  };
  // Results are limited to -4..4092 and rounded down to a whole entry, so 6 becomes 4.
  const Case cases[] = {{99999, 4092}, {4093, 4092}, {-50, -4}, {6, 4}, {8, 8}, {-4, -4}};
  for (const Case& c : cases) {
    Board b;
    std::vector<uint8_t> bank(Video::kObjectBankBytes);
    g_set_last = c.set;
    b.video.on_latch = SetLast;
    b.video.LatchObjects(bank.data());
    EXPECT_EQ(b.video.last_object, c.kept) << c.set;
    EXPECT_EQ(b.video.objects[0], 0xBEEF);
    Line l;
    Draw(b, 100, l);  // must stay inside the list
  }
}

TEST(VideoObjects, BlockTilesFlipsAndRows) {
  struct Case {
    uint16_t flags;
    int line;
    uint32_t tiles[3];  // left to right
    int py;
  };
  // Unflipped, the column changes just the low four tile bits, so 0x10F is followed by 0x100. With
  // either flip set it carries, and the third tile is 0x110 or 0x120.
  const Case cases[] = {
      {0x00, 70, {0x10E, 0x10F, 0x100}, 4},  // columns wrap inside the sheet's row
      {0x00, 90, {0x11E, 0x11F, 0x110}, 8},
      {0x20, 70, {0x110, 0x10F, 0x10E}, 4},
      {0x40, 70, {0x11E, 0x11F, 0x120}, 11},
      {0x60, 90, {0x110, 0x10F, 0x10E}, 7},
  };
  for (const Case& c : cases) {
    for (bool general : {true, false}) {
      Board b;
      b.SetObject(0, 100, 50, 0x10E, uint16_t(0x1200 | c.flags | 9));  // 3 x 2, palette 9
      b.video.last_object = 0;
      Line l;
      Draw(b, c.line, l, kNoMasks, general);
      for (int col = 0; col < 3; ++col)
        ExpectTileRow(l, 384, 100 + 16 * col, c.tiles[col], c.py, 9, c.flags & 0x20, "block");
      EXPECT_EQ(l.colour[99], Video::kBlank);
      EXPECT_EQ(l.colour[148], Video::kBlank);
    }
  }
}

TEST(VideoObjects, TileNumberTakesTwoBitsFromTheYWord) {
  Board b;
  b.SetObject(0, 0, 0x2000 | 40, 0x0005, 0x0003);
  b.video.last_object = 0;
  Line l;
  Draw(b, 60, l);
  ExpectTileRow(l, 384, 0, 0x10005, 4, 3, false, "tile bit 16");
}

TEST(VideoObjects, PositionsWrapModulo1024) {
  struct Case {
    uint16_t x, y, flags;
    uint16_t xo, yo;
    int wide;
    int line;
    int sx;
    int row;  // block row covering the line
    int py;
  };
  const Case cases[] = {
      {1012, 0, 0, 0, 0, 0, 19, -12, 0, 3},
      {5, 0, 0, 17, 0, 0, 19, -12, 0, 3},       // negative after the offset
      {5, 0, 0x80, 17, 30, 0, 19, 5, 0, 3},     // absolute: offsets do not move it
      {0, 0, 0, 0, 0, 64, 19, 64, 0, 3},
      {1012, 0, 0, 0, 0, 64, 19, 52, 0, 3},      // left margin of a widened line
      {0xE000 | 30, 0, 0, 0, 0, 0, 16, 30, 0, 0},  // priority bits are no position
      {200, 1004, 0, 0, 0, 0, 20, 200, 1, 8},   // row 0 at 1020, row 1 wraps to 12
      {200, 0, 0, 0, 1000, 0, 45, 200, 0, 5},   // y offset larger than y
      {383, 16, 0, 0, 0, 0, 40, 383, 0, 8},
  };
  for (const Case& c : cases) {
    Board b;
    b.video.wide = c.wide;
    b.outputs[4] = c.xo;
    b.outputs[5] = c.yo;
    b.SetObject(0, c.x, c.y, 0x200, uint16_t(0x1000 | c.flags | 4));  // 1 x 2
    b.video.last_object = 0;
    Line l;
    Draw(b, c.line, l);
    ExpectTileRow(l, 384 + 2 * c.wide, c.sx, 0x200 + 16 * uint32_t(c.row), c.py, 4, false,
                  "position");
    // ExpectTileRow skips pixels outside the line, so this makes sure that something was drawn; at
    // x 383 a single pixel is in view.
    int drawn = 0;
    for (uint8_t v : l.cover) drawn += v == 31;
    EXPECT_GT(drawn, 0) << "x " << c.x << " y " << c.y;
  }
}

TEST(VideoObjects, RowsDoNotWrapAcrossTheTopTest) {
  Board b;
  b.SetObject(0, 0, 1000, 0x200, 0x0000);  // top = 1016, lines 1016..1031 only
  b.video.last_object = 0;
  for (int line : {16, 20, 31}) {
    Line l;
    Draw(b, line, l);
    EXPECT_EQ(l.cover[3], 0) << line;
  }
}

TEST(VideoObjects, PriorityMaskAgainstCover) {
  struct Case {
    uint8_t cover;
    uint32_t mask;
    bool shows;
  };
  // Bit n of the mask hides the object where the cover is n: at cover 2, 0x04 hides it and 0xFB
  // shows it. Cover 31 blocks it whatever the mask, because that pixel is already claimed.
  const Case cases[] = {
      {0, 0x00, true},  {0, 0x01, false}, {2, 0x04, false}, {2, 0xFB, true}, {7, 0x7F, true},
      {7, 0x80, false}, {5, 0xFE, false}, {5, 0xDF, true},  {31, 0x00, false},
  };
  for (const Case& c : cases) {
    for (bool general : {true, false}) {
      Board b;
      b.SetObject(0, uint16_t(3 << 13 | 50), 0, 0x40, 0x0002);  // priority 3
      b.video.last_object = 0;
      uint32_t masks[8] = {};
      masks[3] = c.mask;
      Line l;
      std::fill(l.colour.begin(), l.colour.end(), uint16_t(0x600));
      std::fill(l.cover.begin(), l.cover.end(), c.cover);
      Draw(b, 16, l, masks, general);
      for (int k = 0; k < 16; ++k) {
        const int pen = ObjectPen(0x40, 0, k);
        const int px = 50 + k;
        if (pen == 15) {
          EXPECT_EQ(l.cover[px], c.cover);
          EXPECT_EQ(l.colour[px], 0x600);
        } else {
          // A hidden pixel is claimed all the same, so no entry behind shows through it.
          EXPECT_EQ(l.cover[px], 31);
          EXPECT_EQ(l.colour[px], c.shows ? 2 * 16 + pen : 0x600)
              << "cover " << int(c.cover) << " mask " << c.mask;
        }
      }
    }
  }
}

TEST(VideoObjects, HigherEntriesAreInFrontAndPriorityZeroStillHides) {
  // Priority 0 is hidden at covers 0 to 7; the other masks are zero.
  uint32_t masks[8] = {0xFF};
  for (bool front_hidden : {false, true}) {
    Board b;
    b.SetObject(3, uint16_t(1 << 13 | 40), 0, 0x51, 0x0001);
    b.SetObject(7, uint16_t((front_hidden ? 0 : 1) << 13 | 40), 0, 0x62, 0x0002);
    b.video.last_object = 28;
    Line l;
    Draw(b, 20, l, masks);
    for (int k = 0; k < 16; ++k) {
      const int front = ObjectPen(0x62, 4, k), back = ObjectPen(0x51, 4, k);
      uint16_t want = Video::kBlank;
      if (front != 15)
        want = front_hidden ? Video::kBlank : uint16_t(32 + front);
      else if (back != 15)
        want = uint16_t(16 + back);
      EXPECT_EQ(l.colour[40 + k], want) << "k " << k;
    }
  }
}

struct FilterLog {
  int calls = 0;
  uint32_t last_tile = 0;
  uint16_t last_attributes = 0;
  int shifts = 0;
};
FilterLog g_log;
bool HideOdd(uint32_t tile, uint16_t attributes) {
  ++g_log.calls;
  g_log.last_tile = tile;
  g_log.last_attributes = attributes;
  return tile & 1;
}
bool HideAll(uint32_t, uint16_t) { return true; }
int ShiftTen(uint32_t, uint16_t, int) {
  ++g_log.shifts;
  return 10;
}

TEST(VideoObjects, FilterAndShiftAreAskedPerEntry) {
  Board b;
  // Entries stand 40 apart, so after a shift of 10 the 16-pixel tiles still do not overlap.
  for (int e = 0; e < 6; ++e) b.SetObject(e, uint16_t(40 * e), 0, uint16_t(0x300 + e), 0x0001);
  b.SetObject(0, 0, 0x2000, 0x300, 0x0001);  // tile 0x10300
  b.video.last_object = 20;
  b.video.object_filter = HideOdd;
  b.video.object_shift = ShiftTen;
  g_log = {};
  Line l;
  Draw(b, 20, l);
  EXPECT_EQ(g_log.calls, 6);
  EXPECT_EQ(g_log.last_tile, 0x10300u);  // entry 0 is asked last
  EXPECT_EQ(g_log.last_attributes, 0x0001);
  // Entries the filter hides are not asked for a shift, which leaves 0, 2 and 4.
  EXPECT_EQ(g_log.shifts, 3);
  for (int e = 0; e < 6; ++e) {
    const bool hidden = e & 1;
    int claimed = 0;
    for (int k = 0; k < 16; ++k) claimed += l.cover[40 * e + 10 + k] == 31;
    EXPECT_EQ(claimed > 0, !hidden) << "entry " << e;
  }

  // The plain drawer leaves out the shift.
  g_log = {};
  Line plain;
  Draw(b, 20, plain, kNoMasks, false);
  EXPECT_EQ(g_log.shifts, 0);
  ExpectTileRow(plain, 384, 80, 0x302, 4, 1, false, "unshifted");

  b.video.object_filter = HideAll;
  Line none;
  Draw(b, 20, none);
  for (uint8_t v : none.cover) EXPECT_EQ(v, 0);
}

TEST(VideoObjects, RowsPastTheImageAreSkipped) {
  Board b;
  b.SetObject(0, 100, 0, 0x10E, 0x0205);  // 3 x 1: tiles 0x10E, 0x10F, 0x100
  b.video.last_object = 0;
  b.video.graphics_size = 0x10F * 128 + 4 * 8 + 7;  // row 4 of tile 0x10F ends one byte past
  Line l;
  Draw(b, 20, l);
  ExpectTileRow(l, 384, 100, 0x10E, 4, 5, false, "first");
  ExpectTileRow(l, 384, 132, 0x100, 4, 5, false, "third");
  for (int k = 0; k < 16; ++k) EXPECT_EQ(l.cover[116 + k], 0);
}

TEST(VideoObjects, ListBoundsOutOfRangeAreSafe) {
  // Each value past the list draws the list, and each negative one draws nothing, even -3, which
  // is no multiple of 4.
  for (int32_t last : {5000, 0x7FFFFFFF, -3, -4}) {
    Board b;
    for (int e = 0; e < 1024; ++e) b.SetObject(e, uint16_t(e), uint16_t(e), uint16_t(e), 0);
    b.video.last_object = last;
    Line l;
    Draw(b, 100, l);
    Draw(b, 100, l, kNoMasks, false);
    int claimed = 0;
    for (uint8_t v : l.cover) claimed += v == 31;
    EXPECT_EQ(claimed > 0, last >= 0) << last;
  }
}

// Hides nothing, so installing it must not alter the picture. The test below uses it to get its
// reference line.
bool ShowAll(uint32_t, uint16_t) { return false; }

// Drawing keeps what it learnt of the list from line to line. Whatever changes between lines
// (the offsets, the entries, the last index, the image size), every line stays as the walk
// over the whole list draws it.
TEST(VideoObjects, ChangesBetweenLinesAreSeen) {
  Board b;
  b.IdentityPalette();
  b.video.mark_objects = true;
  // Every fifth entry is absolute, so the offset changes must leave it in place while the others
  // move.
  for (int e = 0; e < 40; ++e)
    b.SetObject(e, uint16_t(e * 37 % 400 | (e % 8) << 13), uint16_t(e * 53 % 240),
                uint16_t(0x200 + 3 * e), uint16_t(0x1100 | (e & 0x3F) | (e % 5 == 0 ? 0x80 : 0)));
  b.video.last_object = 4 * 39;
  struct Change {
    const char* what;
    void (*apply)(Board&);
  };
  // The changes pile up on one board. The last one ends the image just before tile 0x23C, the
  // first tile of entry 20, which is still in the list after the cut to entry 25.
  const Change changes[] = {
      {"nothing", [](Board&) {}},
      {"x offset", [](Board& b) { b.outputs[4] = 21; }},
      {"y offset", [](Board& b) { b.outputs[5] = 1000; }},
      {"entry moved", [](Board& b) { b.video.objects[4 * 7 + 1] = 60; }},
      {"entry resized", [](Board& b) { b.video.objects[4 * 9 + 3] = 0x3320; }},
      {"last index", [](Board& b) { b.video.last_object = 4 * 25; }},
      {"image size", [](Board& b) { b.video.graphics_size = (0x200 + 60) * 128; }},
  };
  std::vector<uint32_t> row(Video::kMaxLineWidth), walked(Video::kMaxLineWidth);
  for (const Change& c : changes) {
    c.apply(b);
    for (int line = 0; line < 224; ++line) {
      b.video.RenderLine(line, row.data());
      b.video.object_filter = ShowAll;
      b.video.RenderLine(line, walked.data());
      // Removed again so that the next line is first drawn without a filter.
      b.video.object_filter = nullptr;
      ASSERT_EQ(row, walked) << c.what << ", line " << line;
    }
  }
}

}  // namespace
}  // namespace velcor
