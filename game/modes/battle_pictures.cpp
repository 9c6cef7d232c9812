/*
 * Fades, scrolls and overlays pictures and mixes sound in buffers the caller owns, with no state
 * kept between calls. The picture functions that take two buffers leave the target untouched when
 * the sizes differ. Marked pixels carry their palette in the top byte, and it is stripped when
 * they are laid over a stage, so the result holds plain colours. Weights for pictures are held to
 * 0 to 256 first, as MixPixel subtracts them from 256 unsigned.
 */
#include "game/modes/battle_pictures.h"

#include <algorithm>

namespace velcor {

namespace {

constexpr uint32_t kMarked = 0x80000000;
constexpr uint32_t kColour = 0xFFFFFF;
constexpr int32_t kPalettesOfAPlayer = 5;

int32_t PaletteOf(uint32_t pixel) { return int32_t(pixel >> 24 & 31); }

// Full opacity takes the fighter's colour directly; below that, MixPixel's masks drop the mark and
// palette bits.
uint32_t Over(uint32_t stage, uint32_t fighter, int32_t a) {
  return a >= 256 ? fighter & kColour : MixPixel(stage, fighter, uint32_t(std::max(a, 0)));
}

}  // namespace

void CrossFade(std::vector<uint32_t>& picture, const std::vector<uint32_t>& other, int32_t u) {
  if (picture.size() != other.size()) return;
  const uint32_t w = uint32_t(std::clamp(u, 0, 256));
  for (size_t i = 0; i < picture.size(); ++i) picture[i] = MixPixel(picture[i], other[i], w);
}

void Darken(uint32_t* picture, size_t pixels, int32_t c) {
  const uint32_t w = uint32_t(std::clamp(c, 0, 256));
  for (size_t i = 0; i < pixels; ++i) picture[i] = MixPixel(picture[i], 0, w);
}

void ScrollRows(std::vector<uint32_t>& picture, const std::vector<uint32_t>& next, int32_t width,
                int32_t k) {
  if (width <= 0 || k <= 0 || picture.size() != next.size() ||
      picture.size() < size_t(width) * kPictureRows)
    return;
  k = std::min(k, width);
  for (int32_t y = 0; y < kPictureRows; ++y) {
    uint32_t* row = picture.data() + size_t(y) * size_t(width);
    const uint32_t* from = next.data() + size_t(y) * size_t(width);
    // Source and target overlap, which std::copy allows here as the target starts first. With
    // width 320 and k = 4, pixels 4 to 319 move to 0 to 315, then 316 to 319 come from next.
    std::copy(row + k, row + width, row);
    std::copy(from, from + k, row + (width - k));
  }
}

void PanUp(std::vector<uint32_t>& picture, const std::vector<uint32_t>& below, int32_t width,
           int32_t r) {
  if (width <= 0 || r <= 0 || picture.size() != below.size() ||
      picture.size() < size_t(width) * kPictureRows)
    return;
  r = std::min(r, kPictureRows);
  const size_t w = size_t(width);
  std::copy(picture.begin() + std::ptrdiff_t(size_t(r) * w), picture.begin() + std::ptrdiff_t(kPictureRows * w),
            picture.begin());
  std::copy(below.begin(), below.begin() + std::ptrdiff_t(size_t(r) * w),
            picture.begin() + std::ptrdiff_t(size_t(kPictureRows - r) * w));
}

void BlendFighters(std::vector<uint32_t>& stage, const std::vector<uint32_t>& live, int32_t a,
                   int32_t fallen, int32_t drop) {
  if (stage.size() != live.size() || stage.empty()) return;
  const size_t width = stage.size() / kPictureRows;
  auto ofFallen = [fallen](uint32_t pixel) {
    const int32_t p = PaletteOf(pixel);
    return fallen >= 0 && p >= fallen && p < fallen + kPalettesOfAPlayer;
  };
  if (fallen >= 0 && width > 0 && drop >= 0 && drop < kPictureRows) {
    const size_t shift = size_t(drop) * width;
    // Stops early enough that i + shift stays inside the stage: with width 320 and a drop of 10,
    // the last 3200 pixels are left out.
    const size_t end = std::min(live.size(), kPictureRows * width) - shift;
    for (size_t i = 0; i < end; ++i) {
      const uint32_t pixel = live[i];
      if ((pixel & kMarked) && ofFallen(pixel)) stage[i + shift] = Over(stage[i + shift], pixel, a);
    }
  }
  // Drawn second, so the standing fighter covers the falling one. With fallen at -1 this loop
  // draws all marked pixels.
  for (size_t i = 0; i < live.size(); ++i) {
    const uint32_t pixel = live[i];
    if ((pixel & kMarked) && !ofFallen(pixel)) stage[i] = Over(stage[i], pixel, a);
  }
}

void CopyFighters(std::vector<uint32_t>& stage, const std::vector<uint32_t>& fighters) {
  if (stage.size() != fighters.size()) return;
  for (size_t i = 0; i < stage.size(); ++i)
    if (fighters[i] & kMarked) stage[i] = fighters[i] & kColour;
}

int32_t DropRows(int64_t n) {
  n = std::clamp<int64_t>(n, -1000, 1000);  // 400 rows long before
  // Frame 44 gives 1936 / 5 = 387 rows; frame 45 would give 405 and is held to 400.
  return int32_t(std::min<int64_t>(n * n / 5, 400));
}

int32_t PanAmount(int32_t n) {
  // t is 4 x (n - 16), held to 0 to 256. Frame 32 gives t = 64 and a pan of 40; frame 48 gives t =
  // 128 and exactly half, 128.
  const int64_t t = std::clamp<int64_t>((int64_t(n) * 256 - 4096) >> 6, 0, 256);
  return int32_t(((768 - 2 * t) * t * t) >> 16);
}

void AddScaled(std::vector<int16_t>& samples, std::vector<int16_t>& queue, int32_t weight) {
  const size_t n = samples.size();
  if (queue.size() < n) queue.resize(n, 0);
  for (size_t i = 0; i < n; ++i) {
    const int32_t sum = samples[i] + int32_t(queue[i]) * weight / 256;
    samples[i] = int16_t(std::clamp(sum, -32768, 32767));
  }
  // Values beyond n stay queued for the next call.
  queue.erase(queue.begin(), queue.begin() + std::ptrdiff_t(n));
}

void Scale(std::vector<int16_t>& samples, int32_t weight) {
  for (int16_t& s : samples) s = int16_t(int32_t(s) * weight / 256);
}

}  // namespace velcor
