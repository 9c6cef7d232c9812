/*
 * Fills a zeroed image with three waves, then two stretches of noise drawn from one fixed-seed
 * register, so their order decides the bytes.
 */
#include "cartridge/generator/samples.h"

#include "cartridge/sine_table.h"

namespace cartridge {
namespace {

// 16-bit Galois shift register: a noise byte per step.
struct Noise {
  // Must not be 0, or every later byte would be 0.
  uint16_t state = 0xACE1;
  int8_t Next() {
    for (int i = 0; i < 8; i++) state = (state >> 1) ^ (state & 1 ? 0xB400 : 0);
    return static_cast<int8_t>(state & 0xFF);
  }
};

}  // namespace

std::vector<uint8_t> MakeSamples(size_t size) {
  std::vector<uint8_t> s(size, 0);
  // A size below 0x106000, the end of the looped noise, makes at() throw.
  auto put = [&](uint32_t at, int value) { s.at(at) = static_cast<uint8_t>(static_cast<int8_t>(value)); };
  for (int i = 0; i < 128; i++) {
    put(kSineAt + i, kSine[2 * i]);
    put(kSquareAt + i, i < 64 ? 96 : -96);
    put(kTriangleAt + i, i < 64 ? -126 + 4 * i : 126 - 4 * (i - 64));
  }
  Noise noise;
  for (int i = 0; i < 4096; i++) {
    int left = 4096 - i;
    // Squared fade: halfway, left is 2048, so -128 becomes -64, then -32.
    put(kDrumAt + i, noise.Next() * left / 4096 * left / 4096);
  }
  for (int i = 0; i < 16384; i++) put(kNoiseAt + i, noise.Next() / 2);
  return s;
}

}  // namespace cartridge
