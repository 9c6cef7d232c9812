// The Z80 run loop without translated code: target, EI delay, interrupts and HALT.
#include <gtest/gtest.h>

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
