// 68000 group 4: control instructions, single-operand arithmetic and status register moves.
#include "runtime/m68k/m68k_interp.h"

namespace velcor::interp {
namespace {

// Covers processor control, returns and traps, stack frames, jumps, and operations on one operand.
// DecodeGroup4 compares complete opcodes first, then narrow patterns, and finally splits the rest
// by bits 11-8 and the size field. Handlers that change the flow return the address held in m.pc,
// which traps receive from Exception. Status changes go through SetSr so that A7 follows the S
// bit, and this makes the order of stack reads and status writes important.
Next Reset(M68K&, uint16_t, uint32_t pc) { return {pc, 132}; }
Next Nop(M68K&, uint16_t, uint32_t pc) { return {pc, 4}; }

Next Stop(M68K& m, uint16_t, uint32_t pc) {
  native::SetSr(m, FetchWord(m, pc) & 0xA71F);
  // Execution after STOP is governed by this flag; the handler itself merely advances past the
  // status word.
  m.stopped = true;
  return {pc, 4};
}

Next Rte(M68K& m, uint16_t, uint32_t pc) {
  uint16_t status = ReadWord(m, m.a[7]);
  m.a[7] += 2;
  pc = m.pc = PopLong(m);
  // Both values must be popped before the status is restored. If S drops, SetSr switches A7 to the
  // other stack, and a later pop would read the wrong one.
  native::SetSr(m, status & 0xA71F);
  return {pc, 20};
}

Next Rts(M68K& m, uint16_t, uint32_t) {
  // Marks a target that came from run-time data; RTR and register-based jumps set it too.
  m.computedFlow = true;
  return {m.pc = PopLong(m), 16};
}

Next Trapv(M68K& m, uint16_t, uint32_t pc) {
  if (m.v) {
    m.Exception(7, pc, -1);
    return {m.pc, 34};
  }
  return {pc, 4};
}

Next Rtr(M68K& m, uint16_t, uint32_t pc) {
  uint16_t flags = ReadWord(m, m.a[7]);
  m.a[7] += 2;
  pc = m.pc = PopLong(m);
  // Five flag bits come from the stack and the upper byte stays current, so S cannot change and A7
  // is not exchanged.
  native::SetSr(m, (flags & 0x1F) | (native::Sr(m) & 0xFF00));
  m.computedFlow = true;
  return {pc, 20};
}

Next Trap(M68K& m, uint16_t op, uint32_t pc) {
  // The sixteen traps use vectors 32 to 47, so TRAP #3 takes vector 35.
  m.Exception(32 + (op & 15), pc, -1);
  return {m.pc, 38};
}

Next Unlink(M68K& m, uint16_t op, uint32_t pc) {
  unsigned ry = op & 7;
  // The frame register is copied first, which drops the locals and leaves A7 at the saved value
  // that the pop restores.
  m.a[7] = m.a[ry];
  m.a[ry] = PopLong(m);
  return {pc, 12};
}

Next Link(M68K& m, uint16_t op, uint32_t pc) {
  unsigned ry = op & 7;
  uint32_t displacement = uint32_t(int32_t(int16_t(FetchWord(m, pc))));
  PushLong(m, m.a[ry]);  // LINK A7 pushes A7 as it was before the push
  m.a[ry] = m.a[7];
  // A negative displacement reserves space. With A7 at 0x1000 and -8, the old register is saved at
  // 0xFFC, the frame register becomes 0xFFC and A7 ends at 0xFF4.
  m.a[7] += displacement;
  return {pc, 16};
}

Next MoveUsp(M68K& m, uint16_t op, uint32_t pc) {
  unsigned ry = op & 7;
  // While S is set, otherSp holds the user stack pointer.
  if (op & 8) m.a[ry] = m.otherSp;
  else m.otherSp = m.a[ry];
  return {pc, 4};
}

Next Swap(M68K& m, uint16_t op, uint32_t pc) {
  uint32_t& r = m.d[op & 7];
  uint32_t old = r;
  r = old >> 16 | old << 16;
  // Bit 15 of the old value becomes bit 31: 0x00018000 turns into 0x80000001 and sets N.
  m.n = (old >> 15) & 1;
  m.z = old == 0;
  m.v = 0;
  m.c = 0;
  return {pc, 4};
}

Next ExtWord(M68K& m, uint16_t op, uint32_t pc) {
  uint32_t& r = m.d[op & 7];
  // Sign extension stops at 16 bits, 0x80 becoming 0xFF80, because the upper word of the register
  // must stay.
  uint32_t low = uint16_t(int16_t(int8_t(r)));
  r = WithLow(r, low, 0xFFFF);
  m.n = (low >> 15) & 1;
  m.z = low == 0;
  m.v = 0;
  m.c = 0;
  return {pc, 4};
}

Next ExtLong(M68K& m, uint16_t op, uint32_t pc) {
  uint32_t& r = m.d[op & 7];
  r = uint32_t(int32_t(int16_t(r)));
  m.n = r >> 31;
  m.z = r == 0;
  m.v = 0;
  m.c = 0;
  return {pc, 4};
}

// JMP cycles by mode index; JumpTo adds 8 for a call.
inline constexpr uint8_t kJumpTime[12] = {0, 0, 8, 0, 0, 10, 14, 10, 12, 10, 14, 0};

template <int MI, bool Call>
Next JumpTo(M68K& m, uint16_t op, uint32_t pc) {
  // The target is worked out before the return address is pushed, so a jump through A7 uses its
  // value from before the push. Locating also moves pc past the extension words, making it the
  // return address.
  uint32_t target = LocateT<MI, 2>(m, pc, op & 7).value;
  // Absolute and plain PC-relative targets are fixed by the instruction and do not set the mark;
  // those that depend on a register do.
  if constexpr (MI < 7 || MI == 10) m.computedFlow = true;
  const uint32_t cycles = kJumpTime[MI] + (Call ? 8 : 0);
  if constexpr (Call) PushLong(m, pc);
  return {m.pc = target, cycles};
}

template <int MI>
struct Jmp {
  static Next Run(M68K& m, uint16_t op, uint32_t pc) { return JumpTo<MI, false>(m, op, pc); }
};
template <int MI>
struct Jsr {
  static Next Run(M68K& m, uint16_t op, uint32_t pc) { return JumpTo<MI, true>(m, op, pc); }
};

template <int MI>
struct Chk {
  static Next Run(M68K& m, uint16_t op, uint32_t pc) {
    int32_t bound = int16_t(ReadEa<MI, 1>(m, pc, op & 7));
    uint32_t reg = m.d[(op >> 9) & 7];
    int32_t value = int16_t(reg);
    const uint32_t cycles = 10 + EaTime<MI, 1>();
    // Both sides are signed words, so a negative bound traps for every value: with bound -1, a
    // value of 0 is already above it.
    if (value < 0 || value > bound) {
      // On a trap N tells the two causes apart: 1 for a negative value, 0 for one above the bound.
      m.n = (reg >> 15) & 1;
      m.Exception(6, pc, -1);
      return {m.pc, cycles + 30};
    }
    return {pc, cycles};
  }
};

template <int MI>
struct MoveFromSr {
  static Next Run(M68K& m, uint16_t op, uint32_t pc) {
    Operand o = LocateT<MI, 1>(m, pc, op & 7);
    const uint32_t cycles = MI == 0 ? 6 : 8 + EaTime<MI, 1>();
    StoreT<1>(m, o, native::Sr(m));
    return {pc, cycles};
  }
};

template <int MI>
struct MoveToCcr {
  static Next Run(M68K& m, uint16_t op, uint32_t pc) {
    uint32_t value = ReadEa<MI, 1>(m, pc, op & 7);
    // A whole word is read, but five bits of it are used and the system byte is kept.
    native::SetSr(m, (value & 0x1F) | (native::Sr(m) & 0xFF00));
    return {pc, 12 + EaTime<MI, 1>()};
  }
};

template <int MI>
struct MoveToSr {
  static Next Run(M68K& m, uint16_t op, uint32_t pc) {
    uint32_t value = ReadEa<MI, 1>(m, pc, op & 7);
    native::SetSr(m, value & 0xA71F);
    return {pc, 12 + EaTime<MI, 1>()};
  }
};

// NEGX, CLR, NEG, NOT by bits 10-9.
template <int Kind>
struct Unary {
  template <int MI, int SZ>
  struct Op {
    static Next Run(M68K& m, uint16_t op, uint32_t pc) {
      Operand o = LocateT<MI, SZ>(m, pc, op & 7);
      uint32_t result;
      // Clearing skips the load and leaves X as it was.
      if constexpr (Kind == 1) {
        result = 0;
        m.n = 0;
        m.z = 1;
        m.v = 0;
        m.c = 0;
      } else {
        uint32_t value = LoadT<SZ>(m, o);
        // NEGX includes X and can only clear Z, for multi-part negation. Plain NEG of byte 0x80
        // gives 0x80 again, with V and C set.
        if constexpr (Kind == 0) result = native::Subtract(m, 0, value, SZ, true, true, true);
        else if constexpr (Kind == 2) result = native::Subtract(m, 0, value, SZ, false, false, true);
        else {
          result = ~value & kSizeMask[SZ];
          LogicalFlags(m, result, SZ);
        }
      }
      const uint32_t cycles = MI < 2 ? (SZ == 2 ? 6 : 4) : (SZ == 2 ? 12 : 8) + EaTime<MI, SZ>();
      StoreT<SZ>(m, o, result);
      return {pc, cycles};
    }
  };
};

template <int MI>
struct Nbcd {
  static Next Run(M68K& m, uint16_t op, uint32_t pc) {
    Operand o = LocateT<MI, 0>(m, pc, op & 7);
    uint32_t value = LoadT<0>(m, o);
    // Subtracting from zero gives the tens complement: 0x25 with X clear becomes 0x75 and sets C
    // and X.
    uint32_t result = native::Bcd(m, false, value, 0);
    const uint32_t cycles = MI == 0 ? 6 : 8 + EaTime<MI, 0>();
    StoreT<0>(m, o, result);
    return {pc, cycles};
  }
};

template <int MI>
struct Tas {
  static Next Run(M68K& m, uint16_t op, uint32_t pc) {
    Operand o = LocateT<MI, 0>(m, pc, op & 7);
    uint32_t value = LoadT<0>(m, o);
    // The flags describe the value before bit 7 is set.
    LogicalFlags(m, value, 0);
    const uint32_t cycles = MI == 0 ? 4 : 10 + EaTime<MI, 0>();
    StoreT<0>(m, o, value | 0x80);
    return {pc, cycles};
  }
};

template <int MI, int SZ>
struct Tst {
  static Next Run(M68K& m, uint16_t op, uint32_t pc) {
    LogicalFlags(m, ReadEa<MI, SZ>(m, pc, op & 7), SZ);
    return {pc, 4 + EaTime<MI, SZ>()};
  }
};

}  // namespace

Handler DecodeGroup4(uint16_t op) {
  unsigned s = (op >> 6) & 3, mode = (op >> 3) & 7, ry = op & 7;
  unsigned mi = ModeIndex(mode, ry);
  switch (op) {
    case 0x4E70: return Reset;
    case 0x4E71: return Nop;
    case 0x4E72: return Stop;
    case 0x4E73: return Rte;
    case 0x4E75: return Rts;
    case 0x4E76: return Trapv;
    case 0x4E77: return Rtr;
    // Without this case the opcode would reach the size 3 branch of group 0xA below.
    case 0x4AFC: return IllegalOp;  // ILLEGAL, not TAS
    default: break;
  }
  if ((op & 0xFFF0) == 0x4E40) return Trap;
  if ((op & 0xFFF8) == 0x4E58) return Unlink;
  if ((op & 0xFFF8) == 0x4E50) return Link;
  if ((op & 0xFFF0) == 0x4E60) return MoveUsp;
  if ((op & 0xFF80) == 0x4E80) return (op & 0x40) ? PickMode<Jmp>(mi) : PickMode<Jsr>(mi);
  // The register field is masked out. Both this pattern and the next have bit 8 set, so they must
  // come before the check that rejects odd values of high.
  if ((op & 0xF1C0) == 0x4180) return PickMode<Chk>(mi);
  if ((op & 0xF1C0) == 0x41C0) return DecodeLea(op);
  unsigned high = (op >> 8) & 0xF;
  if ((high & 1) || high == 0xE) return IllegalOp;
  switch (high) {
    case 0x0: return s == 3 ? PickMode<MoveFromSr>(mi) : PickModeSize<Unary<0>::Op>(mi, s);
    case 0x2: return s == 3 ? IllegalOp : PickModeSize<Unary<1>::Op>(mi, s);
    case 0x4: return s == 3 ? PickMode<MoveToCcr>(mi) : PickModeSize<Unary<2>::Op>(mi, s);
    case 0x6: return s == 3 ? PickMode<MoveToSr>(mi) : PickModeSize<Unary<3>::Op>(mi, s);
    case 0x8:
      if (s == 0) return PickMode<Nbcd>(mi);
      // Mode 0 cannot supply an address for PEA, so that encoding is SWAP; in the same way it
      // means EXT instead of MOVEM below.
      if (s == 1) return mode == 0 ? Swap : DecodePea(op);
      if (mode == 0) return s == 2 ? ExtWord : ExtLong;
      return DecodeMovem(op);
    case 0xA: return s == 3 ? PickMode<Tas>(mi) : PickModeSize<Tst>(mi, s);
    case 0xC: return s < 2 ? IllegalOp : DecodeMovem(op);
    default: return IllegalOp;
  }
}

}  // namespace velcor::interp
