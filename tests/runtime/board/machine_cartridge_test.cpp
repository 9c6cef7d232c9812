// The whole board running our test cartridge, loaded from its zip like any ROM set: pictures,
// sound, the EEPROM's boot counter, and a state saved halfway that replays the rest exactly.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "port/outputs/files.h"
#include "runtime/board/machine.h"
#include "support/cartridge_set.h"

namespace velcor {
namespace {

using testing::Fnv;
using testing::kCartridgeDir;
using testing::PictureHash;

// The fixed input sequence: both players walk about and press buttons now and then, player 1
// presses start (the tune) and coin (the drum).
void SetInputs(Machine& m, int frame) {
  static const uint16_t kP1[] = {0x0001, 0x0009, 0x0010, 0x0000, 0x0002, 0x0086, 0x0400, 0x0000,
                                 0x0004, 0x0200, 0x0800, 0x0000, 0x0008, 0x0021, 0x0000, 0x0140};
  static const uint16_t kP2[] = {0x0002, 0x0000, 0x0006, 0x0080, 0x0001, 0x0000, 0x0210, 0x0008};
  m.input1 = kP1[(frame / 19) % 16];
  m.input2 = kP2[(frame / 23) % 8];
}

// Samples made once the sound clock has reached c.
uint64_t SamplesBy(uint64_t c) {
  return c < SampleTime(0) ? 0 : (c + 1) * Machine::kSampleRate / Machine::kSoundClock +
                                     ((c + 1) * Machine::kSampleRate % Machine::kSoundClock != 0) - 1;
}

struct Frame {
  uint64_t picture, ram;
  std::vector<int16_t> samples;
  bool operator==(const Frame&) const = default;
};

Frame Record(Machine& m, int frame) {
  m.samples.clear();
  SetInputs(m, frame);
  m.RunFrame();
  return {PictureHash(m), Fnv(m.workRam.data(), m.workRam.size()), m.samples};
}

using Cartridge = testing::CartridgeSet;

TEST_F(Cartridge, RunsPlaysAndReplaysFromAState) {
  auto board = std::make_unique<Machine>(set);
  Machine& m = *board;
  ASSERT_TRUE(m.soundDriver);  // its sound program carries the driver's tables too

  // Frames whose pictures are kept: golden hashes, and PNGs in build/cartridge/frames.
  // The hashes belong to the cartridge as it is built now and to the processors' timing: a
  // change to either changes them, and they are then taken anew from a run whose PNGs look
  // right.
  const std::map<int, uint64_t> golden = {
      {1, 4380098041221948197ull},   {60, 7842229316035066390ull},
      {150, 13798620657218749524ull}, {300, 4156873412631058965ull},
      {450, 7507326242340217183ull},  {600, 17443890397832652476ull},
  };
  std::filesystem::create_directories(kCartridgeDir + "/frames");

  std::vector<Frame> frames(601);
  std::vector<uint8_t> state;
  uint64_t loud = 0;
  for (int f = 1; f <= 600; ++f) {
    const uint64_t clock = m.z80.cycles;
    frames[f] = Record(m, f);
    const size_t pairs = frames[f].samples.size() / 2;
    // 369 pairs in the first frame, then 403 (404 now and then, as the clock's remainder
    // builds up); a running Z80 can bring a sample due just after the frame's end into it.
    EXPECT_EQ(pairs, SamplesBy(m.z80.cycles) - SamplesBy(clock)) << f;
    if (f == 1) {
      EXPECT_TRUE(pairs == 369 || pairs == 370) << pairs;
    } else {
      EXPECT_TRUE(pairs >= 402 && pairs <= 405) << f << ": " << pairs;
    }
    for (int16_t s : frames[f].samples) loud += s > 256 || s < -256;
    if (auto g = golden.find(f); g != golden.end()) {
      char name[64];
      std::snprintf(name, sizeof name, "/frames/frame_%03d.png", f);
      port::WritePng((kCartridgeDir + name).c_str(), m.picture.data(), unsigned(m.rowWidth),
                     Machine::kPictureHeight);
      EXPECT_EQ(frames[f].picture, g->second) << "picture of frame " << f << " (" << name << ")";
    }
    if (f == 300) {
      auto ar = Archive::Saving(state);
      m.Serialize(ar);
    }
  }
  EXPECT_EQ(m.frameCounter, 600u);
  EXPECT_GT(loud, 600u * 100) << "the cartridge's sound is (nearly) silent";

  // The boot counter: a new EEPROM counts the first boot, a kept one counts on.
  EXPECT_TRUE(m.eeprom.changed);
  EXPECT_EQ(m.eeprom.words[0], 0x5456);
  EXPECT_EQ(m.eeprom.words[1], 1);
  {
    auto again = std::make_unique<Machine>(set);
    again->eeprom.words = m.eeprom.words;
    for (int f = 1; f <= 30; ++f) Record(*again, f);
    EXPECT_EQ(again->eeprom.words[1], 2);
  }

  // The state of frame 300, loaded into a fresh board, replays frames 301 to 600 exactly.
  auto replay = std::make_unique<Machine>(set);
  Record(*replay, 1);
  auto ar = Archive::Loading(state, 0);
  replay->Serialize(ar);
  ASSERT_TRUE(ar.ok);
  ASSERT_EQ(ar.position, state.size());
  for (int f = 301; f <= 600; ++f) {
    Frame again = Record(*replay, f);
    ASSERT_EQ(again.picture, frames[f].picture) << "frame " << f;
    ASSERT_EQ(again.ram, frames[f].ram) << "frame " << f;
    ASSERT_EQ(again.samples, frames[f].samples) << "frame " << f;
  }
  EXPECT_EQ(replay->workRam, m.workRam);
  EXPECT_EQ(replay->graphicsRam, m.graphicsRam);
}

}  // namespace
}  // namespace velcor
