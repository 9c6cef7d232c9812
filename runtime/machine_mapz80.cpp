// The Z80's memory map: sound program and its bank window, shared RAM, the sound chip's ports
// and the Z80's own RAM, with the sound check's recording of chip writes and pacing.
#include <cstdio>
#include <cstdlib>

#include "runtime/machine.h"
#include "runtime/sound_driver.h"

namespace velcor {

// Tests the Z80's own RAM early, so each later test needs only an upper bound. Unmapped addresses
// and program offsets past the image read 0xFF.
uint8_t Machine::Read(uint16_t address) {
  if (address < 0x8000) return address < soundProgramSize ? soundProgram[address] : 0xFF;
  if (address >= 0xF000) return z80Ram[address - 0xF000];
  if (address < 0xC000) {
    // Bank 0 carries straight on from the fixed 32 KiB; bank 2 at 0x8000 reads program offset
    // 0x10000.
    uint64_t at = address + uint64_t(z80Bank) * 0x4000;
    return at < soundProgramSize ? soundProgram[at] : 0xFF;
  }
  if (address < 0xD000) {
    if (address == 0xCFFE && soundTest) return 0;
    return sharedRam[address - 0xC000];
  }
  if (address == 0xD007) return qsound.ready;
  return 0xFF;
}

// Driver calls and logging come before the store, so RAM still holds the old byte while they run.
// Writes that match no range are dropped.
void Machine::Write(uint16_t address, uint8_t value) {
  if (address >= 0xF000) {
    if (soundSide == SoundSide::Check && soundDriver) {
      uint8_t old = z80Ram[address - 0xF000];
      switch (address) {
        case 0xF002:
        case 0xF003:
          // Only a step down by one runs the driver; storing any other value, such as a reload,
          // does not. The cast lets 0 to 0xFF count as a step.
          if (value == uint8_t(old - 1)) {
            lastRecordedWrite = z80.cycles;
            soundDriver->Do(address == 0xF002 ? SoundDriver::kSequenceTick
                                              : SoundDriver::kAdpcmPass);
          }
          break;
        case 0xF008: soundDriver->stereo = value; break;
        case 0xF016:
          lastRecordedWrite = z80.cycles;
          soundDriver->Do(SoundDriver::kCommand);
          LogSoundCommand();
          break;
        default: break;
      }
    } else if (address == 0xF016) {
      LogSoundCommand();
    }
    z80Ram[address - 0xF000] = value;
    return;
  }
  if (address >= 0xC000 && address < 0xD000) {
    if (address == 0xC00F && value == 0xFF && soundSide == SoundSide::Check && soundDriver)
      soundDriver->TakeCommand();
    sharedRam[address - 0xC000] = value;
    return;
  }
  if (address >= 0xD000 && address <= 0xD002) {
    qsound.Write(address - 0xD000u, value);
    if (soundSide == SoundSide::Check && soundDriver) {
      if (address == 0xD001) {
        latchCopy[0] = value;
      } else if (address == 0xD000) {
        latchCopy[1] = value;
      } else {
        ChipWrite w;
        w.reg = value;
        // The register write at 0xD002 completes a record: 0x12 at 0xD000 and 0x34 at 0xD001 give
        // 0x1234. The latches keep their bytes for later records.
        w.value = uint16_t(latchCopy[1] << 8 | latchCopy[0]);
        w.address = z80.PC;
        // Cycles since the last record, counter step or command, whichever came latest.
        w.delay = uint32_t(z80.cycles - lastRecordedWrite);
        z80Record.push_back(w);
        lastRecordedWrite = z80.cycles;
      }
    }
    return;
  }
  if (address == 0xD003) z80Bank = value & 0xF;
}

// The 13-byte command slot the sound program is about to take, when VELCOR_SOUND_COMMANDS is set.
void Machine::LogSoundCommand() {
  if (!std::getenv("VELCOR_SOUND_COMMANDS")) return;
  // Index 0x10 selects bytes 0x110 to 0x11C of the Z80's RAM.
  unsigned slot = 0x100u + z80Ram[0x016];
  std::fprintf(stderr, "z80   command");
  for (unsigned i = 0; i < 13; ++i) std::fprintf(stderr, " %02X", z80Ram[(slot + i) & 0xFFF]);
  std::fprintf(stderr, " (frame %llu)\n", static_cast<unsigned long long>(frameCounter));
}

}  // namespace velcor
