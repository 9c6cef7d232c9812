// 68000 exception processing, interrupts and the single-instruction entry points.
#include "runtime/diagnostics.h"
#include "runtime/m68k/m68k_interp.h"

namespace velcor {

// SR is read before anything changes, so the stacked copy holds the old mode and mask. The switch
// to the supervisor stack must precede the pushes. The frame takes 6 bytes: from a[7] = 0xFF8000,
// the PC goes to 0xFF7FFC and SR to 0xFF7FFA.
void M68K::Exception(unsigned vector, uint32_t returnPc, int level) {
  uint16_t sr = native::Sr(*this);
  if (!s) {
    uint32_t sp = a[7];
    a[7] = otherSp;
    otherSp = sp;
    s = 1;
  }
  t = 0;
  if (level >= 0) mask = uint8_t(level & 7);
  a[7] -= 4;
  Watch(a[7] & 0xFFFFFF, 4, returnPc);
  bus->Write16(a[7] & 0xFFFFFE, uint16_t(returnPc >> 16));
  bus->Write16((a[7] + 2) & 0xFFFFFE, uint16_t(returnPc));
  a[7] -= 2;
  Watch(a[7] & 0xFFFFFF, 2, sr);
  bus->Write16(a[7] & 0xFFFFFE, sr);
  // A level 6 interrupt is vector 30, so its handler's address is read from 0x78 and 0x7A.
  uint32_t where = (vector * 4) & 0xFFFFFC;
  pc = uint32_t(bus->Read16(where)) << 16 | bus->Read16(where | 2);
  computedFlow = true;
}

bool M68K::TakeInterrupt() {
  unsigned level = interruptLevel;
  // Level 7 passes any mask; level 0 passes none.
  if (level != 7 && level <= mask) return false;
  stopped = false;
  Exception(24 + level, pc, int(level));
  bus->InterruptAck(level);
  return true;
}

// Returns the cycles for the caller to count, whereas Interpret adds them to the counter itself.
unsigned M68K::Step() {
  if (TakeInterrupt()) return 44;
  if (stopped) return 4;
  instructionCycles = 0;
  ExecuteAt(pc);
  return instructionCycles;
}

unsigned M68K::Interpret(uint32_t address) {
  instructionCycles = 0;
  ExecuteAt(address);
  cycles += instructionCycles;
  return instructionCycles;
}

// Stacks the address of the opcode itself, not the one after it, and leaves the interrupt mask
// alone.
unsigned M68K::Illegal(uint16_t opcode, uint32_t address) {
  Report(gIllegalReportsLeft, "68000: instruction %04X at %06X is not one this interpreter runs",
         opcode, address & 0xFFFFFF);
  unsigned group = opcode >> 12;
  Exception(group == 0xA ? 10 : group == 0xF ? 11 : 4, address, -1);
  return 34;
}

// Fetches extension words and steps registers, so call it once per operand; a read-modify-write
// passes the same Operand to Load and then Store.
M68K::Operand M68K::Locate(unsigned mode, unsigned reg, unsigned size) {
  using namespace interp;
  reg &= 7;
  unsigned sz = native::SizeIndex(size);
  // Byte steps on a7 are 2, which keeps the stack pointer even.
  uint32_t step = (sz == 0 && reg == 7) ? 2 : kSizeBytes[sz];
  switch (mode & 7) {
    case 0: return {Operand::kData, reg};
    case 1: return {Operand::kAddress, reg};
    case 2: return {Operand::kMemory, a[reg]};
    case 3: {
      uint32_t address = a[reg];
      a[reg] += step;
      return {Operand::kMemory, address};
    }
    case 4: a[reg] -= step; return {Operand::kMemory, a[reg]};
    case 5: {
      uint32_t base = a[reg];
      return {Operand::kMemory, base + uint32_t(int32_t(int16_t(FetchWord(*this, pc))))};
    }
    case 6: return {Operand::kMemory, Index(*this, pc, a[reg])};
    default: break;
  }
  switch (reg) {
    case 0: return {Operand::kMemory, uint32_t(int32_t(int16_t(FetchWord(*this, pc))))};
    case 1: return {Operand::kMemory, FetchLong(*this, pc)};
    case 2: {
      // The base is the extension word's own address, so it is taken before the fetch moves the
      // PC: a word 0x0010 at 0x1002 gives 0x1012.
      uint32_t base = pc;
      return {Operand::kProgram, base + uint32_t(int32_t(int16_t(FetchWord(*this, pc))))};
    }
    case 3: {
      uint32_t base = pc;
      return {Operand::kProgram, Index(*this, pc, base)};
    }
    default:
      if (sz == 2) return {Operand::kImmediate, FetchLong(*this, pc)};
      return {Operand::kImmediate, FetchWord(*this, pc) & kSizeMask[sz]};
  }
}

uint32_t M68K::Load(const Operand& o, unsigned size) {
  switch (native::SizeIndex(size)) {
    case 0: return interp::LoadT<0>(*this, o);
    case 1: return interp::LoadT<1>(*this, o);
    default: return interp::LoadT<2>(*this, o);
  }
}

// Bytes and words leave a data register's upper bits alone: byte 0x12 into 0xAABBCCDD gives
// 0xAABBCC12. An address register is replaced whole; program and immediate operands ignore the
// store.
void M68K::Store(const Operand& o, unsigned size, uint32_t value) {
  switch (native::SizeIndex(size)) {
    case 0: interp::StoreT<0>(*this, o, value); break;
    case 1: interp::StoreT<1>(*this, o, value); break;
    default: interp::StoreT<2>(*this, o, value); break;
  }
}

}  // namespace velcor
