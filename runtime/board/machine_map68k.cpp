// The 68000's memory map: RAM, program image and graphics RAM directly, everything else through
// the register space with its byte lanes.
#include "runtime/board/machine.h"
#include "runtime/board/sound_driver.h"
#include "runtime/diagnostics.h"

namespace velcor {

namespace {

// Sorts 68000 addresses by range: work RAM from 0xFF0000 up, the program below 0x400000, graphics
// RAM at 0x900000, and the rest through ReadRegister and WriteRegister. Those two work in words,
// so a byte read picks half of the result and a byte write passes a mask that protects the other
// lane. Range tests subtract the base first, so an address below it wraps to a large unsigned
// number and fails the single comparison. Fetch16 tries the instruction image before the ordinary
// read path.
inline uint16_t Word(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }

// Stores the lanes of a word the mask selects, high byte first.
inline void PutLanes(uint8_t* p, uint16_t value, uint16_t mask) {
  if (mask & 0xFF00) p[0] = uint8_t(value >> 8);
  if (mask & 0x00FF) p[1] = uint8_t(value);
}

// Register 0x1234 with value 0x0056 and mask 0x00FF becomes 0x1256.
inline void Merge(uint16_t& reg, uint16_t value, uint16_t mask) {
  reg = uint16_t((reg & ~mask) | (value & mask));
}

}  // namespace

int gUnmappedReportsLeft = 200;

void ReportUnmapped(const char* kind, uint32_t address, uint32_t pc) {
  if (!Debug().unmapped) return;
  Report(gUnmappedReportsLeft, "%s of %06X (pc %06X): nothing there", kind, address, pc);
}

uint8_t Machine::Read8(uint32_t address) {
  if (address >= 0xFF0000) return workRam[address & 0xFFFF];
  if (address < 0x400000) {
    return address < programSize ? program[address] : 0xFF;
  }
  if (address - 0x900000 < kGraphicsRamSize) return graphicsRam[address - 0x900000];
  // A byte read performs the whole word read: 0x804001 calls Input(0) and keeps its low half.
  uint16_t w = ReadRegister(address & 0xFFFFFE);
  return uint8_t(address & 1 ? w : w >> 8);
}

uint16_t Machine::Read16(uint32_t address) {
  // Clearing bit 0 keeps the second byte inside work RAM even for 0xFFFFFF.
  if (address >= 0xFF0000) return Word(&workRam[address & 0xFFFE]);
  if (address < 0x400000) {
    // Both bytes must lie in the image; a word straddling its end reads as 0xFFFF.
    return address + 1 < programSize ? Word(program + address) : 0xFFFF;
  }
  if (address - 0x900000 < kGraphicsRamSize) return Word(&graphicsRam[address - 0x900000]);
  return ReadRegister(address);
}

// Program addresses are not written: they fall through to WriteRegister, match nothing there and
// go to ReportUnmapped.
void Machine::Write8(uint32_t address, uint8_t value) {
  if (address >= 0xFF0000) {
    workRam[address & 0xFFFF] = value;
  } else if (address >= 0x400000 && address - 0x900000 < kGraphicsRamSize) {
    graphicsRam[address - 0x900000] = value;
  } else if (address & 1) {
    WriteRegister(address & 0xFFFFFE, value, 0x00FF);
  } else {
    WriteRegister(address, uint16_t(value << 8), 0xFF00);
  }
}

void Machine::Write16(uint32_t address, uint16_t value) {
  if (address >= 0xFF0000) {
    uint8_t* p = &workRam[address & 0xFFFE];
    p[0] = uint8_t(value >> 8);
    p[1] = uint8_t(value);
  } else if (address >= 0x400000 && address - 0x900000 < kGraphicsRamSize) {
    uint8_t* p = &graphicsRam[address - 0x900000];
    p[0] = uint8_t(value >> 8);
    p[1] = uint8_t(value);
  } else {
    WriteRegister(address, value, 0xFFFF);
  }
}

uint16_t Machine::Fetch16(uint32_t address) {
  // Opcodes have their own image, so they may differ from the data read at the same address.
  // Beyond its end the fetch uses Read16, which also covers code in RAM.
  if (address + 1 < instructionsSize) return Word(instructions + address);
  return Read16(address);
}

uint16_t Machine::ReadRegister(uint32_t address) {
  if (address - 0x400000 < 12) return outputs[(address - 0x400000) / 2];
  // Each word carries one shared byte in its low lane: 0x618002 reads sharedRam[1], which the Z80
  // sees at 0xC001.
  if (address - 0x618000 < 0x2000) return uint16_t(0xFF00 | sharedRam[(address - 0x618000) / 2]);
  if (address - 0x660000 < kRam660000Size) return Word(&ram660000[address - 0x660000]);
  if (address - 0x708000 < 0x8000) {
    // This window shows the bank that objectBank does not select, and the address mask repeats its
    // 0x2000 bytes four times. With objectBank 0 the bytes come from offset 0x2000 up.
    return Word(&objectRam[(address & 0x1FFE) | uint32_t(objectBank ^ 1) << 13]);
  }
  // Bit 14 and the low six bits are ignored, so 0x800140-0x80017F and 0x804140-0x80417F reach the
  // same 32 registers.
  if ((address & ~0x403Fu) == 0x800140) {
    unsigned n = (address >> 1) & 0x1F;
    const uint32_t product = uint32_t(cpsB[CpsB::kFactor1]) * cpsB[CpsB::kFactor2];
    switch (n) {
      case CpsB::kProductLow: return uint16_t(product);
      case CpsB::kProductHigh: return uint16_t(product >> 16);
      case CpsB::kHorizontalPosition: {
        // Four cycles make one position, the scale RunLine uses to place the raster interrupt.
        // With rasterPosition 100 and LineCycles() 40 the position is 90, returned as 180 plus the
        // stored bit 0.
        int shift = LineCycles() / 4;
        return uint16_t(((uint32_t(rasterPosition - shift) & 0xFF) << 1) |
                        (cpsB[CpsB::kHorizontalPosition] & 1));
      }
      // The running counters are read here, not the values last written to cpsB.
      case CpsB::kRasterCounter1: return rasterCounter[0] & 0x1FF;
      case CpsB::kRasterCounter2: return rasterCounter[1] & 0x1FF;
      default: return 0xFFFF;
    }
  }
  switch (address) {
    case 0x804000: return Input(0);
    case 0x804010: return Input(1);
    case 0x804020: return Input(2);
    case 0x804030: return 0xE021;
    case 0x8040B0:
    case 0x8040B2: return 0xFFFF;
    default: break;
  }
  ReportUnmapped("read", address, m68k.pc);
  return 0xFFFF;
}

void Machine::WriteRegister(uint32_t address, uint16_t value, uint16_t mask) {
  if (address - 0x400000 < 12) {
    Merge(outputs[(address - 0x400000) / 2], value, mask);
    return;
  }
  if (address - 0x618000 < 0x2000) {
    if (mask & 0x00FF) sharedRam[(address - 0x618000) / 2] = uint8_t(value);
    return;
  }
  if (address - 0x660000 < kRam660000Size) {
    PutLanes(&ram660000[address - 0x660000], value, mask);
    return;
  }
  if (address - 0x700000 < 0x2000) {
    PutLanes(&objectRam[(address & 0x1FFE) | uint32_t(objectBank) << 13], value, mask);
    return;
  }
  if (address - 0x708000 < 0x8000) {
    PutLanes(&objectRam[(address & 0x1FFE) | uint32_t(objectBank ^ 1) << 13], value, mask);
    return;
  }
  if ((address & ~0x403Fu) == 0x800140) {
    unsigned n = (address >> 1) & 0x1F;
    Merge(cpsB[n], value, mask);
    uint16_t merged = cpsB[n];
    if (n == CpsB::kHorizontalPosition) {
      // RunLine copies this to rasterPosition as a line starts, so a write during a line counts
      // from the next one.
      horizontalPosition = (merged >> 1) & 0xFF;
    } else if (n == CpsB::kRasterCounter1 || n == CpsB::kRasterCounter2) {
      const unsigned counter = n - CpsB::kRasterCounter1;
      rasterReload[counter] = merged & 0x1FF;
      if (merged & 0x8000) rasterCounter[counter] = merged & 0x1FF;
    }
    return;
  }
  if ((address & ~0x403Fu) == 0x800100) {
    unsigned n = (address >> 1) & 0x1F;
    Merge(cpsA[n], value, mask);
    if (n == CpsA::kPaletteBase) video.CopyPalette();
    return;
  }
  switch (address) {
    case 0x664000:
    case 0x8040A0: return;
    case 0x804040: WriteControl(value, mask); return;
    case 0x8040E0:
      if (mask & 0x00FF) objectBank = value & 1;
      return;
    default: break;
  }
  ReportUnmapped("write", address, m68k.pc);
}

// 0x804040: the EEPROM's lines in the high lane, the sound processor's reset line in the low.
void Machine::WriteControl(uint16_t value, uint16_t mask) {
  if (mask & 0xFF00) eeprom.SetLines(value >> 14 & 1, value >> 13 & 1, value >> 12 & 1);
  if (mask & 0x00FF) {
    uint8_t run = (value >> 3) & 1;
    // Just the change from 0 to 1 resets; writing 1 again leaves the running sound program alone.
    // In the check both sides reset on this same edge, which keeps their records in step.
    if (run && !soundCpuRunning) {
      z80.Reset();
      if (soundDriver && soundSide != SoundSide::Z80) {
        soundDriver->paced = soundSide == SoundSide::Check;
        soundDriver->Reset();
      }
    }
    soundCpuRunning = run;
  }
}

uint16_t Machine::Input(int port) const {
  const uint16_t p1 = input1, p2 = input2;
  switch (port) {
    case 0: return uint16_t(~((p1 & 0x7F) | (p2 & 0x7F) << 8));
    case 1: return uint16_t(~((p1 >> 7 & 7) | (p2 >> 7 & 3) << 4));
    default: {
      uint16_t w = uint16_t(eeprom.data_out & 1);
      w |= uint16_t((test != 0) << 1 | (service != 0) << 2);
      w |= uint16_t((p1 >> 10 & 1) << 8 | (p2 >> 10 & 1) << 9);
      w |= uint16_t((p1 >> 11 & 1) << 12 | (p2 >> 11 & 1) << 13);
      w |= uint16_t((p2 >> 9 & 1) << 14);
      // Bits 1 to 15 are inverted, so a set input reads as 0, but bit 0 passes the EEPROM's data
      // unchanged.
      return uint16_t(w ^ 0xFFFE);
    }
  }
}

}  // namespace velcor
