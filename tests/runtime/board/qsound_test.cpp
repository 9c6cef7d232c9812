#include "runtime/board/qsound.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/diagnostics.h"

namespace velcor {
namespace {

using Pair = std::pair<int, int>;

// A chip past its four silent samples, voice 0 set to play from address 0 of bank 0.
struct Chip {
  std::vector<uint8_t> rom;
  QSound q;

  explicit Chip(std::vector<uint8_t> samples) : rom(std::move(samples)), q(rom.data(), rom.size()) {
    for (int i = 0; i < 4; ++i) Step();
  }
  Pair Step() {
    int16_t out[2] = {123, 456};
    q.Step(out);
    return {out[0], out[1]};
  }
  std::vector<int> Left(int n) {
    std::vector<int> left;
    for (int i = 0; i < n; ++i) left.push_back(Step().first);
    return left;
  }
  void Set(uint8_t reg, uint16_t value) {
    q.Write(0, uint8_t(value >> 8));
    q.Write(1, uint8_t(value));
    q.Write(2, reg);
  }
  // Voice v: rate, end and loop, volume, pan.
  void Voice(int v, uint16_t rate, uint16_t end, uint16_t loop, uint16_t volume, uint16_t pan) {
    Set(uint8_t(v * 8 + 2), rate);
    Set(uint8_t(v * 8 + 5), end);
    Set(uint8_t(v * 8 + 4), loop);
    Set(uint8_t(v * 8 + 6), volume);
    Set(uint8_t(0x80 + v), pan);
  }
};

std::vector<uint8_t> Constant(int value, size_t size = 256) { return std::vector<uint8_t>(size, uint8_t(value)); }

std::vector<uint8_t> Ramp(int n) {
  std::vector<uint8_t> rom;
  for (int i = 0; i < n; ++i) rom.push_back(uint8_t(i));
  return rom;
}

std::vector<uint8_t> Save(QSound& q) {
  std::vector<uint8_t> bytes;
  auto ar = Archive::Saving(bytes);
  q.Serialize(ar);
  return bytes;
}

TEST(QSound, FirstFourSamplesAreSilentAndNotReady) {
  std::vector<uint8_t> rom = Constant(0x7F);
  QSound q(rom.data(), rom.size());
  q.WriteRegister(0x06, 0x7FFF);  // voice 0 loud
  for (int i = 0; i < 4; ++i) {
    int16_t out[2] = {1, 1};
    q.Step(out);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(q.ready, 0);
  }
  int16_t out[2];
  q.Step(out);
  EXPECT_EQ(q.ready, 0x80);
  EXPECT_NE(out[0], 0);
  q.Write(0, 0x12);  // the latch alone leaves ready
  EXPECT_EQ(q.ready, 0x80);
  q.Write(2, 0x90);  // any register write clears it, an ignored one too
  EXPECT_EQ(q.ready, 0);
  q.Step(out);
  EXPECT_EQ(q.ready, 0x80);
}

TEST(QSound, RegisterMap) {
  QSound q;
  struct Case {
    uint8_t reg;
    uint16_t* field;
  };
  const Case cases[] = {
      {0x00, &q.voices[1].bank},      {0x78, &q.voices[0].bank},      {0x01, &q.voices[0].address},
      {0x0A, &q.voices[1].rate},      {0x0B, &q.voices[1].phase},     {0x7C, &q.voices[15].loop_length},
      {0x15, &q.voices[2].end_address}, {0x16, &q.voices[2].volume},  {0xBA, &q.voices[0].echo_level},
      {0xC9, &q.voices[15].echo_level}, {0x80, &q.pans[0]},           {0x8F, &q.pans[15]},
      {0xD9, &q.echo_end_position},   {0xE3, &q.state},
  };
  for (const Case& c : cases) {
    q.Reset();
    q.Write(0, 0xAB);
    q.Write(1, 0xCD);
    EXPECT_EQ(q.data_latch, 0xABCD);
    q.Write(2, c.reg);
    EXPECT_EQ(*c.field, 0xABCD) << int(c.reg);
  }
  q.Reset();
  q.WriteRegister(0x93, 0xFFFE);
  EXPECT_EQ(q.echo_feedback, -2);

  q.Reset();
  std::vector<uint8_t> before = Save(q);
  for (int reg : {0x07, 0x7F, 0x90, 0x91, 0x92, 0x94, 0xB9, 0xCA, 0xD8, 0xDA, 0xE2, 0xE4, 0xFF})
    q.WriteRegister(uint8_t(reg), 0x1234);
  q.Write(3, 0x55);
  EXPECT_EQ(Save(q), before);
}

TEST(QSound, PanPositions) {
  // Sample 64 at volume 0x1000: each pan table entry g shows as (g + 1) / 2.
  const struct {
    uint16_t pan;
    Pair out;
  } cases[] = {
      {0x110, {8192, 0}}, {0x120, {5793, 5793}}, {0x128, {4096, 7095}},
      {0x130, {0, 8192}}, {0x0000, {8192, 0}},   {0xFFFF, {0, 8192}},
  };
  for (const auto& c : cases) {
    Chip chip(Constant(64));
    chip.Voice(0, 0, 0x7FFF, 0, 0x1000, c.pan);
    EXPECT_EQ(chip.Step(), c.out) << c.pan;
  }
}

TEST(QSound, OutputIsLimitedToPlusMinus32767) {
  const struct {
    int sample;
    int voices;
    int out;
  } cases[] = {
      {0x7F, 2, 32767},
      {0x80, 2, -32767},
      // Sixteen full-scale voices overflow the 32-bit sum, which wraps.
      {0x80, 16, 64},
  };
  for (const auto& c : cases) {
    Chip chip(Constant(c.sample));
    for (int v = 0; v < c.voices; ++v) chip.Voice(v, 0, 0x7FFF, 0, 0x7FFF, 0x110);
    EXPECT_EQ(chip.Step().first, c.out) << c.sample << " " << c.voices;
  }
}

TEST(QSound, VoicePlaysARampAtItsPitch) {
  // Volume 0x1000 hard left: sample s comes out as 128 x s.
  struct Case {
    const char* what;
    uint16_t rate, end, loop;
    std::vector<int> positions;
  };
  const Case cases[] = {
      {"half speed", 0x800, 0x7FFF, 0, {0, 0, 1, 1, 2, 2, 3, 3}},
      {"one and a half", 0x1800, 0x7FFF, 0, {0, 1, 3, 4, 6, 7, 9}},
      {"loop of 4 before 8", 0x1000, 8, 4, {0, 1, 2, 3, 4, 5, 6, 7, 4, 5, 6, 7, 4, 5}},
      {"no loop plays past the end", 0x1000, 3, 0, {0, 1, 2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    Chip chip(Ramp(64));
    chip.Voice(0, c.rate, c.end, c.loop, 0x1000, 0x110);
    std::vector<int> expected;
    for (int p : c.positions) expected.push_back(128 * p);
    EXPECT_EQ(chip.Left(int(expected.size())), expected) << c.what;
  }
}

TEST(QSound, BanksAndAddressesPastTheSamples) {
  std::vector<uint8_t> rom(0x10000 + 16, 0);
  rom[0x10000 + 5] = 10;
  Chip chip(rom);
  chip.Set(0x78, 0x8001);  // bank of voice 0; bit 15 ignored
  chip.Set(0x01, 3);
  chip.Voice(0, 0x1000, 0x7FFF, 0, 0x1000, 0x110);
  EXPECT_EQ(chip.Left(4), (std::vector<int>{0, 0, 1280, 0}));
  // Past the end of the samples: silent, but the voice keeps stepping.
  chip.Set(0x78, 0x0002);
  chip.Set(0x01, 0);
  EXPECT_EQ(chip.Left(3), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(chip.q.voices[0].address, 3);
}

TEST(QSound, NegativePositionsRoundDown) {
  QSound q;
  q.voices[0] = {0x8000, 0xFFFF, 0x0000, 0x0800, 0, 0x7FFF, 0, 0};
  for (int i = 0; i < 4; ++i) q.Step(std::array<int16_t, 2>{}.data());
  int16_t out[2];
  q.Step(out);  // -1 + 0.5 = -0.5: address -1, phase one half
  EXPECT_EQ(q.voices[0].address, 0xFFFF);
  EXPECT_EQ(q.voices[0].phase, 0x8000);
  q.Step(out);
  EXPECT_EQ(q.voices[0].address, 0);
  EXPECT_EQ(q.voices[0].phase, 0);
  // A loop that takes the position below 0.
  q.voices[1] = {0x8000, 2, 0x4000, 0x1000, 10, 2, 0, 0};
  q.Step(out);  // 3.25 reaches the end at 2: 3.25 - 10 = -6.75
  EXPECT_EQ(q.voices[1].address, uint16_t(-7));
  EXPECT_EQ(q.voices[1].phase, 0x4000);
}

TEST(QSound, StandingAndSilentVoicesStillStep) {
  QSound q;
  int16_t out[2];
  for (int i = 0; i < 4; ++i) q.Step(out);
  // Rate 0 at its end address with a loop length: it goes back by the loop on every sample.
  q.voices[0] = {0x8000, 8, 0, 0, 3, 8, 0x1000, 0};
  // Rate 0 with bits below the phase's 12: the step clears them.
  q.voices[1] = {0x8000, 4, 0x1237, 0, 0, 0x7FFF, 0, 0};
  // Rate 0 at its end with no loop: stands still.
  q.voices[2] = {0x8000, 9, 0x5670, 0, 0, 9, 0, 0};
  // Volume 0 but moving: it moves.
  q.voices[3] = {0x8000, 1, 0, 0x1800, 0, 0x7FFF, 0, 0};
  q.Step(out);
  EXPECT_EQ(q.voices[0].address, 5);
  EXPECT_EQ(q.voices[1].address, 4);
  EXPECT_EQ(q.voices[1].phase, 0x1230);
  EXPECT_EQ(q.voices[2].address, 9);
  EXPECT_EQ(q.voices[2].phase, 0x5670);
  EXPECT_EQ(q.voices[3].address, 2);
  EXPECT_EQ(q.voices[3].phase, 0x8000);
  q.Step(out);
  EXPECT_EQ(q.voices[0].address, 5);  // now before its end: stands
  EXPECT_EQ(q.voices[3].address, 4);
}

// Sample 64 at volume 0x4000 (level 16384) with echo send 0x2000 writes 8192 into the delay
// line each sample. Panned hard right, the left channel carries only the echo.
Chip EchoChip() {
  Chip chip(Constant(64));
  chip.Voice(0, 0, 0x7FFF, 0, 0x4000, 0x130);
  chip.Set(0xBA, 0x2000);
  return chip;
}

TEST(QSound, EchoDelayFollowsTheEndPosition) {
  Chip chip = EchoChip();
  chip.Set(0xD9, 1400);  // 36 samples
  std::vector<int> expected(36, 0);
  expected.push_back(8192);  // averaged with the silent sample before it
  expected.push_back(16384);
  expected.push_back(16384);
  EXPECT_EQ(chip.Left(39), expected);
  EXPECT_EQ(chip.q.echo_length, 36);

  Chip off = EchoChip();
  off.Set(0xD9, 1364);
  EXPECT_EQ(off.Left(50), std::vector<int>(50, 0));
  EXPECT_EQ(off.q.echo_position, 0);
  EXPECT_EQ(off.q.echo_line[0], 0);
}

TEST(QSound, EchoLengthLoweredBelowThePosition) {
  Chip chip = EchoChip();
  chip.Set(0xD9, 1400);
  chip.Left(20);
  EXPECT_EQ(chip.q.echo_position, 20);
  chip.Set(0xD9, 1380);  // 16 samples
  chip.Step();
  EXPECT_EQ(chip.q.echo_position, 0);
  for (int i = 0; i < 3000; ++i) {
    chip.Step();
    ASSERT_LT(chip.q.echo_position, 16) << i;
  }
  chip.Set(0xD9, 0xFFFF);  // far past the line: 1024 samples
  chip.Step();
  EXPECT_EQ(chip.q.echo_length, 1024);
}

TEST(QSound, StateRegisterReinitialises) {
  for (uint16_t state : {0x288, 0x61A}) {
    Chip chip(Constant(64));
    chip.Voice(3, 0x1000, 0x7FFF, 0, 0x1000, 0x110);
    chip.Set(0xE3, state);
    chip.Set(0x13, 0x2222);
    for (int i = 0; i < 5; ++i) EXPECT_NE(chip.Step().first, 0);
    chip.Step();  // the sixth sample made: the check
    EXPECT_EQ(chip.q.state, 0);
    EXPECT_EQ(chip.q.alternate_mode, state == 0x61A);
    EXPECT_EQ(chip.q.echo_end_position, state == 0x61A ? 1346 : 1370);
    EXPECT_EQ(chip.q.pans[3], 0x120);
    EXPECT_EQ(chip.q.voices[3].bank, 0x8000);
    EXPECT_EQ(chip.q.voices[3].volume, 0);
    EXPECT_EQ(chip.q.data_latch, 0x2222);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(chip.Step(), Pair(0, 0));
      EXPECT_EQ(chip.q.ready, 0);
    }
    chip.Step();
    EXPECT_EQ(chip.q.ready, 0x80);
    EXPECT_EQ(chip.q.echo_length, 6);
  }
}

TEST(QSound, SectionRoundTrip) {
  Chip a = EchoChip();
  a.Set(0xD9, 1400);
  a.Set(0x93, 0x1234);
  a.Voice(1, 0x1234, 40, 30, 0x3000, 0x118);
  a.Left(50);
  std::vector<uint8_t> bytes = Save(a.q);
  ASSERT_EQ(bytes.size(), 2364u);
  EXPECT_EQ(bytes[0], 'D');  // QSND stored little-endian
  EXPECT_EQ(bytes[3], 'Q');

  Chip b(Constant(64));
  auto load = Archive::Loading(bytes, 0);
  b.q.Serialize(load);
  EXPECT_TRUE(load.ok);
  EXPECT_EQ(load.position, bytes.size());
  EXPECT_EQ(Save(b.q), bytes);
  EXPECT_EQ(b.Left(100), a.Left(100));

  // A position outside the delay line is brought into range.
  constexpr size_t kPosition = 4 + 256 + 32 + 8 + 2048;
  for (uint16_t position : {0x7FFF, 0xFFFF, 1024}) {
    bytes[kPosition] = uint8_t(position);
    bytes[kPosition + 1] = uint8_t(position >> 8);
    auto again = Archive::Loading(bytes, 0);
    b.q.Serialize(again);
    EXPECT_EQ(b.q.echo_position, 0) << position;
    b.Left(40);
  }
}

TEST(QSoundLog, PrintsEveryRegisterWriteWhenSwitchedOn) {
  for (bool on : {true, false}) {
    ScopedDebugSwitches switches({.qsoundLog = on});
    QSound q;
    ::testing::internal::CaptureStderr();
    q.Write(0, 0xAB);
    q.Write(1, 0x0C);
    q.Write(2, 0x90);
    q.WriteRegister(0x01, 0x0002);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), on ? "qs 90 AB0C\nqs 01 0002\n" : "")
        << on;
  }
}

}  // namespace
}  // namespace velcor
