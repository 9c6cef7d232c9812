// The sound driver's music and effect tracks: starting them, the stereo movement, the sequence
// commands and the per-tick update of envelope, glide, modulation, volume and pitch.
#include <algorithm>

#include "runtime/board/sound_driver.h"
#include "runtime/board/sound_driver_map.h"

namespace velcor {

using namespace sound_map;

namespace {

// Track flags.
constexpr uint8_t kPitchDue = 0x01;
// Set by an instrument whose sample word has bit 15. The track then follows the global pitch
// shift, and its note is keyed again when an effect gives the voice back.
constexpr uint8_t kRekey = 0x02;
constexpr uint8_t kPitchModulation = 0x04;
constexpr uint8_t kVolumeModulation = 0x08;
// Set by a note with bit 7, and read by the next note, which then neither restarts the sample nor
// the envelope.
constexpr uint8_t kTie = 0x10;
constexpr uint8_t kModulationRestart = 0x20;
// Together with kNegate this forms a two-bit counter at the top of the flags, which Update steps
// by adding 0x40.
constexpr uint8_t kMirror = 0x40;
constexpr uint8_t kNegate = 0x80;

// Bounds a read that never meets a wait, such as a jump to itself; ReadSequence then ends the
// track.
constexpr unsigned kCommandsPerRead = 100000;

// Operand bytes of a sequence command from 0xC0 on.
unsigned OperandBytes(uint8_t op) {
  switch (op) {
    case 0xC0:
    case 0xCA:
    case 0xCB:
    case 0xD0:
    case 0xD1:
    case 0xD2:
    case 0xD3: return 0;
    case 0xC1:
    case 0xCC:
    case 0xCD:
    case 0xCE:
    case 0xD8:
    case 0xD9:
    case 0xDA:
    case 0xDB:
    case 0xE4:
    case 0xE5: return 2;
    default: return op >= 0xE7 ? 0 : 1;
  }
}

// Kept within -64..63: 64..127 becomes 63, 128..191 becomes -64.
int8_t Keep(uint8_t v) {
  if (v >= 64 && v < 128) return 63;
  if (v >= 128 && v < 192) return -64;
  return int8_t(v);
}

}  // namespace

// The starting values keep the track silent until its first note. Target pitch 0xFF00 means there
// is no earlier note to glide from, and sample 0xFF00 matches no 15-bit sample number, so the
// first instrument command always counts as a change.
void SoundDriver::StartTrack(Track& t, unsigned place) {
  t = Track{};
  t.state = 0xFF;
  t.flags = kModulationRestart;
  t.targetPitch = 0xFF00;
  t.volumeIndex = 0x60;
  t.envelope = kOff;
  t.sample = 0xFF00;
  t.pan.mode = 0xFF;
  t.pan.at = 0x1000;
  // The table word is an offset from the sound's header: header 0x012000 and word 0x0040 give
  // 0x012040. The start is kept for the commands that return to it.
  t.place = t.start = (RomBe16(place) + state.currentHeader) & 0xFFFFFF;
  t.instrumentTable = Table(kInstrumentTables, 0);
}

void SoundDriver::StartMusic(unsigned place) {
  State& s = state;
  for (uint8_t c = 0; c < 16; ++c) {
    channel_ = c;
    Track& t = s.music[c];
    const bool wasActive = t.state != 0;
    t.state = 0;
    if (RomBe16(place + 2 * c) != 0) {
      StartTrack(t, place + 2 * c);
      Spend(3200);
    }
    Spend(150);
    // While an effect holds the channel, the new music leaves the voice and its pan alone;
    // EndEffect sets them up for the music later.
    if (!s.effects[c].state) {
      Spend(450);
      Emit(uint8_t(kPanBase + c), kPanValue + 16, 100);
      if (wasActive) Silence(c);
    }
  }
  // Tempo, pitch shift and fade B belong to the previous music and are dropped; fade A carries
  // over.
  s.musicTempo = 0;
  s.tempoOffset = 0;
  s.pitchShift = 0;
  s.fadeBMode = 0;
}

void SoundDriver::StartEffect(unsigned place, uint8_t priority, const uint8_t* command) {
  newPriority_ = priority;
  for (uint8_t c = 0; c < 16; ++c) {
    channel_ = c;
    Spend(150);
    Track& t = state.effects[c];
    if (RomBe16(place + 2 * c) == 0 || priority < t.priority) continue;
    StartTrack(t, place + 2 * c);
    Spend(3200);
    // StartTrack has cleared the whole track, so the priority can only be stored after it.
    t.priority = priority;
    PlaceEffect(t, command);
  }
}

// The track must be complete before this call, because a stereo copy duplicates it whole into the
// next channel, 15 wrapping to 0. The copy is skipped if that channel holds a higher priority.
void SoundDriver::PlaceEffect(Track& t, const uint8_t* command) {
  const uint8_t c = channel_;
  if (SetUpPan(t.pan, command)) {
    Track& other = state.effects[(c + 1) & 15];
    if (newPriority_ >= other.priority) {
      other = t;
      CopyPan(other.pan, command);
    }
  }
  PlacePan(t);
  Silence(c);
}

bool SoundDriver::SetUpPan(Pan& pan, const uint8_t* command) {
  const uint8_t kind = command[6];
  const uint8_t s = std::min<uint8_t>(command[7], 32);
  const uint8_t m = std::min<uint8_t>(command[8], 32);
  // Both ends are clipped to 0..32: start 20 with a move of 8 gives 28 and 12, and start 4 with a
  // move of 10 gives 14 and 0.
  const uint8_t up = std::min<uint8_t>(uint8_t(s + m), 32);
  const uint8_t down = m > s ? 0 : uint8_t(s - m);
  const uint16_t speed1 = uint16_t(command[9] << 8 | command[10]);
  const uint16_t speed2 = uint16_t(command[11] << 8 | command[12]);
  pan.at = uint16_t(s << 8);
  if (kind < 1 || kind > 7) {
    pan.mode = 0xFF;
    return false;
  }
  const bool low = command[7] <= 16;
  switch (kind) {
    case 1:
      pan.mode = 0;
      pan.step = low ? -32 : 32;
      pan.target = low ? 32 : 0;
      pan.speed = low ? speed1 : uint16_t(-speed1);
      break;
    case 2:
      pan.mode = 0;
      // The step is aimed back at the start. From 10 with a move of 6, the first target is 16,
      // then 10, then 16 again.
      pan.step = int8_t(low ? -m : m);
      pan.target = low ? up : down;
      pan.speed = low ? speed1 : uint16_t(-speed1);
      break;
    case 3:
    case 7:
      pan.mode = 1;
      pan.target = up;
      pan.speed = speed1;
      break;
    case 4:
      pan.mode = 1;
      pan.target = down;
      pan.speed = uint16_t(-speed1);
      break;
    case 5:
      pan.mode = 2;
      pan.target = up;
      pan.speed = speed1;
      pan.speed2 = speed2;
      break;
    default:  // 6
      pan.mode = 2;
      pan.target = down;
      pan.speed = uint16_t(-speed1);
      pan.speed2 = uint16_t(-speed2);
      break;
  }
  return kind == 7;
}

// A stereo copy moves the other way and starts four ticks later.
void SoundDriver::CopyPan(Pan& copy, const uint8_t* command) {
  // A copy at position 20 with a move of 8 heads for 12, and a target below 0 becomes 0.
  const int target = int(copy.Position()) - std::min<int>(command[8], 32);
  copy.target = uint8_t(std::max(target, 0));
  copy.speed = uint16_t(-(command[9] * 256 + command[10]));
  copy.delay = 4;
}

bool SoundDriver::MovePan(Pan& pan) {
  if (pan.Still()) return false;
  const uint32_t sum = uint32_t(pan.at) + pan.speed;
  const bool carry = sum > 0xFFFF;
  uint8_t position = uint8_t(sum >> 8);
  // One test serves both directions, since a negative speed is added as a large unsigned number.
  // Going up there is no carry, and the end is reached once the position is past the target. Going
  // down a carry is normal, and the end is reached at or below the target; without a carry the sum
  // went below zero, and the wrapped position lies above the target.
  if (carry != (pan.target < position)) {
    const uint8_t end = pan.speed & 0x8000 ? 0 : 32;
    const uint8_t old = pan.target;
    // Mode 2 first reaches its target, then sweeps at the second speed to the edge it was heading
    // for, where it stops.
    if (pan.mode == 2 && pan.target != end) {
      pan.target = end;
      pan.speed = pan.speed2;
    } else if (pan.mode == 0) {
      pan.target = uint8_t(pan.target + pan.step);
      pan.step = int8_t(-pan.step);
      pan.speed = uint16_t(-pan.speed);
    } else {
      pan.mode = 0xFF;
    }
    // An overshoot is pulled back to the target just reached, not to the new one set above.
    position = old;
  }
  pan.at = uint16_t(position << 8 | (sum & 0xFF));
  return true;
}

void SoundDriver::PlacePan(Track& t) {
  const uint8_t p = state.stereo ? t.pan.Position() : kMono;
  if (!paced) sharedRam_[kPanShown] = p;
  Emit(uint8_t(kPanBase + channel_), uint16_t(kPanValue + p), 100);
}

void SoundDriver::WritePan(uint8_t position) {
  const uint32_t before = spent_;
  Spend(450);
  write_(uint8_t(kPanBase + channel_), uint16_t(kPanValue + (state.stereo ? position : kMono)),
         before + 550);
  spent_ = 0;
}

// The effect runs before the music of the same channel, because effectHolds_ decides whether the
// music may write to the voice. Held music still reads its sequence and moves its envelope, so it
// is in the right place when the effect ends.
void SoundDriver::SequenceTick() {
  State& s = state;
  for (uint8_t c = 0; c < 16; ++c) {
    channel_ = c;
    musicPass_ = 0;
    effectHolds_ = 0;
    Spend(150);
    Track& e = s.effects[c];
    if (e.state) {
      // While a stereo copy waits, the music keeps the voice. The tick that ends the delay
      // silences the voice, and the copy first plays on the following tick.
      if (e.pan.delay) {
        if (--e.pan.delay == 0) {
          PlacePan(e);
          Silence(c);
          effectHolds_ = 1;
        }
      } else {
        if (e.state < 0x80) RunSample(e);
        else RunSequence(e, e.tempo);
        // Read again after the run: an effect that has just ended lets the music use the voice on
        // this same tick.
        effectHolds_ = e.state != 0;
      }
    }
    Track& m = s.music[c];
    if (m.state) {
      musicPass_ = 1;
      // Forces the pitch to be written every tick while a shift is set, so a change reaches notes
      // already sounding.
      if (s.pitchShift) m.flags |= kPitchDue;
      RunSequence(m, uint16_t(s.musicTempo + s.tempoOffset));
    }
  }
  Fades();
}

void SoundDriver::RunSequence(Track& t, uint16_t step) {
  Spend(350);
  if (t.time == 0) {
    ReadSequence(t);
    return;
  }
  if (t.gate) {
    if (t.gate > step) {
      t.gate -= step;
    } else {
      t.gate = 0;
      LetGo(t);
    }
  }
  const uint32_t was = t.time;
  // The time may go below zero, and the next wait is added to that debt so the tempo does not
  // drift. With 0x100 left and a step of 0x180, the debt is 0x80, and a wait of 2 then leaves
  // 0x180. The sign test below keeps reading while a debt remains.
  t.time -= step;
  if (was <= step || (t.time & 0x80000000u)) ReadSequence(t);
  else Update(t);
}

// Release starts from the current level, whatever stage the envelope was in; a note already off
// stays off.
void SoundDriver::LetGo(Track& t) {
  if (t.envelope == kOff) return;
  t.envelope = kRelease;
  t.envelopeRate = Table(kDecayRates, t.releaseIndex);
}

void SoundDriver::ReadSequence(Track& t) {
  for (unsigned n = 0; n < kCommandsPerRead; ++n) {
    if (t.place >= romSize_) break;
    const uint8_t op = rom_[t.place];
    if (op < 0x80) {
      // A wait: 7-bit groups while they last, the low 23 bits kept.
      Spend(250);
      uint32_t value = op;
      uint32_t p = t.place + 1;
      while (p < romSize_ && rom_[p] < 0x80) value = (value << 7 | rom_[p++]) & 0x7FFFFF;
      t.place = p;
      t.time += value << 8;
      Update(t);
      return;
    }
    if (!RunCommand(t, op)) return;
  }
  // Reached when the sequence leaves the ROM or exceeds the command limit.
  EndTrack(t);
}

// One sequence command other than a wait; answers whether reading goes on. A track that
// ends here has been ended.
bool SoundDriver::RunCommand(Track& t, uint8_t op) {
  const uint32_t at = t.place;
  const uint8_t a = Rom8(at + 1);
  const uint8_t b = Rom8(at + 2);
  // The signed offset counts from the end of the three-byte command: at 0x1000, 0xFFF0 (-16) leads
  // to 0x0FF3.
  const auto jump = [&] { t.place = (at + 3 + uint32_t(int32_t(int16_t(a << 8 | b)))) & 0xFFFFFF; };
  if (op < 0xC0) {
    t.place = at + 1;
    Note(t, uint8_t(op & 0x3F));
    return true;
  }
  Spend(250);
  // Moved on before the switch, so that jumps can override it and loop points record the place
  // after their own command.
  t.place = at + OperandBytes(op) + 1;
  switch (op) {
    case 0xC1:
      if (musicPass_) state.musicTempo = uint16_t(a << 8 | b);
      else t.tempo = uint16_t(a << 8 | b);
      break;
    case 0xC2: t.instrumentTable = Table(kInstrumentTables, a); break;
    case 0xC3: {
      // The operand is a signed number: 0xFE uses table entry 2 and negates it.
      const unsigned index = a <= 0x80 ? a : 256u - a;
      const uint16_t x = RomLe16(kDetunes + 2 * index);
      t.detune = a >= 0x80 ? uint16_t(-x) : x;
      t.flags |= kPitchDue;
      SetPitchOffset(t);
      break;
    }
    case 0xC4: {
      const uint32_t e = uint32_t(t.instrumentTable) + 8u * a;
      t.fineTune = int8_t(Rom8(e + 2));
      t.attackIndex = Rom8(e + 3);
      t.decayIndex = Rom8(e + 4);
      t.sustainLevel = Table(kLevels, Rom8(e + 5));
      t.sustainDecayIndex = Rom8(e + 6);
      t.releaseIndex = Rom8(e + 7);
      uint16_t sample = RomLe16(e);
      if (sample & 0x8000) {
        t.flags |= kRekey;
        sample &= 0x7FFF;
      }
      if (sample != t.sample) {
        t.sample = sample;
        // While an effect holds the voice, only the sample number is noted; EndEffect loads it
        // later.
        if (!effectHolds_) SetSample(t, sample);
      }
      t.envelope = kOff;
      t.flags |= kPitchDue;
      SetPitchOffset(t);
      break;
    }
    case 0xC5:
      t.pitchDepth = RomLe16(kPitchDepths + 2 * a);
      t.flags |= kPitchDue;
      SetModulationFlags(t);
      break;
    case 0xC6:
      t.volumeValue = Table(kVolumeValues, a);
      SetVolume(t);
      break;
    case 0xC7:
      if (musicPass_) {
        // 64 gives 16, the centre. 127 / 4 would stop at 31, so 0x7F is mapped to the right edge
        // by itself.
        const uint8_t position = a == 0x7F ? 32 : uint8_t((a / 4) & 31);
        t.pan.at = uint16_t(position << 8 | (t.pan.at & 0xFF));
        if (!effectHolds_) WritePan(position);
      }
      break;
    case 0xC8:
      t.volumeIndex = a;
      SetVolume(t);
      break;
    case 0xC9: {
      const int16_t size = int16_t((2 * a) & 0xFF);
      // Only the size changes here; Note turns the sign towards the next note.
      t.glideStep = t.glideStep < 0 ? int16_t(-size) : size;
      break;
    }
    case 0xCA:
      // State 0x80 marks a repeat pass. Command 0xCB ends the track only on such a pass, and 0xCD
      // jumps only then and clears the mark, so a passage can be left differently the second time.
      t.state = 0x80;
      t.place = t.start;
      break;
    case 0xCB:
      if (t.state == 0x80) {
        EndTrack(t);
        return false;
      }
      break;
    case 0xCC:
      t.state = 0x80;
      jump();
      break;
    case 0xCD:
      if (t.state == 0x80) {
        t.state = 0xFF;
        jump();
      }
      break;
    case 0xCE: jump(); break;
    case 0xCF:
      t.place = !musicPass_ && a <= 15 ? state.effects[a].start : state.music[a & 15].start;
      break;
    case 0xD0:
    case 0xD1:
    case 0xD2:
    case 0xD3: t.loopPoints[op & 3] = t.place; break;
    case 0xD4:
    case 0xD5:
    case 0xD6:
    case 0xD7: {
      uint8_t& counter = t.loopCounters[op & 3];
      // A count of 0 loops for ever. A count of 2 sets the counter to 2, then 1, and falls through
      // on the third arrival, so the body plays three times.
      if (a == 0) {
        t.place = t.loopPoints[op & 3];
      } else if (counter == 1) {
        counter = 0;
      } else {
        counter = counter == 0 ? a : uint8_t(counter - 1);
        t.place = t.loopPoints[op & 3];
      }
      break;
    }
    case 0xD8:
    case 0xD9:
    case 0xDA:
    case 0xDB:
      // A counter of 1 means the loop is on its last pass. The jump leaves it early and clears the
      // counter for the next use.
      if (t.loopCounters[op & 3] == 1) {
        t.loopCounters[op & 3] = 0;
        jump();
      }
      break;
    case 0xDC:
      t.transpose = int8_t(a);
      t.flags |= kPitchDue;
      SetPitchOffset(t);
      break;
    case 0xDD:
      t.relativeTranspose = Keep(uint8_t(a + uint8_t(t.relativeTranspose)));
      t.flags |= kPitchDue;
      SetPitchOffset(t);
      break;
    case 0xDE:
      t.volumeOffset = int8_t(a);
      SetVolume(t);
      break;
    case 0xDF:
      t.relativeVolume = Keep(uint8_t(a + uint8_t(t.relativeVolume)));
      SetVolume(t);
      break;
    case 0xE0:
      t.flags = uint8_t((t.flags & ~kModulationRestart) | (a & 1 ? kModulationRestart : 0));
      break;
    case 0xE1:
      t.modulationSpeed = Table(kModulationSpeeds, a);
      t.flags |= kPitchDue;
      SetModulationFlags(t);
      break;
    case 0xE2:
      t.volumeDepth = RomLe16(kVolumeDepths + 2 * a);
      SetModulationFlags(t);
      break;
    case 0xE3: t.priority = a; break;
    case 0xE4: {
      const uint16_t end = uint16_t(a << 8 | b);
      if (end < state.echoEnd) Emit(kEchoEndLower, 0, 100);
      state.echoEnd = end;
      Emit(kEchoEnd, end, 100);
      break;
    }
    case 0xE5: Emit(kEchoFeedback, uint16_t(a << 8 | b), 100); break;
    // Takes effect at the next KeyOn, which writes the echo level to the chip.
    case 0xE6: t.echoLevel = uint16_t(4 * RomLe16(kVolumeValues + 2 * a)); break;
    case 0xFF: EndTrack(t); return false;
    default: break;
  }
  return true;
}

// A note: velocity v, then the note byte (bit 7 tie) and the gate in 7-bit groups.
void SoundDriver::Note(Track& t, uint8_t v) {
  Spend(700);
  const uint8_t n = Rom8(t.place);
  uint32_t p = t.place + 1;
  uint32_t gate = 0;
  for (;;) {
    // Unlike a wait, the gate marks every byte but its last with bit 7: 0x81 0x10 is 144.
    const uint8_t g = Rom8(p++);
    gate = (gate << 7 | (g & 0x7F)) & 0x7FFFFF;
    if (!(g & 0x80) || p >= romSize_) break;
  }
  t.place = p;
  const uint16_t note = uint16_t((n & 0x7F) << 8);
  t.glideState = 0;
  // A glide needs a step, an earlier note and a different pitch. It starts from the earlier note's
  // target, even if that glide had not arrived.
  if ((t.glideStep & 0xFF) && (t.targetPitch >> 8) != 0xFF && t.targetPitch != note) {
    t.glideState = 0xFF;
    const bool down = note < t.targetPitch;
    if ((down && t.glideStep > 0) || (!down && t.glideStep < 0))
      t.glideStep = int16_t(-t.glideStep);
    t.pitch = t.targetPitch;
  } else {
    t.pitch = note;
  }
  t.targetPitch = note;
  if (!(t.flags & kTie)) {
    if (t.flags & kModulationRestart) {
      t.flags &= uint8_t(~(kMirror | kNegate));
      t.modulationPhase = 0;
    }
    if (!effectHolds_) KeyOn(t);
    t.envelope = kAttack;
    t.level = 0;
    // Doubling the 6-bit velocity spreads it over the 128-word table: 63 reads word 126.
    const uint16_t l = Table(kLevels, 2u * v);
    // A softer note also rises more slowly: rate 0x4000 with level 0x8000 becomes 0x2000.
    t.envelopeRate = uint16_t(uint32_t(Table(kAttackRates, t.attackIndex)) * l / 65536);
    Spend(17 * SetBits(l) + 660);
  }
  t.velocityLevel = Table(kVolumeCurve, 2u * v);
  if (n & 0x80) {
    t.flags |= kPitchDue | kTie;
    t.gate = 0;
  } else {
    t.flags = uint8_t((t.flags & 0xEE) | kPitchDue);
    t.gate = gate << 8;
  }
  // Must follow the velocity level, which SetVolume multiplies in.
  SetVolume(t);
}

void SoundDriver::Update(Track& t) {
  Spend(400);
  if (!t.pan.Still()) {
    MovePan(t.pan);
    PlacePan(t);
  }
  const uint32_t r = spent_;
  spent_ = r + 720;
  const uint32_t phase = uint32_t(t.modulationPhase) + t.modulationSpeed;
  t.modulationPhase = uint16_t(phase);
  // Each overflow moves to the next quarter of a triangle wave: rising, mirrored, negated, then
  // both. The carry out of the top bit is lost, and the lower flags do not change.
  if (phase > 0xFFFF) t.flags = uint8_t(t.flags + 0x40);

  if (t.glideState == 1) {
    // The arrived state lasts one tick so that UpdatePitch still writes the final pitch.
    t.glideState = 0;
  } else if (t.glideState == 0xFF) {
    const int next = int(t.pitch) + t.glideStep;
    const bool arrived = t.glideStep >= 0 ? next >= int(t.targetPitch) : next <= int(t.targetPitch);
    if (arrived) {
      t.pitch = t.targetPitch;
      t.glideState = 1;
    } else {
      t.pitch = uint16_t(next);
    }
  }

  switch (t.envelope) {
    case kAttack: {
      const uint32_t level = uint32_t(t.level) + t.envelopeRate;
      if (level >= 0x10000) {
        t.envelope = kDecay;
        t.envelopeRate = Table(kDecayRates, t.decayIndex);
        t.level = 0xFFFF;
      } else {
        t.level = uint16_t(level);
      }
      break;
    }
    case kDecay:
      if (t.level >= t.envelopeRate && t.level - t.envelopeRate > t.sustainLevel) {
        t.level = uint16_t(t.level - t.envelopeRate);
      } else if (t.sustainLevel == 0) {
        t.envelope = kOff;
        t.level = 0;
      } else {
        t.envelope = kSustainDecay;
        t.envelopeRate = Table(kDecayRates, t.sustainDecayIndex);
        t.level = t.sustainLevel;
      }
      break;
    case kSustainDecay:
    case kRelease:
      if (t.level > t.envelopeRate) {
        t.level = uint16_t(t.level - t.envelopeRate);
      } else {
        // The zero level is still written on this tick; from the next one an envelope that is off
        // writes nothing.
        t.envelope = kOff;
        t.level = 0;
      }
      break;
    default: t.flags &= uint8_t(~kPitchDue); return;
  }
  if (effectHolds_) {
    t.flags &= uint8_t(~kPitchDue);
    return;
  }
  const uint16_t m = t.flags & kMirror ? uint16_t(~t.modulationPhase) : t.modulationPhase;
  UpdateVolume(t, m, r);
  UpdatePitch(t, m);
}

void SoundDriver::UpdateVolume(Track& t, uint16_t m, uint32_t r) {
  const State& s = state;
  uint32_t h = t.level;
  if (t.state & 0x80) {
    if (t.flags & kVolumeModulation) {
      // Volume modulation only lowers the level: phase 0x8000 with depth 0x8000 leaves a factor of
      // 0xBFFF, about three quarters.
      const uint32_t x = ~(uint32_t(m) * t.volumeDepth);
      h = (x >> 16) * h / 65536;
      spent_ = r + 17 * (SetBits(m) + SetBits(x >> 16)) + 2040;
    }
    if (musicPass_ && s.fadeBMode) {
      Spend(17 * SetBits(h) + 660);
      h = h * s.fadeBLevel / 65536;
    }
  }
  if (s.fadeAMode) {
    Spend(17 * SetBits(h) + 660);
    h = h * s.fadeALevel / 65536;
  }
  Spend(17 * SetBits(h));
  Emit(VoiceRegister(channel_, kVoiceVolume), uint16_t(h * t.volume / 65536), 760);
}

void SoundDriver::UpdatePitch(Track& t, uint16_t m) {
  uint32_t c;
  int32_t d;
  if (t.flags & kPitchModulation) {
    d = int32_t(uint32_t(m) * t.pitchDepth / 65536);
    if (t.flags & kNegate) d = -d;
    c = 17 * SetBits(m) + 660;
  } else if ((t.flags & kPitchDue) || t.glideState) {
    c = 0;
    d = 0;
  } else {
    return;
  }
  spent_ = c + 780;
  // The high byte is the semitone and the low byte the fraction; sums wrap at 16 bits, so negative
  // offsets work.
  uint16_t b = uint16_t(t.pitch + d + t.pitchOffset + t.rootOffset * 256);
  if (t.flags & kRekey) b = uint16_t(b + state.pitchShift);
  unsigned semitone = b >> 8;
  // Brings the semitone into 0..107 by whole spans of 108: 108 becomes 0, and 0xFF, one below
  // zero, becomes 107.
  if (b >= 0x6C00 && b < 0xC000) semitone += 148;
  else if (b >= 0xC000) semitone += 108;
  semitone &= 0xFF;
  const uint8_t shift = Rom8(kOctaveShift + semitone);
  const uint8_t f =
      Rom8(kFineRates + 256 * ((semitone - Rom8(kOctaveFirst + shift)) & 0xFF) + (b & 0xFF));
  const uint16_t rate =
      uint16_t(RomLe16(kBaseRates + 2 * semitone) + (uint32_t(f) << (shift & 31)));
  Emit(VoiceRegister(channel_, kVoiceRate), rate, 100);
  t.flags &= uint8_t(~kPitchDue);
}

// Volume and rate go to zero before the address moves, so the voice is quiet during the change.
// The next Update writes both again, with the pitch marked due for that purpose.
void SoundDriver::KeyOn(Track& t) {
  const uint8_t c = channel_;
  t.flags |= kPitchDue;
  Emit(VoiceRegister(c, kVoiceVolume), 0, 100);
  Emit(VoiceRegister(c, kVoiceRate), 0, 100);
  Emit(uint8_t(kEchoLevel + c), t.echoLevel, 100);
  Emit(VoiceRegister(c, kVoiceAddress), t.sampleStart, 100);
  Emit(VoiceRegister(c, kVoicePhase), 0x8000, 100);
}

void SoundDriver::SetVolume(Track& t) {
  const State& s = state;
  const uint8_t v = t.volumeIndex;
  if (uint8_t(2 * v) == 0) {
    t.volume = 0;
    Spend(250);
    return;
  }
  const uint32_t a = Table(kVolumeCurve, v);
  Spend(17 * SetBits(t.volumeValue) + 910);
  int8_t g = int8_t(t.volumeOffset + t.relativeVolume + 64);
  // Each offset is added only while the sum is still in range, so a later one cannot bring an
  // overflowed value back.
  if (g >= 0) {
    if (musicPass_) {
      g = int8_t(g + s.musicVolumeOffset);
      if (g >= 0) g = int8_t(g + s.masterVolumeOffset);
    } else {
      g = int8_t(g + s.masterVolumeOffset);
    }
  }
  // Bit 6 tells the two overflows apart: 64 + 100 = 0xA4 has it clear and becomes 127, while 64 -
  // 80 = 0xF0 has it set and becomes 0.
  if (g < 0) g = g & 0x40 ? 0 : 127;
  if (g == 0) {
    t.volume = 0;
    return;
  }
  const uint32_t mul = Table(kVolumeCurve, uint8_t(g));
  const uint32_t o = (t.volumeValue * a / 256) & 0xFFFF;
  const uint32_t u = (o * mul / 256) & 0xFFFF;
  Spend(17 * SetBits(o) + 17 * SetBits(u) + 1320);
  t.volume = uint16_t(std::min<uint32_t>((t.velocityLevel * u / 256) & 0xFFFF, 0x3FFF));
}

void SoundDriver::SetPitchOffset(Track& t) {
  const int8_t sum = Keep(uint8_t(t.transpose + t.relativeTranspose));
  // In 1/256 semitones: transpose 2 with fine tune -16 gives 0x01F0.
  t.pitchOffset = uint16_t(sum * 256 + t.fineTune + t.detune);
}

void SoundDriver::SetModulationFlags(Track& t) {
  t.flags &= uint8_t(~(kPitchModulation | kVolumeModulation));
  if (t.modulationSpeed) {
    if (t.pitchDepth) t.flags |= kPitchModulation;
    if (t.volumeDepth) t.flags |= kVolumeModulation;
  }
}

void SoundDriver::SetSample(Track& t, uint16_t sample) {
  const uint8_t c = channel_;
  const uint32_t before = spent_;
  Spend(1000);
  // Bank, start, loop start, end (little-endian words), root note.
  const uint32_t d = RomLe16(kSampleTableAt) + 8u * (sample & 0x1FFF);
  const uint8_t bank = Rom8(d);
  const uint16_t start = RomLe16(d + 1);
  const uint16_t loop = RomLe16(d + 3);
  const uint16_t end = RomLe16(d + 5);
  write_(VoiceRegister(c, kVoiceVolume), 0, before + 1100);
  spent_ = 0;
  Emit(VoiceRegister(c, kVoiceRate), 0, 100);
  t.sampleStart = start;
  Emit(VoiceRegister(c, kVoiceAddress), start, 100);
  Emit(VoiceRegister(c, kVoiceEnd), end, 100);
  // The shift from the sample's root to note 60: root 48 adds 12 semitones, and root 72 gives
  // 0xF4, which acts as -12 once UpdatePitch wraps the sum.
  t.rootOffset = uint8_t(60 - Rom8(d + 7));
  Emit(VoiceRegister(c, kVoiceLoop), uint16_t(end - loop), 100);
  // The chip takes voice c's bank in the previous voice's slot 0.
  Emit(VoiceRegister((c - 1) & 15, 0), uint16_t(0x8000 + bank), 100);
}

// The effect has overwritten the voice's registers, so active music gets its sample and pan back.
// Unless its instrument asks to be keyed again, it stays silent until its next note.
void SoundDriver::EndEffect(Track& t) {
  const uint8_t c = channel_;
  t.state = 0;
  t.priority = 0;
  Silence(c);
  Track& m = state.music[c];
  if (!m.state) return;
  SetSample(m, m.sample);
  WritePan(m.pan.Position());
  if (m.flags & kRekey) KeyOn(m);
  else m.envelope = kOff;
}

void SoundDriver::EndTrack(Track& t) {
  if (!musicPass_) {
    EndEffect(t);
    return;
  }
  t.state = 0;
  // Silencing here while an effect holds the voice would cut that effect off.
  if (!effectHolds_) Silence(channel_);
}

}  // namespace velcor
