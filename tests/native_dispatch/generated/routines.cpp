// Hand-translated routines and tables for program.s, in the shape the translator produces; each
// routine also counts its entries.
#include "native_dispatch/entered.h"
#include "translated/contract.h"

namespace velcor {

namespace {

// Word operations on a 68000 data register leave its upper half alone: 0x0001FFFF plus 1 must
// become 0x00010000, not 0x00020000.
void SetWord(uint32_t& reg, uint32_t value) { reg = (reg & 0xFFFF0000u) | (value & 0xFFFF); }

// Sets the flags as a 68000 move does, leaving X untouched. The sign argument is a mask for the
// operand's top bit: 0x8000 for a word, 0x80000000 for a long.
void MoveFlags(M68K& m, uint32_t value, uint32_t sign) {
  m.n = (value & sign) != 0;
  m.z = value == 0;
  m.v = m.c = 0;
}

}  // namespace

void fn_000430(M68K& m);

// The switch resumes at whichever block m.pc names. Each block tests the cycle budget before doing
// any work and stores its own address when it stops, so nothing is repeated or lost on re-entry.
void fn_000400(M68K& m) {
  ++testing::gEntered.fn_000400;
  switch (m.pc) {
    case 0x400: goto b400;
    case 0x404: goto b404;
    case 0x40C: goto b40C;
    case 0x418: goto b418;
    case 0x41E: goto b41E;
    default: native::NotHere(m, 0x400);
  }
b400:
  if (m.cycles >= m.target) { m.pc = 0x400; return; }
  m.d[0] = 0;  // moveq #0,d0
  m.d[1] = 5;  // moveq #5,d1
  MoveFlags(m, 5, 0x80000000u);
  m.cycles += 8;
b404:
  // With a budget of 30, the first block costs 8 and a taken round 18, so the test sees 26, then
  // 44, and stops here.
  if (m.cycles >= m.target) { m.pc = 0x404; return; }
  SetWord(m.d[0], native::Add(m, m.d[0], m.d[1], 1, false, false));      // add.w d1,d0
  SetWord(m.d[1], native::Subtract(m, m.d[1], 1, 1, false, false, true));  // subq.w #1,d1
  if (!m.z) {                                                            // bne.s loop
    m.cycles += 4 + 4 + 10;
    goto b404;
  }
  m.cycles += 4 + 4 + 8;
  // bsr.s sub: a native call
  m.a[7] -= 4;
  // The return address goes on the guest stack even for a native call, because the callee's rts
  // pops it from there.
  native::Write32(m, m.a[7], 0x40C);
  m.cycles += 18;
  m.pc = 0x430;
  // The program counter is already set, so returning here lets the run loop carry on at the
  // callee. The limit bounds host recursion.
  if (m.nativeDepth > 63) return;
  ++m.nativeDepth;
  fn_000430(m);
  --m.nativeDepth;
  // The callee may have stopped on the budget or left through a hook; going on to the next block
  // would then run code out of turn.
  if (m.pc != 0x40C) return;
b40C:
  if (m.cycles >= m.target) { m.pc = 0x40C; return; }
  native::Write16(m, 0xFF0000, uint16_t(m.d[0]));  // move.w d0,0xFF0000
  MoveFlags(m, m.d[0] & 0xFFFF, 0x8000);
  m.cycles += 16;
  m.a[0] = 0x440;  // lea 0x440,a0
  m.cycles += 8;
  m.a[7] -= 4;  // jsr (a0): computed, handed back
  native::Write32(m, m.a[7], 0x418);
  m.cycles += 16;
  // No block starts at 0x440, so control returns to the run loop with the return address already
  // pushed.
  m.pc = m.a[0];
  return;
b418:
  if (m.cycles >= m.target) { m.pc = 0x418; return; }
  m.Interpret(0x418);  // move.w d0,0xFF0002, left to the interpreter
  if (m.pc != 0x41E) return;
b41E:
  // This test is the sole way out of the idle loop, which gains 10 cycles a round.
  if (m.cycles >= m.target) { m.pc = 0x41E; return; }
  m.cycles += 10;  // bra.s idle
  goto b41E;
}

void fn_000430(M68K& m) {
  ++testing::gEntered.fn_000430;
  if (m.pc != 0x430) native::NotHere(m, 0x430);
  if (m.cycles >= m.target) { m.pc = 0x430; return; }
  // The hook comes after the budget test; the other way round, a stop and re-entry would run it
  // twice.
  if (RunHook(m, 0x430)) return;
  SetWord(m.d[0], native::Add(m, m.d[0], 1, 1, false, false));  // addq.w #1,d0
  m.cycles += 4;
  m.pc = native::Read32(m, m.a[7]);  // rts
  m.a[7] += 4;
  m.cycles += 16;
}

void fn_000460(M68K& m) {
  ++testing::gEntered.fn_000460;
  if (m.nativeDepth > testing::gEntered.deepest) testing::gEntered.deepest = m.nativeDepth;
  switch (m.pc) {
    case 0x460: goto b460;
    case 0x466: goto b466;
    default: native::NotHere(m, 0x460);
  }
b460:
  if (m.cycles >= m.target) { m.pc = 0x460; return; }
  SetWord(m.d[2], native::Subtract(m, m.d[2], 1, 1, false, false, true));  // subq.w #1,d2
  if (m.z) {                                                               // beq.s done
    m.cycles += 4 + 10;
    goto b466;
  }
  m.cycles += 4 + 8;
  // bsr.s nest: a native call
  m.a[7] -= 4;
  native::Write32(m, m.a[7], 0x466);
  m.cycles += 18;
  m.pc = 0x460;
  if (m.nativeDepth > 63) return;
  ++m.nativeDepth;
  fn_000460(m);
  --m.nativeDepth;
  // Past the depth limit the pc is 0x460, so every caller in the chain returns here. Their return
  // addresses stay on the guest stack, and the run loop later enters at 0x466 once for each.
  if (m.pc != 0x466) return;
b466:
  if (m.cycles >= m.target) { m.pc = 0x466; return; }
  m.pc = native::Read32(m, m.a[7]);  // rts
  m.a[7] += 4;
  m.cycles += 16;
}

namespace {

// Blocks of one routine share its function, so each address listed needs a matching case in that
// routine's entry check.
constexpr NativeEntry kBlocks[] = {
    {0x400, fn_000400}, {0x404, fn_000400}, {0x40C, fn_000400},
    {0x418, fn_000400}, {0x41E, fn_000400}, {0x430, fn_000430},
    {0x460, fn_000460}, {0x466, fn_000460},
};
// Ends are exclusive, and each start matches an entry in kBlocks. Gaps such as 0x434 to 0x460
// belong to no block.
constexpr BlockRange kRanges[] = {
    {0x400, 0x404}, {0x404, 0x40C}, {0x40C, 0x418}, {0x418, 0x41E}, {0x41E, 0x420}, {0x430, 0x434},
    {0x460, 0x466}, {0x466, 0x468},
};
// Must agree with the RunHook calls in the routines, since a hook elsewhere would never be reached
// by native code.
constexpr uint32_t kHookPoints[] = {0x430};

}  // namespace

const NativeCode kNativeCode{kBlocks, kRanges, kHookPoints};

}  // namespace velcor
