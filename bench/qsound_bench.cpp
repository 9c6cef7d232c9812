// Sound chip samples per second with all sixteen voices playing and the echo on.
#include <benchmark/benchmark.h>

#include <vector>

#include "runtime/board/qsound.h"

namespace {

// Fills a 1 MiB sample ROM with repeatable noise and starts the voices, then times one Step per
// iteration on the same chip, whose state carries over between calls.
void BM_QSoundStep(benchmark::State& state) {
  std::vector<uint8_t> rom(1 << 20);
  uint32_t x = 1;
  for (uint8_t& b : rom) {
    x = x * 1664525 + 1013904223;
    b = uint8_t(x >> 24);
  }
  velcor::QSound q(rom.data(), rom.size());
  // Each voice has a block of eight registers: voice 15 ends at 0x7E, just below the per-voice run
  // from 0x80.
  for (int v = 0; v < 16; ++v) {
    q.WriteRegister(uint8_t(v * 8 + 1), uint16_t(v * 1000));
    q.WriteRegister(uint8_t(v * 8 + 2), uint16_t(0x800 + v * 0x123));
    q.WriteRegister(uint8_t(v * 8 + 4), 0x4000);
    q.WriteRegister(uint8_t(v * 8 + 5), 0x7000);
    q.WriteRegister(uint8_t(v * 8 + 6), 0x1800);
    q.WriteRegister(uint8_t(0x80 + v), uint16_t(0x110 + 2 * v));
    q.WriteRegister(uint8_t(0xBA + v), 0x0400);
  }
  q.WriteRegister(0x93, 0x2000);
  q.WriteRegister(0xD9, 1400);
  int16_t out[2];
  for (auto _ : state) {
    q.Step(out);
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_QSoundStep);

}  // namespace
