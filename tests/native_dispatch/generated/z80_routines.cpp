// Hand-translated sound routines and their table for program_z80.s; each routine also counts its
// entries.
#include "native_dispatch/entered.h"
#include "translated/contract.h"

using velcor::Z80;
namespace z80flag = velcor::z80flag;

void zfn_0010(Z80& z);

void zfn_0000(Z80& z) {
  ++velcor::testing::gEntered.zfn_0000;
  switch (z.PC) {
    case 0x0000: goto b0000;
    case 0x0002: goto b0002;
    case 0x0008: goto b0008;
    case 0x000B: goto b000B;
    default: velcor::z80native::NotHere(z, 0x0000);
  }
b0000:
  if (z.cycles >= z.target) { z.PC = 0x0000; return; }
  ++z.R;  // ld a,5
  z.A = 5;
  z.cycles += 7;
b0002:
  if (z.cycles >= z.target) { z.PC = 0x0002; return; }
  ++z.R;  // dec a
  z.A = z.Dec(z.A);
  z.cycles += 4;
  ++z.R;  // jr nz,loop
  if (!(z.F & z80flag::kZ)) {
    z.cycles += 12;
    goto b0002;
  }
  z.cycles += 7;
  ++z.R;  // call sub: a native call
  z.Push(0x0008);
  z.cycles += 17;
  z.PC = 0x0010;
  // From depth 32 on no further native call nests, which bounds the C++ stack. The return address
  // is already pushed and PC names the callee, so the call can still be carried on from there.
  if (z.nativeDepth > 31) return;
  ++z.nativeDepth;
  zfn_0010(z);
  --z.nativeDepth;
  // The callee may come back early: with the budget spent at its entry, PC stays 0x0010. Going on
  // at b0008 would then skip its inc and ret.
  if (z.PC != 0x0008) return;
b0008:
  if (z.cycles >= z.target) { z.PC = 0x0008; return; }
  ++z.R;  // ld (0x8000),a
  z.Wr(0x8000, z.A);
  z.cycles += 13;
b000B:
  if (z.cycles >= z.target) { z.PC = 0x000B; return; }
  ++z.R;  // jr idle
  z.cycles += 12;
  goto b000B;
}

void zfn_0010(Z80& z) {
  ++velcor::testing::gEntered.zfn_0010;
  if (z.PC != 0x0010) velcor::z80native::NotHere(z, 0x0010);
  if (z.cycles >= z.target) { z.PC = 0x0010; return; }
  ++z.R;  // inc a
  z.A = z.Inc(z.A);
  z.cycles += 4;
  ++z.R;  // ret
  z.PC = z.Pop();
  z.cycles += 10;
}

void zfn_0020(Z80& z) {
  velcor::testing::Entered& entered = velcor::testing::gEntered;
  ++entered.zfn_0020;
  if (z.nativeDepth > entered.deepest) entered.deepest = z.nativeDepth;
  switch (z.PC) {
    case 0x0020: goto b0020;
    case 0x0026: goto b0026;
    default: velcor::z80native::NotHere(z, 0x0020);
  }
b0020:
  if (z.cycles >= z.target) { z.PC = 0x0020; return; }
  ++z.R;  // dec b
  z.B = z.Dec(z.B);
  z.cycles += 4;
  ++z.R;  // jr z,done
  // B counts the nesting: entered with 3, the routine calls itself twice and the third entry jumps
  // to the ret.
  if (z.F & z80flag::kZ) {
    z.cycles += 12;
    goto b0026;
  }
  z.cycles += 7;
  ++z.R;  // call nest: a native call
  z.Push(0x0026);
  z.cycles += 17;
  z.PC = 0x0020;
  if (z.nativeDepth > 31) return;
  ++z.nativeDepth;
  zfn_0020(z);
  --z.nativeDepth;
  if (z.PC != 0x0026) return;
b0026:
  if (z.cycles >= z.target) { z.PC = 0x0026; return; }
  ++z.R;  // ret
  z.PC = z.Pop();
  z.cycles += 10;
}

namespace velcor {
namespace {
constexpr Z80Entry kZ80Blocks[] = {
    {0x0000, zfn_0000}, {0x0002, zfn_0000}, {0x0008, zfn_0000}, {0x000B, zfn_0000}, {0x0010, zfn_0010},
    {0x0020, zfn_0020}, {0x0026, zfn_0020},
};
// The ends are excluded: ld a,5 fills 0x0000 and 0x0001.
constexpr BlockRange kZ80Ranges[] = {
    {0x0000, 0x0002}, {0x0002, 0x0008}, {0x0008, 0x000B}, {0x000B, 0x000D}, {0x0010, 0x0012},
    {0x0020, 0x0026}, {0x0026, 0x0027},
};
}  // namespace

const Z80Code kZ80Code{kZ80Blocks, kZ80Ranges};
}  // namespace velcor
