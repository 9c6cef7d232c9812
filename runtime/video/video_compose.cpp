/*
 * Composes one picture line from the scroll layers and objects. LineOrder turns the layer control
 * into a back-to-front order and a set of priority masks; the layers then fill a colour line and a
 * cover line, and the objects are drawn over them using both. Colours stay palette entry numbers
 * until the final lookup. The general and plain renderers share one template, so the plain one has
 * its widening fixed at 0.
 */
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "runtime/video/video.h"
#include "runtime/video/video_pens.h"

namespace velcor {
namespace {

// Whether layer number n (1..3) is drawn on this line.
bool LayerShown(const Video& v, int n) {
  // Layer 1 needs only its CPS-B enable bit; layers 2 and 3 also need their CPS-A bit.
  if (n == 0 || !(v.layers >> n & 1)) return false;
  const unsigned control = v.cps_b[CpsB::kLayerControl];
  const unsigned video_control = v.cps_a[CpsA::kVideoControl];
  switch (n) {
    case 1: return control & 2;
    case 2: return (control & 4) && (video_control & 4);
    default: return (control & 8) && (video_control & 8);
  }
}

template <bool kGeneral>
void RenderLineWith(const Video& v, int line, uint32_t* row) {
  const int wide = kGeneral ? v.Wide() : 0;
  const int width = Video::kBoardWidth + 2 * wide;
  const int board_line = int(unsigned(line) + 16u);  // wraps rather than overflows
  uint16_t colour[Video::kMaxLineWidth];
  uint8_t cover[Video::kMaxLineWidth];
  // Both are set to the line's width (rounded up to 16) only: nothing reads them past that.
  // Filled 16 bytes at a time in line, without a call.
  static_assert(Video::kMaxLineWidth % 16 == 0);
#ifdef VELCOR_VIDEO_SSE2
  const __m128i blank = _mm_set1_epi16(int16_t(Video::kBlank));
  for (int x = 0; x < width; x += 16) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(colour + x), blank);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(colour + x + 8), blank);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cover + x), _mm_setzero_si128());
  }
#else
  std::fill_n(colour, width, Video::kBlank);
  // Clears in steps of 8, so a width of 390 clears 392 bytes, still within the buffer.
  for (int x = 0; x < width; x += 8) std::memset(cover + x, 0, 8);
#endif

  int order[3];
  uint32_t masks[8];
  LineOrder(v, order, masks);
  for (int i = 0; i < 3; ++i) {
    // A skipped layer does not move the others' cover bits, which follow the position in the
    // order, as the masks do.
    if (!LayerShown(v, order[i])) continue;
    if (kGeneral)
      DrawLayerGeneral(v, order[i] - 1, board_line, colour, cover, uint8_t(1 << i));
    else
      DrawLayerPlain(v, order[i] - 1, board_line, colour, cover, uint8_t(1 << i));
  }
  if (v.layers & 1) {
    if (kGeneral)
      DrawObjectsGeneral(v, board_line, colour, cover, masks);
    else
      DrawObjectsPlain(v, board_line, colour, cover, masks);
  }
  // Runs after the objects so that only pixels nothing covered are filled, and before the lookup
  // because it works on entry numbers.
  if (kGeneral && v.fill_holes && wide >= 1) v.FillHoles(colour, width);

  const uint32_t* palette = v.palette;
#pragma GCC unroll 8
  for (int x = 0; x < width; ++x) row[x] = palette[colour[x]];
  if (v.mark_objects) {
    for (int x = 0; x < width; ++x)
      if (cover[x] == Video::kObjectCover) row[x] |= (0x80u | ((colour[x] >> 4) & 31u)) << 24;
  }
}

}  // namespace

void LineOrder(const Video& v, int order[3], uint32_t masks[8]) {
  const unsigned c = v.cps_b[CpsB::kLayerControl];
  int s0 = (c >> 6) & 3, s1 = (c >> 8) & 3, s2 = (c >> 10) & 3;
  const int s3 = (c >> 12) & 3;
  // The objects' slot drops out; their place among the layers comes from the masks.
  if (s0 == 0) {
    s0 = s1;
    s1 = 0;
  }
  if (s1 == 0) {
    s1 = s2;
    s2 = 0;
  }
  if (s2 == 0) s2 = s3;
  order[0] = s0;
  order[1] = s1;
  order[2] = s2;

  const int pa = (v.layer_priorities >> (4 * s0)) & 15;
  const int pb = (v.layer_priorities >> (4 * s1)) & 15;
  const int pc = (v.layer_priorities >> (4 * s2)) & 15;
  // Bit k of a mask stands for cover value k, where slots 0 to 2 add 1, 2 and 4. Trimming lets the
  // frontmost layer present decide: with priorities 5, 3 and 0, masks[4] is 0x02 and masks[2] is
  // 0x0E.
  uint32_t ma = 0xAA;
  if (pa > pb) ma &= ~0x88u;
  if (pa > pc) ma &= ~0xA0u;
  uint32_t mb = 0xCC;
  if (pb > pc) mb &= ~0xC0u;
  masks[0] = 0xFF;
  for (int i = 1; i < 8; ++i) {
    if (i <= pa && i <= pb && i <= pc)
      masks[i] = 0xFE;
    else
      masks[i] = (i <= pa ? ma : 0) | (i <= pb ? mb : 0) | (i <= pc ? 0xF0u : 0);
  }
}

void RenderLineGeneral(const Video& video, int line, uint32_t* row) {
  RenderLineWith<true>(video, line, row);
}

void RenderLinePlain(const Video& video, int line, uint32_t* row) {
  RenderLineWith<false>(video, line, row);
}

}  // namespace velcor
