// Pen decoding of the planar graphics image and the pixel writers shared by the drawers.
#pragma once

#include <array>
#include <cstdint>
// SSE2 where the target has it; VELCOR_VIDEO_SCALAR builds the plain C++ paths instead.
#if defined(__SSE2__) && !defined(VELCOR_VIDEO_SCALAR)
#define VELCOR_VIDEO_SSE2 1
#include <emmintrin.h>
#endif

#include "runtime/always_inline.h"
#include "runtime/video/video.h"

namespace velcor::video_pens {

// Plane 0 of eight pens: byte k of entry b holds bit (7 - k) of b (leftmost first); with flip
// set, bit k of b instead (the eight pens mirrored). Plane p is the same shifted left by p:
// one small table stays in the first-level cache beside the graphics.
constexpr std::array<std::array<uint64_t, 256>, 2> MakeSpread() {
  std::array<std::array<uint64_t, 256>, 2> t{};
  for (int flip = 0; flip < 2; ++flip)
    for (int b = 0; b < 256; ++b)
      for (int k = 0; k < 8; ++k) {
        const int bit = flip ? k : 7 - k;
        t[flip][b] |= uint64_t((b >> bit) & 1) << (8 * k);
      }
  return t;
}
inline constexpr std::array<std::array<uint64_t, 256>, 2> kSpread = MakeSpread();

// All eight pens transparent.
constexpr uint64_t kClear = 0x0F0F0F0F0F0F0F0Full;

using Spread = std::array<uint64_t, 256>;

// The eight pens of a 4-byte group by the plane table t (kSpread[flip]).
inline uint64_t Pens8(const uint8_t* g, const Spread& t) {
  return t[g[0]] | t[g[1]] << 1 | t[g[2]] << 2 | t[g[3]] << 3;
}

// The eight pens of a 4-byte group, pen k in byte k (leftmost first), mirrored when flip is set.
inline uint64_t Pens8(const uint8_t* g, bool flip = false) { return Pens8(g, kSpread[flip]); }

inline uint64_t Mirror(uint64_t pens) { return __builtin_bswap64(pens); }

// Pens mirrored when flip is set, without a branch (flips vary from tile to tile).
inline uint64_t MirrorIf(uint64_t pens, bool flip) {
  const uint64_t m = 0 - uint64_t(flip);
  return (pens & ~m) | (Mirror(pens) & m);
}

// Layer pens into 8 line positions that all lie inside the line.
inline void PutLayer8(uint16_t* colour, uint8_t* cover, uint64_t pens, uint16_t base,
                      uint8_t slot) {
  if (pens == kClear) return;
#ifdef VELCOR_VIDEO_SSE2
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

#ifdef VELCOR_VIDEO_SSE2
// Rows of eight equal 16-bit values: row i holds i x 16, the colour of pen 0 of palette i
// of page i / 32 (bases are multiples of 16 below 0x800).
struct BaseRows {
  alignas(16) uint16_t row[128][8];
  constexpr BaseRows() : row() {
    for (int i = 0; i < 128; ++i)
      for (int k = 0; k < 8; ++k) row[i][k] = uint16_t(i * 16);
  }
};
inline constexpr BaseRows kBaseRows;

inline __m128i Base8(uint16_t base) {
  return _mm_load_si128(reinterpret_cast<const __m128i*>(kBaseRows.row[(base >> 4) & 127]));
}

// Sixteen equal bytes: row i holds i (slot bits are 1, 2 and 4).
struct SlotRows {
  alignas(16) uint8_t row[256][16];
  constexpr SlotRows() : row() {
    for (int i = 0; i < 256; ++i)
      for (int k = 0; k < 16; ++k) row[i][k] = uint8_t(i);
  }
};
inline constexpr SlotRows kSlotRows;

// colour[k] = base + pen k wherever byte k of put is set, for 16 positions: base_first for
// the first 8, base_second for the rest.
inline void BlendColours16(uint16_t* colour, __m128i pens, __m128i put, uint16_t base_first,
                           uint16_t base_second) {
  const __m128i zero = _mm_setzero_si128();
  auto* c = reinterpret_cast<__m128i*>(colour);
  const __m128i put_lo = _mm_unpacklo_epi8(put, put);
  const __m128i put_hi = _mm_unpackhi_epi8(put, put);
  const __m128i lo = _mm_add_epi16(_mm_unpacklo_epi8(pens, zero), Base8(base_first));
  const __m128i hi = _mm_add_epi16(_mm_unpackhi_epi8(pens, zero), Base8(base_second));
  const __m128i old_lo = _mm_loadu_si128(c);
  const __m128i old_hi = _mm_loadu_si128(c + 1);
  _mm_storeu_si128(c, _mm_xor_si128(old_lo, _mm_and_si128(put_lo, _mm_xor_si128(old_lo, lo))));
  _mm_storeu_si128(c + 1, _mm_xor_si128(old_hi, _mm_and_si128(put_hi, _mm_xor_si128(old_hi, hi))));
}
#endif

// Layer pens into 16 line positions that all lie inside the line, the first 8 with colours
// from base_first and the others from base_second.
inline void PutLayer16(uint16_t* colour, uint8_t* cover, uint64_t first, uint64_t second,
                       uint16_t base_first, uint16_t base_second, uint8_t slot) {
#ifdef VELCOR_VIDEO_SSE2
  const __m128i pens = _mm_set_epi64x(int64_t(second), int64_t(first));
  const __m128i clear = _mm_cmpeq_epi8(pens, _mm_set1_epi8(15));
  if (_mm_movemask_epi8(clear) == 0xFFFF) return;
  BlendColours16(colour, pens, _mm_andnot_si128(clear, _mm_set1_epi8(-1)), base_first,
                 base_second);
  auto* v = reinterpret_cast<__m128i*>(cover);
  const __m128i bits = _mm_andnot_si128(
      clear, _mm_load_si128(reinterpret_cast<const __m128i*>(kSlotRows.row[slot])));
  _mm_storeu_si128(v, _mm_or_si128(_mm_loadu_si128(v), bits));
#else
  PutLayer8(colour, cover, first, base_first, slot);
  PutLayer8(colour + 8, cover + 8, second, base_second, slot);
#endif
}

// Moves a group of eight pens at line position x inside 0..width-1 (width at least 8), with
// transparent pens in the places outside; false when none of it is inside.
VELCOR_ALWAYS_INLINE bool ClipGroup8(int& x, int width, uint64_t& pens) {
  if (x + 8 <= 0 || x >= width) return false;
  if (x < 0) {
    const int outside = 8 * -x;  // 8..56
    pens = pens >> outside | kClear << (64 - outside);
    x = 0;
  } else if (x + 8 > width) {
    const int outside = 8 * (x + 8 - width);
    pens = pens << outside | kClear >> (64 - outside);
    x = width - 8;
  }
  return true;
}

// Layer pens starting at line position x, clipped to 0..width-1 (width at least 8): a group
// that crosses an end of the line moves inside it with transparent pens in the places outside.
inline void PutLayer8Clipped(uint16_t* colour, uint8_t* cover, int x, int width, uint64_t pens,
                             uint16_t base, uint8_t slot) {
  if (ClipGroup8(x, width, pens)) PutLayer8(colour + x, cover + x, pens, base, slot);
}

#ifdef VELCOR_VIDEO_SSE2
// The cover values a mask's vector test compares with, for each low byte of a mask.
struct Listing {
  int8_t values[4];
  bool invert;
};
struct Listings {
  Listing of[256];
  constexpr Listings() : of() {
    for (unsigned mask = 0; mask < 256; ++mask) {
      const unsigned shows = ~mask & 0xFF;
      int n = 0;
      for (int bit = 0; bit < 8; ++bit) n += int(shows >> bit & 1);
      const bool listed_show = n <= 4;
      const unsigned list = listed_show ? shows : mask;  // at most four bits
      Listing& l = of[mask];
      l.invert = !listed_show;
      int count = 0;
      for (int i = 0; i < 4; ++i) l.values[i] = 0x40;
      for (int bit = 0; bit < 8; ++bit)
        if (list >> bit & 1) l.values[count++] = int8_t(bit);
    }
  }
};
inline constexpr Listings kListings{};
#endif

// An object priority mask: bit v set hides the object where the cover value is v. Cover
// values are 0..7 (layer slots) or 31 (claimed by an object), and bit 31 is always set, so
// an object shows where the cover value is one of the clear bits 0..7. Masks that hide at
// every layer value or at none need no test against the layers; the others compare with
// whichever of the clear or the set bits are fewer (at most four).
struct ObjectMask {
  enum Mode : uint8_t { kListed, kHidden, kUnclaimed };
  uint32_t bits = 0;
  Mode mode = kListed;
#ifdef VELCOR_VIDEO_SSE2
  __m128i values[4];  // unused places hold 0x40, which no cover value equals
  __m128i invert;     // all ones when values lists where it hides
#endif

  void Set(uint32_t mask) {
    bits = mask | 0x80000000u;
    mode = (mask & 0xFF) == 0xFF ? kHidden : (mask & 0xFF) == 0 ? kUnclaimed : kListed;
#ifdef VELCOR_VIDEO_SSE2
    if (mode != kListed) return;  // the vector test is not used
    const Listing& l = kListings.of[mask & 0xFF];
    invert = _mm_set1_epi8(int8_t(-int(l.invert)));
    for (int i = 0; i < 4; ++i) values[i] = _mm_set1_epi8(l.values[i]);
#endif
  }

#ifdef VELCOR_VIDEO_SSE2
  // 0xFF in each byte where an object pen would show (mode kListed).
  __m128i Shows(__m128i cover) const {
    __m128i listed = _mm_or_si128(_mm_cmpeq_epi8(cover, values[0]), _mm_cmpeq_epi8(cover, values[1]));
    listed = _mm_or_si128(listed, _mm_cmpeq_epi8(cover, values[2]));
    listed = _mm_or_si128(listed, _mm_cmpeq_epi8(cover, values[3]));
    const __m128i claimed = _mm_cmpeq_epi8(cover, _mm_set1_epi8(Video::kObjectCover));
    return _mm_xor_si128(_mm_or_si128(listed, _mm_and_si128(claimed, invert)), invert);
  }
#endif
  bool Hides(uint8_t cover) const { return (bits >> (cover & 31)) & 1; }
};

// Object pens of a tile row (groups first and second, mirrored when flip is set) into 16 line
// positions inside the line; every opaque pen claims its position. kMode is the mask's mode
// when the caller knows it, else -1. Positions that objects in front claimed already stay as
// they are, so a row that lies wholly under them is not decoded.
template <int kMode = -1>
inline void PutObject16(uint16_t* colour, uint8_t* cover, const uint8_t* first_group,
                        const uint8_t* second_group, bool flip, uint16_t base,
                        const ObjectMask& mask) {
#ifdef VELCOR_VIDEO_SSE2
  const __m128i claim = _mm_set1_epi8(Video::kObjectCover);
  auto* v = reinterpret_cast<__m128i*>(cover);
  const __m128i old_cover = _mm_loadu_si128(v);
  const __m128i claimed = _mm_cmpeq_epi8(old_cover, claim);
  if (_mm_movemask_epi8(claimed) == 0xFFFF) return;
  const uint64_t first = Pens8(first_group, flip);
  const uint64_t second = Pens8(second_group, flip);
  const __m128i pens = _mm_set_epi64x(int64_t(second), int64_t(first));
  const __m128i clear = _mm_cmpeq_epi8(pens, _mm_set1_epi8(15));
  if (_mm_movemask_epi8(clear) == 0xFFFF) return;
  _mm_storeu_si128(v,
                   _mm_or_si128(_mm_and_si128(clear, old_cover), _mm_andnot_si128(clear, claim)));
  const int mode = kMode >= 0 ? kMode : mask.mode;
  if (mode == ObjectMask::kHidden) return;
  const __m128i put = mode == ObjectMask::kUnclaimed
                          ? _mm_andnot_si128(_mm_or_si128(clear, claimed), _mm_set1_epi8(-1))
                          : _mm_andnot_si128(clear, mask.Shows(old_cover));
  BlendColours16(colour, pens, put, base, base);
#else
  const uint64_t first = Pens8(first_group, flip);
  const uint64_t second = Pens8(second_group, flip);
  for (int k = 0; k < 16; ++k) {
    const unsigned p = unsigned((k < 8 ? first : second) >> (8 * (k & 7))) & 0xFF;
    if (p == 15) continue;
    if (!mask.Hides(cover[k])) colour[k] = uint16_t(base + p);
    cover[k] = Video::kObjectCover;
  }
#endif
}

// Object pens starting at line position x, clipped to 0..width-1 (width at least 8).
inline void PutObject8Clipped(uint16_t* colour, uint8_t* cover, int x, int width, uint64_t pens,
                              uint16_t base, const ObjectMask& mask) {
#ifdef VELCOR_VIDEO_SSE2
  if (!ClipGroup8(x, width, pens)) return;
  // Eight pens in the low half; only the low halves of the results are stored.
  const __m128i p = _mm_cvtsi64_si128(int64_t(pens));
  const __m128i clear = _mm_cmpeq_epi8(p, _mm_set1_epi8(15));
  const __m128i claim = _mm_set1_epi8(Video::kObjectCover);
  auto* v = reinterpret_cast<__m128i*>(cover + x);
  const __m128i old_cover = _mm_loadl_epi64(v);
  const __m128i claimed = _mm_cmpeq_epi8(old_cover, claim);
  _mm_storel_epi64(v,
                   _mm_or_si128(_mm_and_si128(clear, old_cover), _mm_andnot_si128(clear, claim)));
  __m128i put;
  switch (mask.mode) {
    case ObjectMask::kHidden: return;
    case ObjectMask::kUnclaimed:
      put = _mm_andnot_si128(_mm_or_si128(clear, claimed), _mm_set1_epi8(-1));
      break;
    default: put = _mm_andnot_si128(clear, mask.Shows(old_cover)); break;
  }
  auto* c = reinterpret_cast<__m128i*>(colour + x);
  const __m128i put16 = _mm_unpacklo_epi8(put, put);
  const __m128i value = _mm_add_epi16(_mm_unpacklo_epi8(p, _mm_setzero_si128()), Base8(base));
  const __m128i old = _mm_loadu_si128(c);
  _mm_storeu_si128(c, _mm_xor_si128(old, _mm_and_si128(put16, _mm_xor_si128(old, value))));
#else
  const int from = x < 0 ? -x : 0;
  const int to = width - x < 8 ? width - x : 8;
  for (int k = from; k < to; ++k) {
    const unsigned p = unsigned(pens >> (8 * k)) & 0xFF;
    const bool opaque = p != 15;
    const bool shows = opaque && !mask.Hides(cover[x + k]);
    colour[x + k] = shows ? uint16_t(base + p) : colour[x + k];
    cover[x + k] = opaque ? Video::kObjectCover : cover[x + k];
  }
#endif
}

}  // namespace velcor::video_pens
