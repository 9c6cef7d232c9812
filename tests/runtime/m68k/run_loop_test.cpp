// The 68000 run loop without translated code: interrupts, STOP, idle waits and the modes.
#include <gtest/gtest.h>

#include "runtime/dispatch/hooks.h"
#include "runtime/m68k/m68k.h"
#include "support/flat_bus.h"

namespace velcor {
namespace {

using testing::FlatBus;

constexpr uint16_t kRts = 0x4E75, kRte = 0x4E73, kNop = 0x4E71, kBraSelf = 0x60FE;

// Vectors: stack at 0xFF8000, start at 0x400, the level-2 autovector at 0x800.
struct Board {
  FlatBus bus;
  M68K m;
  explicit Board(std::initializer_list<uint16_t> program) {
    bus.Words(0, {0x00FF, 0x8000, 0x0000, 0x0400});
    // Autovectors start at vector 24, so level 2 is vector 26.
    bus.Words(26 * 4, {0x0000, 0x0800});
    bus.Words(0x800, {kRte});
    bus.Words(0x400, program);
    bus.Attach(m);
  }
};

// The interrupt check comes before the target check, so entry costs 44 cycles even with none left:
// 100 + 44 = 144. The mask rises to the level taken.
TEST(RunLoop, PendingInterruptIsTakenEvenAtTheTarget) {
  Board b({kNop, kNop});
  b.m.mask = 0;
  b.m.interruptLevel = 2;
  b.m.cycles = 100;
  b.m.Run(100, M68K::Mode::Interp);
  EXPECT_EQ(b.m.pc, 0x800u);
  EXPECT_EQ(b.m.cycles, 144u);
  EXPECT_EQ(b.m.mask, 2);
  EXPECT_EQ(b.bus.acks, std::vector<unsigned>{2});
}

// A level is taken when it is above the mask, and level 7 is taken even with the mask at 7.
TEST(RunLoop, InterruptPriority) {
  struct Case {
    uint8_t mask, level;
    bool taken;
  } cases[] = {{0, 2, true}, {2, 2, false}, {3, 4, true}, {4, 4, false}, {5, 6, true},
               {6, 6, false}, {7, 6, false}, {7, 7, true}, {0, 0, false}};
  for (const Case& c : cases) {
    Board b({kNop, kNop});
    // Points the vector of the level under test at the handler; the constructor set only level 2.
    b.bus.Words((24 + c.level) * 4, {0x0000, 0x0800});
    b.m.mask = c.mask;
    b.m.interruptLevel = c.level;
    // Four cycles fit a single NOP, and an entry overshoots them, so the handler's first
    // instruction has not run when pc is read.
    b.m.Run(4, M68K::Mode::Interp);
    EXPECT_EQ(b.m.pc == 0x800u, c.taken) << int(c.mask) << " " << int(c.level);
    if (c.taken) {
      EXPECT_EQ(b.m.mask, c.level);
    }
  }
}

TEST(RunLoop, MaskedInterruptWaits) {
  Board b({kNop, kNop, kNop});
  b.m.interruptLevel = 2;  // mask is 7 after reset
  b.m.Run(8, M68K::Mode::Interp);
  EXPECT_EQ(b.m.pc, 0x404u);
  EXPECT_EQ(b.m.cycles, 8u);
}

TEST(RunLoop, StopEndsAtTheTargetUntilAnInterrupt) {
  // The operand becomes the status register: supervisor stays on and the mask drops to 0, which
  // lets level 2 end the stop later.
  Board b({0x4E72, 0x2000, kNop});  // stop #0x2000
  b.m.Run(1000, M68K::Mode::Interp);
  EXPECT_TRUE(b.m.stopped);
  EXPECT_EQ(b.m.cycles, 1000u);
  EXPECT_EQ(b.m.pc, 0x404u);
  b.m.interruptLevel = 2;
  b.m.Run(1100, M68K::Mode::Interp);
  // Taken (44), the handler's RTE (20), taken again as the level is still up (44).
  EXPECT_FALSE(b.m.stopped);
  EXPECT_EQ(b.m.pc, 0x800u);
  // 1000 + 44 + 20 = 1064 is still below the target, and RTE brought back mask 0, so the second
  // entry ends at 1108.
  EXPECT_EQ(b.m.cycles, 1108u);
}

TEST(RunLoop, ModesAgreeWithoutTranslatedCode) {
  std::initializer_list<uint16_t> program = {0x7005, 0x5380, 0x66FC, kBraSelf};  // count d0 down
  uint64_t cycles[3];
  int i = 0;
  for (M68K::Mode mode : {M68K::Mode::Interp, M68K::Mode::Blocks, M68K::Mode::Native}) {
    Board b(program);
    b.m.Run(200, mode);
    cycles[i++] = b.m.cycles;
    EXPECT_EQ(b.m.d[0], 0u);
    EXPECT_EQ(b.m.pc, 0x406u);
  }
  EXPECT_EQ(cycles[0], cycles[1]);
  EXPECT_EQ(cycles[0], cycles[2]);
}

// Asks for a wait of 500 cycles, with the byte at 0xFF1234 held at 1 until they are spent.
void WaitingRewrite(M68K& m) { Wait(m, 500, 0xFF1234); }

TEST(RunLoop, IdleWaitHoldsItsFlagUntilTheCyclesAreSpent) {
  // The hook table is global, so it is emptied before and after; gAnyHook is a separate global and
  // is reset too.
  Hooks() = HookTable{};
  AddRewrite(0x600, "Waits", WaitingRewrite, 0, 1);
  // jsr 0x600 (abs.W), then nops.
  Board b({0x4EB8, 0x0600, kNop, kNop, kNop, kBraSelf});
  b.bus.Words(0x600, {kRts});
  b.m.Run(200, M68K::Mode::Interp);
  // jsr 18, the rewrite 1 + 16, then idling up to the target.
  EXPECT_EQ(b.m.pc, 0x404u);
  EXPECT_EQ(b.m.cycles, 200u);
  EXPECT_TRUE(b.m.waiting);
  EXPECT_EQ(b.bus.memory[0xFF1234], 1);
  // The wait began at cycle 35, so 165 of its 500 cycles are spent at 200 and 335 remain.
  EXPECT_EQ(b.m.waitCycles, 500u - (200 - 35));
  b.m.Run(1000, M68K::Mode::Interp);
  EXPECT_FALSE(b.m.waiting);
  EXPECT_EQ(b.bus.memory[0xFF1234], 0);
  EXPECT_EQ(b.m.pc, 0x40Au);  // the wait ended at 535, then the NOPs ran
  Hooks() = HookTable{};
  gAnyHook = false;
}

TEST(RunLoop, InterruptDuringAWaitReturnsToIt) {
  Hooks() = HookTable{};
  AddRewrite(0x600, "Waits", WaitingRewrite, 0, 1);
  Board b({0x4EB8, 0x0600, kNop});
  b.bus.Words(0x600, {kRts});
  b.m.mask = 0;
  b.m.Run(100, M68K::Mode::Interp);
  ASSERT_TRUE(b.m.waiting);
  b.m.interruptLevel = 2;
  b.m.Run(150, M68K::Mode::Interp);
  // Lowered by hand, because with the level still up each RTE would lead straight into another
  // entry.
  b.m.interruptLevel = 0;
  // Leaves ample cycles for the handler to return and for the rest of the wait to run out, which
  // clears the flag byte.
  b.m.Run(2000, M68K::Mode::Interp);
  EXPECT_FALSE(b.m.waiting);
  EXPECT_EQ(b.bus.memory[0xFF1234], 0);
  Hooks() = HookTable{};
  gAnyHook = false;
}

}  // namespace
}  // namespace velcor
