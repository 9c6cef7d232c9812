/*
 * Draws one screen line of one scrolling tile layer into a colour line and a cover line. The
 * scroll registers pick the map row and first column; each map entry then gives a tile, whose pens
 * are decoded and written left to right. Opaque pens replace the colour and OR the slot into the
 * cover, so a later call overwrites an earlier one's colours while the cover keeps both slots.
 */
#include <cstdint>

#include "runtime/video.h"
#include "runtime/video_pens.h"

namespace velcor {
namespace {

using namespace video_pens;

template <bool kGeneral>
void DrawLayer(const Video& v, int layer, int line, uint16_t* colour, uint8_t* cover,
               uint8_t slot) {
  if (layer < 0 || layer > 2) return;
  const int size = 8 << layer;
  const int shift = 3 + layer;
  const uint32_t space = 64u * uint32_t(size) - 1;  // layer space is 64 tiles each way
  const int wide = kGeneral ? v.Wide() : 0;
  const int width = Video::kBoardWidth + 2 * wide;

  uint32_t xs = v.cps_a[6 + 2 * layer];
  const uint32_t ys = v.cps_a[7 + 2 * layer];
  int64_t offset = kGeneral ? int64_t(wide) + v.layer_shift[layer] : 0;
  // Line scroll: a table in RAM adds a per-line amount to the register scroll, its index wrapping
  // at 1024 entries.
  if (layer == 1 && (v.cps_a[17] & 1)) {
    const uint32_t index = (uint32_t(v.cps_a[16]) + uint32_t(line)) & 0x3FF;
    xs += v.RamWord(((uint32_t(v.cps_a[4]) << 8) & 0x3F800) + 2 * index);
    if (kGeneral && v.row_shift) offset += v.row_shift[index];
  }

  const uint32_t ypos = (uint32_t(line) + ys) & space;
  const int row = int(ypos >> shift);
  const int fy0 = int(ypos & uint32_t(size - 1));
  // Unsigned wrap-around and the mask keep this in range even when offset is the larger. With xs =
  // 5, offset 0 and size 16, xpos is 69: column 4, starting at x = -5.
  const uint32_t xpos = (xs + 64u - uint32_t(offset)) & space;
  int column = int(xpos >> shift);
  int x = -int(xpos & uint32_t(size - 1));

  // Map: columns of 'per' entries, then rows of 64 columns in bands of 'per' rows.
  const int per = 32 >> layer;
  const uint32_t map_base = (uint32_t(v.cps_a[1 + layer]) << 8) & 0x3C000;
  // For size 16, per is 16, so row 17 gives 1 + 16 * 64 = 1025: second entry of the second band.
  const uint32_t row_part = uint32_t((row & (per - 1)) + (row & (64 - per)) * 64);
  const uint32_t row_bytes = layer == 2 ? 16 : 8;
  const int groups = size / 8;  // 4-byte groups of 8 pens per tile row
  const uint16_t page = uint16_t((layer + 1) * 512);

  for (; x < width; x += size, column = (column + 1) & 63) {
    const uint32_t entry = map_base + 4 * (uint32_t(column * per) + row_part);
    uint16_t tile = v.RamWord(entry);
    uint16_t attributes = v.RamWord(entry + 2);
    // Only tiles not wholly inside the shifted board area may be replaced; a false return keeps
    // the map's entry.
    if (kGeneral && v.tile_source && (x < offset || x > offset + Video::kBoardWidth - size)) {
      uint16_t t = 0, a = 0;
      if (v.tile_source(layer, column, row, x, &t, &a)) {
        tile = t;
        attributes = a;
      }
    }
    const int fy = attributes & 0x40 ? size - 1 - fy0 : fy0;
    uint64_t address;
    if (layer == 0)
      address = Video::kLayerTiles + uint64_t(tile) * 64 + uint64_t(fy) * 8 + (column & 1) * 4;
    else if (layer == 1)
      address = Video::kLayerTiles + uint64_t(tile) * 128 + uint64_t(fy) * 8;
    else
      address = Video::kLayerTiles + uint64_t(tile & 0x3FFF) * 512 + uint64_t(fy) * 16;
    // A skipped tile leaves both lines as they were.
    if (address + row_bytes > v.graphics_size) continue;

    const uint8_t* src = v.graphics + address;
    const uint16_t base = uint16_t(page + (attributes & 31) * 16);
    const bool flip = attributes & 0x20;
    const bool inside = x >= 0 && x + size <= width;
    for (int g = 0; g < groups; ++g) {
      // A flip reverses the group order as well as the pens within each group.
      const uint64_t pens = flip ? Mirror(Pens8(src + 4 * (groups - 1 - g))) : Pens8(src + 4 * g);
      if (inside)
        PutLayer8(colour + x + 8 * g, cover + x + 8 * g, pens, base, slot);
      else
        PutLayer8Clipped(colour, cover, x + 8 * g, width, pens, base, slot);
    }
  }
}

}  // namespace

void DrawLayerGeneral(const Video& video, int layer, int line, uint16_t* colour, uint8_t* cover,
                      uint8_t slot) {
  DrawLayer<true>(video, layer, line, colour, cover, slot);
}

// Ignores Wide(), the shifts and tile_source, but still applies the line scroll from RAM.
void DrawLayerPlain(const Video& video, int layer, int line, uint16_t* colour, uint8_t* cover,
                    uint8_t slot) {
  DrawLayer<false>(video, layer, line, colour, cover, slot);
}

}  // namespace velcor
