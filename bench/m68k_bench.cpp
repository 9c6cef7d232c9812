// Runs the fixed 68000 program of m68k_bench.s through the interpreter, one instruction at a
// time as the run loop does, and prints the rate.
#include <chrono>
#include <cstdio>
#include <iterator>
#include <vector>

#include "m68k_bench_program.h"
#include "runtime/m68k/m68k.h"

namespace {

// The board as the program sees it: the program image, work RAM, nothing else.
class BenchBus : public velcor::M68KBus {
 public:
  std::vector<uint8_t> image;
  std::vector<uint8_t> ram = std::vector<uint8_t>(0x10000);

  uint8_t Read8(uint32_t a) override {
    if (a >= 0xFF0000) return ram[a & 0xFFFF];
    return a < image.size() ? image[a] : 0xFF;
  }
  uint16_t Read16(uint32_t a) override { return uint16_t(Read8(a) << 8 | Read8(a + 1)); }
  void Write8(uint32_t a, uint8_t v) override {
    if (a >= 0xFF0000) ram[a & 0xFFFF] = v;
  }
  void Write16(uint32_t a, uint16_t v) override {
    Write8(a, uint8_t(v >> 8));
    Write8(a + 1, uint8_t(v));
  }
  uint16_t Fetch16(uint32_t a) override { return Read16(a); }
  void InterruptAck(unsigned) override {}
};

}  // namespace

int main() {
  BenchBus bus;
  bus.image.assign(std::begin(kM68kBenchProgram), std::end(kM68kBenchProgram));
  if (bus.image.size() & 1) bus.image.push_back(0);

  velcor::M68K m;
  m.bus = &bus;
  m.workRam = bus.ram.data();
  m.program = m.instructions = bus.image.data();
  m.programSize = uint32_t(bus.image.size());
  m.Reset(true);

  constexpr uint64_t kInstructions = 150'000'000;
  auto start = std::chrono::steady_clock::now();
  // PC and cycle counter stay in registers; the record gets the counter before each
  // instruction, so that the bus sees the time at which the instruction began.
  uint32_t pc = m.pc;
  uint64_t cycles = m.cycles;
  const uint8_t* const image = m.instructions;
  const uint32_t size = m.programSize;
  for (uint64_t i = 0; i < kInstructions; ++i) {
    m.cycles = cycles;
    const velcor::interp::Next next = m.DispatchIn(image, size, pc);
    pc = next.pc;
    cycles += next.cycles;
    m.computedFlow = false;
  }
  m.cycles = cycles;
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("m68k: %llu instructions in %.3f s: %.1f M/s (%llu cycles)\n",
              static_cast<unsigned long long>(kInstructions), seconds, kInstructions / seconds / 1e6,
              static_cast<unsigned long long>(m.cycles));
  return 0;
}
