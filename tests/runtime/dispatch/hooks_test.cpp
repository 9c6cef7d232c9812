// The hook table, the rewrite check and guest calls, on a flat test memory.
#include <gtest/gtest.h>

#include <string>

#include "runtime/diagnostics.h"
#include "runtime/dispatch/hooks.h"
#include "runtime/m68k/m68k.h"
#include "runtime/m68k/m68k_native.h"
#include "support/flat_bus.h"

namespace velcor {
namespace {

using testing::FlatBus;

// The second word is a short branch with displacement -2, counted from the word after it, so it
// jumps to itself.
constexpr uint16_t kRts = 0x4E75, kBraSelf = 0x60FE;

// The game's routine at 0x1000: addq.l #1,d0; move.b d0,0xFF0100; rts (8 + 16 + 16 cycles).
struct Board {
  FlatBus bus;
  M68K m;
  Board() {
    bus.Words(0, {0x00FF, 0x8000, 0x0000, 0x0400});
    bus.Words(0x400, {0x4EB8, 0x1000, kBraSelf});  // jsr 0x1000.w; bra self
    bus.Words(0x1000, {0x5280, 0x13C0, 0x00FF, 0x0100, kRts});
    bus.Attach(m);
    m.graphicsRam = bus.memory.data() + 0x900000;
    m.graphicsRamSize = 0x30000;
  }
  // State as the routine finds it: return address 0x404 on the stack, PC at the routine.
  void Enter() {
    // Does by hand what the jsr at 0x400 would do, but charges no cycles. The jsr is four bytes
    // long, hence 0x404; with A7 at 0xFF8000 the address lands at 0xFF7FFC.
    m.a[7] -= 4;
    m.Write(m.a[7], 2, 0x404);
    m.pc = 0x1000;
  }
};

class HookTableTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  // The table and the flag are global and outlive a test, so both are cleared around each one.
  // Tests that loop over cases call this as well, or entries from earlier cases would stay in the
  // list.
  static void Reset() {
    Hooks() = HookTable{};
    gAnyHook = false;
  }
};

// Leaves D0, the byte at 0xFF0100 and the flags as the game's routine does: X comes from the add,
// and the move.b then sets N and Z from the low byte and clears V and C. It neither pops the
// return address nor counts cycles; RunHook does both for a rewrite.
void Faithful(M68K& m) {
  m.d[0] = native::Add(m, m.d[0], 1, 2, false, false);
  m.Write(0xFF0100, 0, m.d[0]);
  m.n = (m.d[0] & 0x80) != 0;
  m.z = (m.d[0] & 0xFF) == 0;
  m.v = m.c = 0;
}
void AddsTwo(M68K& m) {
  Faithful(m);
  m.d[0] += 1;
}
void WritesNineBytes(M68K& m) {
  Faithful(m);
  for (int i = 0; i < 9; ++i) m.Write(0xFF2000 + i, 0, 0xAA);
}
void WritesEightBytes(M68K& m) {
  Faithful(m);
  for (int i = 0; i < 8; ++i) m.Write(0xFF2000 + i, 0, 0xAA);
}
void NoOp(M68K&) {}
int gHookRuns = 0;
bool Declines(M68K&) {
  ++gHookRuns;
  return false;
}
bool Vetoes(M68K&) { return false; }

TEST_F(HookTableTest, RewriteIsChargedAndReturns) {
  // The charge is the rewrite's cost plus 16 for the rts, and a cost of 0 stands for 100: 0 gives
  // 100 + 16 = 116, 1 gives 17, 40 gives 56.
  struct Case {
    uint32_t cycles;
    uint64_t charged;
  } cases[] = {{0, 116}, {1, 17}, {40, 56}};
  for (const Case& c : cases) {
    Reset();
    AddRewrite(0x1000, "Adds", Faithful, 0, c.cycles);
    Board b;
    b.Enter();
    uint32_t sp = b.m.a[7];
    ASSERT_TRUE(RunHook(b.m, 0x1000));
    EXPECT_EQ(b.m.cycles, c.charged) << c.cycles;
    EXPECT_EQ(b.m.pc, 0x404u);
    EXPECT_EQ(b.m.a[7], sp + 4);
    EXPECT_EQ(b.m.d[0], 1u);
  }
}

TEST_F(HookTableTest, WhenRewritesStandAside) {
  // Skip entries are split at commas and must equal the rewrite's whole name, spaces included:
  // HitTest does not stop AllHitTests or Hit, and an entry with a leading space stops nothing
  // here.
  struct Case {
    const char* name;
    bool off;
    const char* skip;  // VELCOR_SKIP_REWRITES's list, or null for none
    bool (*when)(M68K&);
    bool handled;
  } cases[] = {
      {"HitTest", false, nullptr, nullptr, true},
      {"HitTest", true, nullptr, nullptr, false},
      {"HitTest", false, "HitTest", nullptr, false},
      {"AllHitTests", false, "HitTest", nullptr, true},
      {"HitTest", false, "Other,HitTest", nullptr, false},
      {"HitTest", false, "HitTest,Other", nullptr, false},
      {"HitTest", false, ",HitTest,", nullptr, false},
      {"Hit", false, "HitTest", nullptr, true},
      {"HitTest", false, " HitTest", nullptr, true},
      {"HitTest", false, "", nullptr, true},
      {"HitTest", false, nullptr, Vetoes, false},
  };
  for (const Case& c : cases) {
    Reset();
    ScopedDebugSwitches switches({.skipRewrites = c.skip ? c.skip : ""});
    AddRewrite(0x1000, c.name, Faithful, 0, 0);
    // Has to follow AddRewrite: RewriteWhen exits the program if the address has no rewrite yet.
    if (c.when) RewriteWhen(0x1000, c.when);
    SetRewrites(false, c.off);
    Board b;
    b.Enter();
    EXPECT_EQ(RunHook(b.m, 0x1000), c.handled) << c.name << " skip=" << (c.skip ? c.skip : "-");
    if (!c.handled) {
      EXPECT_EQ(b.m.pc, 0x1000u);
    }
  }
}

TEST_F(HookTableTest, HooksRunWhateverTheRewriteSettings) {
  gHookRuns = 0;
  AddHook(0x1000, "Looks", Declines);
  SetRewrites(false, true);
  Board b;
  b.Enter();
  EXPECT_FALSE(RunHook(b.m, 0x1000));
  EXPECT_EQ(gHookRuns, 1);
  EXPECT_EQ(b.m.pc, 0x1000u);
  EXPECT_EQ(b.m.cycles, 0u);
  EXPECT_FALSE(RunHook(b.m, 0x1001));
  EXPECT_FALSE(RunHook(b.m, 0x2000));
  EXPECT_TRUE(HasHook(0x1000));
  EXPECT_FALSE(HasHook(0x1001));
  EXPECT_EQ(gHookRuns, 1);
}

// Both entries stay in the list, but the address leads to the newer one. Had NoOp run, RunHook
// would have returned true and the counter stayed at 0.
TEST_F(HookTableTest, LaterEntryAtAnAddressWins) {
  gHookRuns = 0;
  AddRewrite(0x1000, "First", NoOp, 0, 0);
  AddHook(0x1000, "Second", Declines);
  Board b;
  b.Enter();
  EXPECT_FALSE(RunHook(b.m, 0x1000));
  EXPECT_EQ(gHookRuns, 1);
  EXPECT_EQ(Hooks().list.size(), 2u);
}

TEST_F(HookTableTest, RunLoopGivesTheRewriteItsPlace) {
  AddRewrite(0x1000, "Adds", Faithful, 0, 20);
  Board b;
  // No Enter here: the jsr at 0x400 reaches the routine. The bra self at 0x404 uses up the
  // remaining cycles, so PC ends there.
  b.m.Run(100, M68K::Mode::Interp);
  EXPECT_EQ(b.m.d[0], 1u);
  EXPECT_EQ(b.bus.memory[0xFF0100], 1);
  EXPECT_EQ(b.m.pc, 0x404u);
}

TEST_F(HookTableTest, CheckedFaithfulRewriteReportsNothing) {
  AddRewrite(0x1000, "Adds", Faithful, 0, 0);
  SetRewrites(true, false);
  Board b;
  b.Enter();
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(RunHook(b.m, 0x1000));
  EXPECT_TRUE(ReportRewrites());
  std::string err = ::testing::internal::GetCapturedStderr();
  const Hook& h = Hooks().list[0];
  EXPECT_EQ(h.calls, 1u);
  EXPECT_EQ(h.differed, 0u);
  // The game's cycles less the rewrite's: 40 against 100 for the zero cost plus 16 for the rts.
  // Negative means that the rewrite is charged more.
  EXPECT_EQ(h.short_min, 40 - 116);
  // The game's routine decided the state: its own 40 cycles.
  EXPECT_EQ(b.m.cycles, 40u);
  EXPECT_EQ(b.m.pc, 0x404u);
  EXPECT_EQ(err,
            "rewrite Adds                              1 calls, 0 differed; cycles short by -76 "
            "to -76, -76 on average\n");
}

TEST_F(HookTableTest, CheckedRewriteDifferences) {
  struct Case {
    void (*rewrite)(M68K&);
    // Bit 0 excuses D0, so the same AddsTwo that is reported with 0 passes in silence with 1.
    uint32_t mayDiffer;
    std::string line;  // empty: no line
  } cases[] = {
      {AddsTwo, 0,
       "rewrite R (001000), call 1, differs: d0 00000002 (the game's: 00000001)\n"},
      {AddsTwo, 1, ""},
      {WritesEightBytes, 0,
       "rewrite R (001000), call 1, differs: [FF2000] AA (the game's: 00, was 00) [FF2001] AA (the "
       "game's: 00, was 00) [FF2002] AA (the game's: 00, was 00) [FF2003] AA (the game's: 00, was "
       "00) [FF2004] AA (the game's: 00, was 00) [FF2005] AA (the game's: 00, was 00) [FF2006] AA "
       "(the game's: 00, was 00) [FF2007] AA (the game's: 00, was 00)\n"},
      {WritesNineBytes, 0,
       "rewrite R (001000), call 1, differs: [FF2000] AA (the game's: 00, was 00) [FF2001] AA (the "
       "game's: 00, was 00) [FF2002] AA (the game's: 00, was 00) [FF2003] AA (the game's: 00, was "
       "00) [FF2004] AA (the game's: 00, was 00) [FF2005] AA (the game's: 00, was 00) [FF2006] AA "
       "(the game's: 00, was 00) [FF2007] AA (the game's: 00, was 00) ...\n"},
  };
  for (const Case& c : cases) {
    Reset();
    AddRewrite(0x1000, "R", c.rewrite, c.mayDiffer, 0);
    SetRewrites(true, false);
    Board b;
    b.Enter();
    ::testing::internal::CaptureStderr();
    RunHook(b.m, 0x1000);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, c.line);
    EXPECT_EQ(b.m.d[0], 1u);  // the game's result stays
    EXPECT_EQ(b.bus.memory[0xFF2000], 0);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(ReportRewrites(), c.line.empty());
    ::testing::internal::GetCapturedStderr();
  }
}

// Printing stops after five lines, while calls and differed go on counting to 7. One Board serves
// for all seven calls because each return pops what Enter pushed.
TEST_F(HookTableTest, OnlyFiveDifferingCallsArePrinted) {
  AddRewrite(0x1000, "R", AddsTwo, 0, 0);
  SetRewrites(true, false);
  Board b;
  ::testing::internal::CaptureStderr();
  for (int i = 0; i < 7; ++i) {
    b.Enter();
    RunHook(b.m, 0x1000);
  }
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 5);
  EXPECT_EQ(Hooks().list[0].differed, 7u);
  EXPECT_EQ(Hooks().list[0].calls, 7u);
}

TEST_F(HookTableTest, StackWindowAndScratchAreNotCompared) {
  // Enter leaves A7 at 0xFF7FFC. The byte at 0xFF7FF0 lies 12 below it, in the stack's free part,
  // and is ignored; 0xFF8000 lies just above the return address and counts. 0xFF3000 is ignored
  // only once it has been declared scratch.
  struct Case {
    uint32_t address;
    bool scratch;
    bool reported;
  } cases[] = {{0xFF7FF0, false, false}, {0xFF8000, false, true}, {0xFF3000, true, false},
               {0xFF3000, false, true}};
  for (const Case& c : cases) {
    Reset();
    // Static, because a lambda that captures cannot become a plain function pointer.
    static uint32_t where;
    where = c.address;
    AddRewrite(0x1000, "R", [](M68K& m) { Faithful(m); m.Write(where, 0, 0x55); }, 0, 0);
    if (c.scratch) AddScratchMemory(0xFF3000, 0xFF3010);
    SetRewrites(true, false);
    Board b;
    b.Enter();
    ::testing::internal::CaptureStderr();
    RunHook(b.m, 0x1000);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(!err.empty(), c.reported) << std::hex << c.address << " " << err;
  }
}

// A7 and target come out of CallGuest as they went in, but PC is left at 0xFEDCBA. The 16 cycles
// are the rts alone; the call itself is free.
TEST_F(HookTableTest, GuestCallOfABareReturn) {
  Board b;
  b.bus.Words(0x3000, {kRts});
  b.m.target = 1234;
  uint32_t sp = b.m.a[7];
  b.m.CallGuest(0x3000);
  EXPECT_EQ(b.m.pc, 0xFEDCBAu);
  EXPECT_EQ(b.m.a[7], sp);
  EXPECT_EQ(b.m.cycles, 16u);
  EXPECT_EQ(b.m.target, 1234u);
}

TEST_F(HookTableTest, GuestCallRunsRewritesOnTheWay) {
  AddRewrite(0x1000, "Adds", Faithful, 0, 4);
  Board b;
  b.bus.Words(0x3000, {0x4EB8, 0x1000, kRts});  // jsr 0x1000.w; rts
  b.m.CallGuest(0x3000);
  EXPECT_EQ(b.m.d[0], 1u);
  // 18 for the jsr, 4 for the rewrite, 16 for the return from it and 16 for the rts at 0x3004.
  EXPECT_EQ(b.m.cycles, 18u + 4 + 16 + 16);
}

using HookTableDeathTest = HookTableTest;

TEST_F(HookTableDeathTest, Failures) {
  // Each statement below runs in a child process of its own, so the entries it adds and its exit
  // never reach the next one.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The table holds 255 entries. The last pass asks for the 256th, at 0x2000 + 2 * 255 = 0x21FE,
  // the address in the message.
  EXPECT_EXIT(
      {
        for (int i = 0; i < 256; ++i) AddHook(0x2000 + 2 * i, "Many", Declines);
      },
      ::testing::ExitedWithCode(1), "the hook Many at 0021FE is one more than the hook table can hold");
  EXPECT_EXIT(RewriteWhen(0x1000, Vetoes), ::testing::ExitedWithCode(1),
              "RewriteWhen: there is no rewrite at 001000");
  EXPECT_EXIT(
      {
        Board b;
        b.bus.Words(0x3000, {kBraSelf});
        b.m.CallGuest(0x3000);
      },
      ::testing::ExitedWithCode(1), "003000, called from native code, did not come back");
  // Checking also runs the game's routine, here overwritten with a branch to itself, and has to
  // give up on it instead of hanging.
  EXPECT_EXIT(
      {
        AddRewrite(0x1000, "R", Faithful, 0, 0);
        SetRewrites(true, false);
        Board b;
        b.bus.Words(0x1000, {kBraSelf});
        b.Enter();
        RunHook(b.m, 0x1000);
      },
      ::testing::ExitedWithCode(1), "the routine at 001000 did not return");
}

}  // namespace
}  // namespace velcor
