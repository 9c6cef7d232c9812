// The sound driver's frame: recognition, start-up, the command queue, special commands, fades
// and its save-state section, against writes worked out by hand over the fixture ROM.
#include <gtest/gtest.h>

#include <cstddef>

#include "tests/runtime/board/sound_rom_fixture.h"

namespace velcor::testing {
namespace {

using State = SoundDriver::State;

// The start-up list, then SilenceAll.
std::vector<Written> StartUpWrites() {
  // The third number is the Z80 cycles spent before the write, 100 for each one at start-up. The
  // first three writes come from the fixture ROM's list.
  std::vector<Written> w = {{0x93, 0x1234, 100}, {0xE2, 0x0001, 100}, {0xE3, 0x0000, 100}};
  for (uint8_t v = 0; v < 16; ++v) {
    auto s = SilenceWrites(v);
    w.insert(w.end(), s.begin(), s.end());
  }
  w.insert(w.end(), {{0xCD, 0, 100},
                     {0xD6, 1, 100},
                     {0xD1, 0, 100},
                     {0xD7, 1, 100},
                     {0xD5, 0, 100},
                     {0xD8, 1, 100},
                     {0xD9, 1370, 100}});
  return w;
}

TEST(SoundDriverKnows, OnlyTheVersionTextInARomOfAtLeast32KiB) {
  // The fixture is exactly 32 KiB, so dropping its last byte is enough to fall below the limit.
  const std::vector<uint8_t> good = FixtureRom().bytes;
  struct Case {
    const char* what;
    std::vector<uint8_t> rom;
    bool known;
  };
  std::vector<Case> cases = {{"the fixture", good, true},
                             {"one byte short", {good.begin(), good.end() - 1}, false},
                             {"empty", {}, false}};
  std::vector<uint8_t> blank = good;
  blank[0x16 + 11] = 'X';  // one of the six blanks after "CPS2"
  cases.push_back({"a blank changed", blank, false});
  std::vector<uint8_t> last = good;
  last[0x32] = 'l';
  cases.push_back({"the last letter changed", last, false});
  std::vector<uint8_t> larger = good;
  larger.resize(0x40000, 0xFF);
  cases.push_back({"larger", larger, true});
  for (const Case& c : cases) EXPECT_EQ(SoundDriver::Knows(c.rom), c.known) << c.what;
}

TEST(SoundDriverLayout, StateBlockOffsetsAreTheSaveStateLayout) {
  // The block goes into save states as it lies in memory, so moving or resizing a member changes
  // the format. The total is 304 bytes of head, 32 tracks of 112 and three ADPCM channels of 28:
  // 304 + 3584 + 84 = 3972.
  EXPECT_EQ(sizeof(State), 3972u);
  EXPECT_EQ(offsetof(State, queue), 7u);
  // The queue spans 263 - 7 = 256 bytes, room for 16 commands of 16 bytes.
  EXPECT_EQ(offsetof(State, queueWrite), 263u);
  EXPECT_EQ(offsetof(State, commandCount), 268u);
  EXPECT_EQ(offsetof(State, commandTable), 272u);
  EXPECT_EQ(offsetof(State, musicTempo), 280u);
  EXPECT_EQ(offsetof(State, fadeAStep), 288u);
  EXPECT_EQ(offsetof(State, fadeBTarget), 298u);
  EXPECT_EQ(offsetof(State, echoEnd), 300u);
  EXPECT_EQ(offsetof(State, effects), 304u);
  EXPECT_EQ(offsetof(State, music), 304u + 16 * 112);
  EXPECT_EQ(offsetof(State, adpcm), 304u + 32 * 112);
  using Track = SoundDriver::Track;
  EXPECT_EQ(offsetof(Track, time), 4u);
  EXPECT_EQ(offsetof(Track, loopPoints), 24u);
  EXPECT_EQ(offsetof(Track, pitchOffset), 40u);
  EXPECT_EQ(offsetof(Track, volume), 62u);
  EXPECT_EQ(offsetof(Track, envelope), 66u);
  EXPECT_EQ(offsetof(Track, sample), 80u);
  EXPECT_EQ(offsetof(Track, pan), 90u);
  EXPECT_EQ(offsetof(Track, volumeDepth), 108u);
  EXPECT_EQ(offsetof(SoundDriver::Adpcm, left), 4u);
  EXPECT_EQ(offsetof(SoundDriver::Adpcm, start), 12u);
  EXPECT_EQ(offsetof(SoundDriver::Adpcm, pan), 16u);
  EXPECT_EQ(offsetof(SoundDriver::Pan, speed2), 8u);
}

TEST(SoundDriverStartUp, WritesOnTheEighthInterruptThenIgnoresTwo) {
  DriverRig rig;
  // Cleared first, so that the 0x77 below has to come from Reset.
  rig.shared[0xFFF] = 0;
  rig->Reset();
  EXPECT_EQ(rig.shared[0xFFF], 0x77);
  // A command taken before start-up is dropped when the state block is cleared.
  rig.shared[0xFFD] = 0x88;
  rig.shared[1] = 1;
  // The first seven interrupts write nothing to the chip but already take commands, which is why
  // the write index stands at 16 after them.
  for (int i = 1; i <= 7; ++i) {
    rig->Interrupt();
    EXPECT_TRUE(rig.writes.empty()) << i;
  }
  EXPECT_EQ(rig->state.queueWrite, 16);
  rig->Interrupt();
  EXPECT_EQ(rig.Take(), StartUpWrites());
  // The eighth interrupt clears the state block before it fills in the command table's values, so
  // the command taken earlier is lost.
  EXPECT_EQ(rig->state.queueWrite, 0);
  EXPECT_EQ(rig->state.commandCount, 16);
  EXPECT_EQ(rig->state.commandTable, kFixtureCommandHeader + 5);
  EXPECT_EQ(rig->state.echoEnd, 1370);
  rig->Interrupt();
  rig->Interrupt();
  // Two interrupts after start-up are swallowed without a tick; the third is the first to count.
  EXPECT_EQ(rig->state.tickCount, 0);
  rig->Interrupt();
  EXPECT_EQ(rig->state.tickCount, 1);
}

TEST(SoundDriverStartUp, AListWithoutItsEndStopsAtItsOwnRoom) {
  FixtureRom rom;
  // Overwrites the twelve bytes from 0xD5 to 0xE0, the list's end mark among them. The driver must
  // stop after twelve writes by itself instead of running on into the bytes that follow.
  for (uint32_t a = 0xD5; a < 0xE1; ++a) rom.bytes[a] = 0x10;
  DriverRig rig(rom.bytes);
  rig->Reset();
  for (int i = 0; i < 8; ++i) rig->Interrupt();
  // Twelve writes from the list, then SilenceAll's 16 * 4 + 7 = 71.
  ASSERT_EQ(rig.writes.size(), 12u + 71u);
  for (size_t k = 0; k < 12; ++k) EXPECT_EQ(rig.writes[k].reg, 0x10) << k;
  EXPECT_EQ(rig.writes[12], (Written{0xBA, 0, 200}));
}

TEST(SoundDriverInterrupt, WaitsForTheHandshakeAndReadsCommandsOnlyWhenAllowed) {
  DriverRig rig;
  rig->Reset();
  for (int i = 0; i < 10; ++i) rig->Interrupt();  // start-up and its two ignored interrupts
  rig.Take();
  rig.shared[1] = 1;  // music
  // The stereo flag. Like the command it is not looked at until 0xFFD holds 0x88, so both checks
  // after the next interrupt expect 0.
  rig.shared[0xFFE] = 1;
  rig->Interrupt();
  EXPECT_EQ(rig->state.queueWrite, 0) << "0xCFFD is not 0x88";
  EXPECT_EQ(rig->state.stereo, 0);
  rig.shared[0xFFD] = 0x88;
  rig->Interrupt();
  // A taken command moves the write index on by 16, and 0xFF in its last shared byte marks the
  // slot as read. Taking it does not run it: that waits for the start handshake.
  EXPECT_EQ(rig->state.queueWrite, 16);
  EXPECT_EQ(rig.shared[0x0F], 0xFF);
  EXPECT_EQ(rig->state.stereo, 1);
  EXPECT_TRUE(rig.writes.empty()) << "not started";
  // With 0xFF here the driver counts as started and may work through the queue; until then
  // commands only pile up.
  rig.shared[0xFFF] = 0xFF;
  rig->Interrupt();  // tick 3: a command poll; the two before it are pending too
  EXPECT_EQ(rig->state.started, 1);
  EXPECT_EQ(rig->state.queueRead, 16);
  ASSERT_FALSE(rig.writes.empty());
  EXPECT_EQ(rig.writes[0], (Written{0x80, 0x120, 4600}));
}

TEST(SoundDriverInterrupt, SpentCarriesFromACommandIntoTheAdpcmPass) {
  DriverRig rig;
  rig->Reset();
  for (int i = 0; i < 10; ++i) rig->Interrupt();
  rig.Take();
  State& s = rig->state;
  s.started = 1;
  // Both kinds of work are set up by hand to fall into a single interrupt, so that the cycles
  // spent by the first show up in the delay of the second's write.
  s.tickCount = 1;     // the next interrupt brings an ADPCM tick
  s.commandPolls = 1;  // and a command poll is waiting
  s.queue[0] = 0xFF;   // special 8: tempo up by 0x10
  s.queue[1] = 8;
  s.queue[4] = 0x10;
  // Puts the write index past the entry, as TakeCommand would; with both indices equal the queue
  // would count as empty.
  s.queueWrite = 16;
  SoundDriver::Adpcm& a = s.adpcm[0];
  // A channel with length left is playing, and its pan is under way from 0x1000 towards 32. A
  // still pan would give the pass nothing to write.
  a.left = 0x1000;
  a.pan = {1, 0, 0x1000, 0, 32, 0x0100, 0, 0, 0};
  rig->Interrupt();
  EXPECT_EQ(s.tempoOffset, 54);
  // 700 + 17 + 660 from the command, 350 from the pass, 100 before the pan write.
  EXPECT_EQ(rig.Take(), (std::vector<Written>{{0x90, 0x120, 1827}}));
}

TEST(SoundDriverCommand, MusicWritesTheCentrePanOnEveryFreeChannel) {
  DriverRig rig;
  rig.StartPaced();
  rig.Command({0x00, 0x01});
  // Channel 0 carries the tune's only track, and setting it up costs 4600 cycles before its pan
  // write. The other 15 have no track and follow at 700 each.
  std::vector<Written> want = {{0x80, 0x120, 4600}};
  for (uint8_t c = 1; c < 16; ++c) want.push_back({uint8_t(0x80 + c), 0x120, 700});
  EXPECT_EQ(rig.Take(), want);
  EXPECT_EQ(rig->state.music[0].state, 0xFF);
  EXPECT_EQ(rig->state.music[0].place, kFixtureTrack);
  EXPECT_EQ(rig->state.music[1].state, 0);
}

TEST(SoundDriverCommand, CodesWrapByTheCountAndEmptyEntriesDoNothing) {
  DriverRig rig;
  rig.StartPaced();
  rig.Command({0x00, 0x11});  // 17 mod 16 = 1: the music
  // One pan write per channel, as for code 1 in the test above.
  EXPECT_EQ(rig.Take().size(), 16u);
  for (uint8_t code : {0, 6, 7}) {  // empty, a header past the ROM, an entry of zeros
    rig.Command({0x00, code});
    EXPECT_TRUE(rig.Take().empty()) << int(code);
  }
}

TEST(SoundDriverCommand, EffectsReplaceOnlyEffectsOfNoHigherPriority) {
  DriverRig rig;
  rig.StartPaced();
  // What a placed effect writes: the centre pan on channel 1, then the four writes that silence
  // the voice. The same list is expected for a first start and for a replacement.
  const std::vector<Written> placed = [] {
    std::vector<Written> w = {{0x81, 0x120, 4300}};
    auto s = SilenceWrites(1);
    w.insert(w.end(), s.begin(), s.end());
    return w;
  }();
  rig.Command({0x00, 0x03});  // priority 6
  EXPECT_EQ(rig.Take(), placed);
  EXPECT_EQ(rig->state.effects[1].priority, 6);
  // A refused effect makes no writes and leaves the running track's priority alone.
  rig.Command({0x00, 0x02});  // priority 5: not over 6
  EXPECT_TRUE(rig.Take().empty());
  EXPECT_EQ(rig->state.effects[1].priority, 6);
  rig.Command({0x00, 0x03});  // priority 6 again: replaces
  EXPECT_EQ(rig.Take(), placed);
}

TEST(SoundDriverCommand, AStillPanTakesItsPositionFromByte7) {
  // Byte 6 outside 1-7: still, at position min(byte 7, 32), written as it is in stereo.
  struct Case {
    uint8_t kind, position;
    uint8_t stereo;
    uint16_t written;
  };
  // In stereo the written value is 0x110 plus the position: 40 is cut to 32 and gives 0x130, 4
  // gives 0x114. In mono the centre 0x120 is written whatever the position.
  for (const Case& c : {Case{0, 40, 1, 0x130}, Case{8, 4, 1, 0x114}, Case{0, 4, 0, 0x120}}) {
    DriverRig rig;
    rig.StartPaced();
    rig->stereo = c.stereo;
    rig.Command({0x00, 0x02, 0, 0, 0, 0, c.kind, c.position});
    const auto w = rig.Take();
    ASSERT_FALSE(w.empty());
    EXPECT_EQ(w[0], (Written{0x81, c.written, 4300})) << int(c.kind) << " " << int(c.position);
    EXPECT_EQ(rig->state.effects[1].pan.mode, 0xFF);
    // The position is kept in the high byte even in mono, where the chip was given the centre.
    EXPECT_EQ(rig->state.effects[1].pan.at, std::min<int>(c.position, 32) << 8);
  }
}

TEST(SoundDriverSpecial, SetsTempoPitchAndStopsWhatPlays) {
  DriverRig rig;
  rig.StartPaced();
  // Byte 4 is the amount and 0xFF in byte 3 makes it negative: 0x10 becomes -54 here and 54 with
  // byte 3 at 0. For the pitch, 3 becomes 48, which is 16 for each step.
  rig.Command({0xFF, 8, 0, 0xFF, 0x10});
  EXPECT_EQ(rig->state.tempoOffset, -54);
  rig.Command({0xFF, 9, 0, 0x00, 0x03});
  EXPECT_EQ(rig->state.pitchShift, 48);
  rig.Command({0xFF, 9, 0, 0xFF, 0x03});
  EXPECT_EQ(rig->state.pitchShift, -48);

  rig.Command({0x00, 0x03});  // an effect on channel 1
  rig.Command({0x00, 0x01});  // music on channel 0
  rig.Take();
  rig.Command({0xFF, 2, 0, 0, 1});  // end effect 1
  EXPECT_EQ(rig.Take(), SilenceWrites(1, 700 + 200));
  EXPECT_EQ(rig->state.effects[1].state, 0);
  rig.Command({0xFF, 5});  // music off: channel 0 has no effect, so it is silenced
  EXPECT_EQ(rig.Take(), SilenceWrites(0, 700 + 200));
  EXPECT_EQ(rig->state.music[0].state, 0);
  // Effect tracks run from 0 to 15, so 16 must be turned away before it is used as an index.
  rig.Command({0xFF, 2, 0, 0, 16});  // no such effect track
  EXPECT_TRUE(rig.Take().empty());
}

TEST(SoundDriverSpecial, FadeAFallsToSilenceAndRisesToTheEnd) {
  DriverRig rig;
  rig.StartPaced();
  rig.Command({0xFF, 13, 0, 0x40, 0x00});  // fall by 0x4000 a tick from 0xFFFF
  EXPECT_EQ(rig->state.fadeAMode, 0xFF);
  // 0x3FFF less 0x4000 would go below zero and is held at 0. The mode stays 0xFF, so the fade
  // keeps the sound silent until another command.
  const uint16_t falling[] = {0xBFFF, 0x7FFF, 0x3FFF, 0x0000, 0x0000};
  for (uint16_t level : falling) {
    rig.Tick();
    EXPECT_EQ(rig->state.fadeALevel, level);
    EXPECT_EQ(rig->state.fadeAMode, 0xFF);
  }
  rig.Command({0xFF, 12, 0, 0x80, 0x00});  // rise by 0x8000 from where it is
  EXPECT_EQ(rig->state.fadeALevel, 0);
  rig.Tick();
  EXPECT_EQ(rig->state.fadeALevel, 0x8000);
  // 0x8000 + 0x8000 does not fit in 16 bits, and that overflow is what ends a rise.
  rig.Tick();  // overflows: the fade is over
  EXPECT_EQ(rig->state.fadeAMode, 0);
  EXPECT_EQ(rig->state.fadeALevel, 0);
}

TEST(SoundDriverSpecial, FadeBStopsAtItsTarget) {
  FixtureRom rom;
  rom.Le(0x3785 + 2, 0xFFFE);  // level 1: the target that ends the fade
  DriverRig rig(rom.bytes);
  rig.StartPaced();
  rig.Command({0xFF, 6, 0x00, 0x30, 0x00});  // rise to level 0 (0x8000) by 0x3000
  EXPECT_EQ(rig->state.fadeBTarget, 0x8000);
  // The third step would reach 0x9000 and is held at the target 0x8000. The mode stays 1, so the
  // level goes on being applied.
  for (uint16_t level : {0x3000, 0x6000, 0x8000, 0x8000}) {
    rig.Tick();
    EXPECT_EQ(rig->state.fadeBLevel, level);
    EXPECT_EQ(rig->state.fadeBMode, 1);
  }
  // Byte 2 is an offset into a table of two-byte levels: 3 loses its low bit, and offset 2 is the
  // entry changed above. The rise goes on from 0x8000, so one step of 0x7000 gives 0xF000.
  rig.Command({0xFF, 6, 0x03, 0x70, 0x00});  // to 0xFFFE (byte 2's low bit dropped)
  rig.Tick();
  EXPECT_EQ(rig->state.fadeBLevel, 0xF000);
  rig.Tick();
  EXPECT_EQ(rig->state.fadeBMode, 0);
  EXPECT_EQ(rig->state.fadeBLevel, 0xFFFE);
  rig.Command({0xFF, 7, 0x00, 0x10, 0x00});  // fall from 0xFFFF to 0x8000 by 0x1000
  // A fall is stored as a negative step: 0xF000 is -0x1000 in 16 bits, and 0xFFFF + 0xF000 wraps
  // to 0xEFFF.
  EXPECT_EQ(rig->state.fadeBStep, 0xF000);
  rig.Tick();
  EXPECT_EQ(rig->state.fadeBLevel, 0xEFFF);
}

TEST(SoundDriverState, SectionIsTheTagAndTheStateBlock) {
  DriverRig rig;
  rig.StartPaced();
  rig.Command({0x00, 0x01});
  std::vector<uint8_t> bytes;
  auto save = Archive::Saving(bytes);
  rig->Serialize(save);
  ASSERT_EQ(bytes.size(), 3976u);
  // The tag is stored with its lowest byte first and takes the section's first four bytes; the
  // state block follows, hence the 4 in the offsets below.
  EXPECT_EQ(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | uint32_t(bytes[3]) << 24, 0x53445256u);
  EXPECT_EQ(bytes[4 + 268], 16);  // command count, little-endian
  EXPECT_EQ(bytes[4 + 269], 0);

  // A rig that was never started, so a match can come only from the loaded bytes.
  DriverRig other;
  auto load = Archive::Loading(bytes, 0);
  other->Serialize(load);
  EXPECT_TRUE(load.ok);
  EXPECT_EQ(load.position, bytes.size());
  EXPECT_EQ(std::memcmp(&other->state, &rig->state, sizeof(State)), 0);
}

TEST(SoundDriverState, ARoundTripMidTuneGivesTheSameWritesAfterwards) {
  DriverRig rig;
  rig.StartPaced();
  rig.Command({0x00, 0x01});
  for (int i = 0; i < 4; ++i) rig.Tick();
  std::vector<uint8_t> bytes;
  auto save = Archive::Saving(bytes);
  rig->Serialize(save);
  // Discards what was written up to the save, so that first holds just the twelve ticks after it.
  rig.Take();
  for (int i = 0; i < 12; ++i) rig.Tick();
  const auto first = rig.Take();
  // Without this, two silent runs would compare equal and prove nothing.
  ASSERT_FALSE(first.empty());
  auto load = Archive::Loading(bytes, 0);
  rig->Serialize(load);
  ASSERT_TRUE(load.ok);
  for (int i = 0; i < 12; ++i) rig.Tick();
  EXPECT_EQ(rig.Take(), first);
}

TEST(SoundDriverState, DamagedSectionsAreRefusedOrMended) {
  DriverRig rig;
  rig.StartPaced();
  rig.Command({0x00, 0x01});
  std::vector<uint8_t> good;
  auto save = Archive::Saving(good);
  rig->Serialize(save);
  const State before = rig->state;
  const size_t effect0 = 4 + offsetof(State, effects);
  struct Case {
    const char* what;
    size_t at;
    uint8_t value;
    bool ok;
  };
  // The accepted case has to stay last: it changes the rig's state, and a refused case after it
  // would no longer match before.
  const Case cases[] = {
      {"wrong tag", 0, 'X', false},
      {"envelope 9", effect0 + offsetof(SoundDriver::Track, envelope), 9, false},
      {"pan mode 3", effect0 + offsetof(SoundDriver::Track, pan), 3, false},
      {"fade mode 2", 4 + offsetof(State, fadeAMode), 2, false},
      {"glide state 2", effect0 + offsetof(SoundDriver::Track, glideState), 2, false},
      {"ADPCM starting 1", 4 + offsetof(State, adpcm), 1, false},
      {"read index 0x33", 4 + offsetof(State, queueRead), 0x33, true},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = good;
    bytes[c.at] = c.value;
    auto load = Archive::Loading(bytes, 0);
    rig->Serialize(load);
    EXPECT_EQ(load.ok, c.ok) << c.what;
    if (!c.ok) {
      // A refused section must leave the running state untouched, byte for byte.
      EXPECT_EQ(std::memcmp(&rig->state, &before, sizeof(State)), 0) << c.what;
    }
  }
  EXPECT_EQ(rig->state.queueRead, 0x30) << "brought to a multiple of 16";
  std::vector<uint8_t> shorter(good.begin(), good.end() - 1);
  auto load = Archive::Loading(shorter, 0);
  rig->Serialize(load);
  EXPECT_FALSE(load.ok);
}

TEST(SoundDriverRobust, WhateverTheTablesHoldEveryReadStaysInsideTheRom) {
  // Headers, sequences, samples and instruments of random bytes, the ROM's last bytes among
  // them; the reads are bounded (the sanitizer build watches the ROM's vector).
  uint32_t x = 12345;
  // A generator with a fixed seed, so a failing run can be repeated exactly. Its result is the top
  // byte of the new x.
  auto next = [&x] { return x = x * 1664525 + 1013904223, uint8_t(x >> 24); };
  for (int round = 0; round < 4; ++round) {
    FixtureRom rom;
    for (uint32_t a = 0x4000; a < 0x8000; ++a) rom.bytes[a] = next();
    rom.Put(kFixtureCommandHeader, {0x00, 0x40, next(), next(), 0});
    // Only eight bytes are left before the ROM's end at 0x8000, so lookups in this table soon
    // point beyond it.
    rom.Le(0x3FE2, 0x7FF8);  // the sample table at the very end
    DriverRig rig(rom.bytes);
    rig.StartPaced();
    rig->stereo = round & 1;
    for (int step = 0; step < 3000; ++step) {
      switch (next() % 4) {
        case 0: {
          std::vector<uint8_t> e(16);
          for (uint8_t& b : e) b = next();
          if (e[0] == 0xFF && e[1] == 0) e[1] = 1;  // keep the tracks
          std::memcpy(rig.shared, e.data(), 16);
          // TakeCommand moves the 16 shared bytes into the queue and Do runs them from there, so
          // each random command is handled at once.
          rig->TakeCommand();
          rig->Do(SoundDriver::kCommand);
          break;
        }
        case 1: rig.AdpcmPass(); break;
        // Two of the four cases land here, so about half of the steps are ticks and the tracks get
        // time to run between commands.
        default: rig.Tick(); break;
      }
    }
    for (const SoundDriver::Track& t : rig->state.music) EXPECT_LE(t.envelope, SoundDriver::kOff);
  }
}

}  // namespace
}  // namespace velcor::testing
