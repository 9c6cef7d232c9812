// The sound driver's one-shot sounds: a sample effect from start to end, and ADPCM sounds
// started, run, repeated, copied and stopped, against writes worked out by hand.
#include <gtest/gtest.h>

#include "tests/runtime/board/sound_rom_fixture.h"

namespace velcor::testing {
namespace {

std::vector<Written> Join(std::initializer_list<std::vector<Written>> parts) {
  std::vector<Written> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

TEST(SoundDriverSample, PlaysItsSampleForItsTimeThenEnds) {
  DriverRig rig;
  rig.StartPaced();
  rig.Command({0x00, 0x04});
  // 700 + 17 per set bit of the volume value 0x1000 + 3860, then 100.
  EXPECT_EQ(rig.Take(), Join({{{0x83, 0x120, 4677}}, SilenceWrites(3)}));
  const SoundDriver::Track& t = rig->state.effects[3];
  EXPECT_EQ(t.state, 1);
  EXPECT_EQ(t.volume, 0x1000);
  EXPECT_EQ(t.pitchOffset, 0xFFFE);

  rig.Tick();
  // The sample's descriptor (bank 3, start 0x100, loop start 0x180, end 0x200, root 48), the
  // key-on and the first update at full level. Note 60, fine -2: 0x47FE, semitone 71.
  EXPECT_EQ(rig.Take(), (std::vector<Written>{{0x1E, 0, 2050},
                                              {0x1A, 0, 100},
                                              {0x19, 0x0100, 100},
                                              {0x1D, 0x0200, 100},
                                              {0x1C, 0x0080, 100},
                                              {0x10, 0x8003, 100},
                                              {0x1E, 0, 100},
                                              {0x1A, 0, 100},
                                              {0xBD, 0, 100},
                                              {0x19, 0x0100, 100},
                                              {0x1B, 0x8000, 100},
                                              {0x1E, 0x0FFF, 2152},
                                              {0x1A, uint16_t(FixtureRate(71) + (15 << 5)), 880}}));
  EXPECT_EQ(t.envelope, SoundDriver::kOff);
  rig.Tick();
  rig.Tick();
  EXPECT_TRUE(rig.Take().empty()) << "a plain sample holds its level";
  rig.Tick();  // time 3 runs out on the fourth tick
  EXPECT_EQ(rig.Take(), SilenceWrites(3, 600 + 350 + 200));
  EXPECT_EQ(t.state, 0);
  EXPECT_EQ(t.priority, 0);
}

TEST(SoundDriverSample, AnEndlessSampleNeverEnds) {
  FixtureRom rom;
  rom.bytes[kFixtureSample + 1] = 0x82;
  DriverRig rig(rom.bytes);
  rig.StartPaced();
  rig.Command({0x00, 0x04});
  for (int i = 0; i < 10; ++i) rig.Tick();
  EXPECT_EQ(rig->state.effects[3].state, 1);
  EXPECT_EQ(rig->state.effects[3].time, 3u);
}

TEST(SoundDriverSample, AnInstrumentSampleIsReleasedWhenItsGateRunsOut) {
  FixtureRom rom;
  rom.Put(kFixtureSample + 7, {0x80, 0x00});  // instrument 0 of table 0
  rom.Put(kFixtureSample + 2, {0x00, 0x08});  // time 8
  DriverRig rig(rom.bytes);
  rig.StartPaced();
  rig.Command({0x00, 0x04});
  const SoundDriver::Track& t = rig->state.effects[3];
  rig.Tick();
  EXPECT_EQ(t.envelope, SoundDriver::kAttack);
  EXPECT_EQ(t.level, 0x8000);  // the attack rate 0x8000 straight from the table
  rig.Tick();                  // gate 2 counts down to 1
  EXPECT_EQ(t.gate, 1u);
  rig.Tick();  // the gate of 1 starts the release
  EXPECT_EQ(t.envelope, SoundDriver::kRelease);
  EXPECT_EQ(t.gate, 0u);
}

TEST(SoundDriverAdpcm, StartsOnItsFirstPassAndFreesTheChannelAtItsEnd) {
  DriverRig rig;
  rig.StartPaced();
  rig.Command({0x00, 0x05});
  // 700 + 17 per set bit of 0x1000 + 660, then 100.
  EXPECT_EQ(rig.Take(), (std::vector<Written>{{0xCD, 0, 1477}, {0xD6, 1, 100}}));
  const SoundDriver::Adpcm& a = rig->state.adpcm[0];
  EXPECT_EQ(a.volume, 0x4000);
  EXPECT_EQ(a.bank, 4);
  EXPECT_EQ(a.start, 0x2000);
  EXPECT_EQ(a.end, 0x2100);
  EXPECT_EQ(a.left, 0x100);

  rig.AdpcmPass();
  EXPECT_EQ(rig.Take(), (std::vector<Written>{{0xCA, 0x2000, 450},
                                              {0xCB, 0x2100, 100},
                                              {0xCC, 0x8004, 100},
                                              {0xCD, 0x4000, 100},
                                              {0xD6, 1, 100},
                                              {0x90, 0x120, 100}}));
  for (uint16_t left : {0xC0, 0x80, 0x40}) {
    rig.AdpcmPass();
    EXPECT_TRUE(rig.Take().empty());
    EXPECT_EQ(a.left, left);
  }
  rig.AdpcmPass();
  EXPECT_EQ(rig.Take(), (std::vector<Written>{{0xCD, 0, 450}, {0xD6, 1, 100}}));
  EXPECT_EQ(a.left, 0);
  EXPECT_EQ(a.priority, 0);
}

TEST(SoundDriverAdpcm, ARepeatingSoundStartsAgain) {
  FixtureRom rom;
  rom.bytes[kFixtureAdpcm + 1] = 0x84;
  rom.Put(kFixtureSamples + 16 + 4, {0x40, 0x20});  // end 0x2040: one pass long
  DriverRig rig(rom.bytes);
  rig.StartPaced();
  rig.Command({0x00, 0x05});
  rig.AdpcmPass();
  rig.Take();
  rig.AdpcmPass();
  const auto again = rig.Take();
  ASSERT_EQ(again.size(), 5u) << "started again, and a still pan is not written";
  EXPECT_EQ(again[0], (Written{0xCA, 0x2000, 450}));
  EXPECT_EQ(rig->state.adpcm[0].left, 0x40);
}

TEST(SoundDriverAdpcm, PriorityStopAndFadeA) {
  DriverRig rig;
  rig.StartPaced();
  rig.Command({0x00, 0x05});
  rig.AdpcmPass();
  rig->state.adpcm[0].priority = 5;  // a louder sound holds the channel
  rig.Take();
  rig.Command({0x00, 0x05});
  EXPECT_TRUE(rig.Take().empty());

  rig.Command({0xFF, 4, 0, 0, 1});  // channel 1 is free: nothing
  EXPECT_TRUE(rig.Take().empty());
  rig.Command({0xFF, 3});  // stop them all: only channel 0 plays
  EXPECT_EQ(rig.Take(), (std::vector<Written>{{0xCD, 0, 800}, {0xD6, 1, 100}}));
  EXPECT_EQ(rig->state.adpcm[0].left, 0);

  rig->state.adpcm[0].priority = 0;
  rig->state.fadeAMode = 1;
  rig->state.fadeALevel = 0x4000;
  rig.Command({0x00, 0x05});
  rig.Take();
  rig.AdpcmPass();
  const auto w = rig.Take();
  ASSERT_GE(w.size(), 4u);
  // The volume at a quarter, 17 x one set bit + 660 spent after the bank write.
  EXPECT_EQ(w[3], (Written{0xCD, 0x1000, 17 + 660 + 100}));
}

TEST(SoundDriverAdpcm, AStereoCopyOnChannel2GoesToChannel0) {
  FixtureRom rom;
  rom.bytes[kFixtureAdpcm] = 0x92;  // channel 2
  DriverRig rig(rom.bytes);
  rig.StartPaced();
  rig->stereo = 1;
  rig.Command({0x00, 0x05, 0, 0, 0, 0, 7, 20, 4, 0x00, 0x80});
  const SoundDriver::Adpcm& copy = rig->state.adpcm[0];
  EXPECT_EQ(copy.left, 0x100);
  EXPECT_EQ(copy.pan.target, 16);
  EXPECT_EQ(copy.pan.speed, 0xFF80);
  EXPECT_EQ(copy.pan.delay, 4);
  EXPECT_EQ(rig->state.adpcm[2].pan.target, 24);
  rig.Take();
  for (int i = 0; i < 3; ++i) rig.AdpcmPass();
  for (const Written& w : rig.Take()) EXPECT_NE(w.reg, 0xCD) << "channel 0 waits";
  rig.AdpcmPass();
  const auto w = rig.Take();
  ASSERT_GE(w.size(), 2u);
  EXPECT_EQ(w[0], (Written{0xCD, 0, 450}));
  EXPECT_EQ(w[1], (Written{0xD6, 1, 100}));
}

TEST(SoundDriverAdpcm, HeadersNamingChannelsAbove2DoNothing) {
  FixtureRom rom;
  rom.bytes[kFixtureAdpcm] = 0x93;
  DriverRig rig(rom.bytes);
  rig.StartPaced();
  rig.Command({0x00, 0x05});
  EXPECT_TRUE(rig.Take().empty());
}

}  // namespace
}  // namespace velcor::testing
