/*
 * Builds the synthetic image on the first call and returns that same buffer afterwards, filling it
 * row by row with pens from ImagePen.
 */
#include "tests/runtime/video/video_fixture.h"

namespace velcor::testing {

const std::vector<uint8_t>& SyntheticImage() {
  static const std::vector<uint8_t> image = [] {
    std::vector<uint8_t> bytes(kImageSize);
    int pens[16];
    for (uint32_t u = 0; u < kImageSize / 8; ++u) {
      for (int k = 0; k < 16; ++k) pens[k] = ImagePen(u, k);
      PutImageRow(bytes.data() + 8 * uint64_t(u), pens);
    }
    return bytes;
  }();
  return image;
}

}  // namespace velcor::testing
