#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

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
  ObjectMask masks[8];

  // Draws entry e's block row on this line, if it has one there.
  [[gnu::always_inline]] void Draw(int e, uint32_t dx) const {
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

    const ObjectMask& mask = masks[x >> 13];
    const bool flip_x = a & 0x20;
    const bool flip_y = a & 0x40;
    const int flip_rows = -int(flip_y);
    const uint32_t ty = uint32_t(r ^ (flip_rows & (r ^ (ny - 1 - r))));
    const uint32_t row_bytes = uint32_t(((line - top) ^ (flip_rows & 15)) * 8);
    const uint16_t base = uint16_t((a & 31) * 16);
    // Tile of block column c: row_tile + ((first + c x step) & columns). Without flips the
    // column wraps inside the 16 tiles of the sheet's row.
    const uint32_t flipped = 0 - uint32_t(flip_x || flip_y);
    const uint32_t backwards = 0 - uint32_t(flip_x);
    const uint32_t row_tile = ((tile & ~15u) | (tile & flipped)) + 16 * ty;
    const uint32_t first = ((tile & 15) & ~flipped) | (uint32_t(nx - 1) & backwards);
    const uint32_t step = 1 | backwards;
    const uint32_t columns = 15 | flipped;
    for (int c = 0; c < nx; ++c) {
      const int sx = int((left + 16 * uint32_t(c) + 16) & 1023) - 16;
      if (sx >= width) continue;
      const uint32_t n = row_tile + ((first + uint32_t(c) * step) & columns);
      const uint64_t address = uint64_t(n) * 128 + row_bytes;
      if (address + 8 > v.graphics_size) continue;
      const uint8_t* src = v.graphics + address;
      const uint64_t left_pens = MirrorIf(Pens8(src + (flip_x ? 4 : 0)), flip_x);
      const uint64_t right_pens = MirrorIf(Pens8(src + (flip_x ? 0 : 4)), flip_x);
      if (sx >= 0 && sx + 16 <= width) {
        PutObject16(colour + sx, cover + sx, left_pens, right_pens, base, mask);
      } else {
        PutObject8Clipped(colour, cover, sx, width, left_pens, base, mask);
        PutObject8Clipped(colour, cover, sx + 8, width, right_pens, base, mask);
      }
    }
  }
};

#ifdef VELCOR_VIDEO_SSE2
// The set bits of a 4-bit mask, highest first.
struct Picks {
  uint8_t count;
  uint8_t entry[4];
};
constexpr std::array<Picks, 16> MakePicks() {
  std::array<Picks, 16> t{};
  for (int bits = 0; bits < 16; ++bits)
    for (int k = 3; k >= 0; --k)
      if (bits >> k & 1) t[bits].entry[t[bits].count++] = uint8_t(k);
  return t;
}
constexpr std::array<Picks, 16> kPicks = MakePicks();
#endif

// Draws, last first, the entries without callbacks that may cover the line; a quick vertical
// test picks them (Draw makes the exact one).
void DrawScanned(const LineObjects& lo, int last) {
  const uint32_t line = uint32_t(lo.line);
  const uint32_t from_top = line - 16 + lo.yo;
#ifdef VELCOR_VIDEO_SSE2
  const __m128i absolute_top = _mm_set1_epi32(int(line - 16));
  const __m128i offset_top = _mm_set1_epi32(int(from_top));
  const __m128i absolute = _mm_set1_epi32(0x80);
  const __m128i wrap = _mm_set1_epi32(1023);
  const __m128i one = _mm_set1_epi32(1);
  int16_t picked[Video::kObjectWords / 4 + 4];
  int count = 0;
  for (int first = last & ~3; first >= 0; first -= 4) {
    const auto* o = reinterpret_cast<const __m128i*>(lo.v.objects + 4 * first);
    const __m128 lo2 = _mm_castsi128_ps(_mm_loadu_si128(o));
    const __m128 hi2 = _mm_castsi128_ps(_mm_loadu_si128(o + 1));
    const __m128i xy = _mm_castps_si128(_mm_shuffle_ps(lo2, hi2, _MM_SHUFFLE(2, 0, 2, 0)));
    const __m128i ta = _mm_castps_si128(_mm_shuffle_ps(lo2, hi2, _MM_SHUFFLE(3, 1, 3, 1)));
    const __m128i y = _mm_srli_epi32(xy, 16);
    const __m128i a = _mm_srli_epi32(ta, 16);
    const __m128i is_absolute = _mm_cmpeq_epi32(_mm_and_si128(a, absolute), absolute);
    const __m128i top = _mm_or_si128(_mm_and_si128(is_absolute, absolute_top),
                                     _mm_andnot_si128(is_absolute, offset_top));
    const __m128i d = _mm_and_si128(_mm_sub_epi32(top, y), wrap);
    const __m128i rows = _mm_slli_epi32(_mm_add_epi32(_mm_srli_epi32(a, 12), one), 4);
    unsigned bits = unsigned(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(rows, d))));
    if (first + 3 > last) bits &= (2u << (last - first)) - 1;
    // Append the block's candidates, highest first, without branching on them.
    const Picks& p = kPicks[bits];
    for (int k = 0; k < 4; ++k) picked[count + k] = int16_t(first + p.entry[k]);
    count += p.count;
  }
  for (int i = 0; i < count; ++i) lo.Draw(picked[i], 0);
#else
  for (int e = last; e >= 0; --e) {
    const uint16_t* o = lo.v.objects + 4 * e;
    const uint32_t d = (o[3] & 0x80 ? line - 16 : from_top) - o[1];
    if ((d & 1023) < ((o[3] >> 12) + 1u) << 4) lo.Draw(e, 0);
  }
#endif
}

// Remakes the line index of entries 0..last for the y offset yo.
void BuildIndex(const Video& v, int last, uint16_t yo) {
  Video::ObjectLines& ix = v.object_lines;
  ix.built = true;
  ix.last = last;
  ix.y_offset = yo;
  ix.lines_since_build = 0;
  std::memcpy(ix.copy, v.objects, size_t(last + 1) * 8);
  const int words = last / 64 + 1;
  for (auto& line : ix.bits) std::fill_n(line, words, 0);
  constexpr uint32_t kFirst = 16, kEnd = kFirst + Video::ObjectLines::kLines;
  for (int e = 0; e <= last; ++e) {
    const uint16_t* o = v.objects + 4 * e;
    const uint32_t a = o[3];
    const uint32_t top = ((a & 0x80 ? o[1] : uint32_t(o[1]) - yo) + 16) & 1023;
    const uint32_t height = ((a >> 12) + 1) * 16;  // at most 256: one stretch meets the lines
    uint32_t from, to;
    if (top >= kFirst && top < kEnd) {
      from = top;
      to = std::min(top + height, kEnd);
    } else {
      const uint32_t skipped = (kFirst - top) & 1023;
      if (skipped >= height) continue;
      from = kFirst;
      to = std::min(kFirst + height - skipped, kEnd);
    }
    const uint64_t bit = uint64_t(1) << (e & 63);
    for (uint32_t line = from; line < to; ++line) ix.bits[line - kFirst][e >> 6] |= bit;
  }
}

// Draws, last first, the entries without callbacks that may cover the line. Board lines
// 16..239 take them from the line index, which is remade when its entries are stale (but
// not more than once in 16 lines: in between, stale lines scan the list).
void DrawUnfiltered(const LineObjects& lo, int last) {
  const Video& v = lo.v;
  Video::ObjectLines& ix = v.object_lines;
  const uint32_t at = uint32_t(lo.line) - 16;
  if (at >= uint32_t(Video::ObjectLines::kLines)) return DrawScanned(lo, last);
  const uint16_t yo = uint16_t(lo.yo);
  if (!ix.built || ix.last != last || ix.y_offset != yo ||
      std::memcmp(ix.copy, v.objects, size_t(last + 1) * 8) != 0) {
    if (ix.built && ix.lines_since_build < 16) {
      ++ix.lines_since_build;
      return DrawScanned(lo, last);
    }
    BuildIndex(v, last, yo);
  }
  if (ix.lines_since_build < 16) ++ix.lines_since_build;
  const uint64_t* bits = ix.bits[at];
  for (int w = last >> 6; w >= 0; --w) {
    for (uint64_t b = bits[w]; b != 0;) {
      const int k = 63 - __builtin_clzll(b);
      b ^= uint64_t(1) << k;
      lo.Draw(64 * w + k, 0);
    }
  }
}

template <bool kGeneral>
void DrawObjects(const Video& v, int line, uint16_t* colour, uint8_t* cover,
                 const uint32_t* masks) {
  if (v.last_object < 0) return;
  const int last = std::min<int32_t>(v.last_object, Video::kObjectWords - 4) / 4;
  const int wide = kGeneral ? v.Wide() : 0;
  LineObjects lo{v, line, Video::kBoardWidth + 2 * wide, uint32_t(wide), v.outputs[4],
                 v.outputs[5], colour, cover, {}};
  for (int p = 0; p < 8; ++p) lo.masks[p].Set(masks[p]);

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
  DrawUnfiltered(lo, last);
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
