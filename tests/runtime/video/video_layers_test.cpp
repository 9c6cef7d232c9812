/*
 * Draws scroll layers one line at a time on a board of plain buffers and compares the pixels with
 * pens computed from the synthetic image. A test writes map entries with PutMap, aims a map pixel
 * at a line with Scroll, then calls Draw, which runs the general or the plain drawer. Many lines
 * start from Filled, so that ExpectTile can tell drawn pixels from untouched ones by colour and
 * cover. Other tests compare two boards that must give the same picture.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "runtime/video/video.h"
#include "tests/runtime/video/video_fixture.h"

namespace velcor {
namespace {

using testing::Board;
using testing::LayerPen;
using testing::Line;

constexpr uint32_t kMapBase[3] = {0x0000, 0x4000, 0x8000};

// Entries run down a column first, in bands of 32, 16 or 8 rows that are each 64 columns wide. The
// high row bits times 64 step over whole bands: layer 1, column 10, row 20 is 160 + 4 + 16 * 64 =
// 1188.
int MapIndex(int layer, int c, int r) {
  switch (layer) {
    case 0: return c * 32 + (r & 31) + (r & 32) * 64;
    case 1: return c * 16 + (r & 15) + (r & 48) * 64;
    default: return c * 8 + (r & 7) + (r & 56) * 64;
  }
}

// The base registers count 256-byte units from 0x9000, so 0x9040 selects offset 0x4000, and they
// must agree with kMapBase. A map takes 64 x 64 x 4 = 0x4000 bytes, so the three lie end to end
// below the row scroll table.
struct LayerBoard : Board {
  LayerBoard() {
    cps_a[CpsA::kScroll1Base] = 0x9000;
    cps_a[CpsA::kScroll2Base] = 0x9040;
    cps_a[CpsA::kScroll3Base] = 0x9080;
    cps_a[CpsA::kRowScrollBase] = 0x9100;  // row scroll table at 0x10000
  }
  void PutMap(int layer, int c, int r, uint16_t tile, uint16_t attributes) {
    const uint32_t at = kMapBase[layer] + 4 * uint32_t(MapIndex(layer, c, r));
    PutWord(at, tile);
    PutWord(at + 2, attributes);
  }
  // Map column c, row r, pixel row fy at picture position x on the given board line.
  void Scroll(int layer, int c, int r, int fy, int line, int x = 0) {
    const int size = 8 << layer;
    cps_a[CpsA::ScrollX(layer)] = uint16_t(c * size - x - 64);
    cps_a[CpsA::ScrollY(layer)] = uint16_t(r * size + fy - line);
  }
  // Takes the starting line by value, so each draw works on its own copy.
  Line Draw(int layer, int line, bool general = true, Line l = Line()) const {
    if (general)
      DrawLayerGeneral(video, layer, line, l.colour.data(), l.cover.data(), 2);
    else
      DrawLayerPlain(video, layer, line, l.colour.data(), l.cover.data(), 2);
    return l;
  }
};

// Checks one tile's pixels drawn with slot bit 2 over a line filled with colour 0x5A5, cover 4.
void ExpectTile(const Line& l, int width, int layer, int x, uint16_t tile, uint16_t attributes,
                int fy, int column, const char* what) {
  const int size = 8 << layer;
  if (attributes & 0x40) fy = size - 1 - fy;
  for (int k = 0; k < size; ++k) {
    const int px = x + k;
    if (px < 0 || px >= width) continue;
    const int pen =
        LayerPen(layer, tile, fy, (attributes & 0x20) ? size - 1 - k : k, column & 1);
    if (pen == 15) {
      EXPECT_EQ(l.colour[px], 0x5A5) << what << " x " << px;
      EXPECT_EQ(l.cover[px], 4) << what << " x " << px;
    } else {
      // Each layer has 512 colours, starting at 512 for layer 0. Cover becomes 4 | 2 = 6, because
      // the bits already there are kept.
      EXPECT_EQ(l.colour[px], (layer + 1) * 512 + (attributes & 31) * 16 + pen)
          << what << " x " << px;
      EXPECT_EQ(l.cover[px], 6) << what << " x " << px;
    }
  }
}

// Layer 1 also writes 0x5A5 for palette 26, pen 5, so there the cover of 4 is what proves a pixel
// untouched.
Line Filled() {
  Line l;
  std::fill(l.colour.begin(), l.colour.end(), uint16_t(0x5A5));
  std::fill(l.cover.begin(), l.cover.end(), uint8_t(4));
  return l;
}

TEST(VideoLayers, MapAddressingAndColumnWrap) {
  struct Case {
    int layer, c, r, fy;
  };
  const Case cases[] = {
      {0, 6, 3, 2}, {0, 60, 40, 7}, {1, 10, 20, 5}, {1, 63, 50, 15}, {2, 5, 9, 31}, {2, 62, 63, 0},
  };
  for (const Case& t : cases) {
    for (bool general : {true, false}) {
      LayerBoard b;
      // Each entry's tile number is its own map index, so a wrong address shows up as a wrong
      // tile.
      for (int c = 0; c < 64; ++c)
        for (int r = 0; r < 64; ++r)
          b.PutMap(t.layer, c, r, uint16_t(MapIndex(t.layer, c, r)), uint16_t((c + r) & 31));
      const int line = 100;
      b.Scroll(t.layer, t.c, t.r, t.fy, line);
      const Line l = b.Draw(t.layer, line, general, Filled());
      const int size = 8 << t.layer;
      for (int j = 0; j * size < 384; ++j) {
        // Past column 63 the map starts over: from column 60, the fifth tile on the line is column
        // 0.
        const int c = (t.c + j) & 63;
        ExpectTile(l, 384, t.layer, j * size, uint16_t(MapIndex(t.layer, c, t.r)),
                   uint16_t((c + t.r) & 31), t.fy, c, "map");
      }
    }
  }
}

TEST(VideoLayers, PartialFirstTile) {
  LayerBoard b;
  b.PutMap(0, 10, 2, 0x44, 1);
  b.PutMap(0, 11, 2, 0x45, 1);
  b.Scroll(0, 10, 2, 3, 50, -5);  // xpos & 7 = 5
  const Line l = b.Draw(0, 50, true, Filled());
  ExpectTile(l, 384, 0, -5, 0x44, 1, 3, 10, "first");
  ExpectTile(l, 384, 0, 3, 0x45, 1, 3, 11, "second");
}

TEST(VideoLayers, LayerOneHalfTiles) {
  LayerBoard b;
  b.PutMap(0, 6, 0, 0x10, 0);
  b.PutMap(0, 7, 0, 0x10, 0);
  b.Scroll(0, 6, 0, 4, 30);
  const Line l = b.Draw(0, 30, true, Filled());
  // Column 6 shows the 4 bytes at 0x800400 + 4 x 8, column 7 the 4 bytes after them.
  ExpectTile(l, 384, 0, 0, 0x10, 0, 4, 0, "even column");
  ExpectTile(l, 384, 0, 8, 0x10, 0, 4, 1, "odd column");
  // Makes sure the halves differ in their first pixel, so the checks above can tell them apart.
  EXPECT_NE(l.colour[0], l.colour[8]);
}

TEST(VideoLayers, LayerThreeUsesFourteenTileBits) {
  LayerBoard a, b;
  a.PutMap(2, 3, 3, 0x4001, 2);
  b.PutMap(2, 3, 3, 0x0001, 2);
  a.Scroll(2, 3, 3, 9, 40);
  b.Scroll(2, 3, 3, 9, 40);
  const Line la = a.Draw(2, 40), lb = b.Draw(2, 40);
  EXPECT_EQ(la.colour, lb.colour);
  ExpectTile(a.Draw(2, 40, true, Filled()), 384, 2, 0, 0x0001, 2, 9, 3, "tile 0x4001");
}

TEST(VideoLayers, Flips) {
  for (int layer = 0; layer < 3; ++layer)
    for (uint16_t flags : {0x20, 0x40, 0x60}) {
      LayerBoard b;
      const uint16_t attributes = uint16_t(flags | 5);
      b.PutMap(layer, 8, 4, 0x0123, attributes);
      b.Scroll(layer, 8, 4, 3, 120, 16);
      const Line l = b.Draw(layer, 120, false, Filled());
      ExpectTile(l, 384, layer, 16, 0x0123, attributes, 3, 8, "flip");
    }
}

TEST(VideoLayers, WhollyTransparentTileRowsDrawNothing) {
  // Row 3 of tile 0x123 all pen 15, or all but its last pixel (pen 14, in the row's last
  // group), drawn plain and flipped across.
  constexpr uint16_t kTile = 0x0123;
  constexpr int kRow = 3;
  for (int layer = 0; layer < 3; ++layer)
    for (uint16_t flip : {0, 0x20})
      for (bool lastOpaque : {false, true}) {
        SCOPED_TRACE(::testing::Message() << "layer " << layer << " flip " << flip
                                          << (lastOpaque ? " last pen opaque" : ""));
        const int size = 8 << layer, rowBytes = layer == 2 ? 16 : 8;
        const uint64_t tileBytes = layer == 0 ? 64 : layer == 1 ? 128 : 512;
        // A copy, because SyntheticImage hands out one shared buffer. It must live as long as the
        // board draws from it.
        std::vector<uint8_t> image = testing::SyntheticImage();
        uint8_t* row = image.data() + Video::kLayerTiles + kTile * tileBytes + kRow * rowBytes;
        const int rowLength = layer == 0 ? 4 : rowBytes;  // layer 1: the even column's half
        std::fill(row, row + rowLength, uint8_t(0xFF));
        // Each group of 8 pixels is 4 plane bytes; 0xFE clears the lowest pen bit of the rightmost
        // pixel, turning 15 into 14.
        if (lastOpaque) row[rowLength - 4] = 0xFE;  // plane 0 of the last pixel
        LayerBoard b;
        b.Attach(image.data(), image.size());
        const uint16_t attributes = uint16_t(flip | 5);
        b.PutMap(layer, 8, 4, kTile, attributes);
        b.Scroll(layer, 8, 4, kRow, 120, 16);
        const Line l = b.Draw(layer, 120, false, Filled());
        const int opaqueAt = !lastOpaque ? -1 : flip ? 16 : 16 + size - 1;
        for (int x = 16; x < 16 + size; ++x) {
          const bool opaque = x == opaqueAt;
          EXPECT_EQ(l.colour[x], opaque ? (layer + 1) * 512 + 5 * 16 + 14 : 0x5A5) << x;
          EXPECT_EQ(l.cover[x], opaque ? 6 : 4) << x;
        }
      }
}

TEST(VideoLayers, RowScrollMovesOnlyLayerTwo) {
  for (int layer = 0; layer < 3; ++layer) {
    LayerBoard b;
    for (int c = 0; c < 64; ++c)
      for (int r = 0; r < 64; ++r) b.PutMap(layer, c, r, uint16_t(c * 64 + r), 3);
    for (uint32_t i = 0; i < 1024; ++i) b.PutWord(0x10000 + 2 * i, uint16_t(999 + i));
    b.PutWord(0x10000 + 2 * 4, 48);  // (0x3F0 + 20) & 0x3FF = 4
    b.cps_a[CpsA::kRowScrollStart] = 0x3F0;
    b.Scroll(layer, 2, 1, 0, 20);
    const Line plain = b.Draw(layer, 20);
    b.cps_a[CpsA::kVideoControl] = 1;
    const Line scrolled = b.Draw(layer, 20);
    if (layer != 1) {
      EXPECT_EQ(scrolled.colour, plain.colour) << layer;
      continue;
    }
    // The copy has its own memory, so turning its row scroll off and adding 48 to its scroll
    // register leaves b alone.
    LayerBoard moved = b;
    moved.cps_a[CpsA::kVideoControl] = 0;
    moved.cps_a[CpsA::kScroll2X] = uint16_t(moved.cps_a[CpsA::kScroll2X] + 48);
    EXPECT_EQ(scrolled.colour, moved.Draw(1, 20).colour);
    EXPECT_NE(scrolled.colour, plain.colour);

    // The extra row shift adds to the offset.
    int16_t shifts[1024] = {};
    shifts[4] = 16;
    b.video.row_shift = shifts;
    moved.video.layer_shift[1] = 16;
    EXPECT_EQ(b.Draw(1, 20).colour, moved.Draw(1, 20).colour);
    EXPECT_EQ(b.Draw(1, 20, false).colour, scrolled.colour);  // the plain drawer has none
  }
}

TEST(VideoLayers, RowsPastTheImageLeaveTheLine) {
  LayerBoard b;
  b.PutMap(1, 0, 0, 0x0123, 1);
  b.PutMap(1, 1, 0, 0x0124, 1);
  b.Scroll(1, 0, 0, 6, 60);
  // Row 6 of tile 0x123 needs the tile's bytes 48 to 55, but the image ends after byte 54. One
  // missing byte drops the whole row, and tile 0x124 lies entirely past the end.
  b.video.graphics_size = Video::kLayerTiles + 0x0123 * 128 + 6 * 8 + 7;
  const Line l = b.Draw(1, 60, true, Filled());
  for (int x = 0; x < 32; ++x) {
    EXPECT_EQ(l.colour[x], 0x5A5) << x;
    EXPECT_EQ(l.cover[x], 4) << x;
  }
  ExpectTile(l, 384, 1, 32, 0, 0, 6, 2, "tile 0 is in the image");
}

struct SourceLog {
  std::vector<int> xs;
  int layer = -1, row = -1;
  std::vector<int> columns;
  int mode = 0;  // 0 answer with tile 0x77, 1 answer true without writing, 2 answer false
};
SourceLog g_source;
// The caller must zero both outputs first, which is why mode 1 draws tile 0 with attributes 0.
bool Source(int layer, int column, int row, int x, uint16_t* tile, uint16_t* attributes) {
  EXPECT_EQ(*tile, 0);
  EXPECT_EQ(*attributes, 0);
  g_source.layer = layer;
  g_source.row = row;
  g_source.columns.push_back(column);
  g_source.xs.push_back(x);
  if (g_source.mode == 0) {
    *tile = 0x77;
    *attributes = 3;
  }
  return g_source.mode != 2;
}

TEST(VideoLayers, TileSourceOnlyOutsideTheWindow) {
  for (int mode : {0, 1, 2}) {
    LayerBoard b;
    for (int c = 0; c < 64; ++c) b.PutMap(0, c, 5, 0x30, 2);
    b.video.wide = 16;
    b.video.tile_source = Source;
    b.Scroll(0, 20, 5, 1, 70);  // column 20 at the window's left edge
    g_source = {};
    g_source.mode = mode;
    const Line l = b.Draw(0, 70, true, Filled());
    EXPECT_EQ(g_source.xs, (std::vector<int>{0, 8, 400, 408}));
    EXPECT_EQ(g_source.columns, (std::vector<int>{18, 19, 68 & 63, 69 & 63}));
    EXPECT_EQ(g_source.layer, 0);
    EXPECT_EQ(g_source.row, 5);
    const uint16_t tile = mode == 0 ? 0x77 : mode == 1 ? 0 : 0x30;
    const uint16_t attributes = mode == 0 ? 3 : mode == 1 ? 0 : 2;
    ExpectTile(l, 416, 0, 0, tile, attributes, 1, 18, "margin");
    ExpectTile(l, 416, 0, 408, tile, attributes, 1, 69 & 63, "right margin");
    ExpectTile(l, 416, 0, 16, 0x30, 2, 1, 20, "window");
  }
  // Not asked by the plain drawer.
  LayerBoard b;
  b.video.tile_source = Source;
  g_source = {};
  b.Draw(0, 70, false);
  EXPECT_TRUE(g_source.xs.empty());
}

TEST(VideoLayers, ShiftsWrapForAnySign) {
  for (int layer = 0; layer < 3; ++layer)
    for (int32_t shift : {-100000, INT_MAX, INT_MIN, -1, 37}) {
      LayerBoard a, b;
      for (int c = 0; c < 64; ++c)
        for (int r = 0; r < 64; ++r) {
          a.PutMap(layer, c, r, uint16_t(c * 64 + r), 1);
          b.PutMap(layer, c, r, uint16_t(c * 64 + r), 1);
        }
      a.video.layer_shift[layer] = shift;
      // The same picture from the scroll register alone.
      const uint32_t space = 64u * (8u << layer);
      uint16_t& scroll_x = b.cps_a[CpsA::ScrollX(layer)];
      // The space is a power of two, so the unsigned remainder also suits negative shifts: -1 in
      // layer 0 gives 511, and subtracting that equals adding 1 modulo 512.
      scroll_x = uint16_t(uint32_t(scroll_x) - uint32_t(shift) % space);
      b.video.layer_shift[layer] = 0;
      EXPECT_EQ(a.Draw(layer, 77).colour, b.Draw(layer, 77).colour)
          << "layer " << layer << " shift " << shift;
    }
}

TEST(VideoLayers, MapsAndTablesPastTheRamReadZero) {
  for (int layer = 0; layer < 3; ++layer) {
    LayerBoard a, zero;
    // With RAM full of 0x1234, a read that folds back into it changes the picture.
    for (uint32_t o = 0; o < Video::kGraphicsRamSize; o += 2) a.PutWord(o, 0x1234);
    a.cps_a[CpsA::MapBase(layer)] = 0x9FC0;  // map base 0x3C000, past the 0x30000 bytes of RAM
    a.cps_a[CpsA::kRowScrollBase] = 0x9FF8;  // row scroll table at 0x3F800
    a.cps_a[CpsA::kVideoControl] = 1;
    // The reference is a map of zeros, which draws tile 0 with palette 0 everywhere and has row
    // scroll off.
    for (uint32_t o = 0; o < 0x10000; o += 2) zero.PutWord(o, 0);
    zero.cps_a[CpsA::MapBase(layer)] = 0x9000;
    for (int line : {16, 200}) EXPECT_EQ(a.Draw(layer, line).colour, zero.Draw(layer, line).colour);
  }
}

}  // namespace
}  // namespace velcor
