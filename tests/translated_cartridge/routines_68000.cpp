// Translated 68000 routines of the test cartridge's fixed part (cartridge/m68k: boot.s,
// interrupts.s, arith.s), written by hand in the shape the translator gives them. Instructions
// whose operands are addresses the linker places elsewhere (the data copy's bounds, the calls
// of the C handlers) are handed to the interpreter, so only the fixed part's bytes matter
// (cartridge_bytes.txt).
#include "translated/contract.h"

namespace velcor {

namespace {

constexpr uint32_t kLong = 2;

// N and Z of a result, V and C cleared (MOVE, TST, CLR and the like).
void LogicFlags(M68K& m, uint32_t value, uint32_t sign) {
  m.n = (value & sign) != 0;
  m.z = (value & (sign | (sign - 1))) == 0;
  m.v = m.c = 0;
}

void SetWord(uint32_t& reg, uint32_t value) { reg = (reg & 0xFFFF0000u) | (value & 0xFFFF); }

// DBF's count: lowers the low word; true while the loop goes on (the word is not 0xFFFF).
bool CountDown(uint32_t& reg) {
  SetWord(reg, reg - 1);
  return (reg & 0xFFFF) != 0xFFFF;
}

// movem.l d0-d1/a0-a1,-(sp) and movem.l (sp)+,d0-d1/a0-a1 of the interrupt entries.
void SaveScratch(M68K& m) {
  const uint32_t sp = m.a[7];
  native::Write32(m, sp - 4, m.a[1]);
  native::Write32(m, sp - 8, m.a[0]);
  native::Write32(m, sp - 12, m.d[1]);
  native::Write32(m, sp - 16, m.d[0]);
  m.a[7] = sp - 16;
  m.cycles += 8 + 8 * 4;
}

void RestoreScratch(M68K& m) {
  const uint32_t sp = m.a[7];
  m.d[0] = native::Read32(m, sp);
  m.d[1] = native::Read32(m, sp + 4);
  m.a[0] = native::Read32(m, sp + 8);
  m.a[1] = native::Read32(m, sp + 12);
  m.a[7] = sp + 16;
  m.cycles += 12 + 8 * 4;
}

void ReturnFromException(M68K& m) {
  const uint16_t sr = m.Pop16();
  m.pc = m.Read(m.a[7], kLong);
  m.a[7] += 4;
  native::SetSr(m, sr);
  m.cycles += 20;
}

void ReturnFromSubroutine(M68K& m) {
  m.pc = native::Read32(m, m.a[7]);
  m.a[7] += 4;
  m.cycles += 16;
}

}  // namespace

void fn_0001A6(M68K& m);

// reset: masks interrupts, sets the stack, clears work RAM, copies the data, calls main.
void fn_000100(M68K& m) {
  switch (m.pc) {
    case 0x100: goto b100;
    case 0x104: goto b104;
    case 0x114: goto b114;
    case 0x132: goto b132;
    case 0x134: goto b134;
    case 0x13E: goto b13E;
    default: native::NotHere(m, 0x100);
  }
b100:
  if (m.cycles >= m.target) { m.pc = 0x100; return; }
  m.pc = 0x104;  // move.w #0x2700,sr: the block ends, the run loop goes on
  native::SetSr(m, 0x2700);
  m.cycles += 16;
  return;
b104:
  if (m.cycles >= m.target) { m.pc = 0x104; return; }
  m.a[7] = 0xFFFFF0;  // lea STACK_TOP,sp
  m.a[0] = 0xFF0000;  // lea WORK_RAM,a0
  SetWord(m.d[0], 0x3FFB);  // move.w #(STACK_TOP-WORK_RAM)/4-1,d0
  LogicFlags(m, 0x3FFB, 0x8000);
  m.cycles += 12 + 12 + 8;
b114:
  if (m.cycles >= m.target) { m.pc = 0x114; return; }
  native::Write32(m, m.a[0], 0);  // clr.l (a0)+
  m.a[0] += 4;
  LogicFlags(m, 0, 0x80000000u);
  m.cycles += 20;
  if (CountDown(m.d[0])) {  // dbra d0,b114
    m.cycles += 10;
    goto b114;
  }
  m.cycles += 14;
  m.Interpret(0x11A);  // lea _data_load,a0
  if (m.pc != 0x120) return;
  m.a[1] = 0xFF0000;  // lea _data_start,a1
  m.cycles += 12;
  m.Interpret(0x126);  // move.l #_data_end,d0
  if (m.pc != 0x12C) return;
  m.d[0] = native::Subtract(m, m.d[0], m.a[1], kLong, false, false, true);  // sub.l a1,d0
  m.d[0] = native::Shift(m, 1, false, m.d[0], 1, kLong);                     // lsr.l #1,d0
  m.cycles += 6 + 10 + 10;                                                   // and bra.s b134
  goto b134;
b132:
  if (m.cycles >= m.target) { m.pc = 0x132; return; }
  {
    const uint16_t w = native::Read16(m, m.a[0]);  // move.w (a0)+,(a1)+
    m.a[0] += 2;
    native::Write16(m, m.a[1], w);
    m.a[1] += 2;
    LogicFlags(m, w, 0x8000);
    m.cycles += 12;
  }
b134:
  if (m.cycles >= m.target) { m.pc = 0x134; return; }
  if (CountDown(m.d[0])) {  // dbra d0,b132
    m.cycles += 10;
    goto b132;
  }
  m.cycles += 14;
  m.a[7] -= 4;  // jsr main: untranslated, so handed back to the run loop
  native::Write32(m, m.a[7], 0x13E);
  m.cycles += 20;
  m.pc = 0x22C;
  return;
b13E:
  if (m.cycles >= m.target) { m.pc = 0x13E; return; }
  m.cycles += 10;  // bra.s b13E
  goto b13E;
}

// vblank_entry, a hook point: saves the scratch registers, calls OnVblank, returns.
void fn_000148(M68K& m) {
  switch (m.pc) {
    case 0x148: goto b148;
    case 0x152: goto b152;
    default: native::NotHere(m, 0x148);
  }
b148:
  if (m.cycles >= m.target) { m.pc = 0x148; return; }
  if (RunHook(m, 0x148)) return;
  SaveScratch(m);
  m.Interpret(0x14C);  // jsr OnVblank
  return;
b152:
  if (m.cycles >= m.target) { m.pc = 0x152; return; }
  RestoreScratch(m);
  ReturnFromException(m);
}

// raster_entry: the same around OnRaster.
void fn_000158(M68K& m) {
  switch (m.pc) {
    case 0x158: goto b158;
    case 0x162: goto b162;
    default: native::NotHere(m, 0x158);
  }
b158:
  if (m.cycles >= m.target) { m.pc = 0x158; return; }
  SaveScratch(m);
  m.Interpret(0x15C);  // jsr OnRaster
  return;
b162:
  if (m.cycles >= m.target) { m.pc = 0x162; return; }
  RestoreScratch(m);
  ReturnFromException(m);
}

// udivmod: d0 / d1, the quotient in d0 and the remainder in d1, one bit a turn.
void fn_0001A6(M68K& m) {
  switch (m.pc) {
    case 0x1A6: goto b1A6;
    case 0x1B0: goto b1B0;
    case 0x1BC: goto b1BC;
    default: native::NotHere(m, 0x1A6);
  }
b1A6:
  if (m.cycles >= m.target) { m.pc = 0x1A6; return; }
  native::Write32(m, m.a[7] - 4, m.d[3]);  // movem.l d2-d3,-(sp)
  native::Write32(m, m.a[7] - 8, m.d[2]);
  m.a[7] -= 8;
  m.cycles += 8 + 8 * 2;
  m.d[3] = m.d[1];  // move.l d1,d3
  m.d[1] = 0;       // moveq #0,d1
  m.d[2] = 31;      // moveq #31,d2
  LogicFlags(m, 31, 0x80000000u);
  m.cycles += 4 + 4 + 4;
b1B0:
  if (m.cycles >= m.target) { m.pc = 0x1B0; return; }
  m.d[0] = native::Add(m, m.d[0], m.d[0], kLong, false, false);         // add.l d0,d0
  m.d[1] = native::Add(m, m.d[1], m.d[1], kLong, true, true);           // addx.l d1,d1
  native::Subtract(m, m.d[1], m.d[3], kLong, false, false, false);      // cmp.l d3,d1
  if (m.c) {                                                            // bcs.s b1BC
    m.cycles += 6 + 8 + 6 + 10;
    goto b1BC;
  }
  m.d[1] = native::Subtract(m, m.d[1], m.d[3], kLong, false, false, true);  // sub.l d3,d1
  m.d[0] = native::Add(m, m.d[0], 1, kLong, false, false);                  // addq.l #1,d0
  m.cycles += 6 + 8 + 6 + 8 + 6 + 8;
b1BC:
  if (m.cycles >= m.target) { m.pc = 0x1BC; return; }
  if (CountDown(m.d[2])) {  // dbra d2,b1B0
    m.cycles += 10;
    goto b1B0;
  }
  m.cycles += 14;
  m.d[2] = native::Read32(m, m.a[7]);  // movem.l (sp)+,d2-d3
  m.d[3] = native::Read32(m, m.a[7] + 4);
  m.a[7] += 8;
  m.cycles += 12 + 8 * 2;
  ReturnFromSubroutine(m);
}

// __modsi3: the remainder of two signed longs on the stack, with the dividend's sign.
void fn_000208(M68K& m) {
  switch (m.pc) {
    case 0x208: goto b208;
    case 0x218: goto b218;
    case 0x21E: goto b21E;
    case 0x220: goto b220;
    case 0x228: goto b228;
    default: native::NotHere(m, 0x208);
  }
b208:
  if (m.cycles >= m.target) { m.pc = 0x208; return; }
  m.d[0] = native::Read32(m, m.a[7] + 4);  // move.l 4(sp),d0
  m.cycles += 16;
  m.d[1] = native::Read32(m, m.a[7] + 8);  // move.l 8(sp),d1
  m.a[0] = m.d[0];                         // movea.l d0,a0
  LogicFlags(m, m.d[0], 0x80000000u);      // tst.l d0
  if (!m.n) {                              // bpl.s b218
    m.cycles += 16 + 4 + 4 + 10;
    goto b218;
  }
  m.d[0] = native::Subtract(m, 0, m.d[0], kLong, false, false, true);  // neg.l d0
  m.cycles += 16 + 4 + 4 + 8 + 6;
b218:
  if (m.cycles >= m.target) { m.pc = 0x218; return; }
  LogicFlags(m, m.d[1], 0x80000000u);  // tst.l d1
  if (!m.n) {                          // bpl.s b21E
    m.cycles += 4 + 10;
    goto b21E;
  }
  m.d[1] = native::Subtract(m, 0, m.d[1], kLong, false, false, true);  // neg.l d1
  m.cycles += 4 + 8 + 6;
b21E:
  if (m.cycles >= m.target) { m.pc = 0x21E; return; }
  m.a[7] -= 4;  // bsr.s udivmod: a native call
  native::Write32(m, m.a[7], 0x220);
  m.cycles += 18;
  m.pc = 0x1A6;
  if (m.nativeDepth > 63) return;
  ++m.nativeDepth;
  fn_0001A6(m);
  --m.nativeDepth;
  if (m.pc != 0x220) return;
b220:
  if (m.cycles >= m.target) { m.pc = 0x220; return; }
  m.d[0] = m.d[1];  // move.l d1,d0
  m.d[1] = m.a[0];  // move.l a0,d1
  LogicFlags(m, m.d[1], 0x80000000u);
  if (!m.n) {  // bpl.s b228
    m.cycles += 4 + 4 + 10;
    goto b228;
  }
  m.d[0] = native::Subtract(m, 0, m.d[0], kLong, false, false, true);  // neg.l d0
  m.cycles += 4 + 4 + 8 + 6;
b228:
  if (m.cycles >= m.target) { m.pc = 0x228; return; }
  ReturnFromSubroutine(m);  // rts
}

}  // namespace velcor
