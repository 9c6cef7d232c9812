// The Z80 run loop without translated code: target, EI delay, interrupts and HALT.
#include <gtest/gtest.h>

#include <vector>

#include "runtime/m68k/m68k.h"
#include "runtime/z80/z80.h"
#include "support/flat_z80_bus.h"

namespace velcor {
namespace {

struct SoundBoard {
  testing::FlatZ80Bus bus;
  Z80 z;
  explicit SoundBoard(std::initializer_list<uint8_t> program) {
    std::vector<uint8_t> bytes(program);
    bus.Load(0, bytes.data(), bytes.size());
    bus.memory[0x38] = 0xFB;  // handler: ei; ret
    bus.memory[0x39] = 0xC9;
    bus.Attach(z);
    z.SP = 0xF000;
    z.interruptMode = 1;
  }
};

constexpr uint8_t kNop = 0x00, kEi = 0xFB, kHalt = 0x76;

TEST(Z80RunLoop, AtTheTargetNothingRunsEvenWithAnInterruptPending) {
  SoundBoard b({kNop});
  b.z.IFF1 = b.z.IFF2 = 1;
  b.z.interruptLine = 1;
  b.z.cycles = 50;
  b.z.Run(50, Z80::Mode::Interp);
  EXPECT_EQ(b.z.PC, 0);
  EXPECT_EQ(b.z.cycles, 50u);
}

TEST(Z80RunLoop, InstructionAfterEiComesBeforeTheInterrupt) {
  for (Z80::Mode mode : {Z80::Mode::Interp, Z80::Mode::Blocks, Z80::Mode::Native}) {
    SoundBoard b({kEi, kNop, kNop});
    b.z.interruptLine = 1;
    b.z.Run(4, mode);  // EI
    EXPECT_EQ(b.z.PC, 1);
    b.z.Run(8, mode);  // the NOP after it, then nothing: the target is reached
    EXPECT_EQ(b.z.PC, 2);
    b.z.Run(21, mode);  // the interrupt: 13 cycles into 0x38
    EXPECT_EQ(b.z.PC, 0x38);
    EXPECT_EQ(b.z.cycles, 21u);
    EXPECT_EQ(b.z.interpreted, 1u);  // the instruction after EI is not counted
  }
}

TEST(Z80RunLoop, HaltWaitsForAnInterrupt) {
  SoundBoard b({kEi, kHalt, kNop});
  b.z.Run(100, Z80::Mode::Interp);
  EXPECT_EQ(b.z.halted, 1);
  EXPECT_EQ(b.z.PC, 2);
  EXPECT_EQ(b.z.cycles, 100u);
  b.z.interruptLine = 1;
  b.z.Run(200, Z80::Mode::Interp);
  EXPECT_EQ(b.z.halted, 0);
  EXPECT_EQ(b.bus.memory[0xEFFE], 2);  // returns after the HALT
}

TEST(Z80RunLoop, ModeTwoTakesItsVectorFromTheTable) {
  SoundBoard b({kEi, kNop, kNop, kNop});
  b.z.interruptMode = 2;
  b.z.I = 0x40;
  b.bus.memory[0x40FF] = 0x00;
  b.bus.memory[0x4100] = 0x12;
  b.z.Run(8, Z80::Mode::Interp);
  b.z.interruptLine = 1;
  b.z.Run(9, Z80::Mode::Interp);
  EXPECT_EQ(b.z.PC, 0x1200);
  EXPECT_EQ(b.z.cycles, 8u + 19);
}

}  // namespace
}  // namespace velcor

namespace velcor {
namespace {

// The turns of Run written out one instruction each, as the reference for the run loop, which
// runs instructions back to back while no turn would do anything else.
void RunByTurns(Z80& z, uint64_t target) {
  auto interpret = [&z] {
    z.instructionCycles = 0;
    z.computedFlow = 0;
    z.R++;
    z.Execute(z.Fetch(), 0);
    z.cycles += z.instructionCycles;
    if (z.computedFlow) z.Record(z.PC);
  };
  while (z.cycles < target) {
    if (z.eiDelay) {
      z.eiDelay = 0;
      interpret();
      continue;
    }
    if (uint32_t entry = z.TakeInterrupt()) {
      z.cycles += entry;
      z.Record(z.PC);
      continue;
    }
    if (z.halted) {
      z.cycles = target;
      return;
    }
    interpret();
    ++z.interpreted;
  }
}

TEST(Z80RunLoop, EveryModeEndsAsTurnByTurn) {
  // A main loop that calls, returns, enables interrupts under a prefix (DD FB) and halts; a
  // handler that counts, enables interrupts and returns with RETI. The interrupt line is raised
  // before some of the runs.
  const std::initializer_list<uint8_t> program = {
      0x31, 0x00, 0xF0,  // 0000 ld sp,0xf000
      0xCD, 0x20, 0x00,  // 0003 call 0x0020
      0xDD, 0xFB,        // 0006 ei (under a prefix)
      0x3C,              // 0008 inc a
      0x76,              // 0009 halt
      0xF3,              // 000A di
      0x10, 0xF6,        // 000B djnz 0x0003
      0x18, 0xFE,        // 000D jr 0x000d
  };
  for (Z80::Mode mode : {Z80::Mode::Interp, Z80::Mode::Blocks, Z80::Mode::Native}) {
    SoundBoard fast(program), slow(program);
    for (SoundBoard* b : {&fast, &slow}) {
      b->bus.Load(0x20, std::vector<uint8_t>{0x04, 0xC9}.data(), 2);  // inc b; ret
      b->bus.Load(0x38, std::vector<uint8_t>{0x0C, 0xFB, 0xED, 0x4D}.data(), 4);  // inc c; ei; reti
      b->z.recording = true;
    }
    uint64_t target = 0;
    for (int i = 0; i < 60; ++i) {
      SCOPED_TRACE(::testing::Message() << "mode " << int(mode) << ", run " << i);
      target += 3 + (i * 7) % 40;
      if (i % 4 == 1) fast.z.interruptLine = slow.z.interruptLine = 1;
      fast.z.Run(target, mode);
      RunByTurns(slow.z, target);
      EXPECT_EQ(fast.z.cycles, slow.z.cycles);
      EXPECT_EQ(fast.z.PC, slow.z.PC);
      EXPECT_EQ(fast.z.R, slow.z.R);
      EXPECT_EQ(fast.z.interpreted, slow.z.interpreted);
      EXPECT_EQ(fast.z.A, slow.z.A);
      EXPECT_EQ(fast.z.B, slow.z.B);
      EXPECT_EQ(fast.z.C, slow.z.C);
      EXPECT_EQ(fast.z.SP, slow.z.SP);
      EXPECT_EQ(fast.z.IFF1, slow.z.IFF1);
      EXPECT_EQ(fast.z.eiDelay, slow.z.eiDelay);
      EXPECT_EQ(fast.z.halted, slow.z.halted);
      EXPECT_EQ(fast.z.interruptLine, slow.z.interruptLine);
      EXPECT_EQ(fast.z.recordedEntries, slow.z.recordedEntries);
    }
    EXPECT_GT(fast.z.C, 3);  // interrupts were taken
  }
}

// Plain pages are read and written directly; a word that crosses into a page the bus serves
// goes byte by byte, so the bus sees exactly its own byte. R counts every instruction of the
// loop, prefixed ones twice.
TEST(Z80RunLoop, WordsAcrossPagesAndTheRefreshCounter) {
  struct LoggingBus : testing::FlatZ80Bus {
    std::vector<uint16_t> reads, writes;
    uint8_t Read(uint16_t address) override {
      reads.push_back(address);
      return FlatZ80Bus::Read(address);
    }
    void Write(uint16_t address, uint8_t value) override {
      writes.push_back(address);
      FlatZ80Bus::Write(address, value);
    }
  } bus;
  const uint8_t program[] = {
      0x21, 0x34, 0x12,        // LD HL,0x1234
      0x22, 0xFF, 0xEF,        // LD (0xEFFF),HL: the high byte goes to the bus
      0x2A, 0xFF, 0x0F,        // LD HL,(0x0FFF): across two plain pages
      0xED, 0x5B, 0xFF, 0xEF,  // LD DE,(0xEFFF): the high byte comes from the bus
      0xED, 0x5F,              // LD A,R
  };
  bus.Load(0, program, sizeof program);
  bus.memory[0x0FFF] = 0xCD;
  bus.memory[0x1000] = 0xAB;
  Z80 z;
  bus.Attach(z);
  for (int page = 0; page < 15; ++page)
    z.readPages[page] = z.writePages[page] = bus.memory.data() + page * 0x1000;
  z.Run(10 + 16 + 16 + 20 + 9, Z80::Mode::Interp);
  EXPECT_EQ(z.PC, sizeof program);
  EXPECT_EQ(bus.memory[0xEFFF], 0x34);
  EXPECT_EQ(bus.memory[0xF000], 0x12);
  EXPECT_EQ(bus.writes, std::vector<uint16_t>{0xF000});
  EXPECT_EQ(bus.reads, std::vector<uint16_t>{0xF000});
  EXPECT_EQ(z.H << 8 | z.L, 0xABCD);
  EXPECT_EQ(z.D << 8 | z.E, 0x1234);
  EXPECT_EQ(z.A, 7);  // three plain instructions, then two prefixed ones
  EXPECT_EQ(z.R, 7);
  EXPECT_EQ(z.interpreted, 5u);
}

TEST(RunLoopDeathTest, CheckModeIsRefused) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const char* message = "this build cannot check translated code \\(build the check target\\)";
  EXPECT_EXIT(
      {
        SoundBoard b({kNop});
        b.z.Run(10, Z80::Mode::Check);
      },
      ::testing::ExitedWithCode(1), message);
  EXPECT_EXIT(
      {
        M68K m;
        m.Run(10, M68K::Mode::Check);
      },
      ::testing::ExitedWithCode(1), message);
}

}  // namespace
}  // namespace velcor
