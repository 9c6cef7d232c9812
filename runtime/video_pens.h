// Pen decoding of the planar graphics image and the pixel writers shared by the drawers.
#pragma once

#include <array>
#include <cstdint>

#include "runtime/video.h"

namespace velcor::video_pens {

// Byte k of entry b is bit (7 - k) of b: one plane of eight pens, leftmost pen first.
constexpr std::array<uint64_t, 256> MakeSpread() {
  std::array<uint64_t, 256> t{};
  for (int b = 0; b < 256; ++b)
    for (int k = 0; k < 8; ++k) t[b] |= uint64_t((b >> (7 - k)) & 1) << (8 * k);
  return t;
}
inline constexpr std::array<uint64_t, 256> kSpread = MakeSpread();

// All eight pens transparent.
constexpr uint64_t kClear = 0x0F0F0F0F0F0F0F0Full;

// The eight pens of a 4-byte group, pen k in byte k (leftmost first).
inline uint64_t Pens8(const uint8_t* g) {
  return kSpread[g[0]] | kSpread[g[1]] << 1 | kSpread[g[2]] << 2 | kSpread[g[3]] << 3;
}

inline uint64_t Mirror(uint64_t pens) { return __builtin_bswap64(pens); }

// Layer pens into 8 line positions that all lie inside the line.
inline void PutLayer8(uint16_t* colour, uint8_t* cover, uint64_t pens, uint16_t base,
                      uint8_t slot) {
  if (pens == kClear) return;
  for (int k = 0; k < 8; ++k) {
    const unsigned p = unsigned(pens >> (8 * k)) & 0xFF;
    const bool opaque = p != 15;
    colour[k] = opaque ? uint16_t(base + p) : colour[k];
    cover[k] = opaque ? uint8_t(cover[k] | slot) : cover[k];
  }
}

// Layer pens starting at line position x, clipped to 0..width-1.
inline void PutLayer8Clipped(uint16_t* colour, uint8_t* cover, int x, int width, uint64_t pens,
                             uint16_t base, uint8_t slot) {
  if (x >= 0 && x + 8 <= width) {
    PutLayer8(colour + x, cover + x, pens, base, slot);
    return;
  }
  for (int k = 0; k < 8; ++k) {
    const int px = x + k;
    const unsigned p = unsigned(pens >> (8 * k)) & 0xFF;
    if (px < 0 || px >= width || p == 15) continue;
    colour[px] = uint16_t(base + p);
    cover[px] |= slot;
  }
}

// Object pens into 8 line positions inside the line; mask bit v hides the pen where the
// cover value is v, and every opaque pen claims its position.
inline void PutObject8(uint16_t* colour, uint8_t* cover, uint64_t pens, uint16_t base,
                       uint32_t mask) {
  if (pens == kClear) return;
  for (int k = 0; k < 8; ++k) {
    const unsigned p = unsigned(pens >> (8 * k)) & 0xFF;
    const bool opaque = p != 15;
    const bool shows = opaque && !((mask >> cover[k]) & 1);
    colour[k] = shows ? uint16_t(base + p) : colour[k];
    cover[k] = opaque ? Video::kObjectCover : cover[k];
  }
}

inline void PutObject8Clipped(uint16_t* colour, uint8_t* cover, int x, int width, uint64_t pens,
                              uint16_t base, uint32_t mask) {
  if (x >= 0 && x + 8 <= width) {
    PutObject8(colour + x, cover + x, pens, base, mask);
    return;
  }
  for (int k = 0; k < 8; ++k) {
    const int px = x + k;
    const unsigned p = unsigned(pens >> (8 * k)) & 0xFF;
    if (px < 0 || px >= width || p == 15) continue;
    if (!((mask >> cover[px]) & 1)) colour[px] = uint16_t(base + p);
    cover[px] = Video::kObjectCover;
  }
}

}  // namespace velcor::video_pens
