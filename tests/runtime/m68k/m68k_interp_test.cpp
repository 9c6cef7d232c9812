/*
 * Exercises the 68000 interpreter from single bus accesses up to whole exceptions and saved state.
 * Most instruction tests place opcode words with Code, which also sets PC, set up the registers,
 * execute one instruction with Run, and compare registers, flags, memory or cycles. Run goes
 * straight to Execute, so interrupts, STOP and the charging of cycles are tested through
 * TakeInterrupt, Step and Interpret instead. Table tests build a new machine for each case, so no
 * machine state carries over. The report limits gIllegalReportsLeft and gWatchReportsLeft are
 * globals and do carry over.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "runtime/m68k/m68k_native.h"
#include "tests/runtime/m68k/m68k_fixture.h"

namespace velcor {
namespace {

using testing::M68KFixture;
using Operand = M68K::Operand;

// A long access is two word accesses, and each address is cut to 24 bits on its own: the long at
// 0xFFFFFE takes its high word from there and its low word from 0x1000000, which becomes 0.
TEST(M68KBusAccess, AddressesAreReducedPerWord) {
  M68KFixture f;
  f.Poke16(0xFFFFFE, 0x1234);
  f.Poke16(0x000000, 0x5678);
  EXPECT_EQ(f.m.Read(0xFFFFFE, 2), 0x12345678u);
  f.Poke16(0xFF0010, 0xABCD);
  EXPECT_EQ(f.m.Read(0xFF0011, 1), 0xABCDu);  // odd word: the even address below
  EXPECT_EQ(f.m.Read(0xFF0011, 0), 0xCDu);
  f.Poke16(0x000100, 0x9ABC);
  int fetches = f.bus.fetches;
  // A byte read from program space still costs one word fetch on the bus, so two byte reads count
  // as two; the odd address picks the low half of the word.
  EXPECT_EQ(f.m.ReadProgram(0x000101, 0), 0xBCu);
  EXPECT_EQ(f.m.ReadProgram(0x000100, 0), 0x9Au);
  EXPECT_EQ(f.bus.fetches, fetches + 2);
  f.m.Write(0xFFFFFE, 2, 0xCAFEF00D);
  EXPECT_EQ(f.Peek16(0xFFFFFE), 0xCAFE);
  EXPECT_EQ(f.Peek16(0x000000), 0xF00D);
}

TEST(M68KBusAccess, Reset) {
  M68KFixture f;
  f.Poke32(0, 0xFF8000);
  f.Poke32(4, 0x400);
  f.m.d[3] = 7;
  f.m.a[2] = 9;
  f.m.interruptLevel = 3;
  f.m.s = 0;
  f.m.otherSp = 5;
  f.m.cycles = 100;
  // Reset(false) reloads A7 and PC from the vectors at 0 and 4 and keeps the other registers, the
  // pending interrupt level and the cycle count; Reset(true) also clears the data registers and
  // the interrupt level.
  f.m.Reset(false);
  EXPECT_EQ(f.m.d[3], 7u);
  EXPECT_EQ(f.m.a[2], 9u);
  EXPECT_EQ(f.m.interruptLevel, 3);
  EXPECT_EQ(f.m.a[7], 0xFF8000u);
  EXPECT_EQ(f.m.pc, 0x400u);
  EXPECT_EQ(f.m.cycles, 100u);
  f.m.Reset(true);
  EXPECT_EQ(f.m.d[3], 0u);
  EXPECT_EQ(f.m.interruptLevel, 0);
  EXPECT_EQ(f.m.a[7], 0xFF8000u);
  EXPECT_EQ(f.m.pc, 0x400u);
  EXPECT_EQ(f.m.s, 1);
  EXPECT_EQ(f.m.mask, 7);
  EXPECT_EQ(f.m.otherSp, 0u);
}

TEST(M68KOperands, LocateTable) {
  struct Case {
    const char* name;
    unsigned mode, reg, size;
    std::initializer_list<uint16_t> extension;
    uint8_t kind;
    uint32_t value;
    int reg_after;  // address register changed by the mode, or -1
    uint32_t reg_value;
  } cases[] = {
      {"(A7)+ byte keeps A7 even", 3, 7, 0, {}, Operand::kMemory, 0x1000, 7, 0x1002},
      {"-(A7) byte", 4, 7, 0, {}, Operand::kMemory, 0x0FFE, 7, 0x0FFE},
      {"-(A6) byte", 4, 6, 0, {}, Operand::kMemory, 0x0FFF, 6, 0x0FFF},
      {"(A2)+ long", 3, 2, 2, {}, Operand::kMemory, 0x1000, 2, 0x1004},
      {"-(A2) word", 4, 2, 1, {}, Operand::kMemory, 0x0FFE, 2, 0x0FFE},
      {"d16(A3)", 5, 3, 1, {0xFFFE}, Operand::kMemory, 0x0FFE, -1, 0},
      {"abs.W sign-extends", 7, 0, 1, {0x8000}, Operand::kMemory, 0xFFFF8000, -1, 0},
      {"abs.L", 7, 1, 1, {0x00FF, 0x1234}, Operand::kMemory, 0x00FF1234, -1, 0},
      {"d8(A0,D1.W)", 6, 0, 1, {0x1010}, Operand::kMemory, 0x1000u + 16 - 0x8000, -1, 0},
      {"d8(A0,D1.L)", 6, 0, 1, {0x1810}, Operand::kMemory, 0x1000 + 16 + 0x18000, -1, 0},
      {"d8(A0,A1.W) negative", 6, 0, 1, {0x98FF}, Operand::kMemory, 0x1000 - 1 + 0x1000, -1, 0},
      {"d16(PC)", 7, 2, 1, {0x0010}, Operand::kProgram, 0x412, -1, 0},
      {"d8(PC,D1.W)", 7, 3, 1, {0x1004}, Operand::kProgram, 0x402u + 4 - 0x8000, -1, 0},
      {"#imm byte", 7, 4, 0, {0x12AB}, Operand::kImmediate, 0xAB, -1, 0},
      {"#imm long", 7, 4, 2, {0x1234, 0x5678}, Operand::kImmediate, 0x12345678, -1, 0},
      {"Dn", 0, 5, 1, {}, Operand::kData, 5, -1, 0},
      {"An", 1, 5, 1, {}, Operand::kAddress, 5, -1, 0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    M68KFixture f;
    for (auto& a : f.m.a) a = 0x1000;
    // The low word is negative by itself, which separates the index sizes: with base 0x1000 and
    // displacement 0x10, D1.W adds -0x8000 and gives 0xFFFF9010, while D1.L adds 0x18000 and gives
    // 0x19010.
    f.m.d[1] = 0x00018000;
    // PC-relative operands count from the extension word, not the opcode: displacement 0x10 gives
    // 0x402 + 0x10 = 0x412.
    f.Code(0x402, k.extension);  // as if the opcode were at 0x400
    Operand o = f.m.Locate(k.mode, k.reg, k.size);
    EXPECT_EQ(o.kind, k.kind);
    // Locate leaves the full 32-bit sum; the cut to 24 bits comes with the bus access, so abs.W
    // 0x8000 is 0xFFFF8000 here.
    EXPECT_EQ(o.value, k.value);
    EXPECT_EQ(f.m.pc, 0x402u + 2 * k.extension.size());
    if (k.reg_after >= 0) {
      EXPECT_EQ(f.m.a[k.reg_after], k.reg_value);
    }
  }
}

TEST(M68KOperands, LoadAndStore) {
  M68KFixture f;
  f.Poke16(0x2000, 0x1234);
  int fetches = f.bus.fetches;
  EXPECT_EQ(f.m.Load({Operand::kProgram, 0x2001}, 0), 0x34u);
  EXPECT_EQ(f.bus.fetches, fetches + 1);
  int writes = f.bus.writes;
  // Program space and immediates are no destinations: the store is dropped without a bus write.
  f.m.Store({Operand::kProgram, 0x2000}, 1, 0xFFFF);
  f.m.Store({Operand::kImmediate, 0x2000}, 1, 0xFFFF);
  EXPECT_EQ(f.bus.writes, writes);
  EXPECT_EQ(f.Peek16(0x2000), 0x1234);
  f.m.d[0] = 0xFFFFFFFF;
  f.m.Store({Operand::kData, 0}, 0, 0x1234);
  EXPECT_EQ(f.m.d[0], 0xFFFFFF34u);
  f.m.Store({Operand::kAddress, 3}, 1, 0x1234);
  EXPECT_EQ(f.m.a[3], 0x1234u);  // all 32 bits
}

// One instruction from a fixed start: A0-A6 = 0x2000, A7 = 0x8000, code at 0x1000.
struct OneInstruction {
  M68KFixture f;
  explicit OneInstruction(std::initializer_list<uint16_t> code) {
    for (int i = 0; i < 7; ++i) f.m.a[i] = 0x2000;
    f.Code(0x1000, code);
  }
};

TEST(M68KInstructions, CycleTable) {
  // Some counts depend on the operand. MULU takes 38 plus 2 for each one bit, so 0x00FF adds 16;
  // MULS adds 2 for each change between neighbouring bits, with a 0 put below the lowest, so
  // 0x5555 has 16 changes and adds 32. The last 4 in both is the immediate word. LSL.L takes 8
  // plus 2 per place, 16 for four places.
  struct Case {
    const char* name;
    std::initializer_list<uint16_t> code;
    unsigned cycles;
  } cases[] = {
      {"MOVE.W D0,-(A1)", {0x3300}, 10},
      {"MOVE.L D0,-(A1)", {0x2300}, 14},
      {"MOVE.W d16(A0),-(A1)", {0x3328, 0x0004}, 18},
      {"MOVE.L d16(A0),-(A1)", {0x2328, 0x0004}, 26},
      {"MOVEM.L (A0),D0-D1", {0x4CD0, 0x0003}, 32},
      {"MOVEM.L (A0)+,D0-D1", {0x4CD8, 0x0003}, 28},
      {"MOVEM.L D0-D1,-(A1)", {0x48E1, 0xC000}, 24},
      {"ADDQ.W #1,(A0)", {0x5250}, 16},
      {"SUBQ.W #1,(A0)", {0x5350}, 12},
      {"ADDQ.B #1,d16(A0)", {0x5228, 0x0002}, 20},
      {"EOR.W D0,D1", {0xB141}, 8},
      {"ADD.L D0,D1", {0xD280}, 6},
      {"ADDA.L #imm,A0", {0xD1FC, 0x0000, 0x0001}, 14},
      {"SUBX.W D0,D1", {0x9340}, 6},
      {"ADDX.W D0,D1", {0xD340}, 4},
      {"TRAP #3", {0x4E43}, 38},
      {"LSL.L #4,D0", {0xE988}, 16},
      {"MULU #0x00FF,D0", {0xC0FC, 0x00FF}, 38 + 16 + 4},
      {"MULS #0x5555,D0", {0xC1FC, 0x5555}, 38 + 32 + 4},
      {"DIVU D0,D1 (D0 = 0)", {0x82C0}, 42},
      {"DIVU #1,D1", {0x82FC, 0x0001}, 144},
      {"DIVS #1,D1", {0x83FC, 0x0001}, 162},
      {"BRA.S", {0x6002}, 10},
      {"BEQ.S not taken", {0x6702}, 8},
      {"BEQ.W not taken", {0x6700, 0x0002}, 12},
      {"BSR.W", {0x6100, 0x0002}, 18},
      {"JSR (A0)", {0x4E90}, 16},
      {"JMP abs.L", {0x4EF9, 0x0000, 0x3000}, 12},
      {"LEA d16(A0),A1", {0x43E8, 0x0010}, 8},
      {"PEA (A0)", {0x4850}, 12},
      {"RTS", {0x4E75}, 16},
      {"CLR.L D0", {0x4280}, 6},
      {"TAS (A0)", {0x4AD0}, 14},
      {"Scc true D0", {0x50C0}, 6},
      {"Scc false D0", {0x51C0}, 4},
      {"MOVE #imm,SR", {0x46FC, 0x2700}, 16},
      {"ANDI #imm,CCR", {0x023C, 0x00FF}, 20},
      {"BCLR D0,D1", {0x0181}, 10},
      {"BTST #1,(A0)", {0x0810, 0x0001}, 12},
      {"MOVEP.L D0,d16(A0)", {0x01C8, 0x0000}, 24},
      {"CMPI.L #imm,D0", {0x0C80, 0, 0}, 14},
      {"ANDI.L #imm,D0", {0x0280, 0, 0}, 16},
      {"ILLEGAL", {0x4AFC}, 34},
  };
  // Keeps the ILLEGAL case from printing a report.
  gIllegalReportsLeft = 0;
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    OneInstruction r(k.code);
    r.f.m.d[1] = 1;
    EXPECT_EQ(r.f.Run(), k.cycles);
  }
}

TEST(M68KInstructions, StacksAndAddressRegisters) {
  {
    SCOPED_TRACE("MOVEM.W (A7)+ with A7 listed");
    // The loaded 0x4444 is lost, because the incremented address is what A7 ends up with: 0x1100 +
    // 2 = 0x1102.
    OneInstruction r({0x4C9F, 0x8000});
    r.f.m.a[7] = 0x1100;
    r.f.Poke16(0x1100, 0x4444);
    r.f.Run();
    EXPECT_EQ(r.f.m.a[7], 0x1102u);
  }
  {
    SCOPED_TRACE("MOVEM.L A6-A7,-(A7)");
    // With -(An) the mask runs backwards: bit 0 is A7 and bit 1 is A6. A7 goes to the higher
    // address, 0x1EFC, with its value from before the instruction, and A6 below it.
    OneInstruction r({0x48E7, 0x0003});
    r.f.m.a[7] = 0x1F00;
    r.f.m.a[6] = 0x6666;
    r.f.Run();
    EXPECT_EQ(r.f.Peek32(0x1EF8), 0x6666u);
    EXPECT_EQ(r.f.Peek32(0x1EFC), 0x1F00u);
    EXPECT_EQ(r.f.m.a[7], 0x1EF8u);
  }
  {
    SCOPED_TRACE("MOVE.B D0,(A7)+ and (A6)+");
    // A byte step on A7 is 2, which keeps the stack on even addresses; on A6 it is 1.
    OneInstruction r({0x1EC0, 0x1CC0});
    r.f.Run();
    r.f.Run();
    EXPECT_EQ(r.f.m.a[7], 0x8002u);
    EXPECT_EQ(r.f.m.a[6], 0x2001u);
  }
  {
    SCOPED_TRACE("LINK A7 pushes A7 from before the push");
    // The push goes to 0x1EFC, and the displacement -8 is then added to that: 0x1EF4.
    OneInstruction r({0x4E57, 0xFFF8});
    r.f.m.a[7] = 0x1F00;
    r.f.Run();
    EXPECT_EQ(r.f.Peek32(0x1EFC), 0x1F00u);
    EXPECT_EQ(r.f.m.a[7], 0x1EF4u);
  }
  {
    SCOPED_TRACE("ADDX.B -(A0),-(A0) reads two items");
    // The register is lowered once for the source and again for the destination: 0x05 is read at
    // 0x2001, 0x03 at 0x2000, and the sum 0x08 replaces only the latter.
    OneInstruction r({0xD108});
    r.f.m.a[0] = 0x2002;
    r.f.Poke16(0x2000, 0x0305);  // destination 0x03 at 0x2000, source 0x05 at 0x2001
    r.f.Run();
    EXPECT_EQ(r.f.m.a[0], 0x2000u);
    EXPECT_EQ(r.f.Peek16(0x2000), 0x0805);
  }
  {
    SCOPED_TRACE("SBCD -(A1),-(A1) reads two items");
    OneInstruction r({0x8309});
    r.f.m.a[1] = 0x2002;
    // Decimal digits: 42 at 0x2000 less 12 at 0x2001 leaves 30 at 0x2000.
    r.f.Poke16(0x2000, 0x4212);
    r.f.Run();
    EXPECT_EQ(r.f.Peek16(0x2000), 0x3012);
  }
  {
    SCOPED_TRACE("BSR.W pushes the address after the displacement");
    OneInstruction r({0x6100, 0x0010});
    r.f.Run();
    EXPECT_EQ(r.f.Peek32(r.f.m.a[7]), 0x1004u);
    EXPECT_EQ(r.f.m.pc, 0x1012u);
  }
  {
    SCOPED_TRACE("MOVE to SR clearing S swaps the stacks");
    OneInstruction r({0x46FC, 0x0000});
    r.f.m.otherSp = 0x3000;
    r.f.Run();
    EXPECT_EQ(r.f.m.a[7], 0x3000u);
    EXPECT_EQ(r.f.m.otherSp, 0x8000u);
  }
}

// MOVEM moves a list in work RAM directly when the room for a full list lies there; the ends of
// work RAM, the 24-bit wrap, odd addresses and a --watch range take the access-by-access way.
// Both must leave the same memory, registers and cycles.
TEST(M68KInstructions, MovemInAndOutOfWorkRam) {
  // Fourteen registers take 56 = 0x38 bytes, so from 0xFF0038 the list ends exactly at 0xFF0000. A
  // full list of sixteen would need 64 bytes and reach below work RAM, which is why this case
  // takes the access-by-access way. From 0x10 the list starts at 0xFFFFD8 and wraps through 0.
  struct Case {
    const char* name;
    uint32_t stack;  // A7 before MOVEM.L D1-D7/A0-A6,-(A7)
    bool watch;
  } cases[] = {
      {"inside work RAM", 0xFF8000, false},
      {"list ending at the start of work RAM", 0xFF0038, false},
      {"list at the very top of work RAM", 0x1000000, false},
      {"list crossing the 24-bit wrap", 0x000010, false},
      {"below work RAM", 0x004000, false},
      {"odd address", 0xFF8001, false},
      {"inside work RAM with a watch range", 0xFF8000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Predecrement reads the mask in reverse order, but 0x7FFE leaves out both end bits and so
    // names D1-D7/A0-A6 in either direction.
    OneInstruction r({0x48E7, 0x7FFE, 0x4CDF, 0x7FFE});  // MOVEM.L out, then back in
    M68KFixture& f = r.f;
    for (int i = 1; i < 8; ++i) f.m.d[i] = 0x11111111u * uint32_t(i);
    for (int i = 0; i < 7; ++i) f.m.a[i] = 0xA0000000u + uint32_t(i);
    f.m.a[7] = c.stack;
    if (c.watch) f.m.watchFirst = f.m.watchLast = 0xFFFFFF;  // set, but never met
    EXPECT_EQ(f.Run(), 8u + 14 * 8);
    const uint32_t low = c.stack - 14 * 4;
    EXPECT_EQ(f.m.a[7], low);
    // From an odd stack the data goes to the even addresses below, though A7 itself stays odd.
    const uint32_t even = low & ~1u;
    for (int i = 1; i < 8; ++i) EXPECT_EQ(f.Peek32(even + 4 * uint32_t(i - 1)), f.m.d[i]) << i;
    for (int i = 0; i < 7; ++i) EXPECT_EQ(f.Peek32(even + 28 + 4 * uint32_t(i)), f.m.a[i]) << i;
    const uint32_t d3 = f.m.d[3], a4 = f.m.a[4];
    for (int i = 1; i < 8; ++i) f.m.d[i] = 0;
    for (int i = 0; i < 7; ++i) f.m.a[i] = 0;
    EXPECT_EQ(f.Run(), 12u + 14 * 8);
    EXPECT_EQ(f.m.a[7], c.stack);
    EXPECT_EQ(f.m.d[3], d3);
    EXPECT_EQ(f.m.a[4], a4);
  }
}

TEST(M68KInstructions, ArithmeticResults) {
  // D1 is the operand that changes. A quotient that does not fit in 16 bits (0x30000 / 2 =
  // 0x18000) leaves D1 alone and sets N and V. Otherwise the quotient goes in the low word and the
  // remainder, with the dividend's sign, in the high one: -7 / 2 gives -3 and -1, 0xFFFFFFFD. DBF
  // counts in the low word only and ends at -1: 0x00010000 becomes 0x0001FFFF.
  struct Case {
    const char* name;
    std::initializer_list<uint16_t> code;
    uint32_t d0, d1;
    uint32_t d1_after;
    uint16_t ccr;  // X N Z V C
    unsigned cycles;
  } cases[] = {
      {"DIVU overflow", {0x82C0}, 2, 0x00030000, 0x00030000, 0x0A, 140},
      {"DIVS -7 / 2", {0x83C0}, 2, 0xFFFFFFF9, 0xFFFFFFFD, 0x08, 158},
      {"DIVS 0x80000000 / -1", {0x83C0}, 0xFFFF, 0x80000000, 0x80000000, 0x0A, 158},
      {"DIVU 7 / 2", {0x82C0}, 2, 7, 0x00010003, 0x00, 140},
      {"DBF ends the loop", {0x51C9, 0x0010}, 0, 0x00010000, 0x0001FFFF, 0x00, 14},
      {"DBF branches", {0x51C9, 0x0010}, 0, 0x00010005, 0x00010004, 0x00, 10},
      {"EXT.W", {0x4881}, 0, 0x12345680, 0x1234FF80, 0x08, 4},
      {"SWAP", {0x4841}, 0, 0x00008000, 0x80000000, 0x08, 4},
      {"MOVEQ #-1", {0x72FF}, 0, 0, 0xFFFFFFFF, 0x08, 4},
      {"NEG.B", {0x4401}, 0, 0x101, 0x1FF, 0x19, 4},
      {"ASR.W #1", {0xE241}, 0, 0x8001, 0x0000C000, 0x19, 8},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    OneInstruction r(k.code);
    r.f.m.d[0] = k.d0;
    r.f.m.d[1] = k.d1;
    EXPECT_EQ(r.f.Run(), k.cycles);
    EXPECT_EQ(r.f.m.d[1], k.d1_after);
    EXPECT_EQ(native::Sr(r.f.m) & 0x1F, k.ccr);
  }
}

TEST(M68KInstructions, ComputedFlow) {
  // Among these, the flag marks a target known only at run time, from a register or the stack. RTE
  // is the exception and leaves it false.
  struct Case {
    const char* name;
    std::initializer_list<uint16_t> code;
    bool computed;
  } cases[] = {
      {"RTE", {0x4E73}, false},       {"RTS", {0x4E75}, true},
      {"RTR", {0x4E77}, true},        {"JMP (A0)", {0x4ED0}, true},
      {"JMP abs.L", {0x4EF9, 0, 0x3000}, false}, {"JSR d8(PC,D0)", {0x4EBB, 0x0000}, true},
      {"BRA", {0x6002}, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    OneInstruction r(k.code);
    // Gives the returns something to pop: RTE takes SR 0x2700, which keeps S set, and then PC 0
    // from 0x8002.
    r.f.Poke32(0x8000, 0x27000000);
    r.f.Poke32(0x8004, 0x00002700);
    r.f.Run();
    EXPECT_EQ(r.f.m.computedFlow, k.computed);
  }
}

TEST(M68KExceptions, TrapFrame) {
  OneInstruction r({0x4E43});
  // TRAP #3 uses vector 32 + 3 = 35, at 35 * 4 = 0x8C.
  r.f.Poke32(0x8C, 0x5000);
  r.f.m.mask = 2;
  r.f.m.x = 1;
  uint16_t sr = native::Sr(r.f.m);
  EXPECT_EQ(r.f.Run(), 38u);
  EXPECT_EQ(r.f.m.a[7], 0x8000u - 6);
  EXPECT_EQ(r.f.Peek16(0x8000 - 6), sr);
  EXPECT_EQ(r.f.Peek32(0x8000 - 4), 0x1002u);
  EXPECT_EQ(r.f.m.pc, 0x5000u);
  EXPECT_TRUE(r.f.m.computedFlow);
  EXPECT_EQ(r.f.m.mask, 2);
  EXPECT_EQ(r.f.m.t, 0);
}

TEST(M68KExceptions, ExceptionInUserModeUsesTheSupervisorStack) {
  OneInstruction r({0x4E40});
  r.f.Poke32(0x80, 0x5000);
  native::SetSr(r.f.m, 0x8000);  // user mode, T set
  // Set after SetSr, because clearing S swaps A7 with otherSp and would move both values.
  r.f.m.a[7] = 0x7000;
  r.f.m.otherSp = 0x9000;
  r.f.Run();
  EXPECT_EQ(r.f.m.s, 1);
  EXPECT_EQ(r.f.m.t, 0);
  EXPECT_EQ(r.f.m.a[7], 0x9000u - 6);
  EXPECT_EQ(r.f.m.otherSp, 0x7000u);
  EXPECT_EQ(r.f.Peek16(0x9000 - 6), 0x8000);  // stacked S = 0, T = 1
}

TEST(M68KExceptions, IllegalOpcodesAndTheirRation) {
  struct Case {
    uint16_t opcode;
    unsigned vector;
  } cases[] = {{0x4E74, 4}, {0xA000, 10}, {0xF000, 11}, {0x4AFC, 4}, {0x4AFC, 4},
               {0x4C00, 4}, {0x4200 | 0xC0, 4}, {0x0E00, 4}, {0xAFFF, 10}};
  // One less than the nine cases, so the last one raises its exception without a report.
  gIllegalReportsLeft = 8;
  ::testing::internal::CaptureStderr();
  for (const auto& k : cases) {
    SCOPED_TRACE(k.opcode);
    OneInstruction r({k.opcode, 0x0000, 0x0000});
    r.f.Poke32(k.vector * 4, 0x6000 + k.vector);
    EXPECT_EQ(r.f.Run(), 34u);
    EXPECT_EQ(r.f.m.pc, 0x6000u + k.vector);
    EXPECT_EQ(r.f.Peek32(r.f.m.a[7] + 2), 0x1000u);  // the instruction's own address
  }
  std::string out = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 8);
  EXPECT_NE(out.find("68000: instruction 4E74 at 001000 is not one this interpreter runs\n"), std::string::npos);
  EXPECT_EQ(out.find("AFFF"), std::string::npos);  // the ninth is not reported
  EXPECT_EQ(gIllegalReportsLeft, 0);
}

TEST(M68KExceptions, InterruptPriority) {
  // A level is taken when it is above the mask, and level 7 even when the mask is 7.
  struct Case {
    uint8_t level, mask;
    bool taken;
  } cases[] = {{4, 4, false}, {4, 3, true}, {7, 7, true}, {0, 0, false}, {1, 0, true}, {6, 7, false}};
  for (const auto& k : cases) {
    SCOPED_TRACE(std::to_string(k.level) + " over mask " + std::to_string(k.mask));
    M68KFixture f;
    f.m.pc = 0x1234;
    f.m.mask = k.mask;
    f.m.interruptLevel = k.level;
    f.m.stopped = true;
    // Level n uses vector 24 + n, so level 4 reads its handler from 28 * 4 = 0x70.
    f.Poke32((24 + k.level) * 4, 0x7000 + k.level);
    EXPECT_EQ(f.m.TakeInterrupt(), k.taken);
    if (!k.taken) {
      EXPECT_EQ(f.m.pc, 0x1234u);
      EXPECT_TRUE(f.m.stopped);
      EXPECT_TRUE(f.bus.acks.empty());
      continue;
    }
    EXPECT_EQ(f.m.pc, 0x7000u + k.level);
    EXPECT_EQ(f.m.mask, k.level);
    EXPECT_FALSE(f.m.stopped);
    EXPECT_EQ(f.Peek16(f.m.a[7]) >> 8 & 7, k.mask);  // the old mask is stacked
    EXPECT_EQ(f.Peek32(f.m.a[7] + 2), 0x1234u);
    ASSERT_EQ(f.bus.acks.size(), 1u);
    EXPECT_EQ(f.bus.acks[0], k.level);
  }
}

TEST(M68KExceptions, InterruptInUserMode) {
  M68KFixture f;
  // Puts the machine in user mode, so the frame has to go to otherSp's 0x9000 and not to the user
  // stack.
  native::SetSr(f.m, 0x0000);
  f.m.a[7] = 0x7000;
  f.m.otherSp = 0x9000;
  f.m.interruptLevel = 2;
  EXPECT_TRUE(f.m.TakeInterrupt());
  EXPECT_EQ(f.m.a[7], 0x9000u - 6);
  EXPECT_EQ(f.m.otherSp, 0x7000u);
  EXPECT_EQ(f.Peek16(f.m.a[7]) & 0x2000, 0);
}

TEST(M68KExceptions, StepAndInterpret) {
  M68KFixture f;
  f.Code(0x1000, {0x4E72, 0x2000, 0x4E71});  // STOP #0x2000; NOP
  EXPECT_EQ(f.m.Step(), 4u);
  EXPECT_TRUE(f.m.stopped);
  EXPECT_EQ(f.m.mask, 0);
  EXPECT_EQ(f.m.Step(), 4u);
  EXPECT_EQ(f.m.pc, 0x1004u);
  // Handler and NOP share an address. The step that takes the interrupt costs 44 and does not yet
  // run the NOP, which the next step does for 4.
  f.Poke32(26 * 4, 0x1004);
  f.m.interruptLevel = 2;
  EXPECT_EQ(f.m.Step(), 44u);
  EXPECT_FALSE(f.m.stopped);
  f.m.interruptLevel = 0;
  EXPECT_EQ(f.m.Step(), 4u);  // the NOP
  EXPECT_EQ(f.m.cycles, 0u);  // Step does not charge

  // Interpret starts at the given address and, unlike Step, adds the cycles to the count: 4 here,
  // then 42 for the divide by zero, 46 together.
  EXPECT_EQ(f.m.Interpret(0x1004), 4u);
  EXPECT_EQ(f.m.pc, 0x1006u);
  EXPECT_EQ(f.m.cycles, 4u);

  f.Code(0x2000, {0x82C0});  // DIVU D0,D1 with D0 = 0
  f.Poke32(5 * 4, 0x3000);
  f.m.d[0] = 0;
  f.m.c = f.m.v = f.m.z = f.m.n = 1;
  EXPECT_EQ(f.m.Interpret(0x2000), 42u);
  EXPECT_EQ(f.m.pc, 0x3000u);
  EXPECT_EQ(f.m.cycles, 46u);
  EXPECT_EQ(f.Peek32(f.m.a[7] + 2), 0x2002u);
  EXPECT_EQ(native::Sr(f.m) & 0x0F, 0);
}

TEST(M68KWatch, Reports) {
  M68KFixture f;
  f.m.cycles = 77;
  f.m.instructionAddress = 0x000400;
  ::testing::internal::CaptureStderr();
  f.m.Write(0, 1, 0x1234);  // no range set
  f.m.watchFirst = f.m.watchLast = 0x1003;
  // The range is the one byte 0x1003, and the long covers 0x1000 to 0x1003, so it is reported,
  // under its first address. The single bytes at 0x1002 and 0x1004 miss it.
  f.m.Write(0x1000, 2, 0xDEADBEEF);
  f.m.Write(0x1002, 0, 0x55);
  f.m.Write(0x1004, 0, 0x66);
  f.m.Write(0xFF001003, 0, 0x155);  // reduced to 24 bits, masked to a byte
  Push32(f.m, 0x1);  // A7 0x8000: outside
  std::string out = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(out,
            "watch: 000400 writes DEADBEEF to 001000 (cycle 77)\n"
            "watch: 000400 writes 55 to 001003 (cycle 77)\n");
}

TEST(M68KWatch, BudgetRunsOut) {
  M68KFixture f;
  f.m.watchFirst = 0;
  f.m.watchLast = 0xFFFFFF;
  int saved = gWatchReportsLeft;
  gWatchReportsLeft = 2;
  ::testing::internal::CaptureStderr();
  // This write and the push use up the budget of 2, so the trap's frame and the last write pass in
  // silence.
  f.m.Write(0x10, 1, 1);
  f.m.Push16(2);
  f.Code(0x1000, {0x4E40});  // TRAP: its frame would be reported too
  f.Run();
  f.m.Write(0x10, 1, 3);
  std::string out = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2);
  gWatchReportsLeft = saved;
}

// The 32-bit fields each get a different value, so two mixed up between saving and loading show.
void Fill(M68K& m, uint32_t base) {
  for (int i = 0; i < 8; ++i) m.d[i] = base + i, m.a[i] = base + 0x10 + i;
  m.otherSp = base + 0x20;
  m.pc = base + 0x21;
  m.c = 1, m.v = 0, m.z = 1, m.n = 0, m.x = 1, m.s = 0, m.t = 1, m.mask = 5;
  m.stopped = true;
  m.interruptLevel = 6;
  m.cycles = base * 3ull;
  m.waitCycles = base * 5ull;
  m.waitPc = base + 0x30;
  m.waitSp = base + 0x31;
  m.waitFlag = base + 0x32;
  m.waiting = true;
}

TEST(M68KState, SerializeRoundTripAndSize) {
  M68K a;
  Fill(a, 0x100000);
  std::vector<uint8_t> bytes;
  auto save = Archive::Saving(bytes);
  a.Serialize(save);
  // 4 for the tag, 72 for sixteen registers, otherSp and PC, 10 for the one-byte flags and levels,
  // 16 for the two cycle counts, 12 for the three wait fields and 1 for waiting.
  ASSERT_EQ(bytes.size(), 115u);
  EXPECT_EQ(bytes[0], 'K');  // M68K little-endian
  EXPECT_EQ(bytes[3], 'M');

  M68K b;
  b.target = 9, b.nativeDepth = 8, b.interpreted = 7, b.watchFirst = 6, b.watchLast = 5;
  b.instructionAddress = 4, b.instructionCycles = 3, b.computedFlow = true;
  auto load = Archive::Loading(bytes, 0);
  b.Serialize(load);
  EXPECT_TRUE(load.ok);
  EXPECT_EQ(load.position, 115u);
  std::vector<uint8_t> again;
  auto resave = Archive::Saving(again);
  b.Serialize(resave);
  EXPECT_EQ(again, bytes);
  EXPECT_EQ(b.target, 9u);  // not part of the section
  EXPECT_EQ(b.nativeDepth, 8u);
  EXPECT_EQ(b.interpreted, 7u);
  EXPECT_EQ(b.watchFirst, 6u);
  EXPECT_EQ(b.instructionAddress, 4u);
  EXPECT_TRUE(b.computedFlow);
}

TEST(M68KState, ShortOrDamagedDataChangesNothingItCannotRead) {
  M68K a;
  Fill(a, 0x200000);
  std::vector<uint8_t> none;
  auto load = Archive::Loading(none, 0);
  // Starts as a copy so that a change made by the failed load shows in the comparison.
  M68K b = a;
  b.Serialize(load);
  EXPECT_FALSE(load.ok);
  std::vector<uint8_t> before, after;
  auto s1 = Archive::Saving(before);
  auto s2 = Archive::Saving(after);
  a.Serialize(s1);
  b.Serialize(s2);
  EXPECT_EQ(before, after);

  // Out-of-range flag bytes from a damaged file are brought back into range.
  std::vector<uint8_t> damaged = before;
  // Past the tag and the 72 bytes of registers lie the ten one-byte fields.
  for (size_t i = 4 + 72; i < 4 + 72 + 10; ++i) damaged[i] = 0xFF;
  auto bad = Archive::Loading(damaged, 0);
  M68K c;
  c.Serialize(bad);
  // Each flag comes back as 1 and the mask as 7: T 0x8000 + S 0x2000 + mask 0x0700 + the five
  // condition flags 0x1F.
  EXPECT_EQ(native::Sr(c), 0xA71F);
  EXPECT_TRUE(c.stopped);
  EXPECT_EQ(c.interruptLevel, 7);
}

}  // namespace
}  // namespace velcor
