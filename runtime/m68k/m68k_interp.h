// Inside the 68000 interpreter: memory access, effective addresses resolved at compile time for
// each addressing mode, and the handler table's types. Only the interpreter's files include it.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

#include "runtime/always_inline.h"
#include "runtime/m68k/m68k.h"
#include "runtime/m68k/m68k_native.h"

namespace velcor::interp {

using native::kSizeBytes;
using native::kSizeMask;
using native::kSizeSign;

// A register with its low byte or word (mask 0xFF or 0xFFFF) replaced by value, which holds
// no bits outside the mask. The merge is
// hidden from the compiler so that it stays one 32-bit store: a byte or word store followed by
// the next instruction's 32-bit read of the register stalls that read.
VELCOR_ALWAYS_INLINE uint32_t WithLow(uint32_t reg, uint32_t value, uint32_t mask) {
  uint32_t merged = (reg & ~mask) | value;
#if defined(__GNUC__)
  asm("" : "+r"(merged));
#endif
  return merged;
}

// Bus calls, kept out of line so that the fast paths stay small.
[[gnu::cold, gnu::noinline]] uint8_t BusRead8(M68K& m, uint32_t a);
[[gnu::cold, gnu::noinline]] uint16_t BusRead16(M68K& m, uint32_t a);
[[gnu::cold, gnu::noinline]] void BusWrite8(M68K& m, uint32_t a, uint8_t value);
[[gnu::cold, gnu::noinline]] void BusWrite16(M68K& m, uint32_t a, uint16_t value);
[[gnu::cold, gnu::noinline]] uint16_t BusFetch16(M68K& m, uint32_t a);

// Work RAM and the program image are read directly, as the board maps them; everything else
// goes to the bus. Writes to work RAM are direct too, after the watch check.
VELCOR_ALWAYS_INLINE uint8_t ReadByte(M68K& m, uint32_t address) {
  uint32_t a = address & 0xFFFFFF;
  if (a >= 0xFF0000) [[likely]] return m.workRam[a & 0xFFFF];
  if (a < m.programSize) return m.program[a];
  return BusRead8(m, a);
}

VELCOR_ALWAYS_INLINE uint16_t ReadWord(M68K& m, uint32_t address) {
  uint32_t a = address & 0xFFFFFE;
  if (a >= 0xFF0000) [[likely]] return native::BigEndian16(m.workRam + (a & 0xFFFE));
  if (a < m.programSize) return native::BigEndian16(m.program + a);
  return BusRead16(m, a);
}

// Whether both words of a long at the (even, 24-bit) address a lie in work RAM, so that it is
// one 32-bit access there.
VELCOR_ALWAYS_INLINE bool LongInWorkRam(uint32_t a) { return a - 0xFF0000u <= 0xFFFCu; }

VELCOR_ALWAYS_INLINE uint32_t ReadLong(M68K& m, uint32_t address) {
  const uint32_t a = address & 0xFFFFFE;
  if (LongInWorkRam(a)) [[likely]] {
    uint32_t v;
    std::memcpy(&v, m.workRam + (a & 0xFFFF), 4);
    return __builtin_bswap32(v);
  }
  uint32_t high = ReadWord(m, address);
  return high << 16 | ReadWord(m, address + 2);
}

VELCOR_ALWAYS_INLINE void PutWord(M68K& m, uint32_t address, uint16_t value) {
  uint32_t a = address & 0xFFFFFE;
  if (a >= 0xFF0000) [[likely]] {
    const uint16_t v = __builtin_bswap16(value);
    std::memcpy(m.workRam + (a & 0xFFFE), &v, 2);
  } else {
    BusWrite16(m, a, value);
  }
}

VELCOR_ALWAYS_INLINE void PutByte(M68K& m, uint32_t address, uint8_t value) {
  uint32_t a = address & 0xFFFFFF;
  if (a >= 0xFF0000) [[likely]]
    m.workRam[a & 0xFFFF] = value;
  else
    BusWrite8(m, a, value);
}

template <int SZ>
VELCOR_ALWAYS_INLINE uint32_t ReadData(M68K& m, uint32_t address) {
  if constexpr (SZ == 0) return ReadByte(m, address);
  else if constexpr (SZ == 1) return ReadWord(m, address);
  else return ReadLong(m, address);
}

template <int SZ>
VELCOR_ALWAYS_INLINE void WriteData(M68K& m, uint32_t address, uint32_t value) {
  m.Watch(address & 0xFFFFFF, kSizeBytes[SZ], value & kSizeMask[SZ]);
  if constexpr (SZ == 0) {
    PutByte(m, address, uint8_t(value));
  } else if constexpr (SZ == 1) {
    PutWord(m, address, uint16_t(value));
  } else if (const uint32_t a = address & 0xFFFFFE; LongInWorkRam(a)) [[likely]] {
    const uint32_t v = __builtin_bswap32(value);
    std::memcpy(m.workRam + (a & 0xFFFF), &v, 4);
  } else {
    PutWord(m, address, uint16_t(value >> 16));
    PutWord(m, address + 2, uint16_t(value));
  }
}

// Extension words: pc is the handler's copy of the PC, kept in a register; m.pc follows it.
VELCOR_ALWAYS_INLINE uint16_t FetchWord(M68K& m, uint32_t& pc) {
  uint32_t a = pc & 0xFFFFFE;
  pc += 2;
  m.pc = pc;
  if (a < m.programSize) [[likely]] return native::BigEndian16(m.instructions + a);
  return BusFetch16(m, a);
}

VELCOR_ALWAYS_INLINE uint32_t FetchLong(M68K& m, uint32_t& pc) {
  uint32_t a = pc & 0xFFFFFE;
  if (a + 2 < m.programSize) [[likely]] {
    pc += 4;
    m.pc = pc;
    return uint32_t(native::BigEndian16(m.instructions + a)) << 16 | native::BigEndian16(m.instructions + a + 2);
  }
  uint32_t high = FetchWord(m, pc);
  return high << 16 | FetchWord(m, pc);
}

template <int SZ>
VELCOR_ALWAYS_INLINE uint32_t ReadProgramData(M68K& m, uint32_t address) {
  if constexpr (SZ == 0) return native::ReadProgram8(m, address);
  else if constexpr (SZ == 1) return native::ReadProgram16(m, address);
  else return uint32_t(native::ReadProgram16(m, address)) << 16 | native::ReadProgram16(m, address + 2);
}

VELCOR_ALWAYS_INLINE void PushLong(M68K& m, uint32_t value) {
  m.a[7] -= 4;
  WriteData<2>(m, m.a[7], value);
}

VELCOR_ALWAYS_INLINE uint32_t PopLong(M68K& m) {
  uint32_t v = ReadLong(m, m.a[7]);
  m.a[7] += 4;
  return v;
}

// Mode index: modes 0-6, then 7 + register for mode 7 (7 abs.W ... 11 #imm). The decoder
// treats 12-14 (no such mode) as #imm, with its time.
inline constexpr unsigned ModeIndex(unsigned mode, unsigned reg) { return mode < 7 ? mode : 7 + reg; }

// Effective-address time by mode index, byte/word and long.
inline constexpr uint8_t kEaTime[2][12] = {
    {0, 0, 4, 4, 6, 8, 10, 8, 12, 8, 10, 4},
    {0, 0, 8, 8, 10, 12, 14, 12, 16, 12, 14, 8}};

template <int MI, int SZ>
inline constexpr unsigned EaTime() { return kEaTime[SZ == 2][MI]; }

VELCOR_ALWAYS_INLINE uint32_t Index(M68K& m, uint32_t& pc, uint32_t base) {
  uint16_t e = FetchWord(m, pc);
  unsigned r = (e >> 12) & 7;
  uint32_t reg = (e & 0x8000) ? m.a[r] : m.d[r];
  uint32_t index = (e & 0x800) ? reg : uint32_t(int32_t(int16_t(reg)));
  return base + uint32_t(int32_t(int8_t(e & 0xFF))) + index;
}

using Operand = M68K::Operand;

// Locate with the mode fixed at compile time; the register comes from the opcode.
template <int MI, int SZ>
VELCOR_ALWAYS_INLINE Operand LocateT(M68K& m, uint32_t& pc, unsigned reg) {
  constexpr uint32_t step = kSizeBytes[SZ];
  if constexpr (MI == 0) return {Operand::kData, reg};
  else if constexpr (MI == 1) return {Operand::kAddress, reg};
  else if constexpr (MI == 2) return {Operand::kMemory, m.a[reg]};
  else if constexpr (MI == 3) {
    uint32_t address = m.a[reg];
    m.a[reg] += (SZ == 0 && reg == 7) ? 2 : step;
    return {Operand::kMemory, address};
  } else if constexpr (MI == 4) {
    m.a[reg] -= (SZ == 0 && reg == 7) ? 2 : step;
    return {Operand::kMemory, m.a[reg]};
  } else if constexpr (MI == 5) {
    uint32_t base = m.a[reg];
    return {Operand::kMemory, base + uint32_t(int32_t(int16_t(FetchWord(m, pc))))};
  } else if constexpr (MI == 6) {
    return {Operand::kMemory, Index(m, pc, m.a[reg])};
  } else if constexpr (MI == 7) {
    return {Operand::kMemory, uint32_t(int32_t(int16_t(FetchWord(m, pc))))};
  } else if constexpr (MI == 8) {
    return {Operand::kMemory, FetchLong(m, pc)};
  } else if constexpr (MI == 9) {
    uint32_t base = pc;
    return {Operand::kProgram, base + uint32_t(int32_t(int16_t(FetchWord(m, pc))))};
  } else if constexpr (MI == 10) {
    uint32_t base = pc;
    return {Operand::kProgram, Index(m, pc, base)};
  } else {
    if constexpr (SZ == 2) return {Operand::kImmediate, FetchLong(m, pc)};
    else return {Operand::kImmediate, FetchWord(m, pc) & kSizeMask[SZ]};
  }
}

template <int SZ>
VELCOR_ALWAYS_INLINE uint32_t LoadT(M68K& m, const Operand& o) {
  switch (o.kind) {
    case Operand::kData: return m.d[o.value] & kSizeMask[SZ];
    case Operand::kAddress: return m.a[o.value] & kSizeMask[SZ];
    case Operand::kMemory: return ReadData<SZ>(m, o.value);
    case Operand::kProgram: return ReadProgramData<SZ>(m, o.value);
    default: return o.value;
  }
}

template <int SZ>
VELCOR_ALWAYS_INLINE void StoreT(M68K& m, const Operand& o, uint32_t value) {
  switch (o.kind) {
    case Operand::kData:
      if constexpr (SZ == 2) m.d[o.value] = value;
      else m.d[o.value] = WithLow(m.d[o.value], value & kSizeMask[SZ], kSizeMask[SZ]);
      break;
    case Operand::kAddress: m.a[o.value] = value; break;
    case Operand::kMemory: WriteData<SZ>(m, o.value, value); break;
    default: break;
  }
}

// Locate and read in one step.
template <int MI, int SZ>
VELCOR_ALWAYS_INLINE uint32_t ReadEa(M68K& m, uint32_t& pc, unsigned reg) {
  Operand o = LocateT<MI, SZ>(m, pc, reg);
  return LoadT<SZ>(m, o);
}

VELCOR_ALWAYS_INLINE void LogicalFlags(M68K& m, uint32_t result, unsigned sz) {
  m.n = (result & kSizeSign[sz]) != 0;
  m.z = (result & kSizeMask[sz]) == 0;
  m.v = 0;
  m.c = 0;
}

// Handlers indexed by mode index (0-11) and size (0-2).
template <template <int, int> class Op, int... I>
constexpr std::array<Handler, sizeof...(I)> MakeModeSizeTable(std::integer_sequence<int, I...>) {
  return {&Op<I / 3, I % 3>::Run...};
}

template <template <int, int> class Op>
Handler PickModeSize(unsigned mi, unsigned size) {
  static constexpr auto table = MakeModeSizeTable<Op>(std::make_integer_sequence<int, 36>{});
  if (mi > 11) mi = 11;
  return table[mi * 3 + (size > 2 ? 2 : size)];
}

// Handlers indexed by mode index alone (0-11).
template <template <int> class Op, int... I>
constexpr std::array<Handler, sizeof...(I)> MakeModeTable(std::integer_sequence<int, I...>) {
  return {&Op<I>::Run...};
}

template <template <int> class Op>
Handler PickMode(unsigned mi) {
  static constexpr auto table = MakeModeTable<Op>(std::make_integer_sequence<int, 12>{});
  return table[mi > 11 ? 11 : mi];
}

Next IllegalOp(M68K& m, uint16_t op, uint32_t pc);

// Decoders for the opcode groups, run once per opcode when the table is built.
Handler DecodeGroup0(uint16_t op);
Handler DecodeMove(uint16_t op);
Handler DecodeMoveQuick(uint16_t op);
Handler DecodeLea(uint16_t op);
Handler DecodePea(uint16_t op);
Handler DecodeMovem(uint16_t op);
Handler DecodeJump(uint16_t op);
Handler DecodeGroup4(uint16_t op);
Handler DecodeGroup5(uint16_t op);
Handler DecodeBranch(uint16_t op);
Handler DecodeLogicMulDiv(uint16_t op);
Handler DecodeAddSub(uint16_t op);
Handler DecodeCompare(uint16_t op);
Handler DecodeShift(uint16_t op);

void BuildTable();

}  // namespace velcor::interp
