#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "runtime/always_inline.h"
#include "runtime/video/video.h"
#include "runtime/video/video_pens.h"

namespace velcor {
namespace {

using namespace video_pens;

using Entry = Video::ObjectLines::Entry;

// Entry words o decoded for drawing, with the object offsets xo and yo and the image size.
Entry Decode(const uint16_t* o, uint32_t xo, uint32_t yo, uint64_t graphics_size) {
  const uint32_t x = o[0];
  const uint32_t y = o[1];
  const uint32_t a = o[3];
  const uint32_t tile = o[2] | (y & 0x6000) << 3;
  // Positions count modulo 1024; unsigned arithmetic keeps them non-negative. Absolute
  // entries carry the offsets that are taken off again in drawing.
  const bool absolute = a & 0x80;
  const bool flip_x = a & 0x20;
  const bool flip_y = a & 0x40;
  Entry d;
  d.left = uint16_t((absolute ? x : x - xo) & 1023);
  d.top = uint16_t(((absolute ? y : y - yo) + 16) & 1023);
  d.base = uint16_t((a & 31) * 16);
  d.nx = uint8_t(((a >> 8) & 15) + 1);
  d.ny = uint8_t((a >> 12) + 1);
  d.priority = uint8_t(x >> 13);
  d.flip_x = flip_x;
  d.row_flip = flip_y ? 15 : 0;
  // Tile of block column c: row_tile + ((first + c x step) & columns). Without flips the
  // column wraps inside the 16 tiles of the sheet's row.
  const uint32_t flipped = 0 - uint32_t(flip_x || flip_y);
  const uint32_t backwards = 0 - uint32_t(flip_x);
  d.row_base = ((tile & ~15u) | (tile & flipped)) + (flip_y ? 16u * (d.ny - 1u) : 0u);
  d.row_step = flip_y ? 0u - 16u : 16u;
  d.first = ((tile & 15) & ~flipped) | (uint32_t(d.nx - 1) & backwards);
  d.step = 1 | backwards;
  d.columns = 15 | flipped;
  d.first_group = flip_x ? 4 : 0;
  // A row's tiles lie within 16 of its sheet row; the last block row's is the highest.
  const uint64_t highest = d.row_base + (flip_y ? 0u : 16u * (d.ny - 1u));
  d.in_image = (highest + 16) * 128 <= graphics_size;
  return d;
}

// The tiles of an object row that lies wholly inside the line and the image.
template <int kMode>
VELCOR_ALWAYS_INLINE void DrawTiles(uint16_t* row_colour, uint8_t* row_cover, const uint8_t* src,
                                    int other_group, int nx, uint32_t row_tile, uint32_t first,
                                    uint32_t step, uint32_t columns, bool flip_x, uint16_t base,
                                    const ObjectMask& mask) {
  for (int c = 0; c < nx; ++c) {
    const uint32_t n = row_tile + ((first + uint32_t(c) * step) & columns);
    const uint8_t* tile = src + uint64_t(n) * 128;
    PutObject16<kMode>(row_colour + 16 * c, row_cover + 16 * c, tile, tile + other_group, flip_x,
                       base, mask);
  }
}

struct LineObjects {
  // The masks are set one by one: clearing them first would cost a fill of them every line.
  LineObjects(const Video& video, int board_line, int wide_pixels, uint16_t* colour_line,
              uint8_t* cover_line, const uint32_t* priority_masks)
      : v(video), line(board_line), width(Video::kBoardWidth + 2 * wide_pixels),
        wide(uint32_t(wide_pixels)), xo(video.outputs[4]), yo(video.outputs[5]),
        colour(colour_line), cover(cover_line) {
    for (int p = 0; p < 8; ++p) masks[p].Set(priority_masks[p]);
  }

  const Video& v;
  int line;
  int width;
  uint32_t wide;
  uint32_t xo;
  uint32_t yo;
  uint16_t* colour;
  uint8_t* cover;
  ObjectMask masks[8];

  // Draws the block row of d that covers this line, from_top = (line - d.top) mod 1024 lines
  // below the block's top (block row from_top / 16, which must be below d.ny).
  VELCOR_ALWAYS_INLINE void DrawRow(const Entry& d, uint32_t from_top, uint32_t dx) const {
    const uint32_t left = (uint32_t(d.left) + wide + dx) & 1023;
    const uint32_t row_tile = d.row_base + (from_top >> 4) * d.row_step;
    const uint32_t row_bytes = ((from_top & 15) ^ d.row_flip) * 8;
    const ObjectMask& mask = masks[d.priority];
    const bool flip_x = d.flip_x;
    const uint32_t left_group = d.first_group;
    // When all the tiles are in the image and the whole row lies inside the line, no tile
    // needs a test.
    if (left + 16 * uint32_t(d.nx) <= uint32_t(width) && d.in_image) {
      const uint8_t* graphics = v.graphics;
      // Locals, as the stores to the lines could alias the entry as far as the compiler knows.
      const uint8_t* src = graphics + row_bytes + left_group;
      const int other_group = 4 - 2 * int(left_group);
      const int nx = d.nx;
      const uint32_t first = d.first, step = d.step, columns = d.columns;
      const uint16_t base = d.base;
      uint16_t* const row_colour = colour + left;
      uint8_t* const row_cover = cover + left;
      switch (mask.mode) {
        case ObjectMask::kHidden:
          DrawTiles<ObjectMask::kHidden>(row_colour, row_cover, src, other_group, nx, row_tile,
                                         first, step, columns, flip_x, base, mask);
          break;
        case ObjectMask::kUnclaimed:
          DrawTiles<ObjectMask::kUnclaimed>(row_colour, row_cover, src, other_group, nx, row_tile,
                                            first, step, columns, flip_x, base, mask);
          break;
        default:
          DrawTiles<ObjectMask::kListed>(row_colour, row_cover, src, other_group, nx, row_tile,
                                         first, step, columns, flip_x, base, mask);
          break;
      }
      return;
    }
    DrawRowCareful(d, left, row_tile, row_bytes, mask);
  }

  // DrawRow for rows that leave the line or the image, tile by tile.
  [[gnu::noinline]] void DrawRowCareful(const Entry& d, uint32_t left, uint32_t row_tile,
                                        uint32_t row_bytes, const ObjectMask& mask) const {
    const bool flip_x = d.flip_x;
    const uint32_t left_group = flip_x ? 4 : 0;
    const uint8_t* graphics = v.graphics;
    const uint64_t size = v.graphics_size;
    for (int c = 0; c < d.nx; ++c) {
      const int sx = int((left + 16 * uint32_t(c) + 16) & 1023) - 16;
      if (sx >= width) continue;
      const uint32_t n = row_tile + ((d.first + uint32_t(c) * d.step) & d.columns);
      const uint64_t address = uint64_t(n) * 128 + row_bytes;
      if (address + 8 > size) continue;
      const uint8_t* src = graphics + address;
      if (sx >= 0 && sx + 16 <= width) {
        PutObject16(colour + sx, cover + sx, src + left_group, src + (4 - left_group), flip_x,
                    d.base, mask);
      } else {
        const uint64_t left_pens = Pens8(src + left_group, flip_x);
        const uint64_t right_pens = Pens8(src + (4 - left_group), flip_x);
        PutObject8Clipped(colour, cover, sx, width, left_pens, d.base, mask);
        PutObject8Clipped(colour, cover, sx + 8, width, right_pens, d.base, mask);
      }
    }
  }

  // Draws entry e's block row on this line, if it has one there.
  VELCOR_ALWAYS_INLINE void Draw(int e, uint32_t dx) const {
    const Entry d = Decode(v.objects + 4 * e, xo, yo, v.graphics_size);
    // Block rows lie 16 apart modulo 1024, so at most one of them covers the line; the test
    // does not wrap around 1024.
    const uint32_t from_top = (uint32_t(line) - d.top) & 1023;
    const uint32_t r = from_top >> 4;
    if (r >= d.ny) return;
    const int top = int((d.top + 16 * r) & 1023);
    if (line < top || line >= top + 16) return;
    DrawRow(d, from_top, dx);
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

// Remakes the line index and the decoded entries 0..last for the offsets xo and yo.
void BuildIndex(const Video& v, int last, uint16_t xo, uint16_t yo) {
  Video::ObjectLines& ix = v.object_lines;
  ix.built = true;
  ix.last = last;
  ix.x_offset = xo;
  ix.y_offset = yo;
  ix.graphics_size = v.graphics_size;
  ix.lines_since_build = 0;
  std::memcpy(ix.copy, v.objects, size_t(last + 1) * 8);
  const int words = last / 64 + 1;
  for (auto& line : ix.bits) std::fill_n(line, words, 0);
  constexpr uint32_t kFirst = 16, kEnd = kFirst + Video::ObjectLines::kLines;
  for (int e = 0; e <= last; ++e) {
    const Entry& d = ix.entries[e] = Decode(v.objects + 4 * e, xo, yo, v.graphics_size);
    const uint32_t top = d.top;
    const uint32_t height = d.ny * 16u;  // at most 256: one stretch meets the lines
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
  const uint16_t xo = uint16_t(lo.xo);
  const uint16_t yo = uint16_t(lo.yo);
  if (!ix.built || ix.last != last || ix.x_offset != xo || ix.y_offset != yo ||
      ix.graphics_size != v.graphics_size ||
      std::memcmp(ix.copy, v.objects, size_t(last + 1) * 8) != 0) {
    if (ix.built && ix.lines_since_build < 16) {
      ++ix.lines_since_build;
      return DrawScanned(lo, last);
    }
    BuildIndex(v, last, xo, yo);
  }
  if (ix.lines_since_build < 16) ++ix.lines_since_build;
  // Rows that cover one of these lines never wrap around 1024 (their top would lie past
  // line 1008), so the index needs no exact vertical test.
  const uint64_t* bits = ix.bits[at];
  for (int w = last >> 6; w >= 0; --w) {
    for (uint64_t b = bits[w]; b != 0;) {
      const int k = 63 - __builtin_clzll(b);
      b ^= uint64_t(1) << k;
      const Entry& d = ix.entries[64 * w + k];
      lo.DrawRow(d, (uint32_t(lo.line) - d.top) & 1023, 0);
    }
  }
}

template <bool kGeneral>
void DrawObjects(const Video& v, int line, uint16_t* colour, uint8_t* cover,
                 const uint32_t* masks) {
  if (v.last_object < 0) return;
  const int last = std::min<int32_t>(v.last_object, Video::kObjectWords - 4) / 4;
  const int wide = kGeneral ? v.Wide() : 0;
  const LineObjects lo(v, line, wide, colour, cover, masks);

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
