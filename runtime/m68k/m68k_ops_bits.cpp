// 68000 group 0: bit instructions, immediate arithmetic and logic, status register logic, MOVEP.
#include "runtime/m68k/m68k_interp.h"

namespace velcor::interp {
namespace {

// Carries out bit tests and changes, operations with an immediate operand, and byte transfers to
// alternate addresses. DecodeGroup0 splits first on bit 8, then picks a handler whose addressing
// mode, and where needed size, is a template argument. Both bit handlers obtain a bit number in
// their own way and share this function for the work. Immediate words are fetched before the
// operand is located, because they precede its extension words in the instruction stream.
template <int MI>
Next BitOperation(M68K& m, uint16_t op, uint32_t pc, uint32_t number, unsigned extra) {
  unsigned kind = (op >> 6) & 3;
  unsigned reg = op & 7;
  if constexpr (MI == 0) {
    // A data register offers 32 bits and a memory operand 8, so number 35 means bit 3 in both
    // cases, while 12 means bit 12 here and bit 4 in memory.
    uint32_t bit = 1u << (number & 31);
    // Z describes the bit before it is changed, so it must be taken first.
    m.z = (m.d[reg] & bit) == 0;
    if (kind == 1) m.d[reg] ^= bit;
    else if (kind == 2) m.d[reg] &= ~bit;
    else if (kind == 3) m.d[reg] |= bit;
    return {pc, (kind == 0 ? 6 : kind == 2 ? 10 : 8) + extra};
  } else {
    Operand o = LocateT<MI, 0>(m, pc, reg);
    uint32_t value = LoadT<0>(m, o);
    uint32_t bit = 1u << (number & 7);
    m.z = (value & bit) == 0;
    // A plain test does not write memory back.
    if (kind != 0) {
      value = kind == 1 ? value ^ bit : kind == 2 ? value & ~bit : value | bit;
      StoreT<0>(m, o, value);
    }
    return {pc, (kind == 0 ? 4 : 8) + EaTime<MI, 0>() + extra};
  }
}

template <int MI>
struct BitStatic {
  static Next Run(M68K& m, uint16_t op, uint32_t pc) {
    uint32_t number = FetchWord(m, pc) & 0xFF;
    return BitOperation<MI>(m, op, pc, number, 4);
  }
};

template <int MI>
struct BitDynamic {
  static Next Run(M68K& m, uint16_t op, uint32_t pc) {
    return BitOperation<MI>(m, op, pc, m.d[(op >> 9) & 7], 0);
  }
};

// ORI, ANDI, EORI to CCR (byte form) or SR (word form).
Next LogicToStatus(M68K& m, uint16_t op, uint32_t pc) {
  unsigned rx = (op >> 9) & 7;
  bool whole = op & 0x40;
  uint16_t value = FetchWord(m, pc);
  uint16_t current = native::Sr(m);
  // For AND the upper byte is filled with ones, so the system byte passes through; for OR and EOR
  // zeros do the same.
  if (!whole) value = (value & 0xFF) | (rx == 1 ? 0xFF00 : 0);
  uint16_t result = rx == 0 ? current | value : rx == 1 ? current & value : current ^ value;
  // The mask keeps T, S, the interrupt mask and the five flags. SetSr also exchanges the stack
  // pointers if S changes, so the fields must not be assigned directly.
  native::SetSr(m, whole ? result & 0xA71F : (result & 0x1F) | (current & 0xFF00));
  return {pc, 20};
}

Next IllegalAfterWord(M68K& m, uint16_t op, uint32_t pc) {
  FetchWord(m, pc);
  const uint32_t cycles = m.Illegal(op, m.instructionAddress);  // moves the PC
  // Reading m.pc in a separate statement matters: inside one braced list it would be evaluated
  // before the call that changes it.
  return {m.pc, cycles};
}

// ORI, ANDI, SUBI, ADDI, EORI, CMPI by the register field (Kind); 7 is not an instruction.
template <int Kind>
struct Immediate {
  template <int MI, int SZ>
  struct Op {
    static Next Run(M68K& m, uint16_t op, uint32_t pc) {
      // A byte immediate still occupies a whole word, of which the low byte counts.
      uint32_t imm = SZ == 2 ? FetchLong(m, pc) : FetchWord(m, pc) & kSizeMask[SZ];
      Operand o = LocateT<MI, SZ>(m, pc, op & 7);
      uint32_t value = LoadT<SZ>(m, o);
      uint32_t result;
      switch (Kind) {
        case 0: result = value | imm; LogicalFlags(m, result, SZ); break;
        case 1: result = value & imm; LogicalFlags(m, result, SZ); break;
        case 2: result = native::Subtract(m, value, imm, SZ, false, false, true); break;
        case 3: result = native::Add(m, value, imm, SZ, false, false); break;
        case 5: result = value ^ imm; LogicalFlags(m, result, SZ); break;
        case 6:
          // CMPI returns here, before the store, and keeps X.
          native::Subtract(m, value, imm, SZ, false, false, false);
          return {pc, MI == 0 ? (SZ == 2 ? 14 : 8) : (SZ == 2 ? 12 : 8) + EaTime<MI, SZ>()};
        default: {
          const uint32_t cycles = m.Illegal(op, m.instructionAddress);  // moves the PC
          return {m.pc, cycles};
        }
      }
      // The operand time belongs to the memory branch of the conditional alone; a data register
      // costs 8 or 16.
      const uint32_t cycles = MI == 0 ? (SZ == 2 ? 16 : 8) : (SZ == 2 ? 20 : 12) + EaTime<MI, SZ>();
      StoreT<SZ>(m, o, result);
      return {pc, cycles};
    }
  };
};

Handler PickImmediate(unsigned kind, unsigned mi, unsigned size) {
  switch (kind) {
    case 0: return PickModeSize<Immediate<0>::Op>(mi, size);
    case 1: return PickModeSize<Immediate<1>::Op>(mi, size);
    case 2: return PickModeSize<Immediate<2>::Op>(mi, size);
    case 3: return PickModeSize<Immediate<3>::Op>(mi, size);
    case 5: return PickModeSize<Immediate<5>::Op>(mi, size);
    case 6: return PickModeSize<Immediate<6>::Op>(mi, size);
    // Field 7 reaches the illegal instruction path in the handler; field 4 is the static bit
    // group, which the decoder takes out earlier.
    default: return PickModeSize<Immediate<7>::Op>(mi, size);
  }
}

Next Movep(M68K& m, uint16_t op, uint32_t pc) {
  unsigned rx = (op >> 9) & 7, ry = op & 7;
  uint32_t address = m.a[ry] + uint32_t(int32_t(int16_t(FetchWord(m, pc))));
  bool isLong = op & 0x40;
  unsigned count = isLong ? 4 : 2;
  if (!(op & 0x80)) {
    uint32_t value = 0;
    // The bytes lie two addresses apart, highest first: reading 0x11, 0x22, 0x33 and 0x44 from
    // 0x1000, 0x1002, 0x1004 and 0x1006 gives 0x11223344.
    for (unsigned i = 0; i < count; ++i) value = value << 8 | ReadByte(m, address + 2 * i);
    m.d[rx] = isLong ? value : WithLow(m.d[rx], value, 0xFFFF);
  } else {
    uint32_t value = m.d[rx];
    for (unsigned i = 0; i < count; ++i) {
      uint32_t at = (address + 2 * i) & 0xFFFFFF;
      // For a long the shifts run 24, 16, 8, 0, so the first address receives the top byte.
      uint8_t byte = uint8_t(value >> (8 * (count - 1 - i)));
      m.Watch(at, 1, byte);
      PutByte(m, at, byte);
    }
  }
  return {pc, isLong ? 24u : 16u};
}

}  // namespace

Handler DecodeGroup0(uint16_t op) {
  unsigned rx = (op >> 9) & 7, s = (op >> 6) & 3, mode = (op >> 3) & 7, ry = op & 7;
  unsigned mi = ModeIndex(mode, ry);
  if (!(op & 0x100)) {
    // In this group the size field holds the bit operation, so it must be recognised before size 3
    // is rejected below.
    if (rx == 4) return PickMode<BitStatic>(mi);
    // The immediate addressing mode cannot be a destination; at byte and word size its encoding
    // stands for CCR and SR.
    if ((op & 0x3F) == 0x3C && s < 2) {
      if (rx == 0 || rx == 1 || rx == 5) return LogicToStatus;
      if (rx == 2 || rx == 3 || rx == 6) return IllegalAfterWord;
    }
    if (s == 3) return IllegalOp;
    return PickImmediate(rx, mi, s);
  }
  // An address register is no operand for bit instructions, and with bit 8 set that mode encodes
  // MOVEP.
  if (mode == 1) return Movep;
  return PickMode<BitDynamic>(mi);
}

}  // namespace velcor::interp
