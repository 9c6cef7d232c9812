// The step of both players, a player in control, and the states that hand over to the
// character's own routines.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "tests/game/player_fixture.h"

namespace velcor {
namespace {

using testing::kTarget;
using testing::kZ;

// Runs the rewritten player routines against stubbed game routines and checks which stubs they
// reach, in what order, and what they leave in the player records. Most tests build a fresh board
// with Reset, set fields of one or both players, call a rewrite by name through Run, then compare
// Log with the expected string. PlayerTest supplies the board, the stubs and their answers, and
// the loops over cases reset it before each case so that nothing carries over. The log has to be
// read before StubCycles is called, since that runs the stubs again.
constexpr uint32_t kP1 = kPlayer1, kP2 = kPlayer2;
// Both tables hold word offsets from their own start, as Route writes them. The index is a byte
// offset, so state 4 is read at 0x021304.
constexpr uint32_t kStateTable = 0x021300;
constexpr uint32_t kActionTable = 0x02171E;

// Adds to the fixture a way to price the stubs, so that a test can tell a rewrite's own cycles
// from those of the routines it calls.
class PlayerControl : public testing::PlayerTest {
 protected:
  // The cycles the stubs named in the log take, each run once more on its own.
  uint64_t StubCycles(const std::string& log) {
    std::istringstream names(log);
    std::string name;
    uint64_t total = 0;
    const std::vector<testing::PlayerStub> stubs = testing::PlayerStubs();
    while (names >> name) {
      // Cuts the D0 part off, so "Target(4)" looks up "Target". A name without a bracket stays
      // whole, because find returns npos and substr then takes everything.
      name = name.substr(0, name.find('('));
      for (const testing::PlayerStub& stub : stubs)
        if (name == stub.name) {
          const uint64_t before = b->m.cycles;
          // A real call of the stub: it changes registers and appends to the call log, so this
          // belongs after the run under test and after its log has been copied. A name logged
          // twice is run and counted twice.
          Call(b->m, stub.address);
          total += b->m.cycles - before;
        }
    }
    return total;
  }
};

// The rewrites come first in the hook list because RegisterPlayerWithHook registers them before it
// adds its own hook, so names[i] can be matched with entry i.
TEST_F(PlayerControl, RegisteredInTheOrderOfTheirTable) {
  const char* names[] = {"PlayerInControl", "PlayerReeling",  "Recovered",     "ReelFrozen",
                         "ReelGoesOn",      "ReelStanding",   "ReelGuarding",  "ReelHops",
                         "ReelDown",        "ReelOnFloor",    "ReelBegins",    "ControlFour",
                         "PlayersStep",     "PlayerFighting", "QuickRecovery", "HeldInThrow",
                         "ControlEight",    "Standing",       "Crouching",     "Walking",
                         "Jumping",         "Turning",        "Attacking",     "Guarding",
                         "SpecialMove",     "Stunned"};
  ASSERT_EQ(Hooks().list.size(), std::size(names) + 1);  // and the fixture's hook
  for (size_t i = 0; i < std::size(names); ++i) {
    EXPECT_STREQ(Hooks().list[i].name, names[i]);
    EXPECT_EQ(Hooks().list[i].may_differ, 0x10000u);
  }
}

// The number shown with Target is the state used as table index. Player 1 keeps state 2 from Reset
// and player 2 gets state 4, so Target(2) is a step of player 1 and Target(4) one of player 2.
TEST_F(PlayerControl, PlayersStepOrdersTheSteps) {
  struct Case {
    const char* name;
    std::function<void(testing::PlayerTest&)> set;
    const char* log;
    unsigned steps;
  } cases[] = {
      {"hit stop", [](auto& t) { t.b->SetByte(kGameBase + 0x15C, 1); }, "", 0},
      {"another mode", [](auto& t) { t.b->SetWord(kGameBase + 0x138, 1); },
       "BeforeA BeforeB OtherMode", 0},
      {"player 1 held", [](auto& t) { t.SetP1(object::kHeld, 0xFF); },
       "BeforeA BeforeB Target(4) AfterStep Target(2) AfterStep", 2},
      {"player 2 held", [](auto& t) { t.SetP2(object::kHeld, 0xFF); },
       "BeforeA BeforeB Target(2) AfterStep Target(4) AfterStep", 2},
      {"only player 1 may act", [](auto& t) { t.SetP1(object::kOutOfPlay2, 1); },
       "BeforeA BeforeB Target(2) AfterStep", 1},
      {"only player 2 may act", [](auto& t) { t.SetP2(object::kOutOfPlay2, 1); },
       "BeforeA BeforeB Target(4) AfterStep", 1},
      {"both may act, player 1 drawn first",
       [](auto& t) {
         // With the field set on one player, only that player steps. Set on both, it shuts out
         // neither, and the order is drawn as if it were clear.
         t.SetP1(object::kOutOfPlay2, 1);
         t.SetP2(object::kOutOfPlay2, 1);
         // An even value puts player 1 first. This one has every bit set but the lowest, and the
         // next case has only the lowest, so a rewrite that tested the sign or another bit would
         // get the order wrong.
         t.b->SetLong(testing::kRandomValue, 0xFFFFFFFE);
       },
       "BeforeA BeforeB Random Target(2) AfterStep Target(4) AfterStep AfterSteps", 2},
      {"player 2 drawn first", [](auto& t) { t.b->SetLong(testing::kRandomValue, 1); },
       "BeforeA BeforeB Random Target(4) AfterStep Target(2) AfterStep AfterSteps", 2},
      {"the first throws and steps again", [](auto& t) { t.SetP1(object::kHeld, 1); },
       "BeforeA BeforeB Random Target(2) AfterStep Target(2) AfterStep Target(4) AfterStep", 3},
      {"the second throws and steps again before the first",
       [](auto& t) {
         // Player 2 is drawn first and steps, the thrower then steps twice, and player 2 steps
         // once more, which makes four steps.
         t.SetP1(object::kHeld, 1);
         t.b->SetLong(testing::kRandomValue, 1);
       },
       "BeforeA BeforeB Random Target(4) AfterStep Target(2) AfterStep Target(2) AfterStep "
       "Target(4) AfterStep",
       4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    b->SetByte(kP2 + object::kState, 4);
    Route(kStateTable, 2);
    Route(kStateTable, 4);
    c.set(*this);
    const uint64_t cycles = Run("PlayersStep");
    // Copied before the cycle check below, whose StubCycles call adds entries to the log.
    const std::string log = Log();
    EXPECT_EQ(log, c.log);
    // 500 cycles for each step besides the rewrite's own charge.
    EXPECT_EQ(cycles, 300 + 16 + 500 * c.steps + StubCycles(log));
  }
}

// One run covers the control words and the counters that PlayersStep lowers. The two players get
// different settings, so each rule is seen both applied and not applied.
TEST_F(PlayerControl, PlayersStepFormsTheControlWords) {
  b->SetLong(testing::kRandomValue, 0);
  for (uint32_t player : {kP1, kP2}) {
    b->SetWord(player + 0x9A, 0x0401);
    b->SetWord(player + 0x108, 0x0006);
    b->SetWord(player + 0x126, 0x0F0F);
    b->SetByte(player + 0x241, 3);
    b->SetByte(player + object::kStunTimer, 1);
    b->SetByte(player + object::kStun, 9);
  }
  b->SetWord(0x0212A8, 0x0002);
  b->SetWord(0x0212AA, 0x0103);
  // Player 1 faces the other way and is human; player 2 is the computer.
  SetP1(object::kFacing, 1);
  SetP1(object::kThrowFacing, 1);
  SetP2(object::kFacing, 1);
  SetP2(object::kComputer, 1);
  // A marker value: finding it unchanged afterwards shows that this word is not formed for the
  // computer.
  b->SetWord(kP2 + 0x10C, 0x5555);
  b->SetByte(kP2 + object::kStunTimer, 5);
  // Reset points both players at the same frame record. Player 2 gets one of his own here, so that
  // the attack index set next does not count for player 1 as well.
  b->SetLong(kP2 + object::kFrame, kFrame + 0x20);
  b->SetByte(kFrame + 0x20 + frame::kAttackIndex, 1);
  // The byte's place in the array goes with the attacker: player 2's byte 0 belongs to player 1,
  // and player 1's byte 1 to player 2. Only the byte whose attacker has no attack in his frame is
  // cleared.
  b->SetByte(kP2 + object::kLastHitIds, 9);
  b->SetByte(kP1 + object::kLastHitIds + 1, 9);
  Run("PlayersStep");
  EXPECT_EQ(b->Word(kP1 + 0x10A), 0x0006);
  EXPECT_EQ(b->Word(kP1 + 0x128), 0x0F0F);
  EXPECT_EQ(b->Word(kP1 + 0x108), 0x0402);  // the horizontal bits exchanged
  EXPECT_EQ(b->Word(kP1 + 0x126), 0x0402);
  // Bits newly set: 0x0402 without the bits of the previous 0x0006 leaves 0x0400. The next word
  // holds the bits let go: 0x0006 without those of 0x0402 leaves 0x0004.
  EXPECT_EQ(b->Word(kP1 + 0x10C), 0x0400);
  EXPECT_EQ(b->Word(kP1 + 0x10E), 0x0004);
  EXPECT_EQ(b->Word(kP2 + 0x108), 0x0401);  // the computer's are left as they are
  EXPECT_EQ(b->Word(kP2 + 0x10C), 0x5555);
  EXPECT_EQ(P1(0x241), 2);
  // The timer goes from 1 to 0, and reaching zero clears the stun too. Player 2's timer only goes
  // from 5 to 4, so his stun stays at 9.
  EXPECT_EQ(P1(object::kStunTimer), 0);
  EXPECT_EQ(P1(object::kStun), 0);
  EXPECT_EQ(b->Byte(kP2 + object::kStunTimer), 4);
  EXPECT_EQ(b->Byte(kP2 + object::kStun), 9);
  // Player 1's frame has no attack, player 2's has one.
  EXPECT_EQ(b->Byte(kP2 + object::kLastHitIds), 0);
  EXPECT_EQ(b->Byte(kP1 + object::kLastHitIds + 1), 9);
  EXPECT_EQ(b->m.a[6], kP2);
}

// A freeze that is still running after its count skips both the action routine and the countdown
// at 0x28A, yet KeepIn and the count at 0x273 still run. CpuControl, where it runs, comes before
// the action routine.
TEST_F(PlayerControl, PlayerInControl) {
  struct Case {
    const char* name;
    std::function<void(testing::PlayerTest&)> set;
    const char* log;
    uint8_t freeze, countdown;
  } cases[] = {
      {"a freeze left runs no state",
       [](auto& t) {
         t.SetP1(object::kFreeze, 3);
         t.SetP1(object::kCharacter, 4);
       },
       "FreezeEffect KeepIn", 2, 5},
      {"a freeze of another character", [](auto& t) { t.SetP1(object::kFreeze, 3); }, "KeepIn", 2,
       5},
      {"a human", [](auto&) {}, "Target(6) KeepIn", 0, 4},
      {"the computer", [](auto& t) { t.SetP1(object::kComputer, 1); },
       "CpuControl(0) Target(6) KeepIn", 0, 4},
      {"the computer at time over",
       [](auto& t) {
         t.SetP1(object::kComputer, 1);
         t.b->SetByte(kGameBase + 0x8A, 1);
       },
       "Target(6) KeepIn", 0, 4},
      {"the computer held back",
       [](auto& t) {
         t.SetP1(object::kComputer, 1);
         t.SetP1(0x24E, 1);
       },
       "Target(6) KeepIn", 0, 4},
      {"the computer in action 18",
       [](auto& t) {
         t.SetP1(object::kComputer, 1);
         t.SetP1(object::kAction, 18);
       },
       "Target(18) KeepIn", 0, 4},
      {"the computer's throw",
       [](auto& t) {
         // Action, character and the value at 0x133 together keep CpuControl out. The next case
         // changes only the character, and CpuControl runs again.
         t.SetP1(object::kComputer, 1);
         t.SetP1(object::kAction, 14);
         t.SetP1(object::kCharacter, 6);
         t.SetP1(0x133, 12);
       },
       "Target(14) KeepIn", 0, 4},
      {"the throw of another character",
       [](auto& t) {
         t.SetP1(object::kComputer, 1);
         t.SetP1(object::kAction, 14);
         t.SetP1(object::kCharacter, 7);
         t.SetP1(0x133, 12);
       },
       "CpuControl(0) Target(14) KeepIn", 0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    for (uint8_t action : {6, 14, 18}) Route(kActionTable, action);
    // Defaults go in before the case's own settings, which may replace them, as the cases with
    // actions 14 and 18 do.
    SetP1(object::kAction, 6);
    SetP1(0x273, 2);
    SetP1(0x28A, 5);
    c.set(*this);
    Run("PlayerInControl");
    EXPECT_EQ(Log(), c.log);
    EXPECT_EQ(P1(object::kFreeze), c.freeze);
    EXPECT_EQ(P1(0x28A), c.countdown);
    EXPECT_EQ(P1(0x273), 1);
  }
}

TEST_F(PlayerControl, TheGaugeCountsDownToZero) {
  // The word counts as signed: 0xFFF0 is negative and is brought up to 0 rather than lowered to
  // 0xFFEF.
  for (auto [before, after] : {std::pair<uint16_t, uint16_t>{5, 4}, {1, 0}, {0, 0}, {0xFFF0, 0}}) {
    Reset();
    SetP1(0x142, 1);
    SetP1Word(object::kGauge, before);
    Run("PlayerInControl");
    EXPECT_EQ(b->Word(kP1 + object::kGauge), after) << before;
  }
}

TEST_F(PlayerControl, PlayerFightingEndsAtTheTrainingHook) {
  struct Case {
    bool computer;
    uint8_t answer;
    const char* log;
  } cases[] = {
      {true, 0, "CpuFight? CpuFight FightA FightB PlayerStep"},
      {true, kZ, "CpuFight? FightA FightB PlayerStep"},
      // QuickRecovery is the rewrite: its first test runs.
      {false, 0, "HumanFight QuickA? FightA FightB PlayerStep"},
  };
  for (const Case& c : cases) {
    Reset();
    SetP1(object::kComputer, c.computer);
    Answer("CpuFight?", c.answer);
    Run("PlayerFighting");
    EXPECT_EQ(Log(), c.log);
    // The hook at 0x0214C0 runs when the rewrite calls it.
    EXPECT_EQ(b->Byte(testing::kHookSeenCount), 1);
    EXPECT_EQ(b->Word(testing::kHookSeen), 0x8400);
  }
}

// Character 3 picks the long at table + 12, so a rewrite that read the wrong table would not reach
// Target. All but ControlEight have separate tables for human and computer.
TEST_F(PlayerControl, StatesByCharacter) {
  struct Case {
    const char* name;
    bool computer;
    uint32_t table;
    const char* log;
  } cases[] = {
      {"ControlFour", false, 0x097C6C, "Target(12) KeepIn"},
      {"ControlFour", true, 0x097CCC, "Target(12) KeepIn"},
      {"ControlEight", false, 0x097D2C, "Target(12)"},
      {"ControlEight", true, 0x097D2C, "Target(12)"},
      {"Attacking", false, 0x097AEC, "ModeStep Target(12)"},
      {"Attacking", true, 0x097B4C, "ModeStep Target(12)"},
      {"SpecialMove", false, 0x097BAC, "Target(12)"},
      {"SpecialMove", true, 0x097C0C, "Target(12)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.computer ? " computer" : " human"));
    Reset();
    SetP1(object::kComputer, c.computer);
    SetP1(object::kCharacter, 3);
    SetP1(0x142, 1);
    for (uint32_t field : {0x25B, 0x28E, 0x293, 0x240, 0x24C}) SetP1(field, 2);
    b->SetLong(c.table + 12, kTarget);
    // A pattern in D0's upper word shows that only the low word is used for the index: Target must
    // see 0x1234000C. It must also find its own address in A0, the register the jump goes through.
    b->m.d[0] = 0x12340000;
    Run(c.name);
    EXPECT_EQ(Log(), c.log);
    EXPECT_EQ(Seen("Target", 0), 0x1234000Cu);
    EXPECT_EQ(Seen("Target", 2), kTarget);
    const bool attack = std::string(c.name) == "Attacking";
    const bool lowers = attack || std::string(c.name) == "SpecialMove";
    EXPECT_EQ(P1(0x25B), lowers ? 1 : 2);
    EXPECT_EQ(P1(0x28E), attack && !c.computer ? 1 : 2);
    EXPECT_EQ(P1(0x240), attack && !c.computer ? 1 : 2);
    EXPECT_EQ(P1(0x24C), std::string(c.name) == "SpecialMove" ? 0 : 2);
  }
}

TEST_F(PlayerControl, TheCharacterIndexIsTheWholeLowWordTimesFour) {
  // The low byte takes the character; the byte above it stays and is multiplied too.
  SetP1(object::kCharacter, 3);
  b->m.d[0] = 0x00000100;
  // The low word becomes 0x0103, and four times that is 0x040C, far beyond the entry at 12 that
  // character 3 alone would give.
  b->SetLong(0x097D2C + 0x040C, kTarget);
  Run("ControlEight");
  EXPECT_EQ(Log(), "Target(12)");
  EXPECT_EQ(Seen("Target", 0), 0x0000040Cu);
}

// With the held field at 1, KeepIn is not called after the character's routine, unlike in the
// ControlFour cases above.
TEST_F(PlayerControl, ControlFourLeavesAThrowerWhereHeIs) {
  SetP1(object::kHeld, 1);
  b->SetLong(0x097C6C, kTarget);
  Run("ControlFour");
  EXPECT_EQ(Log(), "Target(0)");
}

}  // namespace
}  // namespace velcor
