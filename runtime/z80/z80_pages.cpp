// The Z80's CB page (with its DD CB d op / FD CB d op form) and ED page.
#include "runtime/z80/z80.h"

namespace velcor {

namespace {

// Rotate, BIT, RES or SET by the opcode's top two bits; BIT leaves v as it was.
inline uint8_t BitOp(Z80& z, uint8_t op, uint8_t v, uint8_t undocumented) {
  unsigned y = (op >> 3) & 7;
  switch (op >> 6) {
    case 0: return z.Rotate(y, v);
    case 1: z.Bit(y, v, undocumented); return v;
    case 2: return uint8_t(v & ~(1u << y));
    default: return uint8_t(v | 1u << y);
  }
}

// INI/IND/OUTI/OUTD and their repeating forms: Z when B became 0, N set, C kept. Answers 5
// when the instruction repeats, else 0.
uint32_t BlockInOut(Z80& z, uint8_t op) {
  using namespace z80flag;
  int step = (op & 0x08) ? -1 : 1;
  uint16_t hl = uint16_t(z.H << 8 | z.L);
  if (op & 1) {
    z.B--;
    z.bus->Out(uint16_t(z.B << 8 | z.C), z.Rd(hl));
  } else {
    uint8_t v = z.bus->In(uint16_t(z.B << 8 | z.C));
    z.B--;
    z.Wr(hl, v);
  }
  hl = uint16_t(hl + step);
  z.H = uint8_t(hl >> 8), z.L = uint8_t(hl);
  z.F = uint8_t((z.F & kC) | kN | (z.B ? 0 : kZ));
  if ((op & 0x10) && z.B) {
    z.PC = uint16_t(z.PC - 2);
    return 5;
  }
  return 0;
}

constexpr uint8_t kInterruptModes[8] = {0, 0, 1, 2, 0, 0, 1, 2};

}  // namespace

uint32_t Z80::ExecuteCB(unsigned index) {
  if (index == 0) {
    R++;
    uint8_t op = Fetch();
    unsigned r = op & 7;
    if (r != 6) {
      reg[r] = BitOp(*this, op, reg[r], reg[r]);
      return 8;
    }
    uint16_t a = uint16_t(H << 8 | L);
    uint8_t v = Rd(a);
    if ((op >> 6) == 1) {
      BitOp(*this, op, v, H);
      return 12;
    }
    Wr(a, BitOp(*this, op, v, 0));
    return 15;
  }
  // DD CB d op: the displacement comes before the operation byte.
  int8_t d = int8_t(Fetch());
  uint16_t a = uint16_t((index == 1 ? IX : IY) + d);
  R++;
  uint8_t op = Fetch();
  uint8_t v = Rd(a);
  if ((op >> 6) == 1) {
    BitOp(*this, op, v, uint8_t(a >> 8));
    return 16;
  }
  uint8_t result = BitOp(*this, op, v, 0);
  Wr(a, result);
  if ((op & 7) != 6) reg[op & 7] = result;  // undocumented copy into the register
  return 19;
}

uint32_t Z80::ExecuteED() {
  using namespace z80flag;
  constexpr uint32_t t = 8;  // the two opcode bytes
  R++;
  uint8_t op = Fetch();
  unsigned y = (op >> 3) & 7, p = y >> 1;
  if (op >= 0x40 && op < 0x80) {
    switch (op & 7) {
      case 0: {  // IN r,(C); r field 6 sets the flags only
        uint8_t v = bus->In(uint16_t(B << 8 | C));
        F = uint8_t(kZ80Szp[v] | (F & kC));
        if (y != 6) reg[y] = v;
        return t + 4;
      }
      case 1:  // OUT (C),r; r field 6 outputs 0
        bus->Out(uint16_t(B << 8 | C), y == 6 ? 0 : reg[y]);
        return t + 4;
      case 2:
        if (y & 1) AdcHL(Pair(p, 0));
        else SbcHL(Pair(p, 0));
        return t + 7;
      case 3:
        if (y & 1) SetPair(p, 0, Read16(Fetch16()));
        else Write16(Fetch16(), Pair(p, 0));
        return t + 12;
      case 4:
        Neg();
        return t;
      case 5:  // RETN, RETI
        IFF1 = IFF2;
        PC = Pop();
        computedFlow = 1;
        return t + 6;
      case 6:
        interruptMode = kInterruptModes[y];
        return t;
      default:
        switch (y) {
          case 0: I = A; return t + 1;
          case 1: R = A; return t + 1;
          case 2: LoadAFromIR(I); return t + 1;
          case 3: LoadAFromIR(R); return t + 1;
          case 4: Rrd(); return t + 10;
          case 5: Rld(); return t + 10;
          default: return t;
        }
    }
  }
  if (op >= 0xA0 && op < 0xC0 && (op & 7) < 4 && y >= 4) {
    bool repeat = (op & 0x10) != 0;
    int step = (op & 0x08) ? -1 : 1;
    bool again = false;
    switch (op & 3) {
      case 0: again = BlockLoad(step, repeat); break;
      case 1: again = BlockCompare(step, repeat); break;
      default: return t + 8 + BlockInOut(*this, op);
    }
    if (again) {
      PC = uint16_t(PC - 2);
      return t + 8 + 5;
    }
    return t + 8;
  }
  return t;  // every other ED opcode is an 8 T-state no-operation
}

}  // namespace velcor
