// The run loop counts the passes of a two-instruction polling loop at once: whatever the
// targets, the 68000 must end in exactly the state that one instruction a turn gives. With no
// translated code every mode runs one instruction a turn, and every mode skips.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "runtime/dispatch/hooks.h"
#include "runtime/m68k/m68k.h"
#include "support/flat_bus.h"

namespace velcor {
namespace {

using testing::FlatBus;

constexpr uint16_t kNop = 0x4E71, kRte = 0x4E73, kBraSelf = 0x60FE;

// Vectors: stack at 0xFF8000, start at 0x400, the level-2 autovector at 0x800, whose handler
// stores 1 in the flag byte at 0xFF0010 and returns.
struct Board {
  FlatBus bus;
  M68K m;
  explicit Board(const std::vector<uint16_t>& program) {
    bus.Words(0, {0x00FF, 0x8000, 0x0000, 0x0400});
    bus.Words(26 * 4, {0x0000, 0x0800});
    bus.Words(0x800, {0x13FC, 0x0001, 0x00FF, 0x0010, kRte});  // move.b #1,$ff0010; rte
    for (size_t i = 0; i < program.size(); ++i) bus.Words(0x400 + uint32_t(2 * i), {program[i]});
    bus.Attach(m);
    // The low 4 MiB are also the program and instruction images, as on the board.
    m.program = bus.memory.data();
    m.instructions = bus.memory.data();
    m.programSize = 0x400000;
  }
};

// The reference: the turns of the Interp run loop written out, one instruction each.
void RunByTurns(M68K& m, uint64_t target) {
  for (;;) {
    if (m.TakeInterrupt()) m.cycles += 44;
    m.target = target;
    if (m.cycles >= target) return;
    if (m.stopped) {
      m.cycles = target;
      return;
    }
    m.instructionCycles = 0;
    m.computedFlow = false;
    m.ExecuteAt(m.pc);
    m.cycles += m.instructionCycles;
    ++m.interpreted;
  }
}

void ExpectSame(const M68K& a, const M68K& b, uint64_t target) {
  SCOPED_TRACE(target);
  EXPECT_EQ(a.cycles, b.cycles);
  EXPECT_EQ(a.interpreted, b.interpreted);
  EXPECT_EQ(a.pc, b.pc);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(a.d[i], b.d[i]) << i;
    EXPECT_EQ(a.a[i], b.a[i]) << i;
  }
  EXPECT_EQ(a.c, b.c);
  EXPECT_EQ(a.v, b.v);
  EXPECT_EQ(a.z, b.z);
  EXPECT_EQ(a.n, b.n);
  EXPECT_EQ(a.x, b.x);
  EXPECT_EQ(a.mask, b.mask);
  EXPECT_EQ(a.instructionAddress, b.instructionAddress);
  EXPECT_EQ(a.target, b.target);
}

constexpr M68K::Mode kModes[] = {M68K::Mode::Interp, M68K::Mode::Blocks, M68K::Mode::Native};

// Runs the program on two boards, one through Run in each mode and one by turns, over a series
// of targets; before the run to target i, `between` may change both boards alike.
template <typename Between>
void Compare(const std::vector<uint16_t>& program, const std::vector<uint64_t>& targets,
             Between between) {
  for (M68K::Mode mode : kModes) {
    SCOPED_TRACE(int(mode));
    Board fast(program), slow(program);
    for (size_t i = 0; i < targets.size(); ++i) {
      between(fast, i);
      between(slow, i);
      fast.m.Run(targets[i], mode);
      RunByTurns(slow.m, targets[i]);
      ExpectSame(fast.m, slow.m, targets[i]);
      EXPECT_TRUE(std::equal(fast.bus.memory.begin() + 0xFF0000, fast.bus.memory.end(),
                             slow.bus.memory.begin() + 0xFF0000));
    }
  }
}

void NoChange(Board&, size_t) {}

// move.b $ff0010,d0; beq.s back; then nops.
const std::vector<uint16_t> kMoveByteLoop = {0x1039, 0x00FF, 0x0010, 0x67F8, kNop, kNop, kBraSelf};

TEST(PollLoop, EveryTargetEndsAsTurnByTurn) {
  // Targets that fall on every cycle of the first passes, so that runs from the start stop
  // before, inside and after a pass. The boards are made once and started again for each.
  Board fast(kMoveByteLoop), slow(kMoveByteLoop);
  const M68K fastStart = fast.m, slowStart = slow.m;
  for (M68K::Mode mode : kModes) {
    for (uint64_t target = 0; target < 140; ++target) {
      fast.m = fastStart;
      slow.m = slowStart;
      fast.m.Run(target, mode);
      RunByTurns(slow.m, target);
      ExpectSame(fast.m, slow.m, target);
    }
  }
  Compare(kMoveByteLoop, {1000, 1001, 1013, 1040, 5000, 100000}, NoChange);
}

TEST(PollLoop, TheFirstPassMayChangeTheRegister) {
  Compare(kMoveByteLoop, {3, 17, 40, 77, 500}, [](Board& b, size_t i) {
    if (i == 0) b.m.d[0] = 0x12345678;  // the first move changes d0's low byte and the flags
  });
}

TEST(PollLoop, AnInterruptThatSetsTheFlagEndsTheLoop) {
  Compare(kMoveByteLoop, {1000, 1500, 2000, 2500}, [](Board& b, size_t i) {
    b.m.mask = 0;
    b.m.interruptLevel = i == 1 ? 2 : 0;
  });
  // The test bus does not lower the level when the interrupt is taken: lower it by hand.
  Board b(kMoveByteLoop);
  b.m.mask = 0;
  b.m.Run(1000, M68K::Mode::Interp);
  b.m.interruptLevel = 2;
  b.m.Run(b.m.cycles + 1, M68K::Mode::Interp);
  EXPECT_EQ(b.m.pc, 0x800u);
  b.m.interruptLevel = 0;
  b.m.Run(2000, M68K::Mode::Interp);
  EXPECT_EQ(b.m.pc, 0x40Cu);  // out of the loop, after the nops, on the bra to itself
  EXPECT_EQ(b.m.d[0] & 0xFF, 1u);
}

TEST(PollLoop, MemoryChangedBetweenRunsIsSeen) {
  Compare(kMoveByteLoop, {700, 900, 1300}, [](Board& b, size_t i) {
    if (i == 2) b.bus.memory[0xFF0010] = 0x80;
  });
}

TEST(PollLoop, OtherSizesAndForms) {
  const std::vector<std::vector<uint16_t>> loops = {
      {0x3239, 0x00FF, 0x0010, 0x67F8, kNop, kBraSelf},  // move.w $ff0010,d1; beq.s
      {0x2439, 0x00FF, 0x0010, 0x67F8, kNop, kBraSelf},  // move.l $ff0010,d2; beq.s
      {0x4A39, 0x00FF, 0x0011, 0x67F8, kNop, kBraSelf},  // tst.b $ff0011; beq.s
      {0x4A78, 0x8010, 0x67FA, kNop, kBraSelf},          // tst.w $ff8010 (abs.W); beq.s
      {0x4AB9, 0x00FF, 0x0010, 0x6AF8, kNop, kBraSelf},  // tst.l $ff0010; bpl.s
      {0x1039, 0x00FF, 0x0010, 0x66F8, kNop, kBraSelf},  // move.b $ff0010,d0; bne.s (exits)
      {0x1039, 0x00FF, 0x0010, 0x60F8, kNop, kBraSelf},  // move.b $ff0010,d0; bra.s
      {0x1039, 0x0000, 0x0000, 0x67F8, kNop, kBraSelf},  // a read of the program: not skipped
  };
  for (const auto& loop : loops) {
    Compare(loop, {5, 31, 1000, 1777, 40000}, NoChange);
  }
}

TEST(PollLoop, ALoopThatWritesIsRunTurnByTurn) {
  // addq.b #1,$ff0010; bne.s back: changes memory on every pass, so every pass is run.
  Compare({0x5239, 0x00FF, 0x0010, 0x66F8, kNop, kBraSelf}, {100, 3000, 9000}, NoChange);
}

TEST(PollLoop, AHookAtTheLoopStillRuns) {
  // At either instruction of the loop the hook is offered every pass; a hook elsewhere leaves
  // the loop to be counted at once, and the run ends as turn by turn.
  struct Case {
    uint32_t address;
    bool offered;
  };
  static int calls;
  for (const Case& c : {Case{0x400, true}, Case{0x406, true}, Case{0x40A, false}}) {
    SCOPED_TRACE(c.address);
    Hooks() = HookTable{};
    calls = 0;
    AddHook(c.address, "Counts", [](M68K&) {
      ++calls;
      return false;
    });
    for (M68K::Mode mode : kModes) {
      Board b(kMoveByteLoop);
      b.m.Run(1000, mode);
      if (c.offered)
        EXPECT_GT(calls, 30);  // once a pass
      else
        EXPECT_EQ(calls, 0);
    }
    if (!c.offered) Compare(kMoveByteLoop, {1000, 1013, 5000}, NoChange);
  }
  Hooks() = HookTable{};
  gAnyHook = false;
}

}  // namespace
}  // namespace velcor
