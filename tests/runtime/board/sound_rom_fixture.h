// A small sound ROM the sound driver recognises, with tables of round values so that its chip
// writes can be worked out by hand, and a driver wired to a write recorder.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

#include "runtime/board/sound_driver.h"

namespace velcor::testing {

// Places in the fixture ROM.
constexpr uint32_t kFixtureCommandHeader = 0x4000;
constexpr uint32_t kFixtureSamples = 0x5000;
constexpr uint32_t kFixtureInstruments = 0x5100;
constexpr uint32_t kFixtureMusic = 0x6000;    // command 1: music, channel 0's track at +0x40
constexpr uint32_t kFixtureEffect5 = 0x6100;  // command 2: effect of priority 5 on channel 1
constexpr uint32_t kFixtureEffect6 = 0x6200;  // command 3: effect of priority 6 on channel 1
constexpr uint32_t kFixtureSample = 0x6300;   // command 4: sample effect on channel 3
constexpr uint32_t kFixtureAdpcm = 0x6400;    // command 5: ADPCM on channel 0
constexpr uint32_t kFixtureTrack = kFixtureMusic + 0x40;
constexpr uint32_t kFixtureEffectTrack = 0x6280;  // the track both effects play

// Semitone s plays at rate 0x100 x s + 0x40; a fraction f adds (f / 16) << octave.
constexpr uint16_t FixtureRate(unsigned s) { return uint16_t(0x100 * s + 0x40); }

struct FixtureRom {
  std::vector<uint8_t> bytes;

  FixtureRom() : bytes(0x8000, 0) {
    const char version[] = "2.01b /CPS2      1996  /APRIL";
    std::memcpy(&bytes[0x16], version, sizeof version - 1);
    // Start-up writes: 0x93 = 0x1234, 0xE2 = 1, 0xE3 = 0.
    Put(0xD5, {0x93, 0xE2, 0xE3});
    Le(0xE1, 0x1234);
    Le(0xE3, 0x0001);
    Le(0xE5, 0x0000);
    // Pitch: octave shift and first semitone as a real ROM has them; base rates round.
    for (unsigned s = 0; s < 108; ++s) {
      bytes[0x2183 + s] = uint8_t(s / 12);
      Le(0x21F8 + 2 * s, FixtureRate(s));
    }
    for (unsigned o = 0; o < 9; ++o) bytes[0x21EF + o] = uint8_t(12 * o);
    for (unsigned s = 0; s < 12; ++s)  // fine step f / 16, shifted left by the octave
      for (unsigned f = 0; f < 256; ++f) bytes[0x23A8 + 256 * s + f] = uint8_t(f / 16);
    Words(0x3685, 128, 0x1000);  // volume values
    Words(0x3785, 128, 0x8000);  // levels
    Words(0x3885, 128, 0x0100);  // volume curve
    Words(0x3985, 64, 0x8000);   // attack rates
    Words(0x3A05, 64, 0x2000);   // decay rates
    Words(0x3A85, 128, 0x4000);  // modulation speeds
    Words(0x3B85, 128, 0x0100);  // pitch depths
    Words(0x3C85, 128, 0x8000);  // volume depths
    Words(0x3D85, 129, 0x0010);  // detunes
    Le(0x3FE0, kFixtureCommandHeader);
    Le(0x3FE2, kFixtureSamples);
    Words(0x3FE4, 128, kFixtureInstruments);
    // Sample 1 (a PCM voice's layout): bank 3, start 0x100, loop start 0x180, end 0x200, root 48.
    Put(kFixtureSamples + 8, {0x03, 0x00, 0x01, 0x80, 0x01, 0x00, 0x02, 48});
    // Sample 2 (an ADPCM channel's layout): bank 4, start 0x2000, end 0x2100.
    Put(kFixtureSamples + 16, {0x04, 0xEE, 0x00, 0x20, 0x00, 0x21, 0xEE, 0xEE});
    // Instrument 0: sample 1, every index 0; instrument 1: the same with the re-key flag.
    Put(kFixtureInstruments, {0x01, 0x00, 0, 0, 0, 0, 0, 0});
    Put(kFixtureInstruments + 8, {0x01, 0x80, 0, 0, 0, 0, 0, 0});
    // Command header: 16 commands, no volume offsets.
    Put(kFixtureCommandHeader, {0x00, 0x10, 0, 0, 0});
    const uint32_t headers[] = {
        0, kFixtureMusic, kFixtureEffect5, kFixtureEffect6, kFixtureSample, kFixtureAdpcm, 0x10000};
    for (unsigned k = 0; k < std::size(headers); ++k)
      Put(kFixtureCommandHeader + 5 + 4 * k,
          {uint8_t(headers[k] >> 16), uint8_t(headers[k] >> 8), uint8_t(headers[k])});
    // Music: channel 0's track only: tempo 0x100, instrument 0, volume value 0x1000, one note
    // (velocity 32, note 60, gate 8), a wait of 10, the end.
    bytes[kFixtureMusic] = 0x00;
    Be(kFixtureMusic + 1, 0x40);
    Put(kFixtureTrack, {0xC1, 0x01, 0x00, 0xC4, 0x00, 0xC6, 0x00, 0xA0, 0x3C, 0x08, 0x0A, 0xFF});
    // Effects of priority 5 and 6 on channel 1, both playing one track.
    bytes[kFixtureEffect5] = 5;
    Be(kFixtureEffect5 + 3, kFixtureEffectTrack - kFixtureEffect5);
    bytes[kFixtureEffect6] = 6;
    Be(kFixtureEffect6 + 3, kFixtureEffectTrack - kFixtureEffect6);
    Put(kFixtureEffectTrack, {0x10, 0xFF});
    // Sample effect on channel 3: priority 2, time 3, gate 2, volume index 0, sample 1,
    // note 60, fine pitch -2.
    Put(kFixtureSample, {0x83, 0x02, 0x00, 0x03, 0x00, 0x02, 0x00, 0x00, 0x01, 60, 0xFE});
    // ADPCM on channel 0: priority 4, volume index 0, sample 2.
    Put(kFixtureAdpcm, {0x90, 0x04, 0x00, 0x00, 0x02});
  }

  void Put(uint32_t at, std::initializer_list<uint8_t> values) {
    for (uint8_t v : values) bytes[at++] = v;
  }
  void Le(uint32_t at, unsigned v) { Put(at, {uint8_t(v), uint8_t(v >> 8)}); }
  void Be(uint32_t at, unsigned v) { Put(at, {uint8_t(v >> 8), uint8_t(v)}); }
  void Words(uint32_t at, unsigned count, unsigned v) {
    for (unsigned k = 0; k < count; ++k) Le(at + 2 * k, v);
  }
};

struct Written {
  uint8_t reg;
  uint16_t value;
  uint32_t delay;
  bool operator==(const Written&) const = default;
};

inline void PrintTo(const Written& w, std::ostream* os) {
  char text[40];
  std::snprintf(text, sizeof text, "(%02X, %04X, %u)", w.reg, w.value, w.delay);
  *os << text;
}

// A driver over the fixture ROM (or another) and a shared RAM of its own.
struct DriverRig {
  std::vector<uint8_t> rom;
  uint8_t shared[0x1000] = {};
  std::vector<Written> writes;
  std::unique_ptr<SoundDriver> driver;

  explicit DriverRig(std::vector<uint8_t> soundRom = FixtureRom().bytes)
      : rom(std::move(soundRom)) {
    driver = std::make_unique<SoundDriver>(rom, shared, [this](uint8_t r, uint16_t v, uint32_t d) {
      writes.push_back({r, v, d});
    });
  }
  SoundDriver& operator*() { return *driver; }
  SoundDriver* operator->() { return driver.get(); }

  // Paced, as in the sound check: start-up done, every unit of work asked for through Do.
  void StartPaced() {
    driver->paced = true;
    driver->Reset();
    for (int i = 0; i < 8; ++i) driver->Interrupt();
    writes.clear();
  }
  // A command handed over as the board does in the sound check, then carried out.
  void Command(std::initializer_list<uint8_t> entry) {
    std::memset(shared, 0, 16);
    unsigned i = 0;
    for (uint8_t b : entry) shared[i++] = b;
    driver->TakeCommand();
    driver->Do(SoundDriver::kCommand);
  }
  void Tick() { driver->Do(SoundDriver::kSequenceTick); }
  void AdpcmPass() { driver->Do(SoundDriver::kAdpcmPass); }
  std::vector<Written> Take() { return std::exchange(writes, {}); }
};

// The four writes of Silence(v), the first after `delay`.
inline std::vector<Written> SilenceWrites(uint8_t v, uint32_t delay = 200) {
  return {{uint8_t(0xBA + v), 0, delay},
          {uint8_t(8 * v + 6), 0, 100},
          {uint8_t(8 * v + 2), 0, 100},
          {uint8_t(8 * v + 2), 0x1000, 100}};
}

}  // namespace velcor::testing
