// Inline bodies of the Z80's flag-setting operations, shared by the interpreter and the
// translated sound routines. Included by z80.h.
#pragma once

namespace velcor {

// Register fields 4 and 5 mean H and L only while index is 0; index 1 redirects them to the high
// and low half of IX, any other nonzero index to those of IY. Field 6 has no special case and
// reads reg[6], so a caller that means the memory operand must handle it before coming here.
inline uint8_t Z80::Reg(unsigned r, unsigned index) const {
  r &= 7;
  if (index != 0 && (r == 4 || r == 5)) {
    uint16_t x = index == 1 ? IX : IY;
    return r == 4 ? uint8_t(x >> 8) : uint8_t(x);
  }
  return reg[r];
}

// Writing one half of an index register must keep the other: with IX = 0x1234, field 5 and value
// 0xFF leave 0x12FF.
inline void Z80::SetReg(unsigned r, unsigned index, uint8_t value) {
  r &= 7;
  if (index != 0 && (r == 4 || r == 5)) {
    uint16_t& x = index == 1 ? IX : IY;
    x = r == 4 ? uint16_t((x & 0x00FF) | value << 8) : uint16_t((x & 0xFF00) | value);
    return;
  }
  reg[r] = value;
}

inline void Z80::ExchangeAF() {
  uint8_t a = A, f = F;
  A = A2, F = F2;
  A2 = a, F2 = f;
}

// Swaps only the first six entries, so A and F stay put; ExchangeAF swaps those separately.
inline void Z80::Exx() {
  for (unsigned i = 0; i < 6; i++) {
    uint8_t t = reg[i];
    reg[i] = reg2[i];
    reg2[i] = t;
  }
}

inline void Z80::Alu(unsigned op, uint8_t v) {
  using namespace z80flag;
  unsigned a = A, r;
  switch (op & 7) {
    case 0:  // ADD
    case 1:  // ADC
      r = a + v + ((op & 1) ? (F & kC) : 0);
      A = uint8_t(r);
      // r is wider than a byte, so bit 8 is the carry and can be at most 1. The XOR of both
      // operands and r exposes the carry into bit 4 for H, and shifting 0x80 right by 5 puts
      // signed overflow on the P bit. 0x7F + 0x01 gives A = 0x80 and F = 0x94: S, H and overflow.
      F = uint8_t((r & (kS | kY | kX)) | (uint8_t(r) ? 0 : kZ) | ((a ^ v ^ r) & kH) |
                  (((a ^ r) & (v ^ r) & 0x80) >> 5) | (r >> 8));
      return;
    case 2:  // SUB
    case 3:  // SBC
    case 7:  // CP
      r = a - v - ((op & 7) == 3 ? (F & kC) : 0);
      // A borrow wraps the unsigned r and sets every bit above 7, so unlike the addition the carry
      // needs its mask. Bits 5 and 3 are left clear here because their source depends on the
      // operation.
      F = uint8_t(((r & kS) | (uint8_t(r) ? 0 : kZ) | ((a ^ v ^ r) & kH) |
                   (((a ^ v) & (a ^ r) & 0x80) >> 5) | kN | ((r >> 8) & kC)) &
                  ~(kY | kX));
      if ((op & 7) == 7) {
        // CP takes bits 5 and 3 from the operand instead of the difference, and A keeps its value.
        F |= v & (kY | kX);
      } else {
        A = uint8_t(r);
        F |= r & (kY | kX);
      }
      return;
    case 4:  // AND
      A = uint8_t(a & v);
      F = kZ80Szp[A] | kH;
      return;
    case 5:  // XOR
      A = uint8_t(a ^ v);
      F = kZ80Szp[A];
      return;
    default:  // OR
      A = uint8_t(a | v);
      F = kZ80Szp[A];
      return;
  }
}

inline uint8_t Z80::Inc(uint8_t v) {
  using namespace z80flag;
  uint8_t r = uint8_t(v + 1);
  // The table's parity bit is masked out because P means overflow here, which happens only from
  // 0x7F to 0x80. H is set when the low nibble wraps to 0, and C survives.
  F = uint8_t((F & kC) | (kZ80Szp[r] & (kS | kZ | kY | kX)) | ((r & 0x0F) ? 0 : kH) |
              (r == 0x80 ? kP : 0));
  return r;
}

inline uint8_t Z80::Dec(uint8_t v) {
  using namespace z80flag;
  uint8_t r = uint8_t(v - 1);
  // The borrow case mirrors Inc: H when the low nibble wraps to 0xF, overflow only from 0x80 to
  // 0x7F.
  F = uint8_t((F & kC) | kN | (kZ80Szp[r] & (kS | kZ | kY | kX)) |
              ((r & 0x0F) == 0x0F ? kH : 0) | (r == 0x7F ? kP : 0));
  return r;
}

// c holds the bit shifted out and becomes the new carry. RL and RR shift in the old carry, so F
// may be rewritten only after the switch: RL of 0x80 with carry set gives 0x01 and carry set
// again.
inline uint8_t Z80::Rotate(unsigned op, uint8_t v) {
  using namespace z80flag;
  uint8_t r, c;
  switch (op & 7) {
    case 0: c = v >> 7, r = uint8_t(v << 1 | c); break;                 // RLC
    case 1: c = v & 1, r = uint8_t(v >> 1 | c << 7); break;             // RRC
    case 2: c = v >> 7, r = uint8_t(v << 1 | (F & kC)); break;          // RL
    case 3: c = v & 1, r = uint8_t(v >> 1 | (F & kC) << 7); break;      // RR
    case 4: c = v >> 7, r = uint8_t(v << 1); break;                     // SLA
    case 5: c = v & 1, r = uint8_t(v >> 1 | (v & 0x80)); break;         // SRA
    case 6: c = v >> 7, r = uint8_t(v << 1 | 1); break;                 // SLL
    default: c = v & 1, r = uint8_t(v >> 1); break;                     // SRL
  }
  F = uint8_t(kZ80Szp[r] | c);
  return r;
}

// The one-byte accumulator rotates keep S, Z and P, where Rotate recomputes them from the result;
// H and N are cleared in both.
inline void Z80::RotateA(unsigned op) {
  using namespace z80flag;
  uint8_t v = A, c;
  switch (op & 3) {
    case 0: c = v >> 7, A = uint8_t(v << 1 | c); break;                 // RLCA
    case 1: c = v & 1, A = uint8_t(v >> 1 | c << 7); break;             // RRCA
    case 2: c = v >> 7, A = uint8_t(v << 1 | (F & kC)); break;          // RLA
    default: c = v & 1, A = uint8_t(v >> 1 | (F & kC) << 7); break;     // RRA
  }
  F = uint8_t((F & (kS | kZ | kP)) | (A & (kY | kX)) | c);
}

inline void Z80::Add16(unsigned index, uint16_t v) {
  using namespace z80flag;
  unsigned x = Pair(2, index);
  unsigned r = x + v;
  // H is the carry out of bit 11, found at bit 12 of the XOR: 0x0FFF + 1 sets it. S, Z and P keep
  // their old values, unlike in AdcHL and SbcHL.
  F = uint8_t((F & (kS | kZ | kP)) | (((x ^ v ^ r) >> 8) & kH) | ((r >> 8) & (kY | kX)) |
              (r >> 16));
  SetPair(2, index, uint16_t(r));
}

inline void Z80::AdcHL(uint16_t v) {
  using namespace z80flag;
  unsigned x = uint16_t(H << 8 | L);
  unsigned r = x + v + (F & kC);
  // S and Z describe the whole 16-bit result, so Z needs both bytes to be zero; overflow moves
  // from bit 15 down to the P bit.
  F = uint8_t(((r >> 8) & (kS | kY | kX)) | ((r & 0xFFFF) ? 0 : kZ) |
              (((x ^ v ^ r) >> 8) & kH) | (((x ^ r) & (v ^ r) & 0x8000) >> 13) |
              ((r >> 16) & kC));
  H = uint8_t(r >> 8), L = uint8_t(r);
}

inline void Z80::SbcHL(uint16_t v) {
  using namespace z80flag;
  unsigned x = uint16_t(H << 8 | L);
  unsigned r = x - v - (F & kC);
  // HL = 0 minus 1 with carry clear wraps r, giving HL = 0xFFFF and F = 0xBB: everything but Z and
  // overflow.
  F = uint8_t(((r >> 8) & (kS | kY | kX)) | ((r & 0xFFFF) ? 0 : kZ) |
              (((x ^ v ^ r) >> 8) & kH) | (((x ^ v) & (x ^ r) & 0x8000) >> 13) | kN |
              ((r >> 16) & kC));
  H = uint8_t(r >> 8), L = uint8_t(r);
}

// Both tests look at A before any correction, which is why the upper limit is 0x9A: the low
// digit's 6 would carry into the high one. 0x15 + 0x27 leaves 0x3C, corrected to 0x42; 0x9A
// becomes 0x00 with carry. N picks the direction, and a carry already set stays set.
inline void Z80::Daa() {
  using namespace z80flag;
  uint8_t a = A, fix = 0, carry = 0;
  if ((a & 0x0F) > 9 || (F & kH)) fix = 6;
  if (a >= 0x9A || (F & kC)) fix |= 0x60, carry = kC;
  A = (F & kN) ? uint8_t(a - fix) : uint8_t(a + fix);
  F = uint8_t(kZ80Szp[A] | carry | (F & kN) | ((a ^ A) & kH));
}

inline void Z80::Cpl() {
  using namespace z80flag;
  A = uint8_t(~A);
  F = uint8_t((F & (kS | kZ | kP | kC)) | kH | kN | (A & (kY | kX)));
}

inline void Z80::Scf() {
  using namespace z80flag;
  F = uint8_t((F & (kS | kZ | kP)) | kC | (A & (kY | kX)));
}

inline void Z80::Ccf() {
  using namespace z80flag;
  // H receives the old carry while C is inverted.
  F = uint8_t((F & (kS | kZ | kP)) | ((F & kC) ? kH : 0) | ((F & kC) ^ kC) | (A & (kY | kX)));
}

// Computes 0 - A through Alu's SUB, so the operand must be saved before A is cleared. 0x80 stays
// 0x80 with overflow and carry set.
inline void Z80::Neg() {
  uint8_t v = A;
  A = 0;
  Alu(2, v);
}

// S can be set only when bit 7 is the one tested, and P follows Z. The caller supplies the source
// of bits 5 and 3, since it is not always the tested value.
inline void Z80::Bit(unsigned bit, uint8_t v, uint8_t undocumented) {
  using namespace z80flag;
  unsigned m = v & (1u << (bit & 7));
  F = uint8_t((F & kC) | kH | (undocumented & (kY | kX)) | (m ? 0 : kZ | kP) | (m & kS));
}

inline void Z80::LoadAFromIR(uint8_t v) {
  using namespace z80flag;
  A = v;
  // P carries IFF2, which lets a program read whether interrupts were enabled.
  F = uint8_t((F & kC) | (v & (kS | kY | kX)) | (v ? 0 : kZ) | (IFF2 ? kP : 0));
}

// Rotates three nibbles right through A's low nibble and memory: A = 0x12 and 0x34 in memory
// become 0x14 and 0x23. Memory is written first because it needs A's old low nibble.
inline void Z80::Rrd() {
  uint16_t hl = uint16_t(H << 8 | L);
  uint8_t m = Rd(hl);
  Wr(hl, uint8_t(A << 4 | m >> 4));
  A = uint8_t((A & 0xF0) | (m & 0x0F));
  F = uint8_t(kZ80Szp[A] | (F & z80flag::kC));
}

// The opposite direction to Rrd: A = 0x12 and 0x34 in memory become 0x13 and 0x42.
inline void Z80::Rld() {
  uint16_t hl = uint16_t(H << 8 | L);
  uint8_t m = Rd(hl);
  Wr(hl, uint8_t(m << 4 | (A & 0x0F)));
  A = uint8_t((A & 0xF0) | m >> 4);
  F = uint8_t(kZ80Szp[A] | (F & z80flag::kC));
}

// Moves one byte and answers whether the instruction must run again; the caller then steps PC back
// over its two opcode bytes. BC is decremented before the test, so a start value of 0 wraps to
// 0xFFFF and a repeating form moves 65536 bytes.
inline bool Z80::BlockLoad(int step, bool repeat) {
  using namespace z80flag;
  uint16_t hl = uint16_t(H << 8 | L), de = uint16_t(D << 8 | E);
  uint8_t v = Rd(hl);
  Wr(de, v);
  hl = uint16_t(hl + step), de = uint16_t(de + step);
  uint16_t bc = uint16_t((B << 8 | C) - 1);
  H = uint8_t(hl >> 8), L = uint8_t(hl), D = uint8_t(de >> 8), E = uint8_t(de);
  B = uint8_t(bc >> 8), C = uint8_t(bc);
  uint8_t n = uint8_t(v + A);
  // Bits 3 and 1 of the moved byte plus A land in flag bits 3 and 5.
  F = uint8_t((F & (kS | kZ | kC)) | (bc ? kP : 0) | (n & kX) | ((n & 0x02) << 4));
  return repeat && bc != 0;
}

// Like BlockLoad, but a match also ends the repetition. C is kept, so the comparison's borrow is
// not reported.
inline bool Z80::BlockCompare(int step, bool repeat) {
  using namespace z80flag;
  uint16_t hl = uint16_t(H << 8 | L);
  uint8_t v = Rd(hl);
  uint8_t r = uint8_t(A - v);
  hl = uint16_t(hl + step);
  uint16_t bc = uint16_t((B << 8 | C) - 1);
  H = uint8_t(hl >> 8), L = uint8_t(hl), B = uint8_t(bc >> 8), C = uint8_t(bc);
  uint8_t h = (A ^ v ^ r) & kH;
  // The half borrow is subtracted once more before bits 3 and 1 are taken for the undocumented
  // flags.
  uint8_t n = uint8_t(r - (h ? 1 : 0));
  F = uint8_t((F & kC) | kN | (r & kS) | (r ? 0 : kZ) | h | (bc ? kP : 0) | (n & kX) |
              ((n & 0x02) << 4));
  return repeat && bc != 0 && r != 0;
}

}  // namespace velcor
