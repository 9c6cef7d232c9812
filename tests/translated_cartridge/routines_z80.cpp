// Translated sound routines of the test cartridge's fixed part (cartridge/z80: boot.s, main.s),
// written by hand in the shape the translator gives them. Calls of routines outside the fixed
// part are left outside the blocks, except take_commands, the first routine after it.
#include "translated/contract.h"

using velcor::Z80;
namespace z80flag = velcor::z80flag;

namespace {

constexpr unsigned kXor = 5, kCp = 7;  // Alu operations
constexpr unsigned kPairBc = 0, kPairDe = 1, kPairHl = 2, kPairSp = 3;

// ei: the routine returns at the next instruction, which the run loop runs before any interrupt.
void EnableInterrupts(Z80& z, uint16_t next) {
  ++z.R;
  z.IFF1 = z.IFF2 = 1;
  z.eiDelay = 1;
  z.cycles += 4;
  z.PC = next;
}

}  // namespace

// reset: interrupts off, the stack, interrupt mode 1; then start: clears the variables.
void zfn_0000(Z80& z) {
  switch (z.PC) {
    case 0x0000: goto b0000;
    case 0x00E5: goto b00E5;
    case 0x00F0: goto b00F0;
    default: velcor::z80native::NotHere(z, 0x0000);
  }
b0000:
  if (z.cycles >= z.target) { z.PC = 0x0000; return; }
  ++z.R;  // di
  z.IFF1 = z.IFF2 = 0;
  ++z.R;  // ld sp,0x0000
  z.SetPair(kPairSp, 0, 0x0000);
  z.R += 2;  // im 1
  z.interruptMode = 1;
  ++z.R;  // jp start
  z.cycles += 4 + 10 + 8 + 10;
  goto b00E5;
b00E5:
  if (z.cycles >= z.target) { z.PC = 0x00E5; return; }
  z.R += 3;
  z.SetPair(kPairHl, 0, 0xF800);  // ld hl,VARS
  z.SetPair(kPairDe, 0, 0xF801);  // ld de,VARS+1
  z.SetPair(kPairBc, 0, 0x00FF);  // ld bc,0x00FF
  z.cycles += 10 + 10 + 10;
  ++z.R;  // ld (hl),0
  z.Wr(z.Pair(kPairHl, 0), 0x00);
  z.cycles += 10;
b00F0:
  if (z.cycles >= z.target) { z.PC = 0x00F0; return; }
  z.R += 2;  // ldir
  if (z.BlockLoad(1, true)) {
    z.cycles += 21;
    goto b00F0;
  }
  z.cycles += 16;
  ++z.R;  // ld a,V_EFFECTS
  z.A = 0x04;
  z.cycles += 7;
  ++z.R;  // ld (next_effect),a
  z.Wr(0xF802, z.A);
  z.cycles += 13;
  z.PC = 0x00F7;  // call voices_init: not translated
}

// The sound interrupt: counts a tick; the RETI after the EI is left to the interpreter.
void zfn_0038(Z80& z) {
  if (z.PC != 0x0038) velcor::z80native::NotHere(z, 0x0038);
  if (z.cycles >= z.target) { z.PC = 0x0038; return; }
  ++z.R;  // push af
  z.Push(uint16_t(z.A << 8 | z.F));
  z.cycles += 11;
  ++z.R;  // ld a,(irq_ticks)
  z.A = z.Rd(0xF800);
  z.cycles += 13;
  ++z.R;  // inc a
  z.A = z.Inc(z.A);
  z.cycles += 4;
  ++z.R;  // ld (irq_ticks),a
  z.Wr(0xF800, z.A);
  z.cycles += 13;
  ++z.R;  // pop af
  const uint16_t af = z.Pop();
  z.A = uint8_t(af >> 8);
  z.F = uint8_t(af);
  z.cycles += 10;
  EnableInterrupts(z, 0x0042);  // ei
}

// The rest of start after voices_init, and main_loop's call of take_commands.
void zfn_00FA(Z80& z) {
  switch (z.PC) {
    case 0x00FA: goto b00FA;
    case 0x0104: goto b0104;
    default: velcor::z80native::NotHere(z, 0x00FA);
  }
b00FA:
  if (z.cycles >= z.target) { z.PC = 0x00FA; return; }
  ++z.R;  // xor a
  z.Alu(kXor, z.A);
  z.cycles += 4;
  ++z.R;  // ld (CMD_TAIL),a
  z.Wr(0xC001, z.A);
  z.cycles += 13;
  ++z.R;  // ld a,0x5A
  z.A = 0x5A;
  z.cycles += 7;
  ++z.R;  // ld (READY),a
  z.Wr(0xC004, z.A);
  z.cycles += 13;
  EnableInterrupts(z, 0x0104);  // ei
  return;
b0104:
  if (z.cycles >= z.target) { z.PC = 0x0104; return; }
  ++z.R;  // call take_commands: the return address begins another routine, so handed back
  z.Push(0x0107);
  z.cycles += 17;
  z.PC = 0x011D;
}

// main_loop after take_commands: on a new tick, counts it and shows it to the 68000.
void zfn_0107(Z80& z) {
  if (z.PC != 0x0107) velcor::z80native::NotHere(z, 0x0107);
  if (z.cycles >= z.target) { z.PC = 0x0107; return; }
  ++z.R;  // ld a,(irq_ticks)
  z.A = z.Rd(0xF800);
  z.cycles += 13;
  ++z.R;  // ld hl,done_ticks
  z.SetPair(kPairHl, 0, 0xF801);
  z.cycles += 10;
  ++z.R;  // cp (hl)
  z.Alu(kCp, z.Rd(z.Pair(kPairHl, 0)));
  z.cycles += 7;
  ++z.R;  // jr z,main_loop
  if (z.F & z80flag::kZ) {
    z.cycles += 12;
    z.PC = 0x0104;
    return;
  }
  z.cycles += 7;
  ++z.R;  // inc (hl)
  {
    const uint16_t hl = z.Pair(kPairHl, 0);
    z.Wr(hl, z.Inc(z.Rd(hl)));
  }
  z.cycles += 11;
  ++z.R;  // ld a,(hl)
  z.A = z.Rd(z.Pair(kPairHl, 0));
  z.cycles += 7;
  ++z.R;  // ld (TICKS_OUT),a
  z.Wr(0xC002, z.A);
  z.cycles += 13;
  z.PC = 0x0115;  // call tune_tick: not translated
}
