// The run loop and guest calls with hand-translated routines in the tables.
#include <gtest/gtest.h>

#include <cstring>

#include "native_dispatch/entered.h"
#include "native_dispatch_program.h"
#include "runtime/dispatch/hooks.h"
#include "runtime/dispatch/native_lookup.h"
#include "runtime/m68k/m68k.h"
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
  const NativeLookup& l = BuildNativeLookup();
  EXPECT_EQ(l.limit, 0x468u);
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
  testing::gEntered = {};
  r.m.CallGuest(0x430);  // addq.w #1,d0; rts
  EXPECT_EQ(testing::gEntered.fn_000430, 1);
  EXPECT_EQ(r.m.d[0], 8u);
  EXPECT_EQ(r.m.pc, 0xFEDCBAu);
  EXPECT_EQ(r.m.a[7], 0xFF8000u);
  EXPECT_EQ(r.m.cycles, 20u);
}

// A routine that calls itself: up to the depth limit every call is native; one past it, the last
// call is handed back, the chain unwinds, and the run loop or the guest call enters the routine
// again at each return address. Whatever depth they find, they start their routines at 0.
TEST(NativeDispatch, NativeCallsNestSixtyFourDeep) {
  struct Case {
    const char* name;
    bool guest;
    uint16_t calls;
    int entries;  // one per native call and one per entry by the run loop or the guest call
  } cases[] = {
      {"run loop, to the limit", false, 64, 1 + 64},
      {"run loop, one past it", false, 65, 1 + 64 + 1 + 65},
      {"guest call, to the limit", true, 64, 1 + 64},
      {"guest call, one past it", true, 65, 1 + 64 + 1 + 65},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Board r;
    r.m.a[7] = 0xFF8000;
    r.m.d[2] = c.calls + 1u;
    r.m.nativeDepth = 1000;  // left over
    testing::gEntered = {};
    if (c.guest) {
      r.m.CallGuest(0x460);
      EXPECT_EQ(r.m.nativeDepth, 1000u);  // put back
      EXPECT_EQ(r.m.pc, 0xFEDCBAu);
    } else {
      r.m.a[7] -= 4;
      r.bus.Words(r.m.a[7], {0x0000, 0x041E});  // returns to the idle loop
      r.m.pc = 0x460;
      r.m.Run(20000, M68K::Mode::Native);
      EXPECT_EQ(r.m.pc, 0x41Eu);
    }
    EXPECT_EQ(r.m.a[7], 0xFF8000u);
    EXPECT_EQ(r.m.d[2] & 0xFFFF, 0u);
    EXPECT_EQ(testing::gEntered.fn_000460, c.entries);
    EXPECT_EQ(testing::gEntered.deepest, 64u);
  }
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

#include "native_dispatch_program_z80.h"
#include "runtime/z80/z80.h"
#include "support/flat_z80_bus.h"

void zfn_0000(velcor::Z80& z);

namespace velcor {
namespace {

struct SoundBoard {
  testing::FlatZ80Bus bus;
  Z80 z;
  SoundBoard() {
    bus.Load(0, kNativeDispatchProgramZ80, sizeof kNativeDispatchProgramZ80);
    bus.Attach(z);
    z.SP = 0xF000;
  }
};

TEST(NativeDispatchZ80, EveryModeEndsInTheSameState) {
  EXPECT_TRUE(HasZ80Code());
  struct Outcome {
    uint8_t a, f, r, stored;
    uint16_t pc, sp;
    uint64_t cycles;
  };
  std::vector<Outcome> outcomes;
  for (Z80::Mode mode : {Z80::Mode::Interp, Z80::Mode::Blocks, Z80::Mode::Native}) {
    SoundBoard b;
    b.z.Run(500, mode);
    outcomes.push_back({b.z.A, b.z.F, b.z.R, b.bus.memory[0x8000], b.z.PC, b.z.SP, b.z.cycles});
  }
  EXPECT_EQ(outcomes[0].stored, 1);
  EXPECT_EQ(outcomes[0].pc, 0x000B);
  for (size_t i = 1; i < outcomes.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(outcomes[i].a, outcomes[0].a);
    EXPECT_EQ(outcomes[i].f, outcomes[0].f);
    EXPECT_EQ(outcomes[i].r, outcomes[0].r);
    EXPECT_EQ(outcomes[i].stored, outcomes[0].stored);
    EXPECT_EQ(outcomes[i].pc, outcomes[0].pc);
    EXPECT_EQ(outcomes[i].sp, outcomes[0].sp);
    EXPECT_EQ(outcomes[i].cycles, outcomes[0].cycles);
  }
}

// What one mode ran: the entries into the program's two routines and the instructions it
// interpreted in a long run, and where a short run stopped (inside the loop or at its block).
struct ModeRun {
  int entered[2];
  uint64_t interpreted;
  uint32_t pc;
  uint64_t cycles;
};

ModeRun Run68000(M68K::Mode mode) {
  testing::gEntered = {};
  Board whole, part;
  whole.m.Run(2000, mode);
  ModeRun run{{testing::gEntered.fn_000400, testing::gEntered.fn_000430}, whole.m.interpreted, 0, 0};
  part.m.Run(30, mode);
  run.pc = part.m.pc;
  run.cycles = part.m.cycles;
  return run;
}

ModeRun RunZ80(Z80::Mode mode) {
  testing::gEntered = {};
  SoundBoard whole, part;
  whole.z.Run(500, mode);
  ModeRun run{{testing::gEntered.zfn_0000, testing::gEntered.zfn_0010}, whole.z.interpreted, 0, 0};
  part.z.Run(10, mode);
  run.pc = part.z.PC;
  run.cycles = part.z.cycles;
  return run;
}

// Native enters the routines (the 68000 interprets only the two instructions at 0x440, where no
// block is); Interp and Blocks interpret everything, Blocks up to block boundaries as routines do.
TEST(NativeDispatch, EachModeRunsWhatItShould) {
  struct Case {
    const char* name;
    ModeRun run, want;
  };
  const Case cases[] = {
      {"68000 Interp", Run68000(M68K::Mode::Interp), {{0, 0}, 205, 0x406, 30}},
      {"68000 Blocks", Run68000(M68K::Mode::Blocks), {{0, 0}, 205, 0x404, 44}},
      {"68000 Native", Run68000(M68K::Mode::Native), {{2, 1}, 2, 0x404, 44}},
      {"Z80 Interp", RunZ80(Z80::Mode::Interp), {{0, 0}, 47, 0x0003, 11}},
      {"Z80 Blocks", RunZ80(Z80::Mode::Blocks), {{0, 0}, 47, 0x0002, 23}},
      {"Z80 Native", RunZ80(Z80::Mode::Native), {{1, 1}, 0, 0x0002, 23}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.run.entered[0], c.want.entered[0]);
    EXPECT_EQ(c.run.entered[1], c.want.entered[1]);
    EXPECT_EQ(c.run.interpreted, c.want.interpreted);
    EXPECT_EQ(c.run.pc, c.want.pc);
    EXPECT_EQ(c.run.cycles, c.want.cycles);
  }
}

TEST(NativeDispatchZ80, RecordsOnlyPlacesWithoutBlocks) {
  SoundBoard b;
  b.z.recording = true;
  b.z.Run(500, Z80::Mode::Interp);
  // The RET lands on 0x0008, where a block begins.
  EXPECT_TRUE(b.z.recordedEntries.empty());
  b.z.Record(0x0009);
  b.z.Record(0x8000);
  EXPECT_EQ(b.z.recordedEntries, std::vector<uint16_t>{0x0009});
}

// The sound routines nest up to 32 native calls; one past, the run loop takes the rest.
TEST(NativeDispatchZ80, NativeCallsNestThirtyTwoDeep) {
  struct Case {
    uint8_t calls;
    int entries;  // one per native call and one per entry by the run loop
  } cases[] = {{32, 1 + 32}, {33, 1 + 32 + 1 + 33}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.calls));
    SoundBoard b;
    b.z.Push(0x000B);  // returns to the idle loop
    b.z.PC = 0x0020;
    b.z.B = uint8_t(c.calls + 1);
    b.z.nativeDepth = 1000;  // left over
    testing::gEntered = {};
    b.z.Run(5000, Z80::Mode::Native);
    EXPECT_EQ(b.z.PC, 0x000B);
    EXPECT_EQ(b.z.SP, 0xF000);
    EXPECT_EQ(b.z.B, 0);
    EXPECT_EQ(testing::gEntered.zfn_0020, c.entries);
    EXPECT_EQ(testing::gEntered.deepest, 32u);
  }
}

TEST(NativeDispatchZ80Death, RoutineEnteredWhereItHasNoBlock) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        SoundBoard b;
        b.z.PC = 0x0003;
        b.z.target = 100;
        zfn_0000(b.z);
      },
      "translated sound routine 0000 entered at 0003, where it has no block");
}

}  // namespace
}  // namespace velcor
