// The Z80's main opcode page, unprefixed and under DD/FD. Each opcode is a template instance
// (index X: 0 HL, 1 IX, 2 IY), dispatched through one table of 256 handlers per index
// (z80_execute.cpp) or, in the run loop, through the switch of ExecuteMain, which keeps the
// unprefixed handlers inline in the loop.
#pragma once

#include "runtime/always_inline.h"
#include "runtime/z80/z80.h"

namespace velcor::z80main {

// Base T-states of the main page: not-taken counts for conditional flow; prefixes count 0.
inline constexpr uint8_t kBase[256] = {
    4,  10, 7,  6,  4,  4,  7,  4,  4,  11, 7,  6,  4,  4,  7,  4,   // 00
    8,  10, 7,  6,  4,  4,  7,  4,  12, 11, 7,  6,  4,  4,  7,  4,   // 10
    7,  10, 16, 6,  4,  4,  7,  4,  7,  11, 16, 6,  4,  4,  7,  4,   // 20
    7,  10, 13, 6,  11, 11, 10, 4,  7,  11, 13, 6,  4,  4,  7,  4,   // 30
    4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,   // 40
    4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,   // 50
    4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,   // 60
    7,  7,  7,  7,  7,  7,  4,  7,  4,  4,  4,  4,  4,  4,  7,  4,   // 70
    4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,   // 80
    4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,   // 90
    4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,   // A0
    4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,   // B0
    5,  10, 10, 10, 10, 11, 7,  11, 5,  10, 10, 0,  10, 17, 7,  11,  // C0
    5,  10, 10, 11, 10, 11, 7,  11, 5,  4,  10, 11, 10, 0,  7,  11,  // D0
    5,  10, 10, 19, 10, 11, 7,  11, 5,  4,  10, 4,  10, 0,  7,  11,  // E0
    5,  10, 10, 4,  10, 11, 7,  11, 5,  6,  10, 4,  10, 0,  7,  11,  // F0
};

// A chain of more prefixes than this ends the instruction, so that memory full of prefix bytes
// cannot hold the interpreter in one instruction forever.
inline constexpr unsigned kMaxPrefixes = 64;

// The 16-bit register that HL means under index X.
template <unsigned X>
VELCOR_ALWAYS_INLINE uint16_t GetHL(Z80& z) {
  if constexpr (X == 0) return uint16_t(z.H << 8 | z.L);
  else if constexpr (X == 1) return z.IX;
  else return z.IY;
}

template <unsigned X>
VELCOR_ALWAYS_INLINE void SetHL(Z80& z, uint16_t v) {
  if constexpr (X == 0) z.H = uint8_t(v >> 8), z.L = uint8_t(v);
  else if constexpr (X == 1) z.IX = v;
  else z.IY = v;
}

// 8-bit register r (never 6) under index X: 4 and 5 are the halves of IX or IY.
template <unsigned X, unsigned r>
VELCOR_ALWAYS_INLINE uint8_t Get8(Z80& z) {
  if constexpr (X != 0 && r == 4) return uint8_t(GetHL<X>(z) >> 8);
  else if constexpr (X != 0 && r == 5) return uint8_t(GetHL<X>(z));
  else return z.reg[r];
}

template <unsigned X, unsigned r>
VELCOR_ALWAYS_INLINE void Set8(Z80& z, uint8_t v) {
  if constexpr (X != 0 && r == 4) SetHL<X>(z, uint16_t((GetHL<X>(z) & 0x00FF) | v << 8));
  else if constexpr (X != 0 && r == 5) SetHL<X>(z, uint16_t((GetHL<X>(z) & 0xFF00) | v));
  else z.reg[r] = v;
}

// Pair p of the PUSH/POP group: 3 is AF.
template <unsigned X, unsigned p>
VELCOR_ALWAYS_INLINE uint16_t GetStackPair(Z80& z) {
  if constexpr (p == 3) return uint16_t(z.A << 8 | z.F);
  else if constexpr (p == 2) return GetHL<X>(z);
  else return z.Pair(p, 0);
}

template <unsigned X, unsigned p>
VELCOR_ALWAYS_INLINE void SetStackPair(Z80& z, uint16_t v) {
  if constexpr (p == 3) z.A = uint8_t(v >> 8), z.F = uint8_t(v);
  else if constexpr (p == 2) SetHL<X>(z, v);
  else z.SetPair(p, 0, v);
}

// Pair p of the 16-bit load and arithmetic group: 3 is SP.
template <unsigned X, unsigned p>
VELCOR_ALWAYS_INLINE uint16_t GetPair(Z80& z) {
  if constexpr (p == 2) return GetHL<X>(z);
  else return z.Pair(p, 0);
}

template <unsigned X, unsigned p>
VELCOR_ALWAYS_INLINE void SetPair(Z80& z, uint16_t v) {
  if constexpr (p == 2) SetHL<X>(z, v);
  else z.SetPair(p, 0, v);
}

// The handlers keep the PC in a register: pc is the address of the instruction's next byte.
VELCOR_ALWAYS_INLINE uint8_t Next8(Z80& z, uint16_t& pc) { return z.Rd(pc++); }

VELCOR_ALWAYS_INLINE uint16_t Next16(Z80& z, uint16_t& pc) {
  const uint16_t value = z.Read16(pc);
  pc = uint16_t(pc + 2);
  return value;
}

// A write; the bus sees the PC as it stands (the sound check records it).
VELCOR_ALWAYS_INLINE void Put(Z80& z, uint16_t pc, uint16_t address, uint8_t value) {
  if (uint8_t* page = z.writePages[address >> 12]) [[likely]] {
    page[address & 0xFFF] = value;
    return;
  }
  z.PC = pc;
  z.bus->Write(address, value);
}

VELCOR_ALWAYS_INLINE void Put16(Z80& z, uint16_t pc, uint16_t address, uint16_t value) {
  const unsigned at = address & 0xFFF;
  if (uint8_t* page = z.writePages[address >> 12]; page && at != 0xFFF) [[likely]] {
    page[at] = uint8_t(value);
    page[at + 1] = uint8_t(value >> 8);
    return;
  }
  Put(z, pc, address, uint8_t(value));
  Put(z, pc, uint16_t(address + 1), uint8_t(value >> 8));
}

VELCOR_ALWAYS_INLINE void PushFrom(Z80& z, uint16_t pc, uint16_t value) {
  z.SP = uint16_t(z.SP - 2);
  Put16(z, pc, z.SP, value);
}

// The address of (HL) or (IX+d)/(IY+d); the displacement's 8 T-states are the handler's.
template <unsigned X>
VELCOR_ALWAYS_INLINE uint16_t Address(Z80& z, uint16_t& pc) {
  if constexpr (X == 0) {
    return uint16_t(z.H << 8 | z.L);
  } else {
    int8_t d = int8_t(Next8(z, pc));
    return uint16_t(GetHL<X>(z) + d);
  }
}

VELCOR_ALWAYS_INLINE uint16_t RelativeJump(Z80& z, uint16_t pc) {
  int8_t d = int8_t(Next8(z, pc));
  return uint16_t(pc + d);
}

Z80Next Prefixed(Z80& z, uint8_t opcode, uint16_t pc);

// One function per opcode and index, so that each keeps only the host registers it needs. Each
// answers the next PC and the instruction's T-states: the base count, 8 more where an (IX+d)
// or (IY+d) operand is read, and what a taken branch adds.
template <unsigned X, unsigned Op>
VELCOR_ALWAYS_INLINE Z80Next Handle(Z80& z, uint16_t pc) {
  constexpr unsigned y = (Op >> 3) & 7, r = Op & 7, p = (Op >> 4) & 3;
  constexpr uint32_t t = kBase[Op];
  constexpr uint32_t tIndexed = X != 0 ? t + 8 : t;  // with an (HL), (IX+d) or (IY+d) operand
  if constexpr (Op < 0x40) {
    if constexpr (Op == 0x00) {
    } else if constexpr (Op == 0x08) {
      z.ExchangeAF();
    } else if constexpr (Op == 0x10) {
      if (--z.B) return {RelativeJump(z, pc), t + 5};
      pc++;
    } else if constexpr (Op == 0x18) {
      pc = RelativeJump(z, pc);
    } else if constexpr (r == 0) {  // JR cc
      if (z.Condition(y - 4)) return {RelativeJump(z, pc), t + 5};
      pc++;
    } else if constexpr (r == 1) {
      if constexpr (y & 1) z.Add16(X, GetPair<X, p>(z));
      else SetPair<X, p>(z, Next16(z, pc));
    } else if constexpr (Op == 0x02 || Op == 0x12) {
      Put(z, pc, z.Pair(p, 0), z.A);
    } else if constexpr (Op == 0x0A || Op == 0x1A) {
      z.A = z.Rd(z.Pair(p, 0));
    } else if constexpr (Op == 0x22) {
      const uint16_t nn = Next16(z, pc);
      Put16(z, pc, nn, GetHL<X>(z));
    } else if constexpr (Op == 0x2A) {
      SetHL<X>(z, z.Read16(Next16(z, pc)));
    } else if constexpr (Op == 0x32) {
      const uint16_t nn = Next16(z, pc);
      Put(z, pc, nn, z.A);
    } else if constexpr (Op == 0x3A) {
      z.A = z.Rd(Next16(z, pc));
    } else if constexpr (r == 3) {
      SetPair<X, p>(z, uint16_t(GetPair<X, p>(z) + ((y & 1) ? -1 : 1)));
    } else if constexpr (r == 4 || r == 5) {
      if constexpr (y == 6) {
        uint16_t a = Address<X>(z, pc);
        uint8_t v = z.Rd(a);
        Put(z, pc, a, r == 4 ? z.Inc(v) : z.Dec(v));
        return {pc, tIndexed};
      } else {
        Set8<X, y>(z, r == 4 ? z.Inc(Get8<X, y>(z)) : z.Dec(Get8<X, y>(z)));
      }
    } else if constexpr (r == 6) {
      if constexpr (y == 6) {
        uint16_t a = Address<X>(z, pc);
        uint8_t n = Next8(z, pc);
        Put(z, pc, a, n);
        return {pc, X != 0 ? tIndexed - 3 : t};
      } else {
        Set8<X, y>(z, Next8(z, pc));
      }
    } else if constexpr (y < 4) {
      z.RotateA(y);
    } else if constexpr (y == 4) {
      z.Daa();
    } else if constexpr (y == 5) {
      z.Cpl();
    } else if constexpr (y == 6) {
      z.Scf();
    } else {
      z.Ccf();
    }
    return {pc, t};
  } else if constexpr (Op < 0x80) {
    if constexpr (Op == 0x76) {
      z.halted = 1;
      return {pc, t};
    } else if constexpr (r == 6) {
      z.reg[y] = z.Rd(Address<X>(z, pc));  // H and L stay H and L beside (IX+d)
      return {pc, tIndexed};
    } else if constexpr (y == 6) {
      const uint16_t a = Address<X>(z, pc);
      Put(z, pc, a, z.reg[r]);
      return {pc, tIndexed};
    } else {
      Set8<X, y>(z, Get8<X, r>(z));
      return {pc, t};
    }
  } else if constexpr (Op < 0xC0) {
    if constexpr (r == 6) {
      z.Alu(y, z.Rd(Address<X>(z, pc)));
      return {pc, tIndexed};
    } else {
      z.Alu(y, Get8<X, r>(z));
      return {pc, t};
    }
  } else {
    if constexpr (r == 0) {  // RET cc
      if (z.Condition(y)) {
        z.computedFlow = 1;
        return {z.Pop(), t + 6};
      }
    } else if constexpr (r == 1 && !(y & 1)) {
      SetStackPair<X, p>(z, z.Pop());
    } else if constexpr (Op == 0xC9) {
      z.computedFlow = 1;
      return {z.Pop(), t};
    } else if constexpr (Op == 0xD9) {
      z.Exx();
    } else if constexpr (Op == 0xE9) {
      z.computedFlow = 1;
      return {GetHL<X>(z), t};
    } else if constexpr (Op == 0xF9) {
      z.SP = GetHL<X>(z);
    } else if constexpr (r == 2) {  // JP cc; the operand is not read when not taken
      if (z.Condition(y)) return {Next16(z, pc), t};
      pc = uint16_t(pc + 2);
    } else if constexpr (Op == 0xC3) {
      return {Next16(z, pc), t};
    } else if constexpr (Op == 0xD3) {
      uint8_t n = Next8(z, pc);
      z.PC = pc;
      z.bus->Out(uint16_t(z.A << 8 | n), z.A);
    } else if constexpr (Op == 0xDB) {
      uint8_t n = Next8(z, pc);
      z.PC = pc;
      z.A = z.bus->In(uint16_t(z.A << 8 | n));
    } else if constexpr (Op == 0xE3) {
      uint16_t v = z.Read16(z.SP);
      Put16(z, pc, z.SP, GetHL<X>(z));
      SetHL<X>(z, v);
    } else if constexpr (Op == 0xEB) {  // the prefix does not apply
      uint8_t d = z.D, e = z.E;
      z.D = z.H, z.E = z.L;
      z.H = d, z.L = e;
    } else if constexpr (Op == 0xF3) {
      z.IFF1 = z.IFF2 = 0;
    } else if constexpr (Op == 0xFB) {
      z.IFF1 = z.IFF2 = 1;
      z.eiDelay = 1;
    } else if constexpr (r == 4) {  // CALL cc
      if (z.Condition(y)) {
        uint16_t nn = Next16(z, pc);
        PushFrom(z, pc, pc);
        return {nn, t + 7};
      }
      pc = uint16_t(pc + 2);
    } else if constexpr (Op == 0xCD) {
      uint16_t nn = Next16(z, pc);
      PushFrom(z, pc, pc);
      return {nn, t};
    } else if constexpr (r == 5 && !(y & 1)) {
      PushFrom(z, pc, GetStackPair<X, p>(z));
    } else if constexpr (r == 6) {
      z.Alu(y, Next8(z, pc));
    } else if constexpr (r == 7) {
      PushFrom(z, pc, pc);
      return {y * 8, t};
    } else if constexpr (Op == 0xCB || Op == 0xED) {
      // The CB and ED pages work on the record's PC.
      z.PC = pc;
      const uint32_t more = Op == 0xCB ? z.ExecuteCB(X) : z.ExecuteED();
      return {z.PC, t + more};
    } else {
      static_assert(Op == 0xDD || Op == 0xFD, "every opcode is decoded");
      return Prefixed(z, Op, pc);
    }
    return {pc, t};
  }
}

// Runs the unprefixed instruction whose opcode has been read; pc is the address after it.
VELCOR_ALWAYS_INLINE Z80Next ExecuteMain(Z80& z, uint8_t opcode, uint16_t pc) {
  switch (opcode) {
#define VELCOR_Z80_CASE(n) \
  case n: return Handle<0, n>(z, pc);
#define VELCOR_Z80_CASE4(n) \
  VELCOR_Z80_CASE(n) VELCOR_Z80_CASE(n + 1) VELCOR_Z80_CASE(n + 2) VELCOR_Z80_CASE(n + 3)
#define VELCOR_Z80_CASE16(n) \
  VELCOR_Z80_CASE4(n) VELCOR_Z80_CASE4(n + 4) VELCOR_Z80_CASE4(n + 8) VELCOR_Z80_CASE4(n + 12)
#define VELCOR_Z80_CASE64(n) \
  VELCOR_Z80_CASE16(n) VELCOR_Z80_CASE16(n + 16) VELCOR_Z80_CASE16(n + 32) VELCOR_Z80_CASE16(n + 48)
    VELCOR_Z80_CASE64(0) VELCOR_Z80_CASE64(64) VELCOR_Z80_CASE64(128) VELCOR_Z80_CASE64(192)
#undef VELCOR_Z80_CASE64
#undef VELCOR_Z80_CASE16
#undef VELCOR_Z80_CASE4
#undef VELCOR_Z80_CASE
  }
  __builtin_unreachable();
}

}  // namespace velcor::z80main
