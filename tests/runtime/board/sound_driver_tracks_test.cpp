// The sound driver's tracks: a note through its envelope, a glide, modulation, stereo movement
// and the sequence commands, against writes worked out by hand over the fixture ROM.
#include <gtest/gtest.h>

#include "tests/runtime/board/sound_rom_fixture.h"

namespace velcor::testing {
namespace {

// Writes to one register only.
std::vector<Written> To(const std::vector<Written>& writes, uint8_t reg) {
  std::vector<Written> out;
  for (const Written& w : writes)
    if (w.reg == reg) out.push_back(w);
  return out;
}

// Music on channel 0 playing `track` (the fixture's own when empty), started and read once.
struct MusicRig : DriverRig {
  explicit MusicRig(std::initializer_list<uint8_t> track = {}, uint8_t stereo = 0)
      : DriverRig(Rom(track)) {
    StartPaced();
    driver->stereo = stereo;
    Command({0x00, 0x01});
    Take();
  }
  static std::vector<uint8_t> Rom(std::initializer_list<uint8_t> track) {
    FixtureRom rom;
    if (track.size()) rom.Put(kFixtureTrack, track);
    return rom.bytes;
  }
};

TEST(SoundDriverTrack, ANoteRisesDecaysHoldsAndIsReleased) {
  MusicRig rig;
  rig.Tick();
  const std::vector<Written> first = {
      // 0xC4: the instrument's sample 1 (bank 3, 0x100-0x200, loop from 0x180, root 48).
      {0x06, 0, 2100},
      {0x02, 0, 100},
      {0x01, 0x0100, 100},
      {0x05, 0x0200, 100},
      {0x04, 0x0080, 100},
      {0x78, 0x8003, 100},
      // The note keys the voice on.
      {0x06, 0, 3331},
      {0x02, 0, 100},
      {0xBA, 0, 100},
      {0x01, 0x0100, 100},
      {0x03, 0x8000, 100},
      // The wait's update: attack at 0x4000, note 60 + 12 = semitone 72.
      {0x06, 0x0400, 5105},
      {0x02, FixtureRate(72), 880}};
  EXPECT_EQ(rig.Take(), first);
  // Attack, decay to the sustain level 0x8000, then release when the gate of 8 runs out.
  const Written later[] = {{0x06, 0x0800, 2397}, {0x06, 0x0C00, 2414}, {0x06, 0x0FFF, 2652},
                           {0x06, 0x0DFF, 2635}, {0x06, 0x0BFF, 2635}, {0x06, 0x09FF, 2618},
                           {0x06, 0x0800, 2397}, {0x06, 0x0600, 2414}, {0x06, 0x0400, 2397}};
  for (const Written& w : later) {
    rig.Tick();
    EXPECT_EQ(rig.Take(), (std::vector<Written>{w}));
  }
  EXPECT_EQ(rig->state.music[0].envelope, SoundDriver::kRelease);
  rig.Tick();  // the end: silenced
  EXPECT_EQ(rig.Take(), SilenceWrites(0, 150 + 350 + 250 + 200));
  EXPECT_EQ(rig->state.music[0].state, 0);
}

TEST(SoundDriverTrack, FadesScaleTheVolume) {
  MusicRig rig;
  SoundDriver::State& s = rig->state;
  s.fadeAMode = 1;  // rising by 0: held at half
  s.fadeALevel = 0x8000;
  s.fadeBMode = 1;
  s.fadeBLevel = 0x8000;
  s.fadeBTarget = 0xFFFF;
  rig.Tick();
  // 0x4000 x half x half; 17 per set bit of each product's input, 660 per fade.
  EXPECT_EQ(To(rig.Take(), 0x06).back(), (Written{0x06, 0x0100, 4328 + 677 + 677 + 17 + 760}));
}

TEST(SoundDriverTrack, AGlideMovesByItsStepUntilItArrives) {
  MusicRig rig({0xC1, 0x01, 0x00, 0xC4, 0x00, 0xC6, 0x00, 0xC9, 0x40, 0xA0, 0x3C, 0x08, 0x02, 0xA0,
                0x3E, 0x08, 0x0A, 0xFF});
  std::vector<uint16_t> rates;
  for (int i = 0; i < 8; ++i) {
    rig.Tick();
    for (const Written& w : To(rig.Take(), 0x02))
      if (w.value != 0) rates.push_back(w.value);
  }
  // 60 then from 60 towards 62 by 0x80 a tick; a fraction of 0x80 adds 8 << 6.
  EXPECT_EQ(rates, (std::vector<uint16_t>{FixtureRate(72), FixtureRate(72) + 0x200, FixtureRate(73),
                                          FixtureRate(73) + 0x200, FixtureRate(74)}));
  EXPECT_EQ(rig->state.music[0].glideState, 0);
}

TEST(SoundDriverTrack, GlideSpeedKeepsTheStepsDirection) {
  MusicRig rig({0xC1, 0x01, 0x00, 0xC9, 0x10, 0xA0, 0x3C, 0x08, 0x01, 0xA0, 0x30, 0x08, 0x01, 0xC9,
                0x20, 0x7F});
  for (int i = 0; i < 4; ++i) rig.Tick();
  // The step turned negative for the glide down; 0xC9 0x20 keeps it negative: -0x40.
  EXPECT_EQ(rig->state.music[0].glideStep, -0x40);
}

TEST(SoundDriverTrack, ModulationMovesPitchAndVolume) {
  // Speed 0x4000, pitch depth 0x100, volume depth 0x8000.
  MusicRig rig({0xC1, 0x01, 0x00, 0xC4, 0x00, 0xC6, 0x00, 0xE1, 0x01, 0xC5, 0x01, 0xE2, 0x01, 0xA0,
                0x3C, 0x08, 0x10, 0xFF});
  rig.Tick();
  const auto first = rig.Take();
  ASSERT_GE(first.size(), 2u);
  EXPECT_EQ(first[first.size() - 2], (Written{0x06, 0x037F, 6901}));
  EXPECT_EQ(first.back(), (Written{0x02, FixtureRate(72) + 0x100, 1557}));
  // Each tick: volume (x / 65536 set bits counted), then pitch; the fourth turns the wave.
  const std::vector<Written> ticks[] = {
      {{0x06, 0x05FF, 4210}, {0x02, FixtureRate(72) + 0x200, 1557}},
      {{0x06, 0x077F, 4210}, {0x02, FixtureRate(72) + 0x300, 1574}},
      {{0x06, 0x07FF, 4244}, {0x02, FixtureRate(72) + 0x3C0, 1812}},
      {{0x06, 0x08BF, 4193}, {0x02, FixtureRate(72) + 0x2C0, 1795}},
  };
  for (const auto& want : ticks) {
    rig.Tick();
    EXPECT_EQ(rig.Take(), want);
  }
}

TEST(SoundDriverTrack, ATiedNoteIsNotReleasedAndTheNextDoesNotKeyOn) {
  MusicRig rig({0xC1, 0x01, 0x00, 0xC4, 0x00, 0xC6, 0x00, 0xA0, 0xBC, 0x02, 0x02, 0xA0, 0x3E, 0x02,
                0x02, 0xFF});
  rig.Tick();
  EXPECT_EQ(To(rig.Take(), 0x03).size(), 1u) << "the tied note itself keys on";
  EXPECT_EQ(rig->state.music[0].gate, 0u);
  EXPECT_EQ(rig->state.music[0].flags & 0x10, 0x10);
  rig.Tick();
  rig.Tick();  // the next note
  EXPECT_TRUE(To(rig.Take(), 0x03).empty()) << "no key-on after a tie";
  EXPECT_EQ(rig->state.music[0].flags & 0x10, 0);
  EXPECT_EQ(rig->state.music[0].targetPitch, 0x3E00);
}

TEST(SoundDriverTrack, VolumeOffsetCommandSetsTheOffset) {
  // 0xDE 0xC0: offset -64, so 64 - 64 = 0 and the volume is 0.
  MusicRig rig({0xC1, 0x01, 0x00, 0xC4, 0x00, 0xC6, 0x00, 0xDE, 0xC0, 0xA0, 0x3C, 0x08, 0x10});
  rig.Tick();
  EXPECT_EQ(rig->state.music[0].volumeOffset, -64);
  EXPECT_EQ(rig->state.music[0].volume, 0);
}

TEST(SoundDriverTrack, LoopsRepeatTheirBodyAndBreakOnTheLastPass) {
  // Loop point 0; body: a wait of 1; repeat 3 more times; then mark the end with 0xE3 7.
  MusicRig rig({0xC1, 0x01, 0x00, 0xD0, 0x01, 0xD4, 0x03, 0xE3, 0x07, 0x01, 0xFF});
  int waits = 0;
  for (int i = 0; i < 10 && rig->state.music[0].priority != 7; ++i, ++waits) rig.Tick();
  EXPECT_EQ(waits, 5);  // four passes of the body, then the wait after the loop
}

TEST(SoundDriverTrack, AJumpToItselfEndsAfterItsCommandLimit) {
  MusicRig rig({0xC1, 0x01, 0x00, 0xCE, 0xFF, 0xFD});
  rig.Tick();
  EXPECT_EQ(rig->state.music[0].state, 0);
}

TEST(SoundDriverTrack, ContinueAsTakesTheNamedTracksStart) {
  // An effect track with k above 15 continues as music track k AND 15.
  FixtureRom rom;
  rom.Put(kFixtureEffectTrack, {0xCF, 0x10});
  DriverRig rig(rom.bytes);
  rig.StartPaced();
  rig.Command({0x00, 0x01});
  rig.Command({0x00, 0x02});
  rig.Tick();
  EXPECT_EQ(rig->state.effects[1].place, rig->state.music[0].start + 11) << "read on to its wait";
}

TEST(SoundDriverTrack, AMovingPanIsWrittenEachTickInStereoAndCentredInMono) {
  for (uint8_t stereo : {1, 0}) {
    DriverRig rig;
    rig.StartPaced();
    rig->stereo = stereo;
    // Byte 6 = 3: move once from 8 to 8 + 8 at 0x200 a tick.
    rig.Command({0x00, 0x02, 0, 0, 0, 0, 3, 8, 8, 0x02, 0x00});
    const auto placed = rig.Take();
    ASSERT_FALSE(placed.empty());
    EXPECT_EQ(placed[0], (Written{0x81, uint16_t(stereo ? 0x118 : 0x120), 4300}));
    std::vector<Written> pans;
    for (int i = 0; i < 6; ++i) {
      rig.Tick();
      const auto w = To(rig.Take(), 0x81);
      pans.insert(pans.end(), w.begin(), w.end());
    }
    std::vector<Written> want;
    for (uint16_t p : {10, 12, 14, 16, 16})
      want.push_back({0x81, uint16_t(0x110 + (stereo ? p : 16)), 0});
    want[0].delay = 1400;
    for (size_t i = 1; i < want.size(); ++i) want[i].delay = 1150;
    EXPECT_EQ(pans, want) << "stereo " << int(stereo);
    EXPECT_EQ(rig->state.effects[1].pan.mode, 0xFF) << "still once past its target";
  }
}

TEST(SoundDriverTrack, AStereoCopyMovesTheOtherWayFourTicksLater) {
  DriverRig rig;
  rig.StartPaced();
  rig->stereo = 1;
  // Byte 6 = 7: from 16 up by 8 at 0x100 a tick; the copy on channel 2 goes down to 8.
  rig.Command({0x00, 0x02, 0, 0, 0, 0, 7, 16, 8, 0x01, 0x00});
  const SoundDriver::Track& copy = rig->state.effects[2];
  EXPECT_EQ(copy.state, 0xFF);
  EXPECT_EQ(copy.pan.target, 8);
  EXPECT_EQ(copy.pan.speed, 0xFF00);
  EXPECT_EQ(copy.pan.delay, 4);
  rig.Take();
  for (int i = 0; i < 3; ++i) rig.Tick();
  EXPECT_TRUE(To(rig.Take(), 0x82).empty());
  rig.Tick();
  const auto w = To(rig.Take(), 0x82);
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0].value, 0x120);
}

}  // namespace
}  // namespace velcor::testing
