// The Z80's memory map: sound program and its bank window, shared RAM, the sound chip's ports
// and the Z80's own RAM, with the sound check's recording of chip writes and pacing.
#include <cstring>
#include <string>

#include "runtime/board/machine.h"
#include "runtime/board/sound_driver.h"
#include "runtime/diagnostics.h"

namespace velcor {

uint8_t Machine::Read(uint16_t address) {
  if (address < 0x8000) return address < soundProgramSize ? soundProgram[address] : 0xFF;
  if (address >= 0xF000) return z80Ram[address - 0xF000];
  if (address < 0xC000) {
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

void Machine::Write(uint16_t address, uint8_t value) {
  if (address >= 0xF000) {
    if (soundSide == SoundSide::Check && soundDriver) {
      uint8_t old = z80Ram[address - 0xF000];
      switch (address) {
        case 0xF002:
        case 0xF003:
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
        w.value = uint16_t(latchCopy[1] << 8 | latchCopy[0]);
        w.address = z80.PC;
        w.delay = uint32_t(z80.cycles - lastRecordedWrite);
        z80Record.push_back(w);
        lastRecordedWrite = z80.cycles;
      }
    }
    return;
  }
  if (address == 0xD003) {
    z80Bank = value & 0xF;
    if (z80PagesMapped) MapZ80Pages();
  }
}

// The 13-byte command slot the sound program is about to take, when VELCOR_SOUND_COMMANDS is set.
void Machine::LogSoundCommand() {
  if (!Debug().soundCommands) return;
  unsigned slot = 0x100u + z80Ram[0x016];
  std::string line = "z80   command";
  for (unsigned i = 0; i < 13; ++i) Append(line, " %02X", z80Ram[(slot + i) & 0xFFF]);
  Print("%s (frame %llu)", line.c_str(), static_cast<unsigned long long>(frameCounter));
}

// The pages whose reads are plain memory: the sound program below 0x8000 and in the bank window
// where the program covers the whole page, shared RAM while the sound test flag is clear (it
// changes what 0xCFFE reads) and the Z80's RAM. 0xD000-0xEFFF stays with the bus. The pages are
// worked out again only when the bank or the sound test flag has changed since the last time.
void Machine::MapZ80Pages() {
  const unsigned key = 0x100u | unsigned(soundTest) << 9 | z80Bank;
  if (key != z80PagesKey) {
    for (unsigned page = 0; page < 8; ++page) {
      const uint64_t at = uint64_t(page) << 12;
      z80Pages[page] = at + 0x1000 <= soundProgramSize ? soundProgram + at : nullptr;
    }
    for (unsigned page = 8; page < 12; ++page) {
      const uint64_t at = (uint64_t(page) << 12) + uint64_t(z80Bank) * 0x4000;
      z80Pages[page] = at + 0x1000 <= soundProgramSize ? soundProgram + at : nullptr;
    }
    z80Pages[12] = soundTest ? nullptr : sharedRam;
    z80Pages[13] = nullptr;
    z80Pages[14] = nullptr;
    z80Pages[15] = z80Ram;
    z80PagesKey = key;
  }
  std::memcpy(z80.readPages, z80Pages, sizeof z80Pages);
  // Writes: shared RAM and the Z80's RAM unless the sound check watches them, or the command
  // log the Z80's RAM.
  const bool checked = soundSide == SoundSide::Check && soundDriver;
  z80.writePages[12] = checked ? nullptr : sharedRam;
  z80.writePages[15] = checked || Debug().soundCommands ? nullptr : z80Ram;
  z80PagesMapped = true;
}

void Machine::UnmapZ80Pages() {
  std::memset(z80.readPages, 0, sizeof z80.readPages);
  std::memset(z80.writePages, 0, sizeof z80.writePages);
  z80PagesMapped = false;
}

}  // namespace velcor
