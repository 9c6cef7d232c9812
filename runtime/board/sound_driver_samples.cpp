// The sound driver's one-shot sounds: sample effects on a PCM voice, run in the effect track of
// their channel, and ADPCM sounds on the chip's three ADPCM channels.
#include "runtime/board/sound_driver.h"
#include "runtime/board/sound_driver_map.h"

namespace velcor {

using namespace sound_map;

namespace {

// Starts and runs sounds that have no sequence. The start methods decode a ROM header into an
// effect track or an ADPCM channel, refuse it if its priority is below the current holder's, and
// silence the voice. The actual start on the chip waits for the next tick: SequenceTick calls
// RunSample for effect states below 0x80, and AdpcmTick calls RunAdpcm for channels with length
// left. These methods work on channel_, which the caller sets beforehand.
constexpr uint16_t kAdpcmStep = 64;  // sample length an ADPCM tick plays

}  // namespace

void SoundDriver::StartSample(unsigned place, const uint8_t* command) {
  const uint8_t b = Rom8(place);
  newPriority_ = b;
  Track& t = state.effects[channel_ & 15];
  // Equal priority replaces the running sound. Bit 7 is not part of the priority; it marks the
  // sound endless.
  if ((b & 0x7F) < t.priority) return;
  const uint32_t before = spent_;
  t = Track{};
  t.time = RomBe16(place + 1);
  Spend(3200);
  t.gate = RomBe16(place + 3);
  const uint32_t x = Table(kVolumeValues, Rom8(place + 5));
  const uint32_t l = Table(kVolumeCurve, uint8_t(state.masterVolumeOffset + 64));
  t.volume = uint16_t(l * x / 256);
  spent_ = before + 17 * SetBits(x) + 3860;
  t.sample = RomBe16(place + 6);
  t.pitch = uint16_t(Rom8(place + 8) << 8);
  t.pitchOffset = uint16_t(int16_t(int8_t(Rom8(place + 9))));
  t.state = 1;
  t.startPending = 1;
  t.priority = newPriority_ = b & 0x7F;
  t.endless = b >> 7;
  PlaceEffect(t, command);
}

void SoundDriver::RunSample(Track& t) {
  Spend(350);
  if (t.startPending) {
    t.startPending = 0;
    uint16_t sample = t.sample;
    const bool instrument = sample & 0x8000;
    if (instrument) {
      // With bit 15 set, the high byte's low seven bits pick the instrument table and the low byte
      // an 8-byte entry: 0x8203 is table 2, entry 3, 24 bytes in.
      const uint32_t e = Table(kInstrumentTables, (sample >> 8) & 0x7F) + 8u * (sample & 0xFF);
      sample = RomLe16(e) & 0x7FFF;
      t.pitchOffset = uint16_t(t.pitchOffset + int8_t(Rom8(e + 2)));
      t.attackIndex = Rom8(e + 3);
      t.envelopeRate = Table(kAttackRates, t.attackIndex);
      t.decayIndex = Rom8(e + 4);
      t.sustainLevel = Table(kLevels, Rom8(e + 5));
      t.sustainDecayIndex = Rom8(e + 6);
      t.releaseIndex = Rom8(e + 7);
      t.level = 0;
    } else {
      t.level = 0xFFFF;
    }
    t.envelope = kAttack;
    SetSample(t, sample);
    KeyOn(t);
    Update(t);
    if (!instrument) {
      // The update above had to run with the envelope on, or it would have written neither volume
      // nor pitch. Switching it off now keeps that volume, and later updates only move the pan.
      t.envelope = kOff;
      t.gate = 0;
    }
    return;
  }
  if (!t.endless) {
    if (t.gate == 1 && t.envelope != kOff) {
      t.envelope = kRelease;
      t.envelopeRate = Table(kDecayRates, t.releaseIndex);
      t.gate = 0;
    } else if (t.gate > 1) {
      --t.gate;
    }
    // The count is 16 bits: 1 ends the effect on this tick, while 0 wraps to 0xFFFF and runs on.
    const uint16_t time = uint16_t(t.time);
    t.time = uint16_t(time - 1);
    if (time == 1) {
      EndEffect(t);
      return;
    }
  }
  Update(t);
}

void SoundDriver::StartAdpcm(unsigned place, const uint8_t* command) {
  const uint8_t c = channel_;
  if (c > 2) return;
  const uint8_t b = Rom8(place);
  newPriority_ = b;
  Adpcm& a = state.adpcm[c];
  if ((b & 0x7F) < a.priority) return;
  a = Adpcm{};
  a.starting = 0xFF;
  a.priority = b & 0x7F;
  a.repeats = b & 0x80;
  const uint32_t x = Table(kVolumeValues, Rom8(place + 1));
  const uint32_t m = Table(kVolumeCurve, uint8_t(state.masterVolumeOffset + 64));
  Spend(17 * SetBits(x) + 660);
  const uint32_t y = x * m;
  // Bit 21 selects a fixed ceiling; otherwise y = 0x100000, for instance, gives 0x4000, and the
  // low two bits are cleared.
  a.volume = y & (1u << 21) ? 0x7FF4 : uint16_t((y / 64) & 0xFFFC);
  // ADPCM entries: bank, one byte unused, start and end (little-endian words).
  const uint32_t e = RomLe16(kSampleTableAt) + 8u * (RomBe16(place + 2) & 0x1FFF);
  a.bank = Rom8(e);
  a.start = RomLe16(e + 2);
  a.end = RomLe16(e + 4);
  a.left = a.length = uint16_t(a.end - a.start);
  if (SetUpPan(a.pan, command)) {
    // A stereo copy goes to the next channel, with channel 2 wrapping to 0. It carries the
    // starting mark too, so it starts by itself once its delay ends.
    Adpcm& other = state.adpcm[c == 2 ? 0 : c + 1];
    if (newPriority_ >= other.priority) {
      other = a;
      CopyPan(other.pan, command);
    }
  }
  SilenceAdpcm(c);
}

void SoundDriver::AdpcmTick() {
  for (uint8_t c = 0; c < 3; ++c) {
    channel_ = c;
    if (state.adpcm[c].left) RunAdpcm(state.adpcm[c]);
  }
}

void SoundDriver::RunAdpcm(Adpcm& a) {
  const uint8_t c = channel_;
  Spend(350);
  if (a.pan.delay) {
    if (--a.pan.delay == 0) SilenceAdpcm(c);
    return;
  }
  bool start = a.starting != 0;
  if (!start) {
    // A length of 200 goes to 136, 72 and 8 on the ticks after the start, and the next tick ends
    // or repeats the sound.
    const uint16_t was = a.left;
    a.left = was > kAdpcmStep ? uint16_t(was - kAdpcmStep) : 0;
    if (was <= kAdpcmStep) {
      if (!a.repeats) {
        a.priority = 0;
        SilenceAdpcm(c);
        return;
      }
      a.left = a.length;
      start = true;
    }
  }
  if (start) {
    Emit(uint8_t(kAdpcmStart + 4 * c), a.start, 100);
    Emit(uint8_t(kAdpcmEnd + 4 * c), a.end, 100);
    Emit(uint8_t(kAdpcmBank + 4 * c), uint16_t(0x8000 + a.bank), 100);
    uint32_t h = a.volume;
    // Fade A is applied only when the sound starts or repeats, so a fade does not change the
    // volume in between.
    if (state.fadeAMode) {
      h = h * state.fadeALevel / 65536;
      Spend(17 * SetBits(a.volume) + 660);
    }
    Emit(uint8_t(kAdpcmVolume + 4 * c), uint16_t(h), 100);
    Emit(uint8_t(kAdpcmKey + c), 1, 100);
  }
  uint8_t p;
  if (a.starting) {
    a.starting = 0;
    p = a.pan.Position();
  } else {
    // The first tick places the pan even if it is still; after that only a moving pan is written.
    if (a.pan.Still()) return;
    MovePan(a.pan);
    p = a.pan.Position();
  }
  if (!state.stereo) p = kMono;
  if (!paced) sharedRam_[kPanShown] = p;
  Emit(uint8_t(kAdpcmPan + c), uint16_t(kPanValue + p), 100);
}

void SoundDriver::StopAdpcm() {
  for (uint8_t c = 0; c < 3; ++c) {
    Adpcm& a = state.adpcm[c];
    if (a.left) SilenceAdpcm(c);
    a.priority = 0;
    a.left = 0;
  }
}

void SoundDriver::SilenceAdpcm(uint8_t c) {
  Emit(uint8_t(kAdpcmVolume + 4 * c), 0, 100);
  Emit(uint8_t(kAdpcmKey + c), 1, 100);
}

}  // namespace velcor
