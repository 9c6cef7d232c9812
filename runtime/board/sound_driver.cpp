// The sound driver's frame: recognition, the interrupt and its pending work, the command queue,
// start-up, special commands, the master fades and silencing.
#include "runtime/board/sound_driver.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "runtime/board/sound_driver_map.h"
#include "runtime/diagnostics.h"

namespace velcor {

using namespace sound_map;

namespace {

// Turns interrupts and shared-RAM commands into sound-chip writes. Interrupt counts ticks into
// pending command polls, ADPCM ticks and sequence ticks, copies new commands into a ring queue,
// then drains the pending work. Command takes one queue entry and either runs it as a special
// command or finds a sound header through the ROM's command table and starts it. With paced set,
// Interrupt stops after the start-up step, and TakeCommand and Do supply the work instead. StartUp
// has to run first, because it fills in the command table that Command reads.
constexpr char kVersion[] = "2.01b /CPS2      1996  /APRIL";
constexpr uint32_t kVersionAt = 0x16;
constexpr size_t kMinimumRom = 0x8000;

constexpr uint8_t kCommandsOnMark = 0x88;
constexpr uint8_t kResetMark = 0x77;
constexpr uint8_t kStartMark = 0xFF;
constexpr unsigned kStartWritesMax = kStartValues - kStartRegisters;  // the list's own room
constexpr uint8_t kLastStartRegister = 0xE3;

}  // namespace

// The size test comes first so that the comparison cannot read past a short ROM; n leaves out the
// string's terminating zero.
bool SoundDriver::Knows(const std::vector<uint8_t>& soundRom) {
  constexpr size_t n = sizeof kVersion - 1;
  return soundRom.size() >= kMinimumRom &&
         std::memcmp(soundRom.data() + kVersionAt, kVersion, n) == 0;
}

// Only pointers to the ROM bytes and shared RAM are kept, so both must outlive the driver and the
// vector must not reallocate.
SoundDriver::SoundDriver(const std::vector<uint8_t>& soundRom, uint8_t* sharedRam,
                         WriteFunction write)
    : rom_(soundRom.data()),
      romSize_(soundRom.size()),
      sharedRam_(sharedRam),
      write_(std::move(write)) {
  state.startupCountdown = 2;
  sharedRam_[kHandshake] = kResetMark;
}

void SoundDriver::Reset() {
  state = State{};
  state.startupCountdown = 2;
  if (!paced) sharedRam_[kHandshake] = kResetMark;
}

void SoundDriver::Interrupt() {
  State& s = state;
  if (s.holdOff) {
    --s.holdOff;
    return;
  }
  ++s.tickCount;
  // Out of four ticks, two poll for commands, one runs ADPCM and one runs the sequences. The byte
  // counter wraps at 256, a multiple of four, so the pattern carries on unbroken.
  switch (s.tickCount & 3) {
    case 1:
    case 3: ++s.commandPolls; break;
    case 2: ++s.adpcmTicks; break;
    default: ++s.sequenceTicks; break;
  }
  if (!paced && sharedRam_[kCommandsOn] == kCommandsOnMark) {
    if (sharedRam_[kCommandFlag] != 0xFF) {
      std::memcpy(s.queue + s.queueWrite, sharedRam_, 16);
      // The index is a byte that moves in sixteens, so it wraps exactly at the queue's 256 bytes
      // and a copy cannot cross the end.
      s.queueWrite = uint8_t(s.queueWrite + 16);
      sharedRam_[kCommandFlag] = 0xFF;
    }
    s.stereo = sharedRam_[kStereoByte];
  }
  if (s.startupCountdown) {
    // The countdown drops on ticks 4 and 8, so a reset driver starts up on its eighth interrupt.
    // StartUp replaces the whole state, which also drops commands queued before then.
    if ((s.tickCount & 3) == 0 && --s.startupCountdown == 0) StartUp();
    return;
  }
  if (paced) return;
  // Until the 68000 writes the start mark, counted work stays pending; the loop below runs it once
  // the mark is seen.
  if (!s.started) {
    if (sharedRam_[kHandshake] != kStartMark) return;
    s.started = 1;
  }
  for (;;) {
    if (s.commandPolls) {
      spent_ = 0;
      --s.commandPolls;
      Command();
    } else {
      if (!s.adpcmTicks && !s.sequenceTicks) break;
      spent_ = 0;
    }
    // What a command spent carries into the passes that follow it in the same round.
    if (s.adpcmTicks) {
      --s.adpcmTicks;
      AdpcmTick();
    }
    if (s.sequenceTicks) {
      --s.sequenceTicks;
      SequenceTick();
    }
  }
}

void SoundDriver::TakeCommand() {
  std::memcpy(state.queue + state.queueWrite, sharedRam_, 16);
  state.queueWrite = uint8_t(state.queueWrite + 16);
  if (!paced) sharedRam_[kCommandFlag] = 0xFF;
}

// Clearing the spent cycles makes the first write's delay cover this unit of work alone. Requests
// during the start-up countdown are ignored.
void SoundDriver::Do(Work work) {
  if (state.startupCountdown) return;
  spent_ = 0;
  switch (work) {
    case kCommand: Command(); break;
    case kSequenceTick: SequenceTick(); break;
    case kAdpcmPass: AdpcmTick(); break;
    default: break;
  }
}

void SoundDriver::StartUp() {
  // The list ends at register 0xE3; it cannot run on into its own values.
  for (unsigned k = 0; k < kStartWritesMax; ++k) {
    const uint8_t reg = Rom8(kStartRegisters + k);
    Emit(reg, RomLe16(kStartValues + 2 * k), 100);
    if (reg == kLastStartRegister) break;
  }
  SilenceAll();
  // The state is wiped before the header is read, so the fields set below survive. It also clears
  // started, so the handshake is awaited again.
  state = State{};
  const uint32_t h = RomLe16(kCommandHeaderAt);
  state.commandCount = RomBe16(h);
  state.musicVolumeOffset = int8_t(Rom8(h + 2));
  state.masterVolumeOffset = int8_t(Rom8(h + 3));
  state.commandTable = h + 5;
  state.echoEnd = kEchoEndStart;
  // Makes the next two interrupts return without counting a tick.
  state.holdOff = 2;
}

void SoundDriver::Command() {
  State& s = state;
  if (s.queueRead == s.queueWrite) return;
  Spend(700);
  uint8_t entry[16];
  std::memcpy(entry, s.queue + s.queueRead, 16);
  s.queueRead = uint8_t(s.queueRead + 16);
  if (std::getenv("VELCOR_SOUND_COMMANDS")) {
    std::string line = "sound command";
    for (int i = 0; i <= 12; ++i) Append(line, " %02X", entry[i]);
    Print("%s", line.c_str());
  }
  if (entry[0] == 0xFF) {
    Special(entry);
    return;
  }
  if (s.commandCount == 0) return;
  const unsigned code = unsigned(entry[0]) << 8 | entry[1];
  // The zero count was refused above, so the modulo is defined. With 100 commands, code 0x0105
  // (261) gives index 61, the entry 244 bytes into the table.
  const unsigned index = (code % s.commandCount) & 0x3FFF;
  const uint32_t at = s.commandTable + 4 * index;
  const uint32_t bank = Rom8(at);
  const uint32_t address = RomBe16(at + 1);
  if (bank == 0 && address == 0) return;
  s.currentHeader = bank << 16 | address;
  // Kind 0 is music, 1-0x7F an effect whose priority is the kind, 0x80-0x8F a sample effect on
  // that channel, and 0x90 up ADPCM. A header outside the ROM takes 0x7F, fails the range test and
  // ends as ADPCM channel 111, which StartAdpcm refuses.
  const uint8_t kind = s.currentHeader < romSize_ ? rom_[s.currentHeader] : 0x7F;
  const unsigned place = s.currentHeader + 1;
  if (kind == 0) {
    StartMusic(place);
  } else if (kind < 0x80 && s.currentHeader < romSize_) {
    StartEffect(place, kind, entry);
  } else if (kind < 0x90 && kind >= 0x80) {
    channel_ = uint8_t(kind - 0x80);
    StartSample(place, entry);
  } else {
    channel_ = uint8_t((kind & 0x7F) - 16);
    StartAdpcm(place, entry);
  }
}

void SoundDriver::Special(const uint8_t* entry) {
  State& s = state;
  const uint8_t op = entry[1];
  switch (op) {
    case 0:
      s.fadeAMode = 0;
      // Tracks are cleared directly here, since EndEffect would hand each voice back to music that
      // is itself about to stop.
      for (Track* group : {s.effects, s.music}) {
        for (uint8_t c = 0; c < 16; ++c) {
          if (!group[c].state) continue;
          channel_ = c;
          Silence(c);
          group[c].state = 0;
          group[c].priority = 0;
        }
      }
      StopAdpcm();
      break;
    case 1:
      for (uint8_t c = 0; c < 16; ++c) {
        if (!s.effects[c].state) continue;
        channel_ = c;
        EndEffect(s.effects[c]);
      }
      break;
    case 2:
      if (entry[4] <= 15 && s.effects[entry[4]].state) {
        channel_ = entry[4];
        EndEffect(s.effects[entry[4]]);
      }
      break;
    case 3: StopAdpcm(); break;
    case 4:
      if (entry[4] <= 2 && s.adpcm[entry[4]].left) {
        const uint8_t c = entry[4];
        s.adpcm[c].priority = 0;
        s.adpcm[c].left = 0;
        SilenceAdpcm(c);
      }
      break;
    case 5:
      for (uint8_t c = 0; c < 16; ++c) {
        if (!s.music[c].state) continue;
        s.music[c].state = 0;
        // A voice held by an effect is left sounding.
        if (!s.effects[c].state) Silence(c);
      }
      break;
    case 6:
    case 7:
      StartFade(s.fadeBMode, s.fadeBLevel, s.fadeBStep, op == 7, entry);
      s.fadeBTarget = RomLe16(kLevels + (entry[2] & 0xFE));
      break;
    case 8: {
      Spend(17 * SetBits(entry[4]) + 660);
      // For example, 100 gives 100 * 873 / 256 = 341; 0xFF in byte 3 makes it negative.
      const int16_t offset = int16_t(entry[4] * 873 / 256);
      s.tempoOffset = entry[3] == 0xFF ? int16_t(-offset) : offset;
      break;
    }
    case 9: {
      const int16_t shift = int16_t(entry[4] * 16);
      s.pitchShift = entry[3] == 0xFF ? int16_t(-shift) : shift;
      break;
    }
    case 12:
    case 13: StartFade(s.fadeAMode, s.fadeALevel, s.fadeAStep, op == 13, entry); break;
    default: break;
  }
}

// A fade rising from silence or falling from full by the big-endian step in bytes 3-4; one
// already running goes on from its level.
void SoundDriver::StartFade(uint8_t& mode, uint16_t& level, uint16_t& step, bool falling,
                            const uint8_t* entry) {
  if (mode == 0) level = falling ? 0xFFFF : 0;
  mode = falling ? 0xFF : 1;
  const uint16_t by = uint16_t(entry[3] << 8 | entry[4]);
  // Falling adds the two's complement: a step of 0x0100 becomes 0xFF00, and a missing carry then
  // means the level went below zero.
  step = falling ? uint16_t(-by) : by;
}

// SequenceTick calls this once, after its channels. Fade A ends when it rises past full, but after
// a fall it stays on at level 0, which keeps everything it scales silent until a rising fade or
// special command 0.
void SoundDriver::Fades() {
  State& s = state;
  if (s.fadeAMode) {
    const uint32_t sum = uint32_t(s.fadeALevel) + s.fadeAStep;
    const bool carry = sum > 0xFFFF;
    s.fadeALevel = uint16_t(sum);
    if (s.fadeAMode == 1 && carry) {
      s.fadeAMode = 0;
      s.fadeALevel = 0;
    } else if (s.fadeAMode != 1 && !carry) {
      s.fadeALevel = 0;
    }
  }
  if (s.fadeBMode) {
    const uint32_t sum = uint32_t(s.fadeBLevel) + s.fadeBStep;
    const bool carry = sum > 0xFFFF;
    uint16_t next = uint16_t(sum);
    bool atTarget;
    if (s.fadeBMode == 1) atTarget = carry || next >= s.fadeBTarget;
    else atTarget = !carry || next < s.fadeBTarget;
    if (atTarget) next = s.fadeBTarget;
    // Target 0xFFFE switches fade B off, so music is no longer scaled. Any other target leaves the
    // mode on and is reached again each pass, which holds the level there.
    if (atTarget && s.fadeBTarget == 0xFFFE) {
      s.fadeBMode = 0;
      s.fadeBLevel = 0xFFFE;
    } else {
      s.fadeBLevel = next;
    }
  }
}

void SoundDriver::Silence(uint8_t v) {
  Emit(uint8_t(kEchoLevel + v), 0, 200);
  Emit(VoiceRegister(v, kVoiceVolume), 0, 100);
  Emit(VoiceRegister(v, kVoiceRate), 0, 100);
  Emit(VoiceRegister(v, kVoiceRate), 0x1000, 100);
}

void SoundDriver::SilenceAll() {
  for (uint8_t v = 0; v < 16; ++v) Silence(v);
  Emit(0xCD, 0, 100);
  Emit(0xD6, 1, 100);
  Emit(0xD1, 0, 100);
  Emit(0xD7, 1, 100);
  Emit(0xD5, 0, 100);
  Emit(0xD8, 1, 100);
  Emit(kEchoEnd, kEchoEndStart, 100);
}

}  // namespace velcor
