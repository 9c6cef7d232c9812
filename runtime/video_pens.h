// Pen decoding of the planar graphics image and the pixel writers shared by the drawers.
#pragma once

#include <array>
#include <cstdint>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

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
#ifdef __SSE2__
  const __m128i p8 = _mm_cvtsi64_si128(int64_t(pens));
  const __m128i clear8 = _mm_cmpeq_epi8(p8, _mm_set1_epi8(15));
  const __m128i clear16 = _mm_unpacklo_epi8(clear8, clear8);
  const __m128i value = _mm_add_epi16(_mm_unpacklo_epi8(p8, _mm_setzero_si128()),
                                      _mm_set1_epi16(int16_t(base)));
  auto* c = reinterpret_cast<__m128i*>(colour);
  const __m128i old = _mm_loadu_si128(c);
  _mm_storeu_si128(c, _mm_or_si128(_mm_and_si128(clear16, old), _mm_andnot_si128(clear16, value)));
  auto* v = reinterpret_cast<__m128i*>(cover);
  const __m128i bits = _mm_andnot_si128(clear8, _mm_set1_epi8(int8_t(slot)));
  _mm_storel_epi64(v, _mm_or_si128(_mm_loadl_epi64(v), bits));
#else
  for (int k = 0; k < 8; ++k) {
    const unsigned p = unsigned(pens >> (8 * k)) & 0xFF;
    const bool opaque = p != 15;
    colour[k] = opaque ? uint16_t(base + p) : colour[k];
    cover[k] = opaque ? uint8_t(cover[k] | slot) : cover[k];
  }
#endif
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

// Object pens into 16 line positions inside the line; mask bit v hides the pen where the
// cover value is v, and every opaque pen claims its position.
inline void PutObject16(uint16_t* colour, uint8_t* cover, uint64_t first, uint64_t second,
                        uint16_t base, uint32_t mask) {
  if (first == kClear && second == kClear) return;
#ifdef __SSE2__
  const __m128i pens = _mm_set_epi64x(int64_t(second), int64_t(first));
  const __m128i clear = _mm_cmpeq_epi8(pens, _mm_set1_epi8(15));
  auto* v = reinterpret_cast<__m128i*>(cover);
  const __m128i old_cover = _mm_loadu_si128(v);
  // Cover values are 0..7 or 31, and bit 31 is always in the mask.
  __m128i hidden = _mm_cmpeq_epi8(old_cover, _mm_set1_epi8(31));
  for (uint32_t m = mask & 0xFF; m; m &= m - 1)
    hidden = _mm_or_si128(hidden, _mm_cmpeq_epi8(old_cover, _mm_set1_epi8(int8_t(__builtin_ctz(m)))));
  const __m128i keep = _mm_or_si128(clear, hidden);
  const __m128i zero = _mm_setzero_si128();
  const __m128i base16 = _mm_set1_epi16(int16_t(base));
  auto* c = reinterpret_cast<__m128i*>(colour);
  const __m128i keep_lo = _mm_unpacklo_epi8(keep, keep);
  const __m128i keep_hi = _mm_unpackhi_epi8(keep, keep);
  const __m128i lo = _mm_add_epi16(_mm_unpacklo_epi8(pens, zero), base16);
  const __m128i hi = _mm_add_epi16(_mm_unpackhi_epi8(pens, zero), base16);
  _mm_storeu_si128(c, _mm_or_si128(_mm_and_si128(keep_lo, _mm_loadu_si128(c)),
                                   _mm_andnot_si128(keep_lo, lo)));
  _mm_storeu_si128(c + 1, _mm_or_si128(_mm_and_si128(keep_hi, _mm_loadu_si128(c + 1)),
                                       _mm_andnot_si128(keep_hi, hi)));
  _mm_storeu_si128(v, _mm_or_si128(_mm_and_si128(clear, old_cover),
                                   _mm_andnot_si128(clear, _mm_set1_epi8(Video::kObjectCover))));
#else
  for (int k = 0; k < 16; ++k) {
    const unsigned p = unsigned((k < 8 ? first : second) >> (8 * (k & 7))) & 0xFF;
    const bool opaque = p != 15;
    const bool shows = opaque && !((mask >> cover[k]) & 1);
    colour[k] = shows ? uint16_t(base + p) : colour[k];
    cover[k] = opaque ? Video::kObjectCover : cover[k];
  }
#endif
}

inline void PutObject8Clipped(uint16_t* colour, uint8_t* cover, int x, int width, uint64_t pens,
                              uint16_t base, uint32_t mask) {
  for (int k = 0; k < 8; ++k) {
    const int px = x + k;
    const unsigned p = unsigned(pens >> (8 * k)) & 0xFF;
    if (px < 0 || px >= width || p == 15) continue;
    if (!((mask >> cover[px]) & 1)) colour[px] = uint16_t(base + p);
    cover[px] = Video::kObjectCover;
  }
}

}  // namespace velcor::video_pens
