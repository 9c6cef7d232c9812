// The blend over 0xAABBGGRR pixels one channel at a time, as the drawing code's tests expect it.
#pragma once

#include <cstdint>

namespace testdraw {

inline uint32_t BlendByChannel(uint32_t pixel, uint32_t colour) {
  uint32_t a = colour >> 24, out = 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    uint32_t c = colour >> shift & 0xFF, p = pixel >> shift & 0xFF;
    out |= (a * c + (255 - a) * p) / 255 << shift;
  }
  return out;
}

}  // namespace testdraw
