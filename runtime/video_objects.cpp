#include <algorithm>
#include <cstdint>

#include "runtime/video.h"
#include "runtime/video_pens.h"

namespace velcor {
namespace {

using namespace video_pens;

template <bool kGeneral>
void DrawObjects(const Video& v, int line, uint16_t* colour, uint8_t* cover,
                 const uint32_t* masks) {
  if (v.last_object < 0) return;
  const int last = std::min<int32_t>(v.last_object, Video::kObjectWords - 4) / 4;
  const int wide = kGeneral ? v.Wide() : 0;
  const int width = Video::kBoardWidth + 2 * wide;
  const uint32_t xo = v.outputs[4];
  const uint32_t yo = v.outputs[5];

  for (int e = last; e >= 0; --e) {
    const uint16_t* o = v.objects + 4 * e;
    const uint32_t x = o[0];
    const uint32_t y = o[1];
    const uint16_t a = o[3];
    const uint32_t tile = o[2] | (y & 0x6000) << 3;
    if (v.object_filter && v.object_filter(tile, a)) continue;
    const uint32_t mask = masks[x >> 13] | 0x80000000u;
    uint32_t ox = x, oy = y;
    if (a & 0x80) {
      ox += xo;
      oy += yo;
    }
    const uint32_t dx = kGeneral && v.object_shift ? uint32_t(v.object_shift(tile, a, e)) : 0;
    const int nx = ((a >> 8) & 15) + 1;
    const int ny = (a >> 12) + 1;
    // Positions count modulo 1024; unsigned arithmetic keeps them non-negative.
    const uint32_t left = (ox + uint32_t(wide) + dx - xo) & 1023;
    const uint32_t top0 = (oy - yo + 16) & 1023;

    // Block rows lie 16 apart modulo 1024, so at most one of them covers the line.
    const int r = int(((uint32_t(line) - top0) & 1023) >> 4);
    if (r >= ny) continue;
    const int top = int((top0 + 16 * uint32_t(r)) & 1023);
    if (line < top || line >= top + 16) continue;

    const bool flip_x = a & 0x20;
    const bool flip_y = a & 0x40;
    const int ty = flip_y ? ny - 1 - r : r;
    const int py = flip_y ? 15 - (line - top) : line - top;
    const uint16_t base = uint16_t((a & 31) * 16);
    for (int c = 0; c < nx; ++c) {
      const int sx = int((left + 16 * uint32_t(c) + 16) & 1023) - 16;
      if (sx >= width) continue;
      uint32_t n;
      if (flip_x || flip_y)
        n = tile + 16 * uint32_t(ty) + uint32_t(flip_x ? nx - 1 - c : c);
      else
        n = (tile & ~15u) + 16 * uint32_t(ty) + ((tile + uint32_t(c)) & 15);
      const uint64_t address = uint64_t(n) * 128 + uint64_t(py) * 8;
      if (address + 8 > v.graphics_size) continue;
      const uint8_t* src = v.graphics + address;
      const uint64_t first = flip_x ? Mirror(Pens8(src + 4)) : Pens8(src);
      const uint64_t second = flip_x ? Mirror(Pens8(src)) : Pens8(src + 4);
      if (sx >= 0 && sx + 16 <= width) {
        PutObject8(colour + sx, cover + sx, first, base, mask);
        PutObject8(colour + sx + 8, cover + sx + 8, second, base, mask);
      } else {
        PutObject8Clipped(colour, cover, sx, width, first, base, mask);
        PutObject8Clipped(colour, cover, sx + 8, width, second, base, mask);
      }
    }
  }
}

}  // namespace

void DrawObjectsGeneral(const Video& video, int line, uint16_t* colour, uint8_t* cover,
                        const uint32_t* masks) {
  DrawObjects<true>(video, line, colour, cover, masks);
}

void DrawObjectsPlain(const Video& video, int line, uint16_t* colour, uint8_t* cover,
                      const uint32_t* masks) {
  DrawObjects<false>(video, line, colour, cover, masks);
}

}  // namespace velcor
