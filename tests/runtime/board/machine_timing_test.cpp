// Frame and line timing, raster counters, interrupt levels and the sound side's clock.
#include <gtest/gtest.h>

#include <optional>

#include "runtime/diagnostics.h"
#include "tests/runtime/board/machine_fixture.h"

namespace velcor {
namespace {

using testing::TinyBoard;

// Runs lines until the given line has run; answers whether the raster interrupt was raised by
// it (the fixture's 68000 keeps interrupts masked at 0x2700).
// Samples made once the sound clock has reached c.
uint64_t SamplesBy(uint64_t c) {
  uint64_t k = 0;
  while (SampleTime(k) <= c) ++k;
  return k;
}

bool RasterAt(Machine& m, int line) {
  while (m.line != line) m.RunLine();
  m.RunLine();
  return m.rasterPending;
}

TEST(MachineTiming, FirstFrameAfterResetRunsLinesZeroTo239) {
  TinyBoard b;
  Machine& m = *b;
  m.RunFrame();
  EXPECT_EQ(m.line, 240);
  EXPECT_EQ(m.frameCounter, 1u);
  EXPECT_EQ(m.lineEnd, 240u * 1024);
  EXPECT_EQ(m.z80.cycles, 240u * 512);
  EXPECT_EQ(m.samples.size(), 369u * 2);
  m.samples.clear();
  m.RunFrame();
  EXPECT_EQ(m.line, 240);
  EXPECT_EQ(m.frameCounter, 2u);
  EXPECT_EQ(m.lineEnd, (240u + 262) * 1024);
  EXPECT_EQ(m.z80.cycles, (240u + 262) * 512);
  EXPECT_EQ(m.samples.size(), 403u * 2);
  EXPECT_GE(m.m68k.cycles, m.lineEnd);
  m.Reset();
  EXPECT_EQ(m.frameCounter, 0u);
  EXPECT_TRUE(m.samples.empty());
  EXPECT_EQ(m.Read16(0x800102), 0xFFFF);
  EXPECT_EQ(m.cpsA[CpsA::kScroll1Base], 0x9000);
  m.RunFrame();
  EXPECT_EQ(m.samples.size(), 369u * 2);
}

TEST(MachineTiming, SamplesPerFrameSettleAt403) {
  // With the sound processor held the clock stops exactly at each line's end.
  TinyBoard b;
  Machine& m = *b;
  // The clock: sample k at floor((k + 1) x 8,000,000 / 24,038).
  EXPECT_EQ(SampleTime(0), 332u);
  EXPECT_EQ(SampleTime(1), 665u);
  EXPECT_EQ(SampleTime(5), 1996u);
  uint64_t total = 0, clock = 0;
  for (int f = 0; f < 60; ++f) {
    m.samples.clear();
    m.RunFrame();
    const uint64_t pairs = m.samples.size() / 2;
    const uint64_t before = clock;
    clock += (f == 0 ? 240 : 262) * 512;
    EXPECT_EQ(pairs, SamplesBy(clock) - SamplesBy(before)) << f;
    if (f == 0) {
      EXPECT_EQ(pairs, 369u);
    }
    if (f == 1) {
      EXPECT_EQ(pairs, 403u);
    }
    EXPECT_TRUE(f == 0 || pairs == 403 || pairs == 404) << f << ": " << pairs;
    total += pairs;
  }
  EXPECT_EQ(total, m.sampleIndex);

  // A running Z80 may pass a line's end by part of an instruction, and a sample due there is
  // made a frame early.
  TinyBoard r;
  r.ReleaseSound();
  clock = 0;
  for (int f = 0; f < 60; ++f) {
    r->samples.clear();
    r->RunFrame();
    clock += (f == 0 ? 240 : 262) * 512;
    const uint64_t made = r->sampleIndex;
    EXPECT_TRUE(made == SamplesBy(clock) || made == SamplesBy(clock + 24)) << f;
    EXPECT_GE(r->samples.size() / 2, f == 0 ? 369u : 402u);
    EXPECT_LE(r->samples.size() / 2, f == 0 ? 370u : 405u);
  }
}

TEST(MachineTiming, RasterCountersFireAtTheirLine) {
  // Reload 100 at line 0: the interrupt comes at line 100, once.
  TinyBoard c(0x2700);
  Machine& n = *c;
  n.Write16(0x800150, 100);
  EXPECT_FALSE(RasterAt(n, 99));
  EXPECT_TRUE(RasterAt(n, 100));
  EXPECT_EQ(n.m68k.interruptLevel, 4);
  n.InterruptAck(4);
  while (n.line != 0) {
    n.RunLine();
    EXPECT_FALSE(n.rasterPending) << n.line;
    n.InterruptAck(2);
  }
  // Reload 0: at line 0 of every frame, 4 x position cycles into it.
  TinyBoard d(0x2700);
  Machine& o = *d;
  o.Write16(0x800150, 0);
  o.Write16(0x80014E, 0x20 << 1);
  EXPECT_TRUE(RasterAt(o, 0));
  EXPECT_EQ(o.rasterPosition, 0x20);
  // A counter loaded directly while line 9 runs fires 5 lines later.
  TinyBoard e(0x2700);
  Machine& p = *e;
  while (p.line != 10) p.RunLine();
  p.Write16(0x800152, 0x8005);
  EXPECT_FALSE(RasterAt(p, 13));
  EXPECT_TRUE(RasterAt(p, 14));
}

TEST(MachineTiming, RasterPointIsCyclesIntoTheLine) {
  // The 68000's cycle count when the raster interrupt is raised, seen through its handler: the
  // handler for level 4 runs at line start + 4 x position at the earliest.
  TinyBoard b;
  Machine& m = *b;
  m.Write16(0x800150, 0);
  m.Write16(0x80014E, 100 << 1);
  m.line = 0;
  m.RunLine();
  EXPECT_EQ(b.Ram16(2), 1);
  EXPECT_EQ(m.rasterPosition, 100);
  EXPECT_GE(m.m68k.cycles, 1024u);
}

TEST(MachineTiming, InterruptLevels) {
  struct Case {
    const char* name;
    uint16_t sr;
    int reload;          // raster reload 0, -1 for none
    uint16_t level2, level4, level6;  // handler calls after three frames
  } cases[] = {
      {"vertical blank alone", 0x2000, -1, 2, 0, 0},
      {"raster alone and vertical blank", 0x2000, 100, 2, 3, 0},
      {"raster at line 240 meets the pending vertical blank", 0x2300, 240, 0, 0, 2},
  };
  for (const Case& c : cases) {
    TinyBoard b(c.sr);
    Machine& m = *b;
    if (c.reload >= 0) m.Write16(0x800150, uint16_t(c.reload));
    m.RunFrame();
    m.RunFrame();
    m.RunFrame();
    EXPECT_EQ(b.Ram16(0), c.level2) << c.name;
    EXPECT_EQ(b.Ram16(2), c.level4) << c.name;
    EXPECT_EQ(b.Ram16(4), c.level6) << c.name;
  }
}

TEST(MachineTiming, AcknowledgeClearsBothSources) {
  TinyBoard b(0x2700);
  Machine& m = *b;
  m.vblankPending = 1;
  m.rasterPending = 1;
  m.UpdateInterruptLevel();
  EXPECT_EQ(m.m68k.interruptLevel, 6);
  m.InterruptAck(2);
  EXPECT_EQ(m.vblankPending, 0);
  EXPECT_EQ(m.rasterPending, 0);
  EXPECT_EQ(m.m68k.interruptLevel, 0);
}

TEST(MachineTiming, SpeedScalesOnlyThe68000) {
  TinyBoard b;
  Machine& m = *b;
  m.speed = 2;
  m.RunLine();
  EXPECT_EQ(m.lineEnd, 2048u);
  EXPECT_GE(m.m68k.cycles, 2048u);
  EXPECT_EQ(m.z80.cycles, 512u);
}

TEST(MachineTiming, WideningSetsTheRowWidth) {
  struct Case {
    int wide;
    std::optional<int> switched;  // VELCOR_WIDE's value, which goes before the video's
    int stored, row;
  } cases[] = {{0, {}, 0, 384},   {32, {}, 32, 448}, {100, {}, 64, 512},
               {-5, {}, 0, 384},  {0, 32, 32, 448},  {32, 0, 0, 384}};
  for (const Case& c : cases) {
    ScopedDebugSwitches switches({.wide = c.switched});
    TinyBoard b;
    Machine& m = *b;
    m.video.wide = c.wide;
    m.RunFrame();
    EXPECT_EQ(m.video.wide, c.stored);
    EXPECT_EQ(m.rowWidth, c.row);
  }
}

TEST(MachineTiming, PictureRowsAreDrawn) {
  TinyBoard b;
  Machine& m = *b;
  std::fill(m.picture.begin(), m.picture.end(), 0x12345678u);
  m.RunFrame();
  // The drawn rows hold pixels without the top byte; the rest of the vector is untouched.
  for (size_t i = 0; i < size_t(384) * 224; ++i) ASSERT_EQ(m.picture[i] >> 24, 0u) << i;
  EXPECT_EQ(m.picture[size_t(384) * 224], 0x12345678u);
}

TEST(MachineSound, HeldProcessorStillKeepsTheClock) {
  TinyBoard b;
  Machine& m = *b;
  m.RunSound(512);
  EXPECT_EQ(m.z80.cycles, 512u);
  EXPECT_EQ(m.z80.PC, 0);
  EXPECT_EQ(m.samples.size(), 2u);
  EXPECT_EQ(m.nextSampleTime, 665u);
  for (int i = 0; i < 200; ++i) m.RunSound(512);
  EXPECT_EQ(m.z80.interruptLine, 0);
  EXPECT_GT(m.nextSoundInterrupt, m.z80.cycles);
  EXPECT_EQ(m.nextSoundInterrupt % 32000, 0u);
  // The clock at its target: nothing to do.
  const size_t before = m.samples.size();
  const uint64_t clock = m.z80.cycles;
  m.RunSound(0);
  EXPECT_EQ(m.samples.size(), before);
  EXPECT_EQ(m.z80.cycles, clock);
}

TEST(MachineSound, RunningZ80TakesSoundInterrupts) {
  TinyBoard b;
  Machine& m = *b;
  b.ReleaseSound();
  for (int f = 0; f < 3; ++f) m.RunFrame();
  const uint64_t cycles = (240u + 2 * 262) * 512;
  EXPECT_GE(m.z80.cycles, cycles);
  EXPECT_EQ(m.z80Ram[1], cycles / 32000);
  EXPECT_NE(m.z80Ram[0], 0);
}

TEST(MachineSound, DriverSideQueueSpacing) {
  TinyBoard b;
  Machine& m = *b;
  m.soundSide = Machine::SoundSide::Driver;
  m.RunSound(3000);
  ASSERT_EQ(m.sampleIndex, 9u);  // samples up to 2996
  // A write with delay 0 reaches the chip at the next sample; one with delay 100 given at the
  // same moment at the first sample at least 100 cycles later.
  m.DriverWrite(0x06, 0x1111, 0);
  m.DriverWrite(0x0E, 0x2222, 100);
  EXPECT_EQ(m.QueuedWrites(), 2u);
  m.RunSound(int(SampleTime(9) - m.z80.cycles));
  EXPECT_EQ(m.qsound.voices[0].volume, 0x1111);
  EXPECT_EQ(m.qsound.voices[1].volume, 0);
  EXPECT_EQ(m.lastWriteTime, SampleTime(9));
  EXPECT_EQ(m.headDue, SampleTime(9) + 100);
  m.RunSound(int(SampleTime(10) - 1 - m.z80.cycles));
  EXPECT_EQ(m.qsound.voices[1].volume, 0);
  m.RunSound(1);  // sample 10, the first at least 100 cycles after sample 9
  EXPECT_EQ(m.qsound.voices[1].volume, 0x2222);
  EXPECT_EQ(m.QueuedWrites(), 0u);
}

TEST(MachineSound, BurstSpreadsOverConsecutiveSamples) {
  TinyBoard b;
  Machine& m = *b;
  m.soundSide = Machine::SoundSide::Driver;
  for (int v = 0; v < 10; ++v) m.DriverWrite(uint8_t(v * 8 + 6), uint16_t(0x100 + v), 0);
  for (int s = 0; s < 10; ++s) {
    m.RunSound(int(SampleTime(uint64_t(s)) - m.z80.cycles));
    for (int v = 0; v < 10; ++v)
      EXPECT_EQ(m.qsound.voices[v].volume, v <= s ? 0x100 + v : 0) << s << " " << v;
  }
  EXPECT_EQ(m.QueuedWrites(), 0u);
}

TEST(MachineSound, LongQueueStaysCompact) {
  TinyBoard b;
  Machine& m = *b;
  m.soundSide = Machine::SoundSide::Driver;
  for (int round = 0; round < 20; ++round) {
    for (int i = 0; i < 300; ++i) m.DriverWrite(0x06, uint16_t(i), 0);
    m.RunSound(250 * 333);
  }
  EXPECT_LT(m.chipQueue.size(), 4000u);
  EXPECT_EQ(m.QueuedWrites(), 20u * 300 - m.sampleIndex);
}

TEST(MachineSound, CheckSideKeepsTheQueueEmpty) {
  TinyBoard b;
  Machine& m = *b;
  m.soundSide = Machine::SoundSide::Check;
  m.DriverWrite(0x06, 0x1234, 0);
  EXPECT_EQ(m.QueuedWrites(), 0u);
  EXPECT_EQ(m.driverRecord.size(), 1u);
  m.RunSound(1000);
  EXPECT_EQ(m.qsound.voices[0].volume, 0);
}

TEST(MachineSound, DriverSideWithoutDriverIsSilentAndSafe) {
  TinyBoard b;
  Machine& m = *b;
  ASSERT_FALSE(m.soundDriver);
  m.soundSide = Machine::SoundSide::Driver;
  b.ReleaseSound();
  for (int f = 0; f < 3; ++f) m.RunFrame();
  EXPECT_EQ(m.z80.PC, 0);  // the Z80 does not run on the driver side
  EXPECT_EQ(m.z80.cycles, (240u + 2 * 262) * 512);
}

}  // namespace
}  // namespace velcor
