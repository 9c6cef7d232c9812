/*
 * Draws the objects that cross one line into a colour row and a cover row. The two entry points
 * choose a template instance, which walks the entries from last to first and hands candidates to
 * LineObjects::Draw, which finds the block row, fetches its pens and passes them to the pixel
 * writers. The first opaque pen at a position claims it in the cover row, so higher-numbered
 * entries end up in front, even where a layer hides them.
 */
#include <algorithm>
#include <cstdint>

#include "runtime/video.h"
#include "runtime/video_pens.h"

namespace velcor {
namespace {

using namespace video_pens;

struct LineObjects {
  const Video& v;
  int line;
  int width;
  uint32_t wide;
  uint32_t xo;
  uint32_t yo;
  uint16_t* colour;
  uint8_t* cover;
  const uint32_t* masks;

  // Draws entry e's block row on this line, if it has one there.
  void Draw(int e, uint32_t dx) const {
    const uint16_t* o = v.objects + 4 * e;
    const uint32_t x = o[0];
    const uint32_t y = o[1];
    const uint16_t a = o[3];
    const uint32_t tile = o[2] | (y & 0x6000) << 3;
    // Positions count modulo 1024; unsigned arithmetic keeps them non-negative. Absolute
    // entries carry the offsets that are taken off again here.
    const uint32_t ox = a & 0x80 ? x : x - xo;
    const uint32_t oy = a & 0x80 ? y : y - yo;
    const uint32_t left = (ox + wide + dx) & 1023;
    const uint32_t top0 = (oy + 16) & 1023;
    const int nx = ((a >> 8) & 15) + 1;
    const int ny = (a >> 12) + 1;

    // Block rows lie 16 apart modulo 1024, so at most one of them covers the line.
    const int r = int(((uint32_t(line) - top0) & 1023) >> 4);
    if (r >= ny) return;
    const int top = int((top0 + 16 * uint32_t(r)) & 1023);
    if (line < top || line >= top + 16) return;

    // Bit 31 matches the cover value of a claimed position, so later entries cannot overwrite it.
    const uint32_t mask = masks[x >> 13] | 0x80000000u;
    const bool flip_x = a & 0x20;
    const bool flip_y = a & 0x40;
    const int ty = flip_y ? ny - 1 - r : r;
    const int py = flip_y ? 15 - (line - top) : line - top;
    const uint16_t base = uint16_t((a & 31) * 16);
    for (int c = 0; c < nx; ++c) {
      // Adding 16 before the wrap and taking it off after gives -16 to 1007, so left = 1016
      // becomes -8, partly off the left edge.
      const int sx = int((left + 16 * uint32_t(c) + 16) & 1023) - 16;
      // Not a break, because a later column can wrap round to the left edge.
      if (sx >= width) continue;
      uint32_t n;
      // Unflipped columns wrap within a group of 16 tiles, flipped ones carry on: tile 0x1F with
      // column offset 1 gives 0x10 unflipped but 0x20 flipped.
      if (flip_x || flip_y)
        n = tile + 16 * uint32_t(ty) + uint32_t(flip_x ? nx - 1 - c : c);
      else
        n = (tile & ~15u) + 16 * uint32_t(ty) + ((tile + uint32_t(c)) & 15);
      const uint64_t address = uint64_t(n) * 128 + uint64_t(py) * 8;
      if (address + 8 > v.graphics_size) continue;
      const uint8_t* src = v.graphics + address;
      // Mirroring swaps the two 4-byte groups as well as the pens inside each.
      const uint64_t first = flip_x ? Mirror(Pens8(src + 4)) : Pens8(src);
      const uint64_t second = flip_x ? Mirror(Pens8(src)) : Pens8(src + 4);
      if (sx >= 0 && sx + 16 <= width) {
        PutObject16(colour + sx, cover + sx, first, second, base, mask);
      } else {
        PutObject8Clipped(colour, cover, sx, width, first, base, mask);
        PutObject8Clipped(colour, cover, sx + 8, width, second, base, mask);
      }
    }
  }
};

template <bool kGeneral>
void DrawObjects(const Video& v, int line, uint16_t* colour, uint8_t* cover,
                 const uint32_t* masks) {
  if (v.last_object < 0) return;
  // last_object counts words, so 10 means entry 2; the cap keeps all four words of an entry below
  // kObjectWords.
  const int last = std::min<int32_t>(v.last_object, Video::kObjectWords - 4) / 4;
  const int wide = kGeneral ? v.Wide() : 0;
  const LineObjects lo{v,           line,    Video::kBoardWidth + 2 * wide,
                       uint32_t(wide), v.outputs[4], v.outputs[5],
                       colour,      cover,   masks};

  if (v.object_filter || (kGeneral && v.object_shift)) {
    for (int e = last; e >= 0; --e) {
      const uint16_t* o = v.objects + 4 * e;
      const uint32_t tile = o[2] | (o[1] & 0x6000u) << 3;
      if (v.object_filter && v.object_filter(tile, o[3])) continue;
      const uint32_t dx =
          kGeneral && v.object_shift ? uint32_t(v.object_shift(tile, o[3], e)) : 0;
      lo.Draw(e, dx);
    }
    return;
  }
  // Without callbacks, a quick vertical test first picks the entries that may cover the line.
  const uint32_t from_top = uint32_t(line) - 16 + v.outputs[5];
  for (int e = last; e >= 0; --e) {
    const uint16_t* o = v.objects + 4 * e;
    const uint32_t y = o[3] & 0x80 ? uint32_t(line) - 16 - o[1] : from_top - o[1];
    // Same test as r < ny in Draw, done without decoding the entry.
    if ((y & 1023) < ((o[3] >> 12) + 1u) << 4) lo.Draw(e, 0);
  }
}

}  // namespace

void DrawObjectsGeneral(const Video& video, int line, uint16_t* colour, uint8_t* cover,
                        const uint32_t* masks) {
  DrawObjects<true>(video, line, colour, cover, masks);
}

// Ignores Wide() and object_shift, so it matches the general version only when neither has an
// effect; object_filter still applies.
void DrawObjectsPlain(const Video& video, int line, uint16_t* colour, uint8_t* cover,
                      const uint32_t* masks) {
  DrawObjects<false>(video, line, colour, cover, masks);
}

}  // namespace velcor
