// The Z80's main opcode page, unprefixed and under DD/FD. Each opcode is a template instance
// (index X: 0 HL, 1 IX, 2 IY), dispatched through one table of 256 handlers per index.
#include <array>
#include <utility>

#include "runtime/always_inline.h"
#include "runtime/z80/z80.h"

namespace velcor {

namespace {

// Base T-states of the main page: not-taken counts for conditional flow; prefixes count 0.
constexpr uint8_t kBase[256] = {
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
constexpr unsigned kMaxPrefixes = 64;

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

// The address of (HL) or (IX+d)/(IY+d); the displacement's 8 T-states are the handler's.
template <unsigned X>
VELCOR_ALWAYS_INLINE uint16_t Address(Z80& z) {
  if constexpr (X == 0) {
    return uint16_t(z.H << 8 | z.L);
  } else {
    int8_t d = int8_t(z.Fetch());
    return uint16_t(GetHL<X>(z) + d);
  }
}

VELCOR_ALWAYS_INLINE void RelativeJump(Z80& z) {
  int8_t d = int8_t(z.Fetch());
  z.PC = uint16_t(z.PC + d);
}

uint32_t Prefixed(Z80& z, uint8_t opcode);

// One function per opcode and index, so that each keeps only the host registers it needs. Each
// answers the instruction's T-states: the base count, 8 more where an (IX+d) or (IY+d) operand
// is read, and what a taken branch adds.
template <unsigned X, unsigned Op>
uint32_t Handle(Z80& z) {
  constexpr unsigned y = (Op >> 3) & 7, r = Op & 7, p = (Op >> 4) & 3;
  constexpr uint32_t t = kBase[Op];
  constexpr uint32_t tIndexed = X != 0 ? t + 8 : t;  // with an (HL), (IX+d) or (IY+d) operand
  if constexpr (Op < 0x40) {
    if constexpr (Op == 0x00) {
    } else if constexpr (Op == 0x08) {
      z.ExchangeAF();
    } else if constexpr (Op == 0x10) {
      if (--z.B) {
        RelativeJump(z);
        return t + 5;
      }
      z.PC++;
    } else if constexpr (Op == 0x18) {
      RelativeJump(z);
    } else if constexpr (r == 0) {  // JR cc
      if (z.Condition(y - 4)) {
        RelativeJump(z);
        return t + 5;
      }
      z.PC++;
    } else if constexpr (r == 1) {
      if constexpr (y & 1) z.Add16(X, GetPair<X, p>(z));
      else SetPair<X, p>(z, z.Fetch16());
    } else if constexpr (Op == 0x02 || Op == 0x12) {
      z.Wr(z.Pair(p, 0), z.A);
    } else if constexpr (Op == 0x0A || Op == 0x1A) {
      z.A = z.Rd(z.Pair(p, 0));
    } else if constexpr (Op == 0x22) {
      z.Write16(z.Fetch16(), GetHL<X>(z));
    } else if constexpr (Op == 0x2A) {
      SetHL<X>(z, z.Read16(z.Fetch16()));
    } else if constexpr (Op == 0x32) {
      z.Wr(z.Fetch16(), z.A);
    } else if constexpr (Op == 0x3A) {
      z.A = z.Rd(z.Fetch16());
    } else if constexpr (r == 3) {
      SetPair<X, p>(z, uint16_t(GetPair<X, p>(z) + ((y & 1) ? -1 : 1)));
    } else if constexpr (r == 4 || r == 5) {
      if constexpr (y == 6) {
        uint16_t a = Address<X>(z);
        uint8_t v = z.Rd(a);
        z.Wr(a, r == 4 ? z.Inc(v) : z.Dec(v));
        return tIndexed;
      } else {
        Set8<X, y>(z, r == 4 ? z.Inc(Get8<X, y>(z)) : z.Dec(Get8<X, y>(z)));
      }
    } else if constexpr (r == 6) {
      if constexpr (y == 6) {
        uint16_t a = Address<X>(z);
        uint8_t n = z.Fetch();
        z.Wr(a, n);
        return X != 0 ? tIndexed - 3 : t;
      } else {
        Set8<X, y>(z, z.Fetch());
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
    return t;
  } else if constexpr (Op < 0x80) {
    if constexpr (Op == 0x76) {
      z.halted = 1;
      return t;
    } else if constexpr (r == 6) {
      z.reg[y] = z.Rd(Address<X>(z));  // H and L stay H and L beside (IX+d)
      return tIndexed;
    } else if constexpr (y == 6) {
      z.Wr(Address<X>(z), z.reg[r]);
      return tIndexed;
    } else {
      Set8<X, y>(z, Get8<X, r>(z));
      return t;
    }
  } else if constexpr (Op < 0xC0) {
    if constexpr (r == 6) {
      z.Alu(y, z.Rd(Address<X>(z)));
      return tIndexed;
    } else {
      z.Alu(y, Get8<X, r>(z));
      return t;
    }
  } else {
    if constexpr (r == 0) {  // RET cc
      if (z.Condition(y)) {
        z.PC = z.Pop();
        z.computedFlow = 1;
        return t + 6;
      }
    } else if constexpr (r == 1 && !(y & 1)) {
      SetStackPair<X, p>(z, z.Pop());
    } else if constexpr (Op == 0xC9) {
      z.PC = z.Pop();
      z.computedFlow = 1;
    } else if constexpr (Op == 0xD9) {
      z.Exx();
    } else if constexpr (Op == 0xE9) {
      z.PC = GetHL<X>(z);
      z.computedFlow = 1;
    } else if constexpr (Op == 0xF9) {
      z.SP = GetHL<X>(z);
    } else if constexpr (r == 2) {  // JP cc; the operand is not read when not taken
      if (z.Condition(y)) z.PC = z.Fetch16();
      else z.PC = uint16_t(z.PC + 2);
    } else if constexpr (Op == 0xC3) {
      z.PC = z.Fetch16();
    } else if constexpr (Op == 0xD3) {
      uint8_t n = z.Fetch();
      z.bus->Out(uint16_t(z.A << 8 | n), z.A);
    } else if constexpr (Op == 0xDB) {
      uint8_t n = z.Fetch();
      z.A = z.bus->In(uint16_t(z.A << 8 | n));
    } else if constexpr (Op == 0xE3) {
      uint16_t v = z.Read16(z.SP);
      z.Write16(z.SP, GetHL<X>(z));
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
        uint16_t nn = z.Fetch16();
        z.Push(z.PC);
        z.PC = nn;
        return t + 7;
      }
      z.PC = uint16_t(z.PC + 2);
    } else if constexpr (Op == 0xCD) {
      uint16_t nn = z.Fetch16();
      z.Push(z.PC);
      z.PC = nn;
    } else if constexpr (r == 5 && !(y & 1)) {
      z.Push(GetStackPair<X, p>(z));
    } else if constexpr (r == 6) {
      z.Alu(y, z.Fetch());
    } else if constexpr (r == 7) {
      z.Push(z.PC);
      z.PC = uint16_t(y * 8);
    } else if constexpr (Op == 0xCB) {
      return t + z.ExecuteCB(X);
    } else if constexpr (Op == 0xED) {
      return t + z.ExecuteED();
    } else {
      static_assert(Op == 0xDD || Op == 0xFD, "every opcode is decoded");
      return Prefixed(z, Op);
    }
    return t;
  }
}

// DD and FD: each prefix adds 4 and counts R; a later prefix replaces an earlier one.
[[gnu::noinline]] uint32_t Prefixed(Z80& z, uint8_t opcode) {
  unsigned index = 0;
  uint32_t t = 0;
  for (unsigned prefixes = 0; opcode == 0xDD || opcode == 0xFD; prefixes++) {
    if (prefixes == kMaxPrefixes) {
      z.PC--;  // the next instruction starts at this prefix
      return t;
    }
    index = opcode == 0xDD ? 1 : 2;
    t += 4;
    z.R++;
    opcode = z.Fetch();
  }
  return t + kZ80MainPage[index][opcode](z);
}

template <unsigned X, unsigned... Ops>
constexpr std::array<Z80Handler, 256> MakeTable(std::integer_sequence<unsigned, Ops...>) {
  return {&Handle<X, Ops>...};
}

}  // namespace

constexpr std::array<std::array<Z80Handler, 256>, 3> kZ80MainPage = {
    MakeTable<0>(std::make_integer_sequence<unsigned, 256>{}),
    MakeTable<1>(std::make_integer_sequence<unsigned, 256>{}),
    MakeTable<2>(std::make_integer_sequence<unsigned, 256>{}),
};

}  // namespace velcor
