// The states of a player in control: which of the game's tests run, in which order, and which
// action each case ends in.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/game/player_fixture.h"

namespace velcor {
namespace {

using testing::kC;
using testing::PlayerTest;

constexpr uint32_t kP1 = kPlayer1;
// Offsets into the player's record. The byte at kStep picks the part of a state that runs, and the
// steps in these tests are even numbers.
constexpr uint32_t kStep = 0x07, kCrouch = 0x130, kMode = 0x142, kDirection = 0x3C;
constexpr uint16_t kEnded = 0x8000;  // word +0x34: the animation ended

// One row of a table. The whole log is compared, so a call too many or two calls swapped fail the
// row just as a wrong final action does.
struct Case {
  const char* rewrite;
  const char* name;
  std::function<void(PlayerTest&)> set;
  const char* log;
  // Steps are bytes, so -1 cannot be mistaken for a real one.
  int step = -1;  // the step afterwards, where it matters
};

// Sets nothing, because a player counts as human until kComputer is set. As the default for more
// it also spares the helpers below a test for an empty function.
void Human(PlayerTest&) {}
void Computer(PlayerTest& t) { t.SetP1(object::kComputer, 1); }
// The step is written before more runs, so more can build on it or change it. Both are captured by
// copy because the returned function is called later, from RunCases, when the arguments are gone.
auto AtStep(uint8_t step, std::function<void(PlayerTest&)> more = Human) {
  return [step, more](PlayerTest& t) {
    t.SetP1(kStep, step);
    more(t);
  };
}
// The names are copied into strings because an initializer_list only refers to an array that dies
// with the full expression. A function kept in a variable, as allAnswer is in Stunned, would
// outlive that array.
auto Answering(std::initializer_list<const char*> names,
               std::function<void(PlayerTest&)> more = Human) {
  std::vector<std::string> list(names.begin(), names.end());
  return [list, more](PlayerTest& t) {
    // The 0 stands for condition flags that are all clear. What that means depends on the name:
    // L1? takes its branch, CanMove reports that the player is not free to move, and Range reports
    // guard range.
    for (const std::string& name : list) t.Answer(name, 0);
    more(t);
  };
}
// Writing the whole word also clears its low byte, +0x35, which some tests set on its own.
void Ended(PlayerTest& t) { t.SetP1Word(0x34, kEnded); }
// A landing is reported with carry and zero both set, so Answering, which clears the flags, cannot
// stand in for this.
void Landing(PlayerTest& t) { t.Answer("Landed", kC | testing::kZ); }

class ControlStates : public PlayerTest {
 protected:
  // Reset comes before set, so that the fields and answers of one row cannot reach the next.
  // EXPECT lets the remaining rows run after a failure, and the trace names the row that failed.
  void RunCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.rewrite) + ": " + c.name);
      Reset();
      c.set(*this);
      Run(c.rewrite);
      EXPECT_EQ(Log(), c.log);
      if (c.step >= 0) {
        EXPECT_EQ(P1(kStep), c.step);
      }
    }
  }
};

// In a log, a name with ? is a test that was asked, and Start(n) gives the action number. Step 0
// sets up and goes on into the tests of its new step within the same run, so its log holds both.
// At step 2 an answered L4? ends in L4. At step 4 the silent L4? leads to L7? or StandAction, and
// an answer leads to L5? and Range. The computer is asked only L1?, CanMove and L2?.
TEST_F(ControlStates, Standing) {
  RunCases({
      {"Standing", "a human at step 0", AtStep(0),
       "Start(0) L1? CanMove L2? L3? L4? L5? Range L7? Same", 2},
      {"Standing", "character 10",
       AtStep(0, [](PlayerTest& t) { t.SetP1(object::kCharacter, 10); }),
       "Start(48) L1? CanMove L2? L3? L4? L5? Range L7? Same", 2},
      {"Standing", "in the mode",
       AtStep(0,
              [](PlayerTest& t) {
                // With the mode set, step 0 starts action 2 and runs ModeStep before the usual
                // action 0, and L5?, Range and L7? drop out of the tests.
                t.SetP1(kMode, 1);
                t.SetP1(0x270, 9);
              }),
       "Start(2) ModeStep Start(0) L1? CanMove L2? L3? L4? Same", 2},
      {"Standing", "the computer crouched",
       AtStep(0,
              [](PlayerTest& t) {
                Computer(t);
                // The crouch flag changes the set-up: action 1 in place of 0, and step 4 in place
                // of 2.
                t.SetP1(kCrouch, 1);
              }),
       "Start(1) L1? CanMove L2? Same", 4},
      {"Standing", "time over",
       AtStep(2, [](PlayerTest& t) { t.b->SetByte(kGameBase + 0x10D, 1); }), "TimeOver"},
      {"Standing", "L1 answers", AtStep(2, Answering({"L1?"})), "L1? L1"},
      {"Standing", "not free to move", AtStep(2, Answering({"CanMove"})), "L1? CanMove Same"},
      {"Standing", "the round ended",
       AtStep(2, [](PlayerTest& t) { t.b->SetByte(kGameBase + 0x10E, 1); }), "L1? CanMove Same"},
      {"Standing", "L4 answers", AtStep(2, Answering({"L4?"})), "L1? CanMove L2? L3? L4? L4"},
      {"Standing", "crouched, nothing answers", AtStep(4),
       "L1? CanMove L2? L3? L4? L7? StandAction"},
      {"Standing", "crouched, L7 answers", AtStep(4, Answering({"L7?"})),
       "L1? CanMove L2? L3? L4? L7? L7"},
      {"Standing", "crouched in the mode", AtStep(4, [](PlayerTest& t) { t.SetP1(kMode, 1); }),
       "L1? CanMove L2? L3? L4? StandAction"},
      {"Standing", "crouched, the crouch test answers", AtStep(4, Answering({"L4?"})),
       "L1? CanMove L2? L3? L4? L5? Range Same"},
      {"Standing", "crouched, in guard range", AtStep(4, Answering({"L4?", "Range"})),
       "L1? CanMove L2? L3? L4? L5? Range Guard"},
      {"Standing", "the computer crouched", AtStep(4, Computer), "L1? CanMove L2? Same"},
      {"Standing", "crouched, not free to move", AtStep(4, Answering({"CanMove"})),
       "L1? CanMove Same"},
  });
}

// Step 6 for character 6, with +0x35 set and Companion answered, follows the pointer at kCompanion
// to a second object and fills it in. The usual standing tests are not asked in this run.
TEST_F(ControlStates, StandingSetsUpTheCompanion) {
  constexpr uint32_t kObject = 0xFF9400;
  SetP1(kStep, 6);
  SetP1(object::kCharacter, 6);
  SetP1(0x35, 1);
  Answer("Companion", 0);
  b->SetLong(testing::kCompanion, kObject);
  b->SetByte(kObject, 1);
  Run("Standing");
  EXPECT_EQ(Log(), "Companion Same");
  // The 1 set above is used up by the run that served it.
  EXPECT_EQ(P1(0x35), 0);
  EXPECT_EQ(b->Byte(kObject), 2);
  EXPECT_EQ(b->Word(kObject + 2), 0x3A05);
  EXPECT_EQ(b->Word(kObject + 0x36), 0x8400);
  EXPECT_EQ(P1(0x143), 0);
}

// Action 7 serves the change in both directions, and the step tells them apart: 4 once down, 0
// once up. L4? is read in opposite ways too: at step 0 its silence lets the change start, at step
// 6 its answer does. The computer is asked only L1? and L2?, and its step 4 starts action 4 and
// moves on into step 6 in the same run.
TEST_F(ControlStates, Crouching) {
  // The ended bit together with a 3 in the low byte, +0x35. The change at step 6 starts without
  // this word.
  const auto posture = [](PlayerTest& t) { t.SetP1Word(0x34, 0x8003); };
  RunCases({
      {"Crouching", "a human crouches down", AtStep(0, posture),
       "L1? L3? L5? Range L4? L7? Start(7)", 4},
      {"Crouching", "the computer",
       AtStep(0,
              [](PlayerTest& t) {
                Computer(t);
                Ended(t);
              }),
       "Start(7) L1? L2? CrouchDown", 2},
      {"Crouching", "the computer crouched", AtStep(4, Computer), "Start(4) L1? L2? Same", 6},
      {"Crouching", "crouched, the stand test answers", AtStep(6, Answering({"L4?"})),
       "L1? L3? L5? Range L4? Start(7)", 0},
      {"Crouching", "crouched, nothing answers", AtStep(6), "L1? L3? L5? Range L4? L7? L2? Same",
       6},
      {"Crouching", "crouched and ended", AtStep(6, Ended),
       "L1? L3? L5? Range L4? L7? L2? StandUp"},
      {"Crouching", "going down, the stand test answers", AtStep(2, Answering({"L4?"})),
       "L1? L3? L5? Range L4? L2? Same"},
      {"Crouching", "going down, L7 answers", AtStep(2, Answering({"L7?"})),
       "L1? L3? L5? Range L4? L7? L7"},
      {"Crouching", "time over",
       AtStep(2, [](PlayerTest& t) { t.b->SetByte(kGameBase + 0x10D, 1); }), "TimeOver"},
      {"Crouching", "a later step", AtStep(8, [](PlayerTest& t) { t.Route(0x021890, 8); }),
       "Target(8)"},
  });
}

// The word +0x32 has to survive the start of action 7. The rewrite carries it in the low half of
// d3, and the record still holds 0x1234 at the end.
TEST_F(ControlStates, APostureChangeKeepsItsWord) {
  SetP1(kStep, 2);
  SetP1Word(0x32, 0x1234);
  SetP1Word(0x34, 0x8003);
  b->m.d[0] = 0xABCD1111;
  Run("Crouching");
  EXPECT_EQ(Log(), "L1? L3? L5? Range L4? L7? Start(7)");
  EXPECT_EQ(Seen("Start", 0), 0xABCD0007u);  // the action number is a word here
  // Masked because only a word is carried; the high half of d3 is left open.
  EXPECT_EQ(b->m.d[3] & 0xFFFF, 0x1234u);
  EXPECT_EQ(b->Word(kP1 + 0x32), 0x1234);
}

// Step 0 starts the walk and runs straight into the tests of step 2. For a human WalkTest decides:
// an answer leads to L2?, WalkOn and Same, silence to WalkStop. The computer skips everything but
// L1?, CanMove and L2?, and after a turn it goes through them again from L1?, so they appear twice
// in one log.
TEST_F(ControlStates, Walking) {
  RunCases({
      {"Walking", "a human starts", AtStep(0),
       "Start(2) L1? CanMove L3? L5? Range L4? WalkTest WalkStop", 2},
      {"Walking", "a human walks on", AtStep(2, Answering({"WalkTest"})),
       "L1? CanMove L3? L5? Range L4? WalkTest L2? WalkOn Same"},
      {"Walking", "not free to move", AtStep(2, Answering({"CanMove"})), "L1? CanMove Same"},
      {"Walking", "the computer walks on", AtStep(2, Computer), "L1? CanMove L2? Same"},
      {"Walking", "the computer turns",
       AtStep(2,
              [](PlayerTest& t) {
                Computer(t);
                // This byte makes the computer turn. Start(3) is the action for direction 1, as
                // the next test shows, and the second pass finds no further reason to turn.
                t.SetP1(0x214, 1);
              }),
       "L1? CanMove L2? Start(3) L1? CanMove L2? Same"},
      {"Walking", "a later step", AtStep(4, [](PlayerTest& t) { t.Route(0x0219A0, 4); }),
       "Target(4)"},
  });
}

// The speeds lie in pairs of longs, 8 bytes to a character: character 2 begins at 16, and
// direction 1 is the long after it, at 20. The facing is taken from kThrowFacing, and with facing
// 1 both speeds are stored negated, so 0x00018000 becomes 0xFFFE8000. The direction picks the
// entry and the action, not the sign.
TEST_F(ControlStates, AWalkStartTakesTheCharactersSpeed) {
  for (uint8_t direction : {0, 1}) {
    Reset();
    SetP1(object::kCharacter, 2);
    SetP1(object::kThrowFacing, 1);
    SetP1(kDirection, direction);
    SetP1(kCrouch, 1);
    b->SetLong(0x09886C + 16, 0x00018000);
    b->SetLong(0x09886C + 20, 0x00028000);
    Run("Walking");
    EXPECT_EQ(P1(object::kFacing), 1);
    EXPECT_EQ(P1(kCrouch), 0);
    EXPECT_EQ(b->Long(kP1 + 0x40), direction ? 0xFFFD8000u : 0xFFFE8000u);
    // Eight characters are the length of "Start(2)", so only the first call is compared here.
    EXPECT_EQ(Log().substr(0, 8), direction ? "Start(3)" : "Start(2)");
  }
}

TEST_F(ControlStates, TheComputersWalkMovesOnOrIsCapped) {
  Computer(*this);
  SetP1(kStep, 2);
  b->SetLong(kP1 + object::kX, 0x00100000);
  // Position and speed are 16.16 fixed point: 16 plus 1.5 gives 17.5, which is 0x00118000. The
  // speed is left in d0 afterwards.
  b->SetLong(kP1 + 0x40, 0x00018000);
  Run("Walking");
  EXPECT_EQ(b->Long(kP1 + object::kX), 0x00118000u);
  EXPECT_EQ(b->m.d[0], 0x00018000u);

  // A walk test that always answers would turn for ever.
  Reset();
  Computer(*this);
  SetP1(kStep, 2);
  Answer("L2?", 0);
  Run("Walking");
  const std::string log = Log();
  size_t starts = 0;
  for (size_t at = log.find("Start(2)"); at != std::string::npos; at = log.find("Start(2)", at + 1))
    ++starts;
  EXPECT_EQ(starts, 64u);
  // These 20 characters show where the cap cuts in: after CanMove and before L2? is asked again,
  // so the log has no closing Same.
  EXPECT_EQ(log.substr(log.size() - 20), "Start(2) L1? CanMove");
}

// Take-off waits for the animation to end; until then step 0 ends in Same. In the air, at steps 2,
// 6 and 8, Landed is asked first, so a landing wins over an attack, and it starts action 17 and
// moves to step 4. The computer asks its own Cpu tests where a human is asked L3? and JumpA?. Same
// is not the last call for every character: Jump20 and Jump11 follow it.
TEST_F(ControlStates, Jumping) {
  // The word +0x64 is the height that a landing puts y at. The table does not look at y;
  // ALandingAndABounceOffTheWall does, with the same 0x00C0.
  const auto ground = [](PlayerTest& t) {
    Landing(t);
    t.SetP1Word(0x64, 0x00C0);
  };
  RunCases({
      {"Jumping", "rising", AtStep(0), "Same", 0},
      {"Jumping", "takes off backwards",
       AtStep(0,
              [](PlayerTest& t) {
                Ended(t);
                // As a signed byte this is -1, which picks action 20; a direction of 1 picks 19.
                t.SetP1(kDirection, 0xFF);
              }),
       "Start(20)", 2},
      {"Jumping", "takes off forwards",
       AtStep(0,
              [](PlayerTest& t) {
                Ended(t);
                t.SetP1(kDirection, 1);
              }),
       "Start(19)", 2},
      {"Jumping", "a human lands", AtStep(2, ground), "Landed Landing L3? Range L2? Start(17)", 4},
      {"Jumping", "character 14 lands",
       AtStep(2,
              [=](PlayerTest& t) {
                ground(t);
                // Character 14 has a test of its own right after Landing. Answered, it ends the
                // run before Start(17), so the step stays 2.
                t.SetP1(object::kCharacter, 14);
                t.Answer("Special14?", 0);
              }),
       "Landed Landing Special14? Special14", 2},
      {"Jumping", "the computer lands",
       AtStep(2,
              [=](PlayerTest& t) {
                ground(t);
                Computer(t);
              }),
       "Landed Landing Start(17)", 4},
      {"Jumping", "a human in the air", AtStep(2), "Landed L3? JumpA? Range Same"},
      {"Jumping", "a human attacks in the air", AtStep(2, Answering({"L3?"})),
       "Landed L3? JumpAttack"},
      {"Jumping", "a human, the first of the pair", AtStep(2, Answering({"JumpA?"})),
       "Landed L3? JumpA? JumpA"},
      {"Jumping", "the computer, the second of the pair",
       AtStep(2, Answering({"CpuJumpB?"}, Computer)), "Landed CpuJump? CpuJumpA? CpuJumpB? JumpB"},
      {"Jumping", "a human down", AtStep(4, Ended), "L3? L2? Range L4? StandUp"},
      {"Jumping", "a human down, the test answers", AtStep(4, Answering({"L4?"}, Ended)),
       "L3? L2? Range L4? L4"},
      {"Jumping", "a human still landing", AtStep(4), "L3? L2? Range Same"},
      {"Jumping", "the computer down",
       AtStep(4,
              [](PlayerTest& t) {
                // At step 4 the ended animation alone decides for the computer. A human goes
                // through L3?, L2? and Range first, and L4? is asked only once the animation has
                // ended.
                Computer(t);
                Ended(t);
              }),
       "StandUp"},
      {"Jumping", "an attack lands", AtStep(6, ground), "Landed Landing Range Start(17)", 4},
      {"Jumping", "an attack of character 20",
       AtStep(6,
              [](PlayerTest& t) {
                // The ended attack puts the step back to 2, and the extra call for character 20
                // comes after that.
                Ended(t);
                t.SetP1(kMode, 1);
                t.SetP1(object::kCharacter, 20);
              }),
       "Landed Same Jump20", 2},
      {"Jumping", "an attack of character 11",
       AtStep(6,
              [](PlayerTest& t) {
                // The animation has not ended here, so the step stays 6, yet Jump11 still runs.
                t.SetP1(object::kCharacter, 11);
                t.SetP1(0x35, 1);
              }),
       "Landed Same Jump11", 6},
      {"Jumping", "step 8 in the air", AtStep(8), "Landed L3? Range Same", 2},
      {"Jumping", "step 8, the computer in range", AtStep(8, Answering({"CpuTest"}, Computer)),
       "Landed CpuJump? CpuTest Same", 8},
      {"Jumping", "step 8 lands, the computer",
       AtStep(8,
              [=](PlayerTest& t) {
                ground(t);
                Computer(t);
              }),
       "Landed Landing Start(17)", 4},
      {"Jumping", "step 12 ended", AtStep(12, Ended), "Landed Same", 2},
      {"Jumping", "a later step", AtStep(14, [](PlayerTest& t) { t.Route(0x021A70, 14); }),
       "Target(14)"},
  });
}

TEST_F(ControlStates, ALandingAndABounceOffTheWall) {
  SetP1(kStep, 2);
  Landing(*this);
  SetP1Word(0x64, 0x00C0);
  b->SetLong(kP1 + object::kY, 0x00800000);
  // Written after the y long, because that write covers +0x16 as well and would wipe out the
  // 0x5555.
  SetP1Word(0x16, 0x5555);
  SetP1(object::kPosture, 1);
  SetP1(object::kAttacking, 1);
  Computer(*this);
  Run("Jumping");
  // The word +0x16, the y long's low half, is cleared too.
  EXPECT_EQ(b->Long(kP1 + object::kY), 0x00C00000u);
  EXPECT_EQ(P1(object::kPosture), 0);
  EXPECT_EQ(P1(object::kAttacking), 0);

  // Step 10: the character's arc, mirrored after the facing flips.
  Reset();
  SetP1(kStep, 10);
  Ended(*this);
  SetP1(object::kCharacter, 1);
  // The arc of character 1 starts 64 bytes into the table. Four different values let the checks
  // tell the longs apart: the first and third come back as -1 and -3, the second and fourth
  // unchanged.
  for (uint32_t i = 0; i < 4; ++i) b->SetLong(0x09894C + 64 + 4 * i, i + 1);
  Run("Jumping");
  EXPECT_EQ(Log(), "Start(19)");
  EXPECT_EQ(P1(kStep), 2);
  EXPECT_EQ(P1(object::kFacing), 1);
  EXPECT_EQ(b->Long(kP1 + 0x40), 0xFFFFFFFFu);
  EXPECT_EQ(b->Long(kP1 + 0x44), 2u);
  EXPECT_EQ(b->Long(kP1 + 0x48), 0xFFFFFFFDu);
  EXPECT_EQ(b->Long(kP1 + 0x4C), 4u);
  // d1 keeps the last value that was negated, and a0 stays on the fourth long, at +12, not past
  // it.
  EXPECT_EQ(b->m.d[1], 0xFFFFFFFDu);
  EXPECT_EQ(b->m.a[0], 0x09894Cu + 64 + 12);
}

// L4? answers while the player should be crouched: at step 0 an answer starts action 13 and moves
// to step 2, at step 2 silence starts action 10 and moves back to 0. Range is asked last at step 0
// but ahead of L7? and L4? at step 2, where guard range therefore ends the run before those two.
// The computer is asked nothing.
TEST_F(ControlStates, Turning) {
  RunCases({
      {"Turning", "the computer crouched",
       [](PlayerTest& t) {
         Computer(t);
         Ended(t);
         t.SetP1(kCrouch, 1);
       },
       "CrouchDown"},
      {"Turning", "the computer turning", Computer, "Same"},
      {"Turning", "a human turns back", AtStep(0), "L3? L5? L7? L4? Range Same"},
      {"Turning", "a human turns and ends", AtStep(0, Ended), "L3? L5? L7? L4? Range StandUp"},
      {"Turning", "a human in guard range", AtStep(0, Answering({"Range"})),
       "L3? L5? L7? L4? Range Guard"},
      {"Turning", "a human crouches", AtStep(0, Answering({"L4?"})), "L3? L5? L7? L4? Start(13)",
       2},
      {"Turning", "crouched, stands", AtStep(2), "L3? L5? Range L7? L4? Start(10)", 0},
      {"Turning", "crouched, stays", AtStep(2, Answering({"L4?"}, Ended)),
       "L3? L5? Range L7? L4? CrouchDown", 2},
      {"Turning", "crouched, in guard range", AtStep(2, Answering({"Range"})),
       "L3? L5? Range Guard"},
      {"Turning", "a later step", AtStep(4, [](PlayerTest& t) { t.Route(0x021D32, 4); }),
       "Target(4)"},
  });
}

// Steps 0 and 4 hold the high and the low guard, and steps 2 and 6 are the way out of each.
// Leaving the range starts action 23 or 26, and coming back into it returns through 22 or 25. L1?
// is asked at 0 and 4 but not at 2 and 6. The computer asks CpuTest in place of Range, and its
// level follows the opponent's crouch, where a human's follows CrouchTest and L4?.
TEST_F(ControlStates, Guarding) {
  // The flag goes into player 2's record: a guard that begins at step 8 takes its level from the
  // opponent, not from the player who guards.
  const auto opponentCrouched = [](PlayerTest& t) { t.SetP2(kCrouch, 1); };
  RunCases({
      {"Guarding", "a guard begins low", AtStep(8, opponentCrouched), "Start(24)", 4},
      {"Guarding", "a guard begins high", AtStep(8), "Start(21)", 0},
      {"Guarding", "a human out of range", AtStep(0), "L1? L3? L5? Range Start(23)", 2},
      {"Guarding", "a human stands back", AtStep(0, Answering({"Range"})),
       "L1? L3? L5? Range CrouchTest Same", 0},
      {"Guarding", "a human crouches", AtStep(0, Answering({"Range", "CrouchTest"})),
       "L1? L3? L5? Range CrouchTest Start(25)", 4},
      {"Guarding", "crouched, out of range", AtStep(4), "L1? L3? L5? Range Start(26)", 6},
      {"Guarding", "crouched, stands", AtStep(4, Answering({"Range"})),
       "L1? L3? L5? Range L4? Start(22)", 0},
      {"Guarding", "crouched, stands back", AtStep(4, Answering({"Range", "L4?"})),
       "L1? L3? L5? Range L4? Same", 4},
      {"Guarding", "step 2 in range", AtStep(2, Answering({"Range"})), "L3? L5? Range Start(22)",
       0},
      {"Guarding", "step 6 in range", AtStep(6, Answering({"Range"})), "L3? L5? Range Start(25)",
       4},
      {"Guarding", "step 6 ended", AtStep(6, Ended), "L3? L5? Range L7? CrouchDown"},
      {"Guarding", "step 2, L7 answers", AtStep(2, Answering({"L7?"})), "L3? L5? Range L7? L7"},
      {"Guarding", "the computer at step 2", AtStep(2, Computer), "Same"},
      {"Guarding", "the computer's guard ends", AtStep(0, Computer), "L1? CpuTest StandUp"},
      {"Guarding", "the computer guards low",
       AtStep(0, Answering({"CpuTest"},
                           [=](PlayerTest& t) {
                             Computer(t);
                             opponentCrouched(t);
                           })),
       "L1? CpuTest Start(25)", 4},
      {"Guarding", "the computer stands back", AtStep(0, Answering({"CpuTest"}, Computer)),
       "L1? CpuTest Same", 0},
      {"Guarding", "the computer guards high", AtStep(4, Answering({"CpuTest"}, Computer)),
       "L1? CpuTest Start(22)", 0},
      {"Guarding", "time over",
       AtStep(4, [](PlayerTest& t) { t.b->SetByte(kGameBase + 0x10D, 1); }), "TimeOver"},
      {"Guarding", "a later step", AtStep(10, [](PlayerTest& t) { t.Route(0x021E64, 10); }),
       "Target(10)"},
  });
}

TEST_F(ControlStates, AGuardBeginsWithItsLevelInD1) {
  SetP1(kStep, 8);
  SetP1(object::kThrowFacing, 1);
  SetP2(kCrouch, 1);
  // Filled with ones so that a write of only a byte or a word would show: Start has to see exactly
  // 4, which is also the step of the low guard.
  b->m.d[1] = 0xFFFFFFFF;
  Run("Guarding");
  EXPECT_EQ(Seen("Start", 0), 24u);
  EXPECT_EQ(Seen("Start", 1), 4u);
  EXPECT_EQ(P1(object::kFacing), 1);
}

// The word +0x3A loses one for the frame and one more for each test that answers, and every answer
// adds a Same to the log. StunB? is asked only after StunA? has answered; StunC? does not depend
// on either. From 3, the frame, StunA? and StunB? reach 0, so the step becomes 2 and StunC? is not
// asked. From 1, the frame alone ends it.
TEST_F(ControlStates, Stunned) {
  // No step is set here, so these rows run from the one that Reset leaves.
  const auto stun = [](uint16_t time, std::function<void(PlayerTest&)> more = Human) {
    return [=](PlayerTest& t) {
      t.SetP1Word(0x3A, time);
      t.SetP1(0x134, 1);
      more(t);
    };
  };
  const auto allAnswer = Answering({"StunA?", "StunB?", "StunC?"});
  RunCases({
      {"Stunned", "the last frame", stun(1, allAnswer), "L1?", 2},
      {"Stunned", "no test answers", stun(5), "L1? StunA? StunC? Same", 0},
      {"Stunned", "every test answers", stun(5, allAnswer),
       "L1? StunA? Same StunB? Same StunC? Same Same", 0},
      {"Stunned", "the tests end it", stun(3, allAnswer), "L1? StunA? Same StunB? Same", 2},
      {"Stunned", "the third test alone", stun(5, Answering({"StunB?", "StunC?"})),
       "L1? StunA? StunC? Same Same", 0},
      {"Stunned", "time over", stun(5, [](PlayerTest& t) { t.b->SetByte(kGameBase + 0x10D, 1); }),
       "", 2},
      {"Stunned", "L1's test answers", stun(5, Answering({"L1?"})), "L1?", 2},
      {"Stunned", "character 20", stun(5, [](PlayerTest& t) { t.SetP1(object::kCharacter, 20); }),
       "Stun20", 0},
      {"Stunned", "a human recovers low", AtStep(2, [](PlayerTest& t) { t.SetP1(0x109, 4); }),
       "Recover StunEnds Range CrouchDown"},
      {"Stunned", "a human recovers in range", AtStep(2, Answering({"Range"})),
       "Recover StunEnds Range Guard"},
      {"Stunned", "the computer recovers", AtStep(2, Computer), "Recover StunEnds StandUp"},
      {"Stunned", "a later step", AtStep(4, [](PlayerTest& t) { t.Route(0x022032, 4); }),
       "Target(4)"},
  });
}

TEST_F(ControlStates, TheStunCountsDownAndItsEndClearsTheHits) {
  SetP1Word(0x3A, 5);
  Answer("StunA?", 0);
  Answer("StunB?", 0);
  Answer("StunC?", 0);
  Run("Stunned");
  // One for the frame and three for the answers: 5 - 4 = 1.
  EXPECT_EQ(b->Word(kP1 + 0x3A), 1);
  EXPECT_EQ(P1(0x134), 0);

  Reset();
  SetP1(kStep, 2);
  SetP1(object::kThrowFacing, 1);
  // +0x146 and +0x149 are the first and last byte of one long, so clearing only a byte or a word
  // there would leave the second 7 behind.
  for (uint32_t field : {0x5D, 0x5E, 0x146, 0x149}) SetP1(field, 7);
  Run("Stunned");
  EXPECT_EQ(P1(0x5D), 0);
  EXPECT_EQ(P1(0x5E), 0);
  EXPECT_EQ(b->Long(kP1 + 0x146), 0u);
  EXPECT_EQ(P1(object::kFacing), 1);
  EXPECT_EQ(P1(0x28A), 20);
}

}  // namespace
}  // namespace velcor
