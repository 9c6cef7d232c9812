// The sound side alone on the test cartridge, without the 68000 and the video:
//   sound-bench --rom PATH --frames N
// runs N frames of the sound side (262 x 512 Z80 cycles a frame) three ways: the cartridge's
// sound program on the Z80 (interpreted), the same sounds through the sound driver, and the sound
// processor held (the chip and the samples alone). Commands arrive as the cartridge's 68000
// sends them: the tune at frame 30 and every 240 frames, a tone every 20 frames. It prints the
// time a frame of each, and the Z80's and the driver's own share (less the held run's).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "bench/cartridge_options.h"
#include "runtime/board/machine.h"
#include "runtime/board/sound_driver.h"

namespace {

using Clock = std::chrono::steady_clock;
using velcor::Machine;

constexpr uint8_t kTune = 0x50;
constexpr uint8_t kTone = 0x0D;

enum class Way { Z80, Driver, Held };

// One command as the cartridge's 68000 hands it to each side.
void Send(Machine& m, Way way, uint8_t command) {
  uint8_t* shared = m.sharedRam;
  if (way == Way::Z80) {
    const uint8_t head = shared[0] & 7;
    shared[0x10 + 4 * head] = command;
    shared[0x11 + 4 * head] = 16;
    shared[0x12 + 4 * head] = 100;
    shared[0x13 + 4 * head] = 0;
    shared[0] = (head + 1) & 7;
  } else if (way == Way::Driver && shared[0x0F] == 0xFF) {
    std::memset(shared, 0, 15);
    shared[0] = command;
    shared[7] = 16;
    shared[0x0F] = 0;
  }
}

// Seconds a frame, over `frames` frames.
double Run(const velcor::RomSet& set, Way way, long frames) {
  auto machine = std::make_unique<Machine>(set);
  Machine& m = *machine;
  m.soundSide = way == Way::Driver ? Machine::SoundSide::Driver : Machine::SoundSide::Z80;
  m.samples.reserve(1 << 16);
  if (way != Way::Held) m.Write16(0x804040, 0x0008);
  if (way == Way::Driver) {
    m.sharedRam[0x0F] = 0xFF;
    m.sharedRam[0xFFE] = 1;
    m.sharedRam[0xFFD] = 0x88;
    m.sharedRam[0xFFF] = 0xFF;
  }
  const auto start = Clock::now();
  for (long f = 0; f < frames; ++f) {
    if (f >= 30 && (f - 30) % 240 == 0) Send(m, way, kTune);
    else if (f % 20 == 10) Send(m, way, uint8_t(kTone + f / 20 % 8));
    for (int line = 0; line < Machine::kLines; ++line) m.RunSound(Machine::kSoundLineCycles);
    m.samples.clear();
  }
  return std::chrono::duration<double>(Clock::now() - start).count() / double(frames);
}

}  // namespace

int main(int argc, char** argv) {
  bench::CartridgeOptions options;
  if (!bench::ReadCartridgeOptions(argc, argv, "sound-bench", 2400, options)) return 2;
  const long frames = options.frames;
  velcor::RomSet set;
  if (!bench::LoadCartridge("sound-bench", options.rom, set)) return 1;
  if (!velcor::SoundDriver::Knows(set.sound_program)) {
    std::fprintf(stderr, "sound-bench: the sound program has no driver\n");
    return 1;
  }
  const double held = Run(set, Way::Held, frames);
  const double z80 = Run(set, Way::Z80, frames);
  const double driver = Run(set, Way::Driver, frames);
  std::printf("sound side, %ld frames, microseconds a frame:\n", frames);
  std::printf("  Z80 (interpreted) %8.1f   its own part %8.1f\n", z80 * 1e6, (z80 - held) * 1e6);
  std::printf("  driver            %8.1f   its own part %8.1f\n", driver * 1e6,
              (driver - held) * 1e6);
  std::printf("  chip alone        %8.1f\n", held * 1e6);
  return 0;
}
