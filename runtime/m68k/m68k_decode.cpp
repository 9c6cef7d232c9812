// The 68000 interpreter's handler table: every opcode decoded once, when the program starts.
#include "runtime/m68k/m68k_interp.h"

namespace velcor::interp {

Next IllegalOp(M68K& m, uint16_t op, uint32_t) {
  const uint32_t cycles = m.Illegal(op, m.instructionAddress);  // moves the PC
  return {m.pc, cycles};
}

uint8_t BusRead8(M68K& m, uint32_t a) { return m.bus->Read8(a); }
uint16_t BusRead16(M68K& m, uint32_t a) { return m.bus->Read16(a); }
void BusWrite8(M68K& m, uint32_t a, uint8_t value) { m.bus->Write8(a, value); }
void BusWrite16(M68K& m, uint32_t a, uint16_t value) { m.bus->Write16(a, value); }
uint16_t BusFetch16(M68K& m, uint32_t a) { return m.bus->Fetch16(a); }

namespace {

Handler Decode(uint16_t op) {
  switch (op >> 12) {
    case 0x0: return DecodeGroup0(op);
    case 0x1:
    case 0x2:
    case 0x3: return DecodeMove(op);
    case 0x4: return DecodeGroup4(op);
    case 0x5: return DecodeGroup5(op);
    case 0x6: return DecodeBranch(op);
    case 0x7: return DecodeMoveQuick(op);
    case 0x8:
    case 0xC: return DecodeLogicMulDiv(op);
    case 0x9:
    case 0xD: return DecodeAddSub(op);
    case 0xB: return DecodeCompare(op);
    case 0xE: return DecodeShift(op);
    default: return IllegalOp;  // line A and line F
  }
}

}  // namespace

Handler gTable[65536];

void BuildTable() {
  for (uint32_t op = 0; op < 65536; ++op) gTable[op] = Decode(uint16_t(op));
}

namespace {
// Built before main and before other static initialisers, so the interpreter never checks.
struct TableBuilder {
  TableBuilder() { BuildTable(); }
};
__attribute__((init_priority(101))) TableBuilder gBuilder;
}  // namespace

}  // namespace velcor::interp
