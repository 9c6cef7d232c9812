#include <cstdint>
#include <cstring>

#include "runtime/video/video.h"
#include "runtime/video/video_pens.h"

namespace velcor {
namespace {

using namespace video_pens;

// Draws a layer line whose map lies in the RAM and whose tile rows all lie in the image:
// row_map is the map entry of column 0 on this row, x the position of the first tile.
template <int kLayer>
void DrawLayerRow(const uint8_t* graphics, const uint8_t* row_map, int column, int x, int fy0,
                  int width, uint16_t* colour, uint8_t* cover, uint8_t slot) {
  constexpr int kSize = 8 << kLayer;
  constexpr int kPer = 32 >> kLayer;
  constexpr int kGroups = kSize / 8;
  constexpr uint16_t kPage = (kLayer + 1) * 512;
  constexpr uint64_t kTileBytes = kLayer == 0 ? 64 : kLayer == 1 ? 128 : 512;
  constexpr uint64_t kRowBytes = kLayer == 2 ? 16 : 8;
  struct Tile {
    const uint8_t* src;  // first group of the row, as read left to right after the flip
    int step;            // from one group to the next
    uint16_t base;
    const Spread* spread;
  };
  // The row of tile 0 and the group read first, by the flip bits 5 (across) and 6 (down);
  // for layer 1 (kLayer 0), rows[1] has those of odd map columns (the code row's second group).
  const uint8_t* rows[2][4];
  for (int odd = 0; odd < 2; ++odd)
    for (int f = 0; f < 4; ++f)
      rows[odd][f] = graphics + Video::kLayerTiles +
                     uint64_t(f & 2 ? kSize - 1 - fy0 : fy0) * kRowBytes +
                     (f & 1 ? 4 * (kGroups - 1) : 0) + (kLayer == 0 ? 4 * odd : 0);
  const Spread* const spreads[4] = {&kSpread[0], &kSpread[1], &kSpread[0], &kSpread[1]};
  auto tile_in = [&](int c, const uint8_t* const* row_starts) {
    uint32_t both;
    std::memcpy(&both, row_map + 4 * kPer * c, 4);
    both = __builtin_bswap32(both);
    const uint32_t tile = kLayer == 2 ? (both >> 16) & 0x3FFF : both >> 16;
    const uint32_t flips = (both >> 5) & 3;
    return Tile{row_starts[flips] + uint64_t(tile) * kTileBytes, 4 - 8 * int(flips & 1),
                uint16_t(kPage + (both & 31) * 16), spreads[flips]};
  };
  auto tile_at = [&](int c) { return tile_in(c, rows[c & 1]); };
  // A tile row whose bytes are all ones has every pen 15: wholly transparent, nothing to draw.
  auto transparent = [](const Tile& t) {
    if constexpr (kLayer == 0) {
      uint32_t bytes;
      std::memcpy(&bytes, t.src, 4);
      return bytes == ~0u;
    } else {
      // The row's groups lie together; the first read is the row's first or last group.
      const uint8_t* row = t.step > 0 ? t.src : t.src - (kRowBytes - 4);
      uint64_t bytes[kRowBytes / 8];
      std::memcpy(bytes, row, kRowBytes);
      for (uint64_t b : bytes)
        if (b != ~uint64_t(0)) return false;
      return true;
    }
  };
  auto clipped = [&](int c, int at) {
    const Tile t = tile_at(c);
    for (int g = 0; g < kGroups; ++g)
      PutLayer8Clipped(colour, cover, at + 8 * g, width, Pens8(t.src + g * t.step, *t.spread),
                       t.base, slot);
  };

  if (x < 0) {
    clipped(column, x);
    x += kSize;
    column = (column + 1) & 63;
  }
  if constexpr (kLayer == 0) {
    // Layer 1 in pairs of tiles; columns step by 2 (modulo 64), so each keeps its parity.
    const uint8_t* const* rows_a = rows[column & 1];
    const uint8_t* const* rows_b = rows[~column & 1];
    for (; x + 16 <= width; x += 16, column = (column + 2) & 63) {
      const Tile a = tile_in(column, rows_a);
      const Tile b = tile_in((column + 1) & 63, rows_b);
      if (transparent(a) && transparent(b)) continue;
      PutLayer16(colour + x, cover + x, Pens8(a.src, *a.spread), Pens8(b.src, *b.spread), a.base,
                 b.base, slot);
    }
  }
  for (; x + kSize <= width; x += kSize, column = (column + 1) & 63) {
    const Tile t = tile_at(column);
    if (transparent(t)) continue;
    if constexpr (kLayer == 0) {
      PutLayer8(colour + x, cover + x, Pens8(t.src, *t.spread), t.base, slot);
    } else {
#pragma GCC unroll 2
      for (int g = 0; g < kGroups; g += 2)
        PutLayer16(colour + x + 8 * g, cover + x + 8 * g, Pens8(t.src + g * t.step, *t.spread),
                   Pens8(t.src + (g + 1) * t.step, *t.spread), t.base, t.base, slot);
    }
  }
  if (x < width) clipped(column, x);
}

template <bool kGeneral, int kLayer>
void DrawLayer(const Video& v, int line, uint16_t* colour, uint8_t* cover, uint8_t slot) {
  constexpr int kSize = 8 << kLayer;
  constexpr int kShift = 3 + kLayer;
  constexpr uint32_t kSpace = 64u * kSize - 1;  // layer space is 64 tiles each way
  constexpr int kPer = 32 >> kLayer;            // map entries per column band
  constexpr uint32_t kRowBytes = kLayer == 2 ? 16 : 8;
  constexpr int kGroups = kSize / 8;  // 4-byte groups of 8 pens per tile row
  constexpr uint16_t kPage = (kLayer + 1) * 512;

  const int wide = kGeneral ? v.Wide() : 0;
  const int width = Video::kBoardWidth + 2 * wide;
  uint32_t xs = v.cps_a[CpsA::ScrollX(kLayer)];
  const uint32_t ys = v.cps_a[CpsA::ScrollY(kLayer)];
  int64_t offset = kGeneral ? int64_t(wide) + v.layer_shift[kLayer] : 0;
  if (kLayer == 1 && (v.cps_a[CpsA::kVideoControl] & 1)) {
    const uint32_t index = (uint32_t(v.cps_a[CpsA::kRowScrollStart]) + uint32_t(line)) & 0x3FF;
    xs += v.RamWord(((uint32_t(v.cps_a[CpsA::kRowScrollBase]) << 8) & 0x3F800) + 2 * index);
    if (kGeneral && v.row_shift) offset += v.row_shift[index];
  }

  const uint32_t ypos = (uint32_t(line) + ys) & kSpace;
  const int row = int(ypos >> kShift);
  const int fy0 = int(ypos & (kSize - 1));
  const uint32_t xpos = (xs + 64u - uint32_t(offset)) & kSpace;
  int column = int(xpos >> kShift);
  int x = -int(xpos & (kSize - 1));

  // Map: columns of kPer entries, then rows of 64 columns in bands of kPer rows.
  const uint32_t map_base = (uint32_t(v.cps_a[CpsA::MapBase(kLayer)]) << 8) & 0x3C000;
  const uint32_t row_part = uint32_t((row & (kPer - 1)) + (row & (64 - kPer)) * 64);
  // The whole map lies in the RAM unless its base is past it.
  const bool map_in_ram = map_base + 0x4000 <= Video::kGraphicsRamSize;
  const uint8_t* ram = v.graphics_ram;
  constexpr uint64_t kTileBytes = kLayer == 0 ? 64 : kLayer == 1 ? 128 : 512;
  constexpr uint64_t kTilesEnd = Video::kLayerTiles + (kLayer == 2 ? 0x4000 : 0x10000) * kTileBytes;
  if (map_in_ram && kTilesEnd <= v.graphics_size && !(kGeneral && v.tile_source)) {
    DrawLayerRow<kLayer>(v.graphics, ram + map_base + 4 * row_part, column, x, fy0, width, colour,
                         cover, slot);
    return;
  }

  for (; x < width; x += kSize, column = (column + 1) & 63) {
    const uint32_t entry = map_base + 4 * (uint32_t(column * kPer) + row_part);
    uint16_t tile, attributes;
    if (map_in_ram) {
      uint32_t both;
      std::memcpy(&both, ram + entry, 4);
      both = __builtin_bswap32(both);
      tile = uint16_t(both >> 16);
      attributes = uint16_t(both);
    } else {
      tile = v.RamWord(entry);
      attributes = v.RamWord(entry + 2);
    }
    if (kGeneral && v.tile_source && (x < offset || x > offset + Video::kBoardWidth - kSize)) {
      uint16_t t = 0, a = 0;
      if (v.tile_source(kLayer, column, row, x, &t, &a)) {
        tile = t;
        attributes = a;
      }
    }
    const int fy = fy0 ^ (-((attributes >> 6) & 1) & (kSize - 1));
    uint64_t address;
    if (kLayer == 0)
      address = Video::kLayerTiles + uint64_t(tile) * 64 + uint64_t(fy) * 8 + (column & 1) * 4;
    else if (kLayer == 1)
      address = Video::kLayerTiles + uint64_t(tile) * 128 + uint64_t(fy) * 8;
    else
      address = Video::kLayerTiles + uint64_t(tile & 0x3FFF) * 512 + uint64_t(fy) * 16;
    if (address + kRowBytes > v.graphics_size) continue;

    const uint8_t* src = v.graphics + address;
    const uint16_t base = uint16_t(kPage + (attributes & 31) * 16);
    const bool flip = attributes & 0x20;
    const int order = flip ? kGroups - 1 : 0;  // group read first
    uint64_t pens[kGroups];
#pragma GCC unroll 4
    for (int g = 0; g < kGroups; ++g) pens[g] = MirrorIf(Pens8(src + 4 * (g ^ order)), flip);
    if (x >= 0 && x + kSize <= width) {
      if constexpr (kGroups == 1) {
        PutLayer8(colour + x, cover + x, pens[0], base, slot);
      } else {
#pragma GCC unroll 2
        for (int g = 0; g < kGroups; g += 2)
          PutLayer16(colour + x + 8 * g, cover + x + 8 * g, pens[g], pens[g + 1], base, base,
                     slot);
      }
    } else {
      for (int g = 0; g < kGroups; ++g)
        PutLayer8Clipped(colour, cover, x + 8 * g, width, pens[g], base, slot);
    }
  }
}

template <bool kGeneral>
void DrawLayer(const Video& v, int layer, int line, uint16_t* colour, uint8_t* cover,
               uint8_t slot) {
  switch (layer) {
    case 0: return DrawLayer<kGeneral, 0>(v, line, colour, cover, slot);
    case 1: return DrawLayer<kGeneral, 1>(v, line, colour, cover, slot);
    case 2: return DrawLayer<kGeneral, 2>(v, line, colour, cover, slot);
    default: return;
  }
}

}  // namespace

void DrawLayerGeneral(const Video& video, int layer, int line, uint16_t* colour, uint8_t* cover,
                      uint8_t slot) {
  DrawLayer<true>(video, layer, line, colour, cover, slot);
}

void DrawLayerPlain(const Video& video, int layer, int line, uint16_t* colour, uint8_t* cover,
                    uint8_t slot) {
  DrawLayer<false>(video, layer, line, colour, cover, slot);
}

}  // namespace velcor
