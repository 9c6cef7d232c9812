// The whole board running the test cartridge headless, in the interpreters:
//   board-bench --rom PATH --frames N
// prints "board: N frames in T s: X frames/s", then a second, clocked pass that splits the time
// between the 68000, the sound side (Z80 and chip) and the video.
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "bench/cartridge_options.h"
#include "runtime/board/machine.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// A fixed input sequence: both players move and press buttons now and then.
void SetInputs(velcor::Machine& m, int frame) {
  static const uint16_t kPattern[] = {0x0001, 0x0009, 0x0010, 0x0000, 0x0002, 0x0086,
                                      0x0400, 0x0000, 0x0004, 0x0200, 0x0800, 0x0000};
  m.input1 = kPattern[(frame / 20) % 12];
  m.input2 = kPattern[(frame / 27 + 5) % 12];
}

// One line as Machine::RunLine runs it, with a clock around each part.
struct Split {
  Clock::duration m68k{}, sound{}, video{};
};

void RunLineClocked(velcor::Machine& m, Split& split) {
  using velcor::Machine;
  const auto t0 = Clock::now();
  const int l = m.line;
  bool fire;
  if (l != 0) {
    fire = (m.rasterCounter[0] & 0x1FF) == 1 || (m.rasterCounter[1] & 0x1FF) == 1;
    m.rasterCounter[0] = (m.rasterCounter[0] - 1) & 0x1FF;
    m.rasterCounter[1] = (m.rasterCounter[1] - 1) & 0x1FF;
    m.rasterPosition = m.horizontalPosition;
    if (l == Machine::kVblankLine) {
      m.vblankPending = 1;
      m.m68k.interruptLevel = uint8_t(2 | m.rasterPending * 4);
      m.video.LatchObjects(m.objectRam.data() + (m.objectBank ? velcor::Video::kObjectBankBytes : 0));
    }
  } else {
    m.rasterCounter[0] = m.rasterReload[0];
    m.rasterCounter[1] = m.rasterReload[1];
    m.rasterPosition = m.horizontalPosition;
    fire = m.rasterReload[0] == 0 || m.rasterReload[1] == 0;
  }
  const uint64_t lineStart = m.lineEnd;
  m.lineEnd = lineStart + uint64_t(Machine::kLineCycles) * uint64_t(m.speed);
  if (fire) {
    m.m68k.Run(lineStart + 4u * m.rasterPosition, m.m68kMode);
    m.rasterPending = 1;
    m.m68k.interruptLevel = uint8_t(4 | m.vblankPending * 2);
  }
  m.m68k.Run(m.lineEnd, m.m68kMode);
  const auto t1 = Clock::now();
  m.RunSound(Machine::kSoundLineCycles);
  const auto t2 = Clock::now();
  if (l >= 16 && l <= 239)
    m.video.RenderLine(l - 16, m.picture.data() + size_t(l - 16) * m.rowWidth);
  const auto t3 = Clock::now();
  m.line = (l + 1) % Machine::kLines;
  split.m68k += t1 - t0;
  split.sound += t2 - t1;
  split.video += t3 - t2;
}

}  // namespace

int main(int argc, char** argv) {
  bench::CartridgeOptions options;
  if (!bench::ReadCartridgeOptions(argc, argv, "board-bench", 1200, options)) return 2;
  const long frames = options.frames;
  velcor::RomSet set;
  if (!bench::LoadCartridge("board-bench", options.rom, set)) return 1;
  auto machine = std::make_unique<velcor::Machine>(set);
  velcor::Machine& m = *machine;
  m.samples.reserve(1 << 16);

  const auto start = Clock::now();
  const std::clock_t cpuStart = std::clock();
  for (long f = 0; f < frames; ++f) {
    SetInputs(m, int(f));
    m.RunFrame();
    m.samples.clear();
  }
  const double total = Seconds(Clock::now() - start);
  const double cpu = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
  std::printf("board: %ld frames in %.3f s: %.0f frames/s\n", frames, total, frames / total);
  std::printf("  processor time %.3f s: %.0f frames/s\n", cpu, frames / cpu);

  // The clocked pass, on a second board; it must end where the first did.
  auto second = std::make_unique<velcor::Machine>(set);
  velcor::Machine& c = *second;
  Split split;
  for (long f = 0; f < frames; ++f) {
    SetInputs(c, int(f));
    c.rowWidth = velcor::Video::kBoardWidth;
    do {
      RunLineClocked(c, split);
    } while (c.line != velcor::Machine::kVblankLine);
    ++c.frameCounter;
    c.samples.clear();
  }
  if (c.workRam != m.workRam || c.sampleIndex != m.sampleIndex || c.picture != m.picture)
    std::printf("  (the clocked pass went its own way: its split is only a guide)\n");
  const double parts = Seconds(split.m68k + split.sound + split.video);
  std::printf("  68000 %.1f%%, sound (Z80 and chip) %.1f%%, video %.1f%%\n",
              100 * Seconds(split.m68k) / parts, 100 * Seconds(split.sound) / parts,
              100 * Seconds(split.video) / parts);
  std::printf("  68000 %llu instructions interpreted, Z80 %llu\n",
              static_cast<unsigned long long>(m.m68k.interpreted),
              static_cast<unsigned long long>(m.z80.interpreted));
  return 0;
}
