// Full frames of a busy scene: the three scroll layers on, layer 2 with row scroll, 256
// objects of 2 x 2 tiles spread over the screen, and a palette walk over all six pages once
// a frame. Like a stage, each layer's map draws on a set of 1024 tiles, and the objects on
// eight sheets of 1024 tiles; flips and palettes vary from tile to tile.
//
//   video-bench [frames]
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "runtime/video/video.h"

namespace {

uint32_t Next(uint32_t& s) {
  s ^= s << 13;
  s ^= s >> 17;
  s ^= s << 5;
  return s;
}

void PutWord(std::vector<uint8_t>& ram, uint32_t offset, uint16_t w) {
  ram[offset] = uint8_t(w >> 8);
  ram[offset + 1] = uint8_t(w);
}

}  // namespace

using velcor::CpsA;
using velcor::CpsB;

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::atoi(argv[1]) : 4000;
  if (frames <= 0) {
    std::fprintf(stderr, "usage: video-bench [frames]\n");
    return 2;
  }
  uint32_t seed = 0x12345679;

  std::vector<uint8_t> graphics(16 << 20);
  for (auto& b : graphics) b = uint8_t(Next(seed));
  std::vector<uint8_t> ram(velcor::Video::kGraphicsRamSize);
  for (auto& b : ram) b = uint8_t(Next(seed));
  // Maps of layers 1, 2 and 3 at 0x0000, 0x4000 and 0x8000: 4096 entries each.
  for (uint32_t layer = 0; layer < 3; ++layer) {
    const uint32_t pool = (Next(seed) & 0x3F) * 1024;
    for (uint32_t i = 0; i < 4096; ++i) {
      const uint32_t at = layer * 0x4000 + 4 * i;
      PutWord(ram, at, uint16_t(pool + Next(seed) % 1024));
      PutWord(ram, at + 2, uint16_t(Next(seed) & 0x7F));
    }
  }
  std::vector<uint8_t> bank(velcor::Video::kObjectBankBytes);
  uint16_t cps_a[CpsA::kCount] = {}, cps_b[CpsB::kCount] = {}, outputs[6] = {};

  cps_a[CpsA::kScroll1Base] = 0x9000;
  cps_a[CpsA::kScroll2Base] = 0x9040;
  cps_a[CpsA::kScroll3Base] = 0x9080;
  cps_a[CpsA::kRowScrollBase] = 0x9100;  // row scroll table at 0x10000 (random words)
  cps_a[CpsA::kPaletteBase] = 0x9140;    // palette at 0x14000
  cps_a[CpsA::kScroll1X] = 37, cps_a[CpsA::kScroll1Y] = 11;
  cps_a[CpsA::kScroll2X] = 301, cps_a[CpsA::kScroll2Y] = 77;
  cps_a[CpsA::kScroll3X] = 901, cps_a[CpsA::kScroll3Y] = 5;
  cps_a[CpsA::kRowScrollStart] = 3;
  cps_a[CpsA::kVideoControl] = 0x0D;    // row scroll, layers 2 and 3
  cps_b[CpsB::kLayerControl] = 0x390E;  // objects, 1, 2, 3; layers 1 to 3 enabled
  cps_b[CpsB::kPaletteControl] = 0x3F;
  outputs[2] = 0x3210;

  auto put = [&](int entry, int word, uint16_t value) {
    bank[8 * entry + 2 * word] = uint8_t(value >> 8);
    bank[8 * entry + 2 * word + 1] = uint8_t(value);
  };
  for (int e = 0; e < 256; ++e) {
    const uint32_t sheet = 0x1000 + (Next(seed) & 7) * 0x1000;
    put(e, 0, uint16_t((Next(seed) % 416) + ((e & 7) << 13)));
    put(e, 1, uint16_t(Next(seed) % 240));
    put(e, 2, uint16_t(sheet + Next(seed) % 1024));
    put(e, 3, uint16_t(0x1100 | (Next(seed) & 0x7F)));
  }
  put(256, 1, 0x8000);

  velcor::Video video;
  video.Attach({.graphics = graphics.data(),
                .graphics_size = graphics.size(),
                .graphics_ram = ram.data(),
                .cps_a = cps_a,
                .cps_b = cps_b,
                .outputs = outputs});

  std::vector<uint32_t> picture(512 * 224);
  const int width = video.LineWidth();
  const auto start = std::chrono::steady_clock::now();
  for (int f = 0; f < frames; ++f) {
    video.CopyPalette();
    video.LatchObjects(bank.data());
    for (int line = 0; line < 224; ++line) video.RenderLine(line, picture.data() + line * width);
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  uint32_t hash = 2166136261u;
  for (uint32_t p : picture) hash = (hash ^ p) * 16777619u;
  std::printf("video: %d frames in %.3f s: %.0f frames/s\n", frames, seconds, frames / seconds);
  std::fprintf(stderr, "picture hash %08x\n", hash);
  return 0;
}
