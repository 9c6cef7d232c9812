// Full frames of a busy scene: three scroll layers with row scroll, 256 objects of 2 x 2
// tiles and a palette walk over every page once a frame.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "runtime/video.h"

namespace {

uint32_t Next(uint32_t& s) {
  s ^= s << 13;
  s ^= s >> 17;
  s ^= s << 5;
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::atoi(argv[1]) : 4000;
  uint32_t seed = 0x12345679;

  std::vector<uint8_t> graphics(16 << 20);
  for (auto& b : graphics) b = uint8_t(Next(seed));
  std::vector<uint8_t> ram(velcor::Video::kGraphicsRamSize);
  for (auto& b : ram) b = uint8_t(Next(seed));
  if (const char* h = std::getenv("HOT")) for (size_t i = 0; i < 0xC000; i += 4) ram[i] &= uint8_t(std::atoi(h)), ram[i + 1] &= uint8_t(std::atoi(h) ? 0xFF : 0x1F);
  std::vector<uint8_t> bank(velcor::Video::kObjectBankBytes);
  uint16_t cps_a[32] = {}, cps_b[32] = {}, outputs[6] = {};

  cps_a[1] = 0x9000;  // layer maps at 0x0000, 0x4000, 0x8000
  cps_a[2] = 0x9040;
  cps_a[3] = 0x9080;
  cps_a[4] = 0x9100;  // row scroll table at 0x10000
  cps_a[5] = 0x9140;  // palette at 0x14000
  cps_a[6] = 37, cps_a[7] = 11, cps_a[8] = 301, cps_a[9] = 77, cps_a[10] = 901, cps_a[11] = 5;
  cps_a[16] = 3;
  cps_a[17] = 0x0D;
  cps_b[19] = 0x390E;
  cps_b[24] = 0x3F;
  outputs[2] = 0x3210;

  auto put = [&](int entry, int word, uint16_t value) {
    bank[8 * entry + 2 * word] = uint8_t(value >> 8);
    bank[8 * entry + 2 * word + 1] = uint8_t(value);
  };
  for (int e = 0; e < 256; ++e) {
    put(e, 0, uint16_t((Next(seed) % 416) + ((e & 7) << 13)));
    put(e, 1, uint16_t(Next(seed) % 240));
    put(e, 2, uint16_t(std::getenv("HOT") ? Next(seed) % 1024 : Next(seed)));
    put(e, 3, uint16_t(0x1100 | (Next(seed) & 0x7F)));
  }
  put(256, 1, 0x8000);

  velcor::Video video;
  video.graphics = graphics.data();
  video.graphics_size = graphics.size();
  video.graphics_ram = ram.data();
  video.cps_a = cps_a;
  video.cps_b = cps_b;
  video.outputs = outputs;

  if (const char* l = std::getenv("LAYERS")) video.layers = velcor::ParseLayerMask(l);
  std::vector<uint32_t> picture(512 * 224);
  uint64_t check = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int f = 0; f < frames; ++f) {
    video.CopyPalette();
    video.LatchObjects(bank.data());
    for (int line = 0; line < 224; ++line) video.RenderLine(line, picture.data() + (std::getenv("ONEROW") ? 0 : line * 384));
    check += picture[(f * 7919) % picture.size()];
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("video: %d frames in %.3f s: %.0f frames/s\n", frames, seconds, frames / seconds);
  std::fprintf(stderr, "check %llu\n", (unsigned long long)check);
  return 0;
}
