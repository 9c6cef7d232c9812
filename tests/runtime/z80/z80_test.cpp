/*
 * Checks the Z80 core one instruction or one interrupt entry at a time: results, flags, T-states,
 * R steps and the bytes seen on the bus. Most tests place machine code in a flat 64K memory, set
 * registers by hand, run through Interpret, Step or TakeInterrupt, and compare fields of the core.
 * Some call the arithmetic and register helpers directly. Registers and memory carry over from one
 * instruction to the next within a test, so the order of the statements matters. The last group
 * sends the core through an archive and back, with whole, mislabelled, cut and damaged data.
 */
#include "runtime/z80/z80.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace velcor {
namespace {

// All 64K addresses are plain memory. Port traffic goes to logs with the full 16-bit port number,
// so a test can check the high byte as well.
class RamBus final : public Z80Bus {
 public:
  uint8_t mem[65536] = {};
  std::vector<uint16_t> reads;
  std::vector<std::pair<uint16_t, uint8_t>> outs;
  std::vector<uint16_t> ins;
  uint8_t inValue = 0x5A;
  // Off by default, so a test that counts reads switches it on at the point where counting should
  // begin.
  bool logReads = false;

  uint8_t Read(uint16_t address) override {
    if (logReads) reads.push_back(address);
    return mem[address];
  }
  void Write(uint16_t address, uint8_t value) override { mem[address] = value; }
  uint8_t In(uint16_t port) override {
    ins.push_back(port);
    return inValue;
  }
  void Out(uint16_t port, uint8_t value) override { outs.emplace_back(port, value); }
};

// SetUp attaches the bus before Reset. Reset works on the core alone, so in tests that loop over
// cases the memory written by earlier cases is still there.
class Z80Test : public ::testing::Test {
 protected:
  void SetUp() override {
    z.bus = &bus;
    z.Reset();
  }
  void Load(uint16_t at, std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) bus.mem[at++] = b;
  }
  // Runs the instruction at PC as the run loop does; answers its T-states.
  uint32_t Run() {
    // The cost is the growth of the running counter, so this also proves that Interpret adds its
    // T-states to cycles. Pending interrupts are not looked at on this path.
    uint64_t before = z.cycles;
    z.Interpret(z.PC);
    return uint32_t(z.cycles - before);
  }

  RamBus bus;
  Z80 z;
};

TEST_F(Z80Test, ResetSetsRegistersAndKeepsAlternatesIndexAndCycles) {
  z.B2 = 0x12, z.F2 = 0x34, z.IX = 0x1111, z.IY = 0x2222, z.cycles = 99, z.target = 100;
  z.I = 5, z.R = 6, z.IFF1 = z.IFF2 = 1, z.halted = 1, z.interruptMode = 2, z.nativeDepth = 3;
  z.interruptLine = 1, z.eiDelay = 1, z.PC = 0x1234;
  z.Reset();
  EXPECT_EQ(z.Pair(0, 0), 0xFFFF);
  EXPECT_EQ(z.Pair(1, 0), 0xFFFF);
  EXPECT_EQ(z.Pair(2, 0), 0xFFFF);
  EXPECT_EQ(z.A, 0xFF);
  EXPECT_EQ(z.F, 0xFF);
  EXPECT_EQ(z.spare, 0xFF);
  EXPECT_EQ(z.SP, 0xFFFF);
  EXPECT_EQ(z.PC, 0);
  // All of these must be zero, so one OR covers them: a single leftover bit in one field makes the
  // result nonzero.
  EXPECT_EQ(z.I | z.R | z.IFF1 | z.IFF2 | z.halted | z.interruptMode | z.interruptLine | z.eiDelay, 0);
  EXPECT_EQ(z.nativeDepth, 0u);
  EXPECT_EQ(z.B2, 0x12);
  EXPECT_EQ(z.F2, 0x34);
  EXPECT_EQ(z.IX, 0x1111);
  EXPECT_EQ(z.IY, 0x2222);
  EXPECT_EQ(z.cycles, 99u);
  EXPECT_EQ(z.target, 100u);
}

// T-states and R steps of instructions whose timing the vectors do not pin down this way.
TEST_F(Z80Test, TimingAndRefreshCounts) {
  // r is the expected value of R after the instruction, which equals its number of steps because
  // Reset has put R at 0. Each extra prefix costs 4 T-states and one step: LD IX,nn with two
  // prefixes is 4 + 14 = 18 and 3 steps.
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    uint32_t cycles;
    uint8_t r;
  } cases[] = {
      {"NOP", {0x00}, 4, 1},
      {"DD DD LD IX,nn (two prefixes)", {0xDD, 0xDD, 0x21, 0x34, 0x12}, 18, 3},
      {"FD DD LD IX,nn (the later prefix wins)", {0xFD, 0xDD, 0x21, 0x34, 0x12}, 18, 3},
      {"LD (IX+d),n", {0xDD, 0x36, 0x05, 0x77}, 19, 2},
      {"LD r,(IX+d)", {0xDD, 0x46, 0x05}, 19, 2},
      {"INC (IX+d)", {0xDD, 0x34, 0x05}, 23, 2},
      {"RLC (IX+d)", {0xDD, 0xCB, 0x05, 0x06}, 23, 3},
      {"BIT 0,(IX+d)", {0xDD, 0xCB, 0x05, 0x46}, 20, 3},
      {"BIT 0,(HL)", {0xCB, 0x46}, 12, 2},
      {"RLC (HL)", {0xCB, 0x06}, 15, 2},
      {"RLC B", {0xCB, 0x00}, 8, 2},
      {"ED 77 (no-operation)", {0xED, 0x77}, 8, 2},
      {"ED 7F (no-operation)", {0xED, 0x7F}, 8, 2},
      {"ED 00 (no-operation)", {0xED, 0x00}, 8, 2},
      {"DD ED NEG (prefix before ED)", {0xDD, 0xED, 0x44}, 12, 3},
      {"LD A,I", {0xED, 0x57}, 9, 2},
      {"RRD", {0xED, 0x67}, 18, 2},
      {"IN r,(C)", {0xED, 0x40}, 12, 2},
      {"LD (nn),BC", {0xED, 0x43, 0x00, 0x90}, 20, 2},
      {"RETN", {0xED, 0x45}, 14, 2},
      {"LDI", {0xED, 0xA0}, 16, 2},
      {"DJNZ taken", {0x10, 0xFE}, 13, 1},
      {"JR NZ taken", {0x20, 0x00}, 12, 1},
      {"CALL NZ taken", {0xC4, 0x00, 0x90}, 17, 1},
      {"RET NZ taken", {0xC0}, 11, 1},
      {"JP NZ taken (no extra)", {0xC2, 0x00, 0x90}, 10, 1},
      {"EX (SP),IX", {0xDD, 0xE3}, 23, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    z.Reset();
    // Reset leaves F at 0xFF, which would make each NZ condition false.
    z.F = 0;  // NZ for the conditional cases
    z.SP = 0x8000;
    z.IX = 0x9000;
    // DJNZ decreases B before testing it, so 2 becomes 1 and the jump is taken.
    z.B = 2;  // DJNZ taken
    std::copy(c.bytes.begin(), c.bytes.end(), bus.mem + 0x100);
    z.PC = 0x100;
    EXPECT_EQ(Run(), c.cycles);
    EXPECT_EQ(z.R, c.r);
  }
}

// The carry out of bit 6 reaches bit 7 (0x7F to 0x80), and the counter wraps from 0xFF to 0x00.
TEST_F(Z80Test, RefreshCounterCountsAllEightBits) {
  Load(0, {0x00, 0xED, 0x5F});  // NOP; LD A,R
  z.R = 0x7F;
  Run();
  EXPECT_EQ(z.R, 0x80);
  z.R = 0xFF;
  z.PC = 0;
  Run();
  EXPECT_EQ(z.R, 0x00);
  // LD A,R reads R after the instruction's own two counts.
  z.R = 0x10;
  // PC is already 1 after the second NOP, so this runs LD A,R: 0x10 plus one count for the prefix
  // and one for the opcode gives 0x12.
  Run();
  EXPECT_EQ(z.A, 0x12);
}

// Mode 0 enters at 0x38 for 13 T-states just as mode 1 does. Acceptance also wakes a halted core,
// drops the line, clears both enables and steps R once.
TEST_F(Z80Test, InterruptModesAndTheirCosts) {
  struct Case {
    uint8_t mode;
    uint16_t pc;
    uint32_t cycles;
  } cases[] = {{0, 0x38, 13}, {1, 0x38, 13}, {2, 0xABCD, 19}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    z.Reset();
    // The mode 2 table entry is at I * 256 + 0xFF, here 0x12FF, with the low byte first: 0xCD then
    // 0xAB gives 0xABCD.
    bus.mem[0x12FF] = 0xCD, bus.mem[0x1300] = 0xAB;
    z.interruptMode = c.mode;
    z.I = 0x12;
    z.PC = 0x4567, z.SP = 0x8000, z.R = 0x7F;
    z.IFF1 = z.IFF2 = 1;
    z.interruptLine = 1;
    z.halted = 1;
    EXPECT_EQ(z.TakeInterrupt(), c.cycles);
    EXPECT_EQ(z.PC, c.pc);
    EXPECT_EQ(z.SP, 0x7FFE);
    EXPECT_EQ(bus.mem[0x7FFE], 0x67);
    EXPECT_EQ(bus.mem[0x7FFF], 0x45);
    EXPECT_EQ(z.IFF1 | z.IFF2 | z.interruptLine | z.halted, 0);
    EXPECT_EQ(z.R, 0x80);
    EXPECT_EQ(z.cycles, 0u);  // the caller adds the count
  }
}

TEST_F(Z80Test, Mode2VectorWrapsAtTheTopOfMemory) {
  z.interruptMode = 2;
  z.I = 0xFF;
  bus.mem[0xFFFF] = 0x34, bus.mem[0x0000] = 0x12;
  z.SP = 0x8000, z.IFF1 = 1, z.interruptLine = 1;
  bus.logReads = true;
  EXPECT_EQ(z.TakeInterrupt(), 19u);
  EXPECT_EQ(z.PC, 0x1234);
  EXPECT_EQ(bus.reads, (std::vector<uint16_t>{0xFFFF, 0x0000}));
}

TEST_F(Z80Test, NoInterruptWithoutLineOrEnableOrDuringEiDelay) {
  struct Case {
    uint8_t line, iff1, eiDelay;
  } cases[] = {{0, 1, 0}, {1, 0, 0}, {1, 1, 1}};
  for (const Case& c : cases) {
    z.Reset();
    // Set after Reset, which clears the line, the enables and the delay.
    z.interruptLine = c.line, z.IFF1 = c.iff1, z.IFF2 = 1, z.eiDelay = c.eiDelay;
    z.SP = 0x8000;
    EXPECT_EQ(z.TakeInterrupt(), 0u);
    EXPECT_EQ(z.PC, 0);
    EXPECT_EQ(z.SP, 0x8000);
    // A refused interrupt stays pending, so it can still be taken once the condition that held it
    // back is gone.
    EXPECT_EQ(z.interruptLine, c.line);
  }
}

// EI turns IFF1 on at once, and eiDelay alone holds the interrupt back for one more instruction.
// The pushed address is therefore 0x102, the second NOP.
TEST_F(Z80Test, InstructionAfterEiRunsBeforeAPendingInterrupt) {
  Load(0x100, {0xFB, 0x00, 0x00});  // EI; NOP; NOP
  z.PC = 0x100, z.SP = 0x8000, z.interruptMode = 1;
  z.interruptLine = 1;
  EXPECT_EQ(z.Step(), 4u);  // EI (interrupts still off)
  EXPECT_EQ(z.eiDelay, 1);
  EXPECT_EQ(z.IFF1, 1);
  EXPECT_EQ(z.Step(), 4u);  // the NOP after EI
  EXPECT_EQ(z.PC, 0x102);
  EXPECT_EQ(z.eiDelay, 0);
  EXPECT_EQ(z.Step(), 13u);  // now the interrupt
  EXPECT_EQ(z.PC, 0x38);
  EXPECT_EQ(z.Pop(), 0x102);
}

TEST_F(Z80Test, HaltWaitsUntilAnInterruptTakesIt) {
  Load(0x200, {0x76, 0x00});  // HALT
  z.PC = 0x200, z.SP = 0x8000, z.interruptMode = 1, z.IFF1 = z.IFF2 = 1;
  EXPECT_EQ(z.Step(), 4u);
  EXPECT_EQ(z.halted, 1);
  EXPECT_EQ(z.PC, 0x201);
  uint8_t r = z.R;
  // Logging starts after HALT itself has been fetched, so one entry in the log would mean that a
  // waiting step read memory.
  bus.logReads = true;
  for (int i = 0; i < 3; i++) EXPECT_EQ(z.Step(), 4u);
  EXPECT_TRUE(bus.reads.empty());  // no fetch while halted
  EXPECT_EQ(z.R, r);
  EXPECT_EQ(z.PC, 0x201);
  z.interruptLine = 1;
  EXPECT_EQ(z.Step(), 13u);
  EXPECT_EQ(z.halted, 0);
  EXPECT_EQ(z.PC, 0x38);
  EXPECT_EQ(z.Pop(), 0x201);  // the address after HALT
}

// Interpret both returns the T-states and adds them to cycles: 1000 + 7 = 1007. The raised line is
// left for Step, TakeInterrupt or the run loop to act on.
TEST_F(Z80Test, InterpretRunsOneInstructionWithoutTakingAnInterrupt) {
  Load(0x300, {0x3E, 0x42});  // LD A,0x42
  z.IFF1 = 1, z.interruptLine = 1, z.cycles = 1000;
  EXPECT_EQ(z.Interpret(0x300), 7u);
  EXPECT_EQ(z.A, 0x42);
  EXPECT_EQ(z.PC, 0x302);
  EXPECT_EQ(z.cycles, 1007u);
  EXPECT_EQ(z.interruptLine, 1);
}

// A repeat leaves PC on the LDIR itself and costs 21 T-states; the last pass moves on and costs
// 16. With BC = 1 there is just that last pass.
TEST_F(Z80Test, LdirRepeatsAsNewInstructions) {
  Load(0, {0xED, 0xB0});
  z.H = 0x40, z.L = 0x00, z.D = 0x50, z.E = 0x00, z.B = 0, z.C = 1;
  bus.mem[0x4000] = 0x99;
  EXPECT_EQ(Run(), 16u);
  EXPECT_EQ(z.PC, 2);
  EXPECT_EQ(bus.mem[0x5000], 0x99);
  EXPECT_EQ(z.Pair(0, 0), 0);

  // BC = 0 runs 65,536 times; source and destination are the same so the program survives.
  z.PC = 0;
  z.H = z.D = 0x40, z.L = z.E = 0x00, z.B = z.C = 0;
  // The bound of 70,000 steps ends the loop if PC never leaves the instruction.
  uint64_t steps = 0, total = 0;
  while (z.PC == 0 && steps < 70000) total += Run(), steps++;
  EXPECT_EQ(steps, 65536u);
  // BC is decreased before it is tested, so 0 becomes 0xFFFF and 65,535 passes repeat before the
  // final one.
  EXPECT_EQ(total, 65535u * 21 + 16);
  EXPECT_EQ(z.Pair(0, 0), 0);
  EXPECT_EQ(z.Pair(2, 0), 0x4000);  // wrapped all the way round
}

// Register field 6 in the last byte means memory only, while another value also names a register
// that receives the result. The byte goes 0x81, 0x03, 0x06, and then 0x16 once bit 4 is set. The
// displacement is signed: 0xFE on IY 0x9004 gives 0x9002.
TEST_F(Z80Test, IndexedBitOperationsWriteMemoryAndCopyToARegister) {
  Load(0, {0xDD, 0xCB, 0x02, 0x06, 0xDD, 0xCB, 0x02, 0x00, 0xFD, 0xCB, 0xFE, 0xE5});
  z.IX = 0x9000, z.IY = 0x9004, z.B = 0x11, z.L = 0x22;
  bus.mem[0x9002] = 0x81;
  Run();  // RLC (IX+2)
  EXPECT_EQ(bus.mem[0x9002], 0x03);
  EXPECT_EQ(z.B, 0x11);
  Run();  // RLC (IX+2),B
  EXPECT_EQ(bus.mem[0x9002], 0x06);
  EXPECT_EQ(z.B, 0x06);
  Run();  // SET 4,(IY-2),L: L, not IYL, takes the copy
  EXPECT_EQ(bus.mem[0x9002], 0x16);
  EXPECT_EQ(z.L, 0x16);
  EXPECT_EQ(z.IY, 0x9004);
}

// The tested bytes are zero, so the two bits cannot come from the data. For 0xF208 the high byte
// gives 0x20, where the low byte would give 0x08.
TEST_F(Z80Test, BitTakesBitsFiveAndThreeFromTheAddressHighByte) {
  Load(0, {0xDD, 0xCB, 0x10, 0x7E, 0xCB, 0x46});  // BIT 7,(IX+16); BIT 0,(HL)
  z.IX = 0xF1F8;  // address 0xF208
  z.F = 0;
  Run();
  EXPECT_EQ(z.F & 0x28, 0xF2 & 0x28);
  z.H = 0x28, z.L = 0x00;
  z.F = 0;
  Run();
  EXPECT_EQ(z.F & 0x28, 0x28);
}

TEST_F(Z80Test, SetOnAnIndexedByteLeavesTheFlags) {
  Load(0, {0xDD, 0xCB, 0x03, 0xE6});  // SET 4,(IX+3)
  z.IX = 0xF100, z.F = 0xA5, z.R = 0;
  bus.mem[0xF103] = 0x01;
  bus.logReads = true;
  EXPECT_EQ(Run(), 23u);
  EXPECT_EQ(bus.mem[0xF103], 0x11);
  EXPECT_EQ(z.F, 0xA5);
  EXPECT_EQ(z.R, 3);
  // The read-modify-write must fetch its operand exactly once; the remaining reads are the
  // instruction's own bytes.
  EXPECT_EQ(std::count(bus.reads.begin(), bus.reads.end(), 0xF103), 1);
}

TEST_F(Z80Test, PortsCarryTheHighByte) {
  Load(0, {0xDB, 0x34,        // IN A,(0x34)
           0xD3, 0x56,        // OUT (0x56),A
           0xED, 0x71,        // OUT (C),0
           0xED, 0x70,        // IN F,(C)
           0xED, 0xA2,        // INI
           0xED, 0xA3});      // OUTI
  z.A = 0x12, z.B = 0x01, z.C = 0x99, z.H = 0x80, z.L = 0x00;
  bus.inValue = 0x00;
  Run();
  EXPECT_EQ(bus.ins.back(), 0x1234);
  EXPECT_EQ(z.A, 0x00);
  Run();
  // The IN just before loaded A with 0, so the high half of this port is 0 too.
  EXPECT_EQ(bus.outs.back(), std::make_pair(uint16_t(0x0056), uint8_t(0x00)));
  Run();
  EXPECT_EQ(bus.outs.back(), std::make_pair(uint16_t(0x0199), uint8_t(0)));
  uint8_t a = z.A, b = z.B;
  z.F = 0x01;
  Run();  // IN F,(C): flags only, C kept
  EXPECT_EQ(bus.ins.back(), 0x0199);
  EXPECT_EQ(z.F, 0x45);  // Z and P from 0x00, C kept
  EXPECT_EQ(z.A, a);
  EXPECT_EQ(z.B, b);
  bus.inValue = 0x77;
  Run();  // INI reads port BC before B is decreased
  EXPECT_EQ(bus.ins.back(), 0x0199);
  EXPECT_EQ(bus.mem[0x8000], 0x77);
  EXPECT_EQ(z.B, 0);
  EXPECT_EQ(z.F, 0x43);  // Z, N, C kept
  // With B at 2 the decrease leaves 1, so the port is 0x0199 and Z stays clear. INI has moved HL
  // on to 0x8001, where memory is still zero, hence the value 0.
  z.B = 2;
  Run();  // OUTI decreases B first
  EXPECT_EQ(bus.outs.back(), std::make_pair(uint16_t(0x0199), uint8_t(0)));
  EXPECT_EQ(z.F & 0x40, 0);
}

// The flag is set when a taken jump finds its target in a register or on the stack. Targets fixed
// by the instruction leave it 0, as does a return that is not taken; that case follows a taken
// one, so a stale 1 would show.
TEST_F(Z80Test, ComputedFlowMarksRegisterAndStackJumps) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    uint8_t flow;
  } cases[] = {
      {"RET", {0xC9}, 1},         {"RET Z taken", {0xC8}, 1},   {"RET NZ not taken", {0xC0}, 0},
      {"RETI", {0xED, 0x4D}, 1},  {"JP (HL)", {0xE9}, 1},       {"JP (IY)", {0xFD, 0xE9}, 1},
      {"JP nn", {0xC3, 0, 0}, 0}, {"CALL nn", {0xCD, 0, 0}, 0}, {"RST 38", {0xFF}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    z.Reset();
    z.F = 0x40;
    z.SP = 0x8000;
    std::copy(c.bytes.begin(), c.bytes.end(), bus.mem + 0x100);
    z.PC = 0x100;
    Run();
    EXPECT_EQ(z.computedFlow, c.flow);
  }
}

TEST_F(Z80Test, RetnAndRetiCopyIff2IntoIff1) {
  Load(0, {0xED, 0x45, 0xED, 0x4D});
  z.SP = 0x8000;
  // The first return address is 2, which leads straight to the RETI; the second is 0x1000.
  bus.mem[0x8000] = 0x02, bus.mem[0x8001] = 0x00;
  bus.mem[0x8002] = 0x00, bus.mem[0x8003] = 0x10;
  z.IFF1 = 0, z.IFF2 = 1;
  Run();
  EXPECT_EQ(z.IFF1, 1);
  EXPECT_EQ(z.PC, 2);
  z.IFF1 = 1, z.IFF2 = 0;
  Run();
  EXPECT_EQ(z.IFF1, 0);
  EXPECT_EQ(z.PC, 0x1000);
}

TEST_F(Z80Test, EveryInterruptModeFormOfIm) {
  const uint8_t expected[8] = {0, 0, 1, 2, 0, 0, 1, 2};
  for (unsigned y = 0; y < 8; y++) {
    // y fills bits 3 to 5 of the opcode, giving 0x46, 0x4E and so on up to 0x7E, so duplicate
    // encodings are covered as well.
    Load(0, {0xED, uint8_t(0x46 | y << 3)});
    z.PC = 0;
    // No form selects 9, so an instruction that failed to write the mode would be noticed.
    z.interruptMode = 9;
    EXPECT_EQ(Run(), 8u);
    EXPECT_EQ(z.interruptMode, expected[y]) << y;
  }
}

// Memory full of prefixes never supplies an opcode, and addresses wrap, so without a limit the
// decoder would not return. It stops after 64 prefixes, each charged 4 T-states.
TEST_F(Z80Test, EndlessPrefixesEndTheInstruction) {
  for (auto& b : bus.mem) b = 0xDD;
  z.PC = 0;
  uint32_t t = Run();
  EXPECT_EQ(z.PC, 64);  // the next instruction begins at the next prefix
  EXPECT_EQ(t, 64u * 4);
}

TEST_F(Z80Test, TranslatedCodeOperations) {
  // Operations the translated routines call directly, with the flags the interpreter sets.
  z.A = 0x7F, z.F = 0;
  z.Alu(0, 1);  // ADD A,1
  EXPECT_EQ(z.A, 0x80);
  EXPECT_EQ(z.F, 0x94);  // S, H, V
  z.A = 0x10;
  z.Alu(7, 0x28);  // CP 0x28: A kept, bits 5 and 3 from the operand
  EXPECT_EQ(z.A, 0x10);
  EXPECT_EQ(z.F & 0x28, 0x28);
  EXPECT_EQ(z.F & 0x03, 0x03);  // N, C
  z.F = 0x01;
  EXPECT_EQ(z.Inc(0xFF), 0x00);
  EXPECT_EQ(z.F, 0x51);  // Z, H, C kept
  EXPECT_EQ(z.Dec(0x80), 0x7F);
  EXPECT_EQ(z.F, 0x3F);  // 5, H, 3, V, N, C kept
  z.F = 0;
  EXPECT_EQ(z.Rotate(6, 0x80), 0x01);  // SLL
  EXPECT_EQ(z.F, 0x01);
  z.H = 0x0F, z.L = 0xFF, z.F = 0xC4;
  // The first argument picks the destination, 0 for HL and 1 for IX. 0x0FFF + 1 carries out of bit
  // 11, which adds H (0x10) to the kept 0xC4.
  z.Add16(0, 0x0001);
  EXPECT_EQ(z.Pair(2, 0), 0x1000);
  EXPECT_EQ(z.F, 0xD4);  // S Z P/V kept, H from bit 11
  z.IX = 0xFFFF;
  z.Add16(1, 0x0001);
  EXPECT_EQ(z.IX, 0);
  EXPECT_EQ(z.F & 0x01, 0x01);
  z.SetPair(2, 0, 0x8000), z.F = 0x01;
  // The carry is subtracted too: 0x8000 - 0 - 1 = 0x7FFF, a change of sign that sets V without a
  // borrow.
  z.SbcHL(0x0000);
  EXPECT_EQ(z.Pair(2, 0), 0x7FFF);
  EXPECT_EQ(z.F & 0x87, 0x06);  // V, N; no S, no C
  z.A = 0x12, z.F = 0x34, z.A2 = 0x56, z.F2 = 0x78;
  z.ExchangeAF();
  EXPECT_EQ(z.A << 8 | z.F, 0x5678);
  EXPECT_EQ(z.A2 << 8 | z.F2, 0x1234);
  z.B = 1, z.B2 = 2, z.L = 3, z.L2 = 4;
  z.Exx();
  EXPECT_EQ(z.B, 2);
  EXPECT_EQ(z.L, 4);
  EXPECT_EQ(z.A, 0x56);  // A is not part of EXX
}

// The second argument says what stands in for HL: 0 is HL itself, 1 is IX, 2 is IY. It affects
// numbers 4 and 5 and pair 2; number 6 is the spare byte, written here under 0 and read back under
// 1.
TEST_F(Z80Test, RegistersByNumber) {
  z.IX = 0x1234, z.IY = 0x5678;
  z.SetReg(4, 1, 0xAB);  // IXH
  z.SetReg(5, 2, 0xCD);  // IYL
  EXPECT_EQ(z.IX, 0xAB34);
  EXPECT_EQ(z.IY, 0x56CD);
  EXPECT_EQ(z.Reg(5, 1), 0x34);
  z.SetReg(4, 0, 0x11);  // H
  EXPECT_EQ(z.H, 0x11);
  z.SetReg(6, 0, 0x22);  // the spare byte, not memory
  EXPECT_EQ(z.spare, 0x22);
  EXPECT_EQ(z.Reg(6, 1), 0x22);
  z.SetPair(3, 0, 0x9876);
  EXPECT_EQ(z.SP, 0x9876);
  EXPECT_EQ(z.Pair(2, 2), 0x56CD);
}

// F still holds 0x29 when Ccf runs with A at 0, so the cleared bits 5 and 3 show that the old
// flags are not mixed in.
TEST_F(Z80Test, ScfAndCcfTakeBitsFiveAndThreeFromA) {
  z.A = 0x28, z.F = 0x00;
  z.Scf();
  EXPECT_EQ(z.F, 0x29);
  z.A = 0x00;
  z.Ccf();
  EXPECT_EQ(z.F, 0x10);  // H = old C, C cleared, 5 and 3 from A
}

// ---------------------------------------------------------------------------------------------
// Save states.

std::vector<uint8_t> Save(Z80& z) {
  std::vector<uint8_t> bytes;
  auto ar = Archive::Saving(bytes);
  z.Serialize(ar);
  return bytes;
}

// A false result does not mean z is untouched: fields read before or despite the failure have
// already been stored.
bool LoadFrom(Z80& z, std::vector<uint8_t>& bytes) {
  auto ar = Archive::Loading(bytes, 0);
  z.Serialize(ar);
  return ar.ok;
}

// Neighbouring fields get different values where their range allows, so swapped fields show up.
// The last line gives nonzero values to fields that must not be saved.
void Fill(Z80& z) {
  for (unsigned i = 0; i < 8; i++) z.reg[i] = uint8_t(0x10 + i), z.reg2[i] = uint8_t(0x20 + i);
  z.F = 0x31, z.F2 = 0x32;
  z.IX = 0x4142, z.IY = 0x4344, z.SP = 0x4546, z.PC = 0x4748;
  z.I = 0x51, z.R = 0x52, z.IFF1 = 1, z.IFF2 = 1, z.halted = 1, z.interruptMode = 2;
  z.interruptLine = 1, z.eiDelay = 1, z.cycles = 0x0102030405060708ull;
  z.target = 77, z.nativeDepth = 5, z.instructionCycles = 9, z.recording = true;
}

TEST(Z80State, RoundTripKeepsEveryField) {
  Z80 a;
  Fill(a);
  std::vector<uint8_t> bytes = Save(a);
  ASSERT_EQ(bytes.size(), 46u);
  EXPECT_EQ(bytes[0], ' ');  // "Z80 " little-endian
  EXPECT_EQ(bytes[3], 'Z');
  EXPECT_EQ(bytes[4], 0x10);  // B first
  EXPECT_EQ(bytes[38], 0x08);  // cycles, low byte first

  Z80 b;
  ASSERT_TRUE(LoadFrom(b, bytes));
  // Saving again compares the whole section at once, without a check for each field.
  EXPECT_EQ(Save(b), bytes);
  // Not part of the section.
  EXPECT_EQ(b.target, 0u);
  EXPECT_EQ(b.nativeDepth, 0u);
  EXPECT_EQ(b.instructionCycles, 0u);
  EXPECT_FALSE(b.recording);
}

TEST(Z80State, WrongTagFailsButTheFieldsAreRead) {
  Z80 a;
  Fill(a);
  std::vector<uint8_t> bytes = Save(a);
  bytes[0] = 'X';
  Z80 b;
  EXPECT_FALSE(LoadFrom(b, bytes));
  EXPECT_EQ(b.PC, 0x4748);
  EXPECT_EQ(b.cycles, a.cycles);
}

TEST(Z80State, ShortDataChangesNothingItCannotRead) {
  Z80 a;
  Fill(a);
  std::vector<uint8_t> bytes = Save(a);

  std::vector<uint8_t> empty;
  Z80 b;
  b.PC = 0x1234, b.cycles = 5;
  EXPECT_FALSE(LoadFrom(b, empty));
  EXPECT_EQ(b.PC, 0x1234);
  EXPECT_EQ(b.cycles, 5u);
  // This core was never Reset, so A still has its initial 0 rather than 0xFF.
  EXPECT_EQ(b.A, 0);

  // Cut inside the cycle counter: everything before it is read, the counter stays.
  bytes.resize(45);
  Z80 c;
  c.cycles = 5;
  EXPECT_FALSE(LoadFrom(c, bytes));
  EXPECT_EQ(c.PC, 0x4748);
  EXPECT_EQ(c.eiDelay, 1);
  EXPECT_EQ(c.cycles, 5u);
}

// Out-of-range control bytes do not fail the load; they are brought into range instead. 0xC7
// becomes 1 in the flags and 0 in the interrupt mode.
TEST(Z80State, DamagedValuesLeaveTheInterpreterWellDefined) {
  Z80 a;
  Fill(a);
  std::vector<uint8_t> bytes = Save(a);
  // IFF1, IFF2, halted, interrupt mode, interrupt line, EI delay.
  for (size_t i = 32; i < 38; i++) bytes[i] = 0xC7;
  RamBus bus;
  Z80 z;
  z.bus = &bus;
  ASSERT_TRUE(LoadFrom(z, bytes));
  EXPECT_EQ(z.IFF1, 1);
  EXPECT_EQ(z.IFF2, 1);
  EXPECT_EQ(z.halted, 1);
  EXPECT_EQ(z.interruptMode, 0);
  EXPECT_EQ(z.interruptLine, 1);
  EXPECT_EQ(z.eiDelay, 1);

  // The next step runs past the EI delay; then the interrupt enters as in mode 0.
  z.SP = 0x8000;
  EXPECT_EQ(z.Step(), 4u);
  EXPECT_EQ(z.Step(), 13u);
  EXPECT_EQ(z.PC, 0x38);
  // LD A,I sets exactly P/V from IFF2.
  z.IFF2 = 1;
  bus.mem[0x38] = 0xED, bus.mem[0x39] = 0x57;
  z.F = 0;
  // 0x01 is neither zero nor negative and has bits 5 and 3 clear, so P/V (0x04) is the one flag
  // left to appear.
  z.I = 0x01;
  z.Step();
  EXPECT_EQ(z.F, 0x04);
}

}  // namespace
}  // namespace velcor
