// The run loop and guest calls with hand-translated routines in the tables.
#include <gtest/gtest.h>

#include <cstring>

#include "native_dispatch_program.h"
#include "runtime/hooks.h"
#include "runtime/m68k.h"
#include "runtime/native_lookup.h"
#include "support/flat_bus.h"

namespace velcor {

void fn_000400(M68K& m);

namespace {

using testing::FlatBus;

struct Board {
  FlatBus bus;
  M68K m;
  Board() {
    bus.Load(0, kNativeDispatchProgram, sizeof kNativeDispatchProgram);
    bus.Attach(m);
  }
};

int gHookCalls = 0;
bool CountingHook(M68K&) {
  ++gHookCalls;
  return false;
}

TEST(NativeDispatch, TablesAreSeen) {
  EXPECT_TRUE(HasNativeCode());
  EXPECT_FALSE(HasZ80Code());
  const NativeLookup& l = BuildNativeLookup();
  EXPECT_EQ(l.limit, 0x434u);
  EXPECT_TRUE(l.RoutineAt(0x404) != nullptr);
  EXPECT_FALSE(l.RoutineAt(0x406));
  EXPECT_TRUE(l.Inside(0x406));
  EXPECT_FALSE(l.Inside(0x405));
  EXPECT_FALSE(l.Inside(0x440));
}

TEST(NativeDispatch, EveryModeEndsInTheSameState) {
  gHookCalls = 0;
  AddHook(0x430, "Counting", CountingHook);  // a hook point: passes the first-run check
  struct Outcome {
    uint32_t d0, a7, pc;
    uint64_t cycles;
    uint16_t first, second;
    uint8_t flags;
  };
  std::vector<Outcome> outcomes;
  for (M68K::Mode mode : {M68K::Mode::Interp, M68K::Mode::Blocks, M68K::Mode::Native}) {
    Board r;
    r.m.Run(2000, mode);
    outcomes.push_back({r.m.d[0], r.m.a[7], r.m.pc, r.m.cycles, r.bus.Word(0xFF0000),
                        r.bus.Word(0xFF0002),
                        uint8_t(r.m.c | r.m.v << 1 | r.m.z << 2 | r.m.n << 3 | r.m.x << 4)});
  }
  EXPECT_EQ(gHookCalls, 3);
  EXPECT_EQ(outcomes[0].d0 & 0xFFFF, 18u);
  EXPECT_EQ(outcomes[0].first, 16);
  EXPECT_EQ(outcomes[0].second, 18);
  EXPECT_EQ(outcomes[0].pc, 0x41Eu);
  for (size_t i = 1; i < outcomes.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(outcomes[i].d0, outcomes[0].d0);
    EXPECT_EQ(outcomes[i].a7, outcomes[0].a7);
    EXPECT_EQ(outcomes[i].pc, outcomes[0].pc);
    EXPECT_EQ(outcomes[i].cycles, outcomes[0].cycles);
    EXPECT_EQ(outcomes[i].first, outcomes[0].first);
    EXPECT_EQ(outcomes[i].second, outcomes[0].second);
    EXPECT_EQ(outcomes[i].flags, outcomes[0].flags);
  }
}

TEST(NativeDispatch, ComputedTargetsOutsideBlocksAreRecorded) {
  Board r;
  r.m.recording = true;
  r.m.program = r.m.instructions = r.bus.memory.data();
  r.m.programSize = 0x1000;
  r.m.Run(2000, M68K::Mode::Native);
  // The JSR (A0) hands back at 0x440, where no block begins; the RTS there lands on a block.
  EXPECT_EQ(r.m.recordedEntries, std::vector<uint32_t>{0x440});
}

TEST(NativeDispatch, StoppingMidLoopResumesInTheRoutine) {
  Board r;
  r.m.Run(30, M68K::Mode::Native);
  EXPECT_EQ(r.m.pc, 0x404u);  // the loop block, where the budget ran out
  uint64_t stoppedAt = r.m.cycles;
  EXPECT_GE(stoppedAt, 30u);
  r.m.Run(2000, M68K::Mode::Native);
  Board whole;
  whole.m.Run(2000, M68K::Mode::Native);
  EXPECT_EQ(r.m.cycles, whole.m.cycles);
  EXPECT_EQ(r.m.d[0], whole.m.d[0]);
}

TEST(NativeDispatch, GuestCallUsesTheRoutines) {
  Board r;
  r.m.a[7] = 0xFF8000;
  r.m.d[0] = 7;
  r.m.CallGuest(0x430);  // addq.w #1,d0; rts
  EXPECT_EQ(r.m.d[0], 8u);
  EXPECT_EQ(r.m.pc, 0xFEDCBAu);
  EXPECT_EQ(r.m.a[7], 0xFF8000u);
  EXPECT_EQ(r.m.cycles, 20u);
}

TEST(NativeDispatchDeath, RoutineEnteredWhereItHasNoBlock) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        Board r;
        r.m.pc = 0x406;
        r.m.target = 1000;
        fn_000400(r.m);
      },
      "translated routine 000400 entered at 000406, where it has no block");
}

TEST(NativeDispatchDeath, HookAtABlockThatIsNoHookPoint) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        AddHook(0x404, "Late", CountingHook);
        Board r;
        r.m.Run(100, M68K::Mode::Interp);
      },
      ::testing::ExitedWithCode(1), "the hook Late at 000404 was added after");
}

TEST(NativeDispatchDeath, HookInsideABlock) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        AddHook(0x406, "Inside", CountingHook);
        Board r;
        r.m.Run(100, M68K::Mode::Native);
      },
      ::testing::ExitedWithCode(1), "the hook Inside is at 000406, which is not where a block starts");
}

}  // namespace
}  // namespace velcor
