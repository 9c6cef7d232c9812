// 68000 groups 8, 9, 11, 12 and 13: OR, AND, EOR, ADD, SUB, CMP and their address, extended and
// decimal forms, multiplication, division and EXG.
#include <bit>

#include "runtime/always_inline.h"
#include "runtime/m68k/m68k_interp.h"

namespace velcor::interp {
namespace {

// Maps opcodes of five instruction groups to handlers specialised by addressing mode and size, and
// runs them. The Decode functions at the end test bit fields in a fixed order, since special forms
// occupy encodings that the general forms would otherwise claim. A handler receives the address
// after the opcode word, advances it past extension words while resolving its operand, and returns
// the next address with the cycles spent. Arithmetic and its flags come from the native helpers,
// which take the destination first because subtraction depends on the order.
enum BinaryKind { kOr, kAnd, kAdd, kSub };

// destination OP source at the size, with the instruction's flags.
template <int Kind, int SZ>
VELCOR_ALWAYS_INLINE uint32_t Combine(M68K& m, uint32_t destination, uint32_t source) {
  if constexpr (Kind == kAdd) return native::Add(m, destination, source, SZ, false, false);
  if constexpr (Kind == kSub) return native::Subtract(m, destination, source, SZ, false, false, true);
  uint32_t result = (Kind == kOr ? destination | source : destination & source) & kSizeMask[SZ];
  LogicalFlags(m, result, SZ);
  return result;
}

// OR, AND, ADD, SUB: to a data register (ToMemory false) or to the operand.
template <int Kind, bool ToMemory>
struct Binary {
  template <int MI, int SZ>
  struct Op {
    static Next Run(M68K& m, uint16_t op, uint32_t pc) {
      uint32_t cycles = 0;
      uint32_t& r = m.d[(op >> 9) & 7];
      if constexpr (!ToMemory) {
        uint32_t source = ReadEa<MI, SZ>(m, pc, op & 7);
        // Only the low part selected by the size changes; the upper bits of the data register
        // survive a byte or word operation.
        r = WithLow(r, Combine<Kind, SZ>(m, r, source), kSizeMask[SZ]);
        cycles += (SZ == 2 ? 6 : 4) + EaTime<MI, SZ>();
      } else {
        // The operand is located once and then used for both load and store, so an address
        // register step or an extension word is not taken twice.
        Operand o = LocateT<MI, SZ>(m, pc, op & 7);
        uint32_t result = Combine<Kind, SZ>(m, LoadT<SZ>(m, o), r);
        cycles += (SZ == 2 ? 12 : 8) + EaTime<MI, SZ>();
        StoreT<SZ>(m, o, result);
      }
      return {pc, cycles};
    }
  };
};

template <int MI, int SZ>
struct Eor {
  static Next Run(M68K& m, uint16_t op, uint32_t pc) {
    uint32_t r = m.d[(op >> 9) & 7] & kSizeMask[SZ];
    Operand o = LocateT<MI, SZ>(m, pc, op & 7);
    uint32_t result = (r ^ LoadT<SZ>(m, o)) & kSizeMask[SZ];
    LogicalFlags(m, result, SZ);
    const uint32_t cycles = (SZ == 2 ? 12 : 8) + EaTime<MI, SZ>();
    StoreT<SZ>(m, o, result);
    return {pc, cycles};
  }
};

template <int MI, int SZ>
struct Compare {
  static Next Run(M68K& m, uint16_t op, uint32_t pc) {
    uint32_t source = ReadEa<MI, SZ>(m, pc, op & 7);
    // The difference is dropped and X is left alone; just N, Z, V and C matter.
    native::Subtract(m, m.d[(op >> 9) & 7], source, SZ, false, false, false);
    return {pc, (SZ == 2 ? 6 : 4) + EaTime<MI, SZ>()};
  }
};

// ADDA, SUBA, CMPA; SZ 1 sign-extends a word source, 2 takes a long.
template <int Kind>
struct AddressArith {
  template <int MI, int SZ>
  struct Op {
    static Next Run(M68K& m, uint16_t op, uint32_t pc) {
      uint32_t cycles = 0;
      uint32_t source = ReadEa<MI, SZ>(m, pc, op & 7);
      // The whole address register takes part even for a word source, so 0x8000 must become
      // 0xFFFF8000 first.
      if constexpr (SZ != 2) source = uint32_t(int32_t(int16_t(source)));
      uint32_t& r = m.a[(op >> 9) & 7];
      if constexpr (Kind == 0) {
        // Address addition and subtraction leave the condition flags untouched, hence the plain
        // operators instead of the native helpers.
        r += source;
        cycles += (SZ == 2 ? 6 : 8) + EaTime<MI, SZ>();
      } else if constexpr (Kind == 1) {
        r -= source;
        cycles += (SZ == 2 ? 6 : 8) + EaTime<MI, SZ>();
      } else {
        native::Subtract(m, r, source, 2, false, false, false);
        cycles += 6 + EaTime<MI, SZ>();
      }
      return {pc, cycles};
    }
  };
};

// Predecrement step: the size, except 2 for a byte on A7.
template <int SZ>
inline uint32_t Predecrement(M68K& m, unsigned reg) {
  // The stack pointer has to stay even, so a byte moves it by two.
  m.a[reg] -= (SZ == 0 && reg == 7) ? 2 : kSizeBytes[SZ];
  return m.a[reg];
}

// ADDX, SUBX. The memory form reads the source after the first decrement and the destination
// after the second, so -(An),-(An) with one register reads two different items.
template <int SZ, bool Add, bool Memory>
Next Extended(M68K& m, uint16_t op, uint32_t pc) {
  uint32_t cycles = 0;
  unsigned rx = (op >> 9) & 7, ry = op & 7;
  if constexpr (Memory) {
    uint32_t source = ReadData<SZ>(m, Predecrement<SZ>(m, ry));
    // The address is kept because the result goes back to the same place without a second
    // decrement.
    uint32_t at = Predecrement<SZ>(m, rx);
    uint32_t destination = ReadData<SZ>(m, at);
    // X links the parts of a multi-part number and keepZ gathers their zero test, so a program
    // works from the lowest part up, which is what predecrement gives with big-endian data.
    uint32_t result = Add ? native::Add(m, destination, source, SZ, true, true)
                          : native::Subtract(m, destination, source, SZ, true, true, true);
    cycles += SZ == 2 ? 30 : 18;
    WriteData<SZ>(m, at, result);
  } else {
    uint32_t& r = m.d[rx];
    uint32_t result = Add ? native::Add(m, r, m.d[ry], SZ, true, true)
                          : native::Subtract(m, r, m.d[ry], SZ, true, true, true);
    r = WithLow(r, result, kSizeMask[SZ]);
    cycles += SZ == 2 ? 8 : (Add ? 4 : 6);
  }
  return {pc, cycles};
}

// ABCD, SBCD; the memory form reads like ADDX.
template <bool Add, bool Memory>
Next Decimal(M68K& m, uint16_t op, uint32_t pc) {
  uint32_t cycles = 0;
  unsigned rx = (op >> 9) & 7, ry = op & 7;
  if constexpr (Memory) {
    uint32_t source = ReadByte(m, Predecrement<0>(m, ry));
    uint32_t at = Predecrement<0>(m, rx);
    uint32_t destination = ReadByte(m, at);
    uint32_t result = native::Bcd(m, Add, source, destination);
    cycles += 18;
    WriteData<0>(m, at, result);
  } else {
    uint32_t& r = m.d[rx];
    // Bcd cuts both registers to a byte itself, and the upper 24 bits of the destination are kept.
    r = WithLow(r, native::Bcd(m, Add, m.d[ry], r), 0xFF);
    cycles += 6;
  }
  return {pc, cycles};
}

template <int MI>
struct MultiplyUnsigned {
  static Next Run(M68K& m, uint16_t op, uint32_t pc) {
    uint32_t source = ReadEa<MI, 1>(m, pc, op & 7);
    uint32_t& r = m.d[(op >> 9) & 7];
    // The source must arrive with a clear upper half. The largest product, 0xFFFF * 0xFFFF =
    // 0xFFFE0001, fits 32 bits, so V and C are simply cleared.
    r = source * (r & 0xFFFF);
    m.n = r >> 31;
    m.z = r == 0;
    m.v = 0;
    m.c = 0;
    // Two cycles are added for each set bit of the source: 0x0005 costs 42 before the operand
    // time.
    return {pc, 38 + 2 * std::popcount(source) + EaTime<MI, 1>()};
  }
};

template <int MI>
struct MultiplySigned {
  static Next Run(M68K& m, uint16_t op, uint32_t pc) {
    uint32_t source = ReadEa<MI, 1>(m, pc, op & 7);
    uint32_t& r = m.d[(op >> 9) & 7];
    r = uint32_t(int32_t(int16_t(source)) * int32_t(int16_t(r)));
    m.n = r >> 31;
    m.z = r == 0;
    m.v = 0;
    m.c = 0;
    // Signed time depends on changes between neighbouring bits, with a zero appended below bit 0:
    // 0xFFFF has one change and costs 40, 0x5555 has sixteen and costs 70.
    return {pc, 38 + 2 * std::popcount((source ^ (source << 1)) & 0xFFFF) + EaTime<MI, 1>()};
  }
};

template <bool Signed>
struct Divide {
  template <int MI>
  struct Op {
    static Next Run(M68K& m, uint16_t op, uint32_t pc) {
      uint32_t divisor = ReadEa<MI, 1>(m, pc, op & 7);
      uint32_t& r = m.d[(op >> 9) & 7];
      // Division by zero must leave before the host divides. It raises exception 5 with the
      // address after the operand, leaves the register unchanged and continues at the address
      // Exception put in m.pc.
      if (divisor == 0) {
        m.c = m.v = m.z = m.n = 0;
        m.Exception(5, pc, -1);
        return {m.pc, 42};
      }
      m.c = 0;
      int64_t q, rem;
      if constexpr (Signed) {
        // In 64 bits, 0x80000000 divided by -1 is representable and ends up as an ordinary
        // overflow below; a 32-bit host division would be undefined.
        int64_t dividend = int32_t(r), by = int16_t(divisor);
        q = dividend / by;
        rem = dividend % by;
      } else {
        q = r / divisor;
        rem = r % divisor;
      }
      bool overflow = Signed ? (q < -32768 || q > 32767) : q > 0xFFFF;
      // A quotient that does not fit 16 bits leaves the dividend in the register and is reported
      // through V.
      if (overflow) {
        m.v = 1;
        m.n = 1;
        m.z = 0;
      } else {
        m.v = 0;
        // The remainder goes into the upper word and the quotient into the lower: 7 / 2 gives
        // 0x00010003. In the signed form the remainder has the sign of the dividend, so -7 / 2
        // gives 0xFFFFFFFD.
        r = uint32_t(rem & 0xFFFF) << 16 | uint32_t(q & 0xFFFF);
        m.n = (q >> 15) & 1;
        m.z = q == 0;
      }
      return {pc, (Signed ? 158 : 140) + EaTime<MI, 1>()};
    }
  };
};

Next Exchange(M68K& m, uint16_t op, uint32_t pc) {
  unsigned rx = (op >> 9) & 7, ry = op & 7;
  unsigned s = (op >> 6) & 3;
  // Size field 1 exchanges two data registers, or two address registers if bit 3 is set; field 2
  // pairs data register rx with address register ry. No flags change.
  uint32_t* first = (s == 1 && (op & 8)) ? &m.a[rx] : &m.d[rx];
  uint32_t* second = (s == 1 && !(op & 8)) ? &m.d[ry] : &m.a[ry];
  std::swap(*first, *second);
  return {pc, 6};
}

Handler ExtendedHandler(unsigned s, bool add, bool memory) {
  static constexpr Handler table[2][2][3] = {
      {{Extended<0, false, false>, Extended<1, false, false>, Extended<2, false, false>},
       {Extended<0, false, true>, Extended<1, false, true>, Extended<2, false, true>}},
      {{Extended<0, true, false>, Extended<1, true, false>, Extended<2, true, false>},
       {Extended<0, true, true>, Extended<1, true, true>, Extended<2, true, true>}}};
  return table[add][memory][s > 2 ? 2 : s];
}

template <int SZ>
Next CompareMemoryRun(M68K& m, uint16_t op, uint32_t pc) {
  unsigned rx = (op >> 9) & 7, ry = op & 7;
  uint32_t step = kSizeBytes[SZ];
  uint32_t at = m.a[ry];
  // The source register steps before the destination address is read. With one register holding
  // 0x1000 and word size, 0x1000 is compared with 0x1002 and the register ends at 0x1004.
  m.a[ry] += (SZ == 0 && ry == 7) ? 2 : step;
  uint32_t source = ReadData<SZ>(m, at);
  at = m.a[rx];
  m.a[rx] += (SZ == 0 && rx == 7) ? 2 : step;
  uint32_t destination = ReadData<SZ>(m, at);
  native::Subtract(m, destination, source, SZ, false, false, false);
  return {pc, SZ == 2 ? 20 : 12};
}

}  // namespace

Handler DecodeLogicMulDiv(uint16_t op) {
  bool andGroup = (op >> 12) == 0xC;
  unsigned s = (op >> 6) & 3, mode = (op >> 3) & 7;
  unsigned mi = ModeIndex(mode, op & 7);
  // Size field 3 is not a size here but marks multiplication or division, with bit 8 choosing the
  // signed form, so it has to be taken out before the size is used.
  if (s == 3) {
    if (andGroup) return (op & 0x100) ? PickMode<MultiplySigned>(mi) : PickMode<MultiplyUnsigned>(mi);
    return (op & 0x100) ? PickMode<Divide<true>::Op>(mi) : PickMode<Divide<false>::Op>(mi);
  }
  // Matches bit 8 set, size 0 and mode 0 or 1. Those modes are no memory destination, so the
  // encodings are free for decimal arithmetic: 0xC101 works on D1 and D0, 0xC109 on -(A1) and
  // -(A0).
  if ((op & 0x1F0) == 0x100) {
    bool memory = op & 8;
    if (andGroup) return memory ? Decimal<true, true> : Decimal<true, false>;
    return memory ? Decimal<false, true> : Decimal<false, false>;
  }
  if (andGroup && (s == 1 || s == 2) && (op & 0x100) && mode < 2) return Exchange;
  if (!(op & 0x100))
    return andGroup ? PickModeSize<Binary<kAnd, false>::Op>(mi, s) : PickModeSize<Binary<kOr, false>::Op>(mi, s);
  return andGroup ? PickModeSize<Binary<kAnd, true>::Op>(mi, s) : PickModeSize<Binary<kOr, true>::Op>(mi, s);
}

Handler DecodeAddSub(uint16_t op) {
  bool add = (op >> 12) == 0xD;
  unsigned s = (op >> 6) & 3, mode = (op >> 3) & 7;
  unsigned mi = ModeIndex(mode, op & 7);
  if (s == 3) {
    unsigned sz = (op & 0x100) ? 2 : 1;
    return add ? PickModeSize<AddressArith<0>::Op>(mi, sz) : PickModeSize<AddressArith<1>::Op>(mi, sz);
  }
  // Size field 3 must be gone by now: 0xD1C1, a long ADDA, would also pass this test. 0xD141
  // reaches it with size 1 and becomes a word ADDX of D1 to D0.
  if ((op & 0x130) == 0x100) return ExtendedHandler(s, add, op & 8);
  if (!(op & 0x100))
    return add ? PickModeSize<Binary<kAdd, false>::Op>(mi, s) : PickModeSize<Binary<kSub, false>::Op>(mi, s);
  return add ? PickModeSize<Binary<kAdd, true>::Op>(mi, s) : PickModeSize<Binary<kSub, true>::Op>(mi, s);
}

Handler DecodeCompare(uint16_t op) {
  unsigned s = (op >> 6) & 3, mode = (op >> 3) & 7;
  unsigned mi = ModeIndex(mode, op & 7);
  if (s == 3) return PickModeSize<AddressArith<2>::Op>(mi, (op & 0x100) ? 2 : 1);
  if (!(op & 0x100)) return PickModeSize<Compare>(mi, s);
  // With bit 8 set, mode 1 is the memory-to-memory compare and the other modes are EOR. Size 3 has
  // already returned, so s stays inside the table.
  if (mode == 1) {
    static constexpr Handler table[3] = {CompareMemoryRun<0>, CompareMemoryRun<1>, CompareMemoryRun<2>};
    return table[s];
  }
  return PickModeSize<Eor>(mi, s);
}

}  // namespace velcor::interp
