// 68000 groups 5 and 6: ADDQ, SUBQ, Scc, DBcc and the branches.
#include "runtime/m68k/m68k_interp.h"

namespace velcor::interp {
namespace {

// Runs small-constant arithmetic, condition-to-byte stores, counted loops and relative branches.
// Decoding selects a handler through tables indexed by condition or through addressing mode and
// size. Displacements count from the address after the opcode word, so handlers save it before
// fetching a displacement word. A taken branch writes its target to m.pc as well as returning it,
// while the fall-through path just returns the advanced address.
template <int CC>
Next DecrementAndBranch(M68K& m, uint16_t op, uint32_t pc) {
  uint32_t base = pc;
  uint32_t displacement = uint32_t(int32_t(int16_t(FetchWord(m, pc))));
  if (TestCondition(m, CC)) {
    return {pc, 12};
  }
  uint32_t& r = m.d[op & 7];
  uint16_t count = uint16_t(r) - 1;
  r = WithLow(r, count, 0xFFFF);
  // The loop ends when the low word passes zero, not when it reaches it: starting from 3, the
  // branch is taken three times and the body before it runs four times. The upper word is kept.
  if (count == 0xFFFF) {
    return {pc, 14};
  }
  return {m.pc = base + displacement, 10};
}

template <int MI>
struct Set {
  static Next Run(M68K& m, uint16_t op, uint32_t pc) {
    bool yes = TestCondition(m, (op >> 8) & 15);
    Operand o = LocateT<MI, 0>(m, pc, op & 7);
    const uint32_t cycles = MI == 0 ? (yes ? 6 : 4) : 8 + EaTime<MI, 0>();
    StoreT<0>(m, o, yes ? 0xFF : 0x00);
    return {pc, cycles};
  }
};

Next QuickAddress(M68K& m, uint16_t op, uint32_t pc) {
  // A data field of 0 stands for 8.
  uint32_t data = ((op >> 9) & 7) ? (op >> 9) & 7 : 8;
  // The full 32-bit register changes whatever the size field says, and no flag is touched.
  if (op & 0x100) m.a[op & 7] -= data;
  else m.a[op & 7] += data;
  return {pc, 8};
}

// ADDQ (Subtract false) and SUBQ; data 1-8.
template <bool Subtract>
struct Quick {
  template <int MI, int SZ>
  struct Op {
    static Next Run(M68K& m, uint16_t op, uint32_t pc) {
      uint32_t cycles = 0;
      uint32_t data = ((op >> 9) & 7) ? (op >> 9) & 7 : 8;
      Operand o = LocateT<MI, SZ>(m, pc, op & 7);
      uint32_t value = LoadT<SZ>(m, o);
      uint32_t result = Subtract ? native::Subtract(m, value, data, SZ, false, false, true)
                                 : native::Add(m, value, data, SZ, false, false);
      if constexpr (MI == 0) cycles += SZ == 2 ? 8 : 4;
      else cycles += (Subtract && SZ != 2 ? 8 : 12) + EaTime<MI, SZ>();
      StoreT<SZ>(m, o, result);
      return {pc, cycles};
    }
  };
};

// Bcc, BRA, BSR with a byte (Word false) or word displacement.
template <int CC, bool Word>
Next Branch(M68K& m, uint16_t op, uint32_t pc) {
  uint32_t base = pc;
  // The byte form takes the displacement from the opcode itself: 0x60FE holds -2 and branches to
  // its own address.
  uint32_t displacement = Word ? uint32_t(int32_t(int16_t(FetchWord(m, pc)))) : uint32_t(int32_t(int8_t(op)));
  if constexpr (CC == 1) {
    // The pushed return address already lies past a displacement word, which is why the fetch
    // comes first.
    PushLong(m, pc);
    return {m.pc = base + displacement, 18};
  } else if (TestCondition(m, CC)) {
    return {m.pc = base + displacement, 10};
  }
  return {pc, Word ? 12 : 8};
}

template <int... I>
constexpr std::array<Handler, sizeof...(I)> BranchTable(std::integer_sequence<int, I...>) {
  // Two entries per condition: even indices take the byte form, odd ones the word form.
  return {&Branch<I / 2, I % 2 == 1>...};
}

template <int... I>
constexpr std::array<Handler, sizeof...(I)> DecrementTable(std::integer_sequence<int, I...>) {
  return {&DecrementAndBranch<I>...};
}

}  // namespace

Handler DecodeGroup5(uint16_t op) {
  static constexpr auto decrement = DecrementTable(std::make_integer_sequence<int, 16>{});
  unsigned s = (op >> 6) & 3, mode = (op >> 3) & 7;
  unsigned mi = ModeIndex(mode, op & 7);
  // Size field 3 marks the conditional forms, with mode 1, an address register, reused for the
  // counted loop.
  if (s == 3) return mode == 1 ? decrement[(op >> 8) & 15] : PickMode<Set>(mi);
  if (mode == 1) return QuickAddress;
  return (op & 0x100) ? PickModeSize<Quick<true>::Op>(mi, s) : PickModeSize<Quick<false>::Op>(mi, s);
}

Handler DecodeBranch(uint16_t op) {
  static constexpr auto table = BranchTable(std::make_integer_sequence<int, 32>{});
  // A zero low byte means that a displacement word follows: 0x6600 selects entry 13 and 0x6602
  // entry 12.
  return table[((op >> 8) & 15) * 2 + ((op & 0xFF) == 0 ? 1 : 0)];
}

}  // namespace velcor::interp
