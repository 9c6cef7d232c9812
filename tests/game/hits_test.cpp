// The guard range, hit reaction and throw rewrites, on players laid out in work RAM and tables in
// the program image.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/rewrites/hits.h"
#include "tests/game/rewrite_fixture.h"

namespace velcor {
namespace {

using testing::GameBoard;

// Runs the GuardRange, HitLands and ThrowTest rewrites with object addresses and arguments in
// processor registers, then checks the registers, work RAM and calls they leave behind. Scene and
// ThrowScene lay out a default encounter, and each table case changes a few bytes of it and lists
// the expected results. Game routines that the rewrites call are stubbed, and Calls() gives the
// names of those reached, in order, so a test can tell which path was taken. Fresh() and the
// layout must come before a case's own changes, or those would be overwritten.
constexpr uint32_t kP1 = kPlayer1, kP2 = kPlayer2;
constexpr uint32_t kAttack = 0x21000;
constexpr uint32_t kFrame = 0x20000;
constexpr uint32_t kAnswerA = 0xFF0134, kAnswerB = 0xFF0138;  // longs the facing tests leave in D0
constexpr uint32_t kDistances = 0xFF2800;
// Works out to 0xFF2829. The guard-or-reel cases expect 1 here after a guarded hit and 0 after one
// that lands.
constexpr uint32_t kGuardedHits = 0xFF8000 - 0x57D7;

void Register() {
  // The order of these four calls matters, because RegisteredInOrder checks the hook list position
  // by position.
  RegisterGuard();
  RegisterInput();
  RegisterHit();
  RegisterThrows();
}

class Hits : public testing::RewriteTest {
 protected:
  // The facing stubs load D0 from kAnswerA and kAnswerB, so a case chooses each test's answer by
  // writing a long to work RAM. The first has 18 bytes before 0x010708; its load and jump use 12
  // of them and continue at 0x030000, which is why the name FacingA belongs to that address.
  Hits()
      : RewriteTest(Register,
                    {// The first facing test has too little room before the second: it jumps
                     // to its stub.
                     {0x0106F6, "", {0x2039, 0x00FF, uint16_t(kAnswerA), 0x4EF9, 0x0003, 0x0000}},
                     {0x010708, "FacingB", {0x2039, 0x00FF, uint16_t(kAnswerB)}},
                     {0x0342E8, "Parried"},
                     {0x0014CC, "Inputs"},
                     {0x01F93C, "Grab"},
                     {0x030000, "FacingA"}}) {}

  // Player 1 hits player 2 with an attack of guard kind 5 (slot 3, hit id 0x05). The guard
  // tables allow both guards for every kind; the reel tables send every kind to the tail,
  // except kinds 6 (fall), 8 (flag) and 9 (distance).
  void Scene() {
    GameBoard& g = *b;
    for (uint32_t kind = 0; kind < 30; ++kind) {
      // Bit 0 of an entry allows the standing guard and bit 1 the crouching one, so 3 allows both,
      // and later cases write 1 or 2 to take one away. The tables lie back to back, 0x011438 + 30
      // being 0x011456, so the loop must stop at kind 29.
      g.SetByte(0x011438 + kind, 3);
      g.SetByte(0x011456 + kind, 3);
      for (uint32_t table : {0x0107F0u, 0x010834u}) {
        uint32_t to = 0x010900;
        if (kind == 6) to = 0x010870;
        if (kind == 8) to = 0x0108C6;
        if (kind == 9) to = 0x0108A4;
        // Each entry is the distance from the start of its own table to the routine, so one target
        // needs two values: the tail at 0x010900 is 0x110 from the first table and 0xCC from the
        // second.
        g.SetWord(table + 2 * kind, uint16_t(to - table));
      }
    }
    g.SetByte(kAttack + box::kGuardKind, 5);
    // Bit 7 makes the id negative but is not part of the id that is recorded, which is 5. Cases
    // that need an id that is not negative write 0x05 over it.
    g.SetByte(kAttack + box::kHitId, 0x85);
    // The high digit is there to be masked off: the target must receive 7, and in the same way the
    // freeze of 0xEE below must arrive as 0x0E.
    g.SetByte(kAttack + box::kReelFirst, 0x37);
    g.SetByte(kAttack + box::kReelSecond, 0x22);
    g.SetByte(kAttack + box::kThrownReelSecond, 0x44);
    g.SetByte(kAttack + box::kFreeze, 0xEE);
    g.SetByte(kP1 + object::kSlot, 3);
    // The character indexes the byte table at 0x01054C, so the 0x99 on the next line is what
    // HitLands must copy to the attacker.
    g.SetByte(kP1 + object::kCharacter, 2);
    g.SetByte(0x01054C + 2, 0x99);
    g.SetWord(kP2 + object::kHealth, 100);
    g.SetLong(kP2 + object::kFrame, kFrame);
    // Starting from 1 tells three outcomes apart: 2 when the hit is counted, 1 when the count is
    // left alone, and 0 when a guarded hit clears it.
    g.SetByte(kP2 + object::kHitsTaken + 3, 1);
    // HitLands takes the attacker in A6, the target in A1 and the attack box in A3.
    b->m.a[6] = kP1;
    b->m.a[1] = kP2;
    b->m.a[3] = kAttack;
  }
};

TEST_F(Hits, RegisteredInOrder) {
  const char* names[] = {"GuardRange", "FrameRegisters", "HitLands", "ThrowTest"};
  // An assertion, not an expectation, so that a short list ends the test before the loop indexes
  // past its end.
  ASSERT_EQ(Hooks().list.size(), 4u);
  for (size_t i = 0; i < 4; ++i) EXPECT_STREQ(Hooks().list[i].name, names[i]);
  // Where they call no game routine, the charge and the return are all they cost.
  for (const char* name : {"GuardRange", "HitLands", "ThrowTest"}) {
    SCOPED_TRACE(name);
    Fresh();
    b->m.a[6] = kP1;
    b->SetByte(kP1 + object::kThrowing, 1);
    // The 16 cycles are those of the 68000's RTS instruction, added to the hook's own charge.
    EXPECT_EQ(Run(name), HookPointNamed(name).cycles + 16u);
    EXPECT_EQ(Calls(), "");
  }
}

TEST_F(Hits, HitLandsMarksBothPlayers) {
  Scene();
  b->SetByte(kP2 + object::kThrownLevelExempt, 0);
  b->SetByte(kP1 + object::kAttackFlag, 0);
  Run("HitLands");
  // This is the guard table's entry for kind 5, copied to the attacker.
  EXPECT_EQ(b->Byte(kP1 + object::kGuardBits), 3);
  EXPECT_EQ(b->Byte(kP1 + object::kCharacterByte), 0x99);
  EXPECT_EQ(b->Byte(kP1 + object::kHitLanded), 1);
  EXPECT_EQ(b->Long(kP2 + object::kState), 0x02020000u);
  EXPECT_EQ(b->Byte(kP2 + object::kReelValues), 7);
  EXPECT_EQ(b->Byte(kP2 + object::kReelValues + 1), 0x22);
  // Both arrays on the target are indexed by the attacker's slot, 3 in this scene, so hits from
  // different slots are kept apart.
  EXPECT_EQ(b->Byte(kP2 + object::kLastHitIds + 3), 5);
  EXPECT_EQ(b->Byte(kP2 + object::kHitsTaken + 3), 2);
  EXPECT_EQ(b->Byte(kP2 + object::kFreeze), 0x0E);
  EXPECT_EQ(b->Byte(kP1 + object::kFreeze), 0x0E);
  EXPECT_EQ(b->Byte(kP2 + object::kPushDirection), 0);
}

TEST_F(Hits, HitLandsOnTheAttackersSide) {
  struct Case {
    const char* name;
    std::function<void(GameBoard&)> set;
    // Here freeze1 is the target's freeze and freeze2 the attacker's. They differ for a throwing
    // attacker, which gets a quarter rounded down: 0x0E / 4 = 3.
    uint8_t reel[2], push, freeze1, freeze2, taken, exempt;
  } cases[] = {
      {"a thrown object's hit",
       [](GameBoard& g) { g.SetByte(kP1 + object::kAttackFlag, 2); },
       {7, 0x44},
       0,
       0x0E,
       0x0E,
       2,
       2},
      {"the target's exemption stays",
       [](GameBoard& g) {
         // An exemption that is already set is not overwritten; in the case above it was 0 and
         // became 2.
         g.SetByte(kP1 + object::kAttackFlag, 2);
         g.SetByte(kP2 + object::kThrownLevelExempt, 9);
       },
       {7, 0x44},
       0,
       0x0E,
       0x0E,
       2,
       9},
      {"an attacker in posture clears the first reel value",
       [](GameBoard& g) { g.SetByte(kP1 + object::kPosture, 1); },
       {0, 0x22},
       0,
       0x0E,
       0x0E,
       2,
       0},
      {"... unless the attack's flags are negative",
       [](GameBoard& g) {
         g.SetByte(kP1 + object::kPosture, 1);
         // Bit 7 is the sign bit of the flags byte. Set, it keeps the masked first reel value of 7
         // although the attacker is in posture.
         g.SetByte(kAttack + box::kFlags, 0x80);
       },
       {7, 0x22},
       0,
       0x0E,
       0x0E,
       2,
       0},
      {"push mirrored by the attack",
       [](GameBoard& g) {
         // A push of 1 flips the direction taken from the attacker's facing, so facing 1 gives 0.
         g.SetByte(kP1 + object::kFacing, 1);
         g.SetByte(kAttack + box::kPush, 1);
       },
       {7, 0x22},
       0,
       0x0E,
       0x0E,
       2,
       0},
      {"push from the places: attacker left",
       [](GameBoard& g) {
         g.SetByte(kP1 + object::kFacing, 1);
         // A negative push value ignores the facing and compares positions. The attacker stands at
         // x 0, left of the target's 50, which gives 1; equal positions, in the next case, give 0.
         g.SetByte(kAttack + box::kPush, 0x80);
         g.SetWord(kP2 + object::kX, 50);
       },
       {7, 0x22},
       1,
       0x0E,
       0x0E,
       2,
       0},
      {"push from the places: same x",
       [](GameBoard& g) { g.SetByte(kAttack + box::kPush, 0xFF); },
       {7, 0x22},
       0,
       0x0E,
       0x0E,
       2,
       0},
      {"a throwing attacker's freeze is a quarter",
       [](GameBoard& g) { g.SetByte(kP1 + object::kThrowing, 0x20); },
       {7, 0x22},
       0,
       0x0E,
       0x03,
       2,
       0},
      {"an attacker out of the scan sets no freeze",
       [](GameBoard& g) { g.SetByte(kP1 + object::kScanSkip, 0x80); },
       {7, 0x22},
       0,
       0,
       0,
       2,
       0},
      {"state 8 takes no hit count",
       [](GameBoard& g) { g.SetByte(kP1 + object::kStateByte, 8); },
       {7, 0x22},
       0,
       0x0E,
       0x0E,
       1,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Scene();
    c.set(*b);
    Run("HitLands");
    EXPECT_EQ(b->Byte(kP2 + object::kReelValues), c.reel[0]);
    EXPECT_EQ(b->Byte(kP2 + object::kReelValues + 1), c.reel[1]);
    EXPECT_EQ(b->Byte(kP2 + object::kPushDirection), c.push);
    EXPECT_EQ(b->Byte(kP2 + object::kFreeze), c.freeze1);
    EXPECT_EQ(b->Byte(kP1 + object::kFreeze), c.freeze2);
    EXPECT_EQ(b->Byte(kP2 + object::kHitsTaken + 3), c.taken);
    EXPECT_EQ(b->Byte(kP2 + object::kThrownLevelExempt), c.exempt);
  }
}

TEST_F(Hits, HitLandsGuardOrReel) {
  struct Case {
    const char* name;
    // The first value is the attack's guard kind and the second the guard posture in the target's
    // frame: 0 for none, 1 standing, 2 crouching, while 3 and 4 lead to further tests of the
    // attacker and the facing.
    uint8_t g, g2;
    std::function<void(GameBoard&)> set;
    // A guarded hit leaves 0xFF as its reel kind, so 0xFF and a guarded value of 1 go together in
    // the table.
    uint8_t reel, reeling, guarded;
    const char* calls;
  } cases[] = {
      {"no guard posture: the reel's tail", 5, 0, nullptr, 5, 0, 0, ""},
      {"the tail turns 0x1D into 0x12", 0x1D, 0, nullptr, 0x12, 0, 0, ""},
      {"fall", 6, 0, nullptr, 3, 0, 0, ""},
      {"fall with a negative attack flag", 6, 0,
       [](GameBoard& g) { g.SetByte(kAttack + box::kFlags, 0x80); }, 3, 1, 0, ""},
      {"flag", 8, 0, nullptr, 8, 1, 0, ""},
      {"distance: the second box no nearer", 9, 0,
       [](GameBoard& g) {
         // Equal words send kind 9 to reel kind 1. The comparison is strict: in the next case 11
         // against 10 is enough to keep 9.
         g.SetWord(kDistances, 10);
         g.SetWord(kDistances + 2, 10);
       },
       1, 0, 0, ""},
      {"distance: the second box nearer", 9, 0,
       [](GameBoard& g) {
         g.SetWord(kDistances, 10);
         g.SetWord(kDistances + 2, 11);
       },
       9, 0, 0, ""},
      {"the posture's reel table", 5, 0,
       [](GameBoard& g) {
         g.SetByte(kP2 + object::kPosture, 1);
         // The offset 10 is twice kind 5. Only the posture's table is redirected to the flag
         // routine, so a reeling value of 1 proves that this table was the one used.
         g.SetWord(0x010834 + 10, 0x0108C6 - 0x010834);
       },
       5, 1, 0, ""},
      {"a throwing attacker", 5, 0, [](GameBoard& g) { g.SetByte(kP1 + object::kThrowing, 9); }, 7,
       1, 0, ""},
      {"a knocked-out target reels", 5, 2,
       [](GameBoard& g) { g.SetWord(kP2 + object::kHealth, 0xFFFF); }, 5, 0, 0, ""},
      {"crouching guard allowed", 5, 2, nullptr, 0xFF, 0, 1, ""},
      {"crouching guard not allowed: a plain hit", 5, 2,
       [](GameBoard& g) { g.SetByte(0x011438 + 5, 1); }, 5, 0, 0, ""},
      {"a plain hit in a guard state is guarded", 5, 2,
       [](GameBoard& g) {
         // The entry 1 lacks the crouching bit, so the guard itself fails. What saves the target
         // is the guard state set on the next line.
         g.SetByte(0x011438 + 5, 1);
         g.SetByte(kP2 + object::kGuardState, 1);
       },
       0xFF, 0, 1, ""},
      {"a plain hit of kind 4 sets the flag", 4, 2,
       [](GameBoard& g) { g.SetByte(0x011438 + 4, 0); }, 4, 1, 0, ""},
      {"standing guard allowed", 5, 1, nullptr, 0xFF, 0, 1, ""},
      {"standing guard not allowed", 5, 1, [](GameBoard& g) { g.SetByte(0x011438 + 5, 2); }, 5, 0,
       0, ""},
      {"kind 2 with hurt box 2 strictly closest lands", 2, 1,
       [](GameBoard& g) {
         // There is one distance word per hurt box, and box 2, counted from 0, is the third. It
         // must be smaller than both others for the hit to get through: 9 against 10 and 10 lands,
         // while a tie at 9 is guarded.
         g.SetWord(kDistances, 10);
         g.SetWord(kDistances + 2, 10);
         g.SetWord(kDistances + 4, 9);
       },
       2, 0, 0, ""},
      {"kind 2 with hurt box 2 tied is guarded", 2, 1,
       [](GameBoard& g) {
         g.SetWord(kDistances, 10);
         g.SetWord(kDistances + 2, 9);
         g.SetWord(kDistances + 4, 9);
       },
       0xFF, 0, 1, ""},
      {"the attacker's threat flag: the third posture guards", 5, 3,
       [](GameBoard& g) { g.SetByte(kP1 + object::kThreatFlag, 1); }, 0xFF, 0, 1, ""},
      {"state 8 with a hit id not negative: guarded", 5, 3,
       [](GameBoard& g) {
         g.SetByte(kP1 + object::kStateByte, 8);
         // Scene's id of 0x85 is negative, so state 8 would not be enough without this line. The
         // posture cases that follow turn on the same sign bit.
         g.SetByte(kAttack + box::kHitId, 0x05);
       },
       0xFF, 0, 1, ""},
      {"an attacker in posture with a negative hit id: the reel", 5, 3,
       [](GameBoard& g) { g.SetByte(kP1 + object::kPosture, 1); }, 5, 0, 0, ""},
      {"an attacker in posture with a hit id not negative: guarded", 5, 3,
       [](GameBoard& g) {
         g.SetByte(kP1 + object::kPosture, 1);
         g.SetByte(kAttack + box::kHitId, 0x05);
       },
       0xFF, 0, 1, ""},
      {"another posture facing the same way: the reel", 5, 4, nullptr, 5, 0, 0, ""},
      {"facing each other, the first test answers", 5, 4,
       [](GameBoard& g) {
         g.SetByte(kP2 + object::kFacing, 1);
         // The low byte of 0x100 is zero, so this answer counts only if more than that byte is
         // tested. As it is not zero, the second facing test is never called.
         g.SetLong(kAnswerA, 0x100);
       },
       0, 0, 0, "FacingA Parried"},
      {"facing each other, the second test answers", 5, 4,
       [](GameBoard& g) {
         g.SetByte(kP2 + object::kFacing, 1);
         g.SetLong(kAnswerB, 1);
       },
       0, 0, 0, "FacingA FacingB Parried"},
      {"facing each other, neither answers", 5, 4,
       [](GameBoard& g) { g.SetByte(kP2 + object::kFacing, 1); }, 5, 0, 0, "FacingA FacingB"},
      {"everything guarded by the global switch", 5, 4,
       [](GameBoard& g) {
         g.SetByte(0xFF8085, 1);
         // The switch needs both bytes, the one at 0xFF8085 and bit 5 here. It comes ahead of the
         // facing tests, so posture 4 is guarded with no calls recorded.
         g.SetByte(0xFF8000 + 0x5F65, 0x20);
       },
       0xFF, 0, 1, ""},
      {"... but not without a guard posture", 5, 0,
       [](GameBoard& g) {
         g.SetByte(0xFF8085, 1);
         g.SetByte(0xFF8000 + 0x5F65, 0x20);
       },
       5, 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Scene();
    b->SetByte(kAttack + box::kGuardKind, c.g);
    b->SetByte(kFrame + frame::kGuardPosture, c.g2);
    // 7 is neither of the expected results, so a 0 or 1 found afterwards was written by HitLands.
    b->SetByte(kGuardedHits, 7);
    // Cases with nothing to change pass nullptr, and calling an empty std::function would throw.
    if (c.set) c.set(*b);
    Run("HitLands");
    EXPECT_EQ(b->Byte(kP2 + object::kReelKind), c.reel);
    EXPECT_EQ(b->Byte(kP2 + object::kReeling), c.reeling);
    EXPECT_EQ(b->Byte(kGuardedHits), c.guarded);
    // A guarded hit resets the count for this slot, while one that is not guarded adds to the
    // starting 1. That includes the parried cases, whose reel kind stays 0.
    EXPECT_EQ(b->Byte(kP2 + object::kHitsTaken + 3), c.guarded ? 0 : 2);
    EXPECT_EQ(Calls(), c.calls);
  }
}

TEST_F(Hits, HitLandsGuardedKind1DMarksTheGuardEffect) {
  Scene();
  b->SetByte(kAttack + box::kGuardKind, 0x1D);
  b->SetByte(kFrame + frame::kGuardPosture, 2);
  // Any value other than 0x30 would do here; it shows that the guard overwrites the byte.
  b->SetByte(kP2 + object::kGuardEffect, 9);
  Run("HitLands");
  EXPECT_EQ(b->Byte(kP2 + object::kReelKind), 0xFF);
  EXPECT_EQ(b->Byte(kP2 + object::kGuardEffect), 0x30);
}

// GuardRange for player 1 at x 100: objects in range stand at x 150.
TEST_F(Hits, GuardRange) {
  enum Answer : uint32_t { kNo = 0, kYes = 1 };
  struct Case {
    const char* name;
    uint16_t mode;
    std::function<void(GameBoard&)> set;
    uint32_t d0;
    // The low word of D1 afterwards. Apart from the throwing case, which leaves it untouched, it
    // holds an offset that depends on the mode.
    uint16_t d1;
  } cases[] = {
      {"throwing: no guard", 0,
       [](GameBoard& g) {
         g.SetByte(kP1 + object::kThrowing, 1);
         // The opponent's throw would otherwise be a threat, so answering no shows that the
         // player's own throw is tested first. It returns before D1 is loaded, which leaves 0x5555
         // in place.
         g.SetByte(kP2 + object::kThrowing, 1);
       },
       kNo, 0x5555},
      {"mode 0: a thrown object of the other side", 0,
       [](GameBoard& g) {
         g.SetByte(0xFF9480, 1);
         // Player 1 is on side 0, so side 1 makes this object hostile; the next case leaves the
         // byte at 0 and gets no.
         g.SetByte(0xFF9480 + object::kSide, 1);
         g.SetWord(0xFF9480 + object::kX, 150);
       },
       kYes, 10},
      {"mode 0: one of the player's own side is no threat", 0,
       [](GameBoard& g) {
         g.SetByte(0xFF9480, 1);
         g.SetWord(0xFF9480 + object::kX, 150);
       },
       kNo, 10},
      {"mode 0: the opponent throwing", 0,
       [](GameBoard& g) { g.SetByte(kP2 + object::kThrowing, 1); }, kYes, 10},
      {"mode 0: nothing near", 0, nullptr, kNo, 10},
      {"mode 2: an effect of either side", 2,
       [](GameBoard& g) {
         // The slot's side is left at 0, the same as player 1's, and in mode 2 it is still a
         // threat.
         g.SetByte(0xFF9C00, 1);
         g.SetWord(0xFF9C00 + object::kX, 150);
       },
       kYes, 74},
      {"mode 2: the third character threatens", 2,
       [](GameBoard& g) { g.SetByte(0xFF8C00 + object::kThrowing, 1); }, kYes, 74},
      {"mode 2: the fourth character threatens", 2,
       [](GameBoard& g) { g.SetByte(0xFF9000 + object::kThrowing, 1); }, kYes, 74},
      {"mode 6 never asks the fourth character", 6,
       [](GameBoard& g) { g.SetByte(0xFF9000 + object::kThrowing, 1); }, kNo, 140},
      {"mode 12: offset 0", 12, [](GameBoard& g) { g.SetByte(0xFF8C00 + object::kThrowing, 1); },
       kYes, 0},
      {"the threat walk leaves D1 at the mode's offset", 4,
       [](GameBoard& g) {
         g.SetByte(0xFF8C00 + object::kAttacking, 1);
         g.SetLong(0xFF8C00 + object::kFrame, kFrame);
         g.SetLong(0xFF8C00 + object::kAttackTable, kAttack);
         g.SetWord(0xFF8C00 + object::kX, 100);
         g.SetByte(kFrame + frame::kAttackIndex, 1);
         // Ends the animation right after the current record, so the walk judges only attack box
         // 1. That box is centred on the player's own x of 100, well within reach.
         g.SetWord(kFrame + frame::kNextFlagsWord, 0x8000);
         g.SetWord(kAttack + 32 + box::kHalfWidth, 10);
       },
       kYes, 74},
      {"characters 21 and 22 in posture never guard", 0,
       [](GameBoard& g) {
         g.SetByte(kP2 + object::kThrowing, 1);
         // A throwing opponent is a threat in itself, so the answer of no comes from the posture
         // and the character, not from a lack of danger.
         g.SetByte(kP1 + object::kPosture, 1);
         g.SetByte(kP1 + object::kCharacter, 22);
       },
       kNo, 10},
      {"not free to guard", 0,
       [](GameBoard& g) {
         g.SetByte(kP2 + object::kThrowing, 1);
         g.SetByte(kP1 + object::kGuardFlags, 0);
       },
       kNo, 10},
      {"not free to guard, the global switch without bit 5", 0,
       [](GameBoard& g) {
         g.SetByte(kP2 + object::kThrowing, 1);
         g.SetByte(kP1 + object::kGuardFlags, 0);
         // The switch byte alone is not enough. The next case adds bit 5 of the second byte, and
         // only then may the player guard without a guard flag.
         g.SetByte(0xFF8085, 1);
       },
       kNo, 10},
      {"not free to guard, the global switch with bit 5", 0,
       [](GameBoard& g) {
         g.SetByte(kP2 + object::kThrowing, 1);
         g.SetByte(kP1 + object::kGuardFlags, 0);
         g.SetByte(0xFF8085, 1);
         g.SetByte(0xFF8000 + 0x5F65, 0x20);
       },
       kYes, 10},
      {"in a guard state", 0,
       [](GameBoard& g) {
         g.SetByte(kP2 + object::kThrowing, 1);
         g.SetByte(kP1 + object::kGuardFlags, 0);
         g.SetByte(kP1 + object::kGuardState, 1);
       },
       kYes, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    GameBoard& g = *b;
    g.SetWord(0xFF8138, c.mode);
    g.SetWord(kP1 + object::kX, 100);
    g.SetWord(kP1 + object::kOpponent, 0x8800);
    g.SetByte(kP1 + object::kGuardFlags, 1);
    // At x 400 the other characters are 300 pixels away, too far to be a threat by nearness, so a
    // case has to create the danger itself.
    for (uint32_t other : {kP2, 0xFF8C00u, 0xFF9000u}) g.SetWord(other + object::kX, 400);
    if (c.set) c.set(g);
    b->m.a[6] = kP1;
    b->m.d[0] = 0x12345678;
    // The high half is filled with a pattern to show that only the low word of D1 is replaced.
    b->m.d[1] = 0xAAAA5555;
    Run("GuardRange");
    EXPECT_EQ(b->m.d[0], c.d0);
    EXPECT_EQ(b->m.d[1], 0xAAAA0000u | c.d1);
    // The caller can branch on the flags straight away: Z mirrors a zero answer, and N, V and C
    // are cleared.
    EXPECT_EQ(b->m.z, c.d0 == 0);
    EXPECT_FALSE(b->m.n || b->m.v || b->m.c);
    // The guard is raised only when the answer is yes and the player is already in a guard state;
    // a yes for a player outside one leaves both bytes at 0.
    const bool raised = c.d0 && b->Byte(kP1 + object::kGuardState);
    EXPECT_EQ(b->Byte(kP1 + object::kGuardRaised1), raised ? 1 : 0);
    EXPECT_EQ(b->Byte(kP1 + object::kGuardRaised2), raised ? 1 : 0);
  }
}

// ThrowTest by player 1 at x 100 reaching 30 to the right; player 2 at x 160 with a push box of
// dx 10 and half width 20: the near edge is at 150, 20 from the point reached.
class Throws : public Hits {
 protected:
  void ThrowScene() {
    GameBoard& g = *b;
    g.SetWord(kP1 + object::kX, 100);
    g.SetWord(kP1 + object::kOpponent, 0x8800);
    g.SetWord(kP2 + object::kX, 160);
    // The second byte of this word must be 0 for the target to be free, and the case "the target
    // not free" sets just that byte.
    g.SetWord(kP2 + object::kState, 0x0200);
    g.SetLong(kP2 + object::kFrame, kFrame);
    g.SetLong(kP2 + object::kPushTable, 0x22000);
    // The target needs a hurt box to be thrown at all. The byte after this one is the attack
    // index, which must not be mistaken for it.
    g.SetByte(kFrame + frame::kHurtIndex + 2, 1);
    g.SetByte(kFrame + frame::kPushIndex, 1);
    // Push boxes take 8 bytes each, so box 1 starts at 0x22008.
    g.SetWord(0x22000 + 8 + box::kDx, 10);
    g.SetWord(0x22000 + 8 + box::kHalfWidth, 20);
    g.SetWord(kP2 + object::kGauge, 0x20);
    g.SetByte(kP2 + object::kCharacter, 5);
    // The fields from here on that a successful throw must clear start at 1, so the zeros checked
    // in TheGrab can only come from the grab.
    for (uint32_t field : {object::kAttacking, object::kThreatening}) {
      g.SetByte(kP1 + field, 1);
      g.SetByte(kP2 + field, 1);
    }
    for (uint32_t field : {object::kThrowCountA, object::kThrowCountB, object::kThrowCountC})
      g.SetByte(kP1 + field, 1);
    g.SetWord(kP2 + object::kThrowWordA, 1);
    g.SetWord(kP2 + object::kThrowWordB, 1);
    g.SetByte(kP2 + object::kThrowByte, 1);
    g.SetWord(kP2 + object::kThrowWordC, 1);
    b->m.a[6] = kP1;
    // D0 carries the reach and D1 the tolerance. Their upper halves are filled to show that only
    // the low words are used.
    b->m.d[0] = 0xFFFF001E;  // 30
    b->m.d[1] = 0xFFFF0014;  // 20
  }
};

TEST_F(Throws, ThrowTest) {
  struct Case {
    const char* name;
    std::function<void(GameBoard&)> set;
    bool made;
  } cases[] = {
      {"a reach exactly at the tolerance", nullptr, true},
      {"one pixel short", [](GameBoard& g) { g.SetWord(kP2 + object::kX, 161); }, false},
      {"short, but lunging",
       [](GameBoard& g) {
         g.SetWord(kP2 + object::kX, 161);
         // A lunging player may throw from out of reach: at x 161 the gap is 21 against a
         // tolerance of 20.
         g.SetByte(kP1 + object::kLunge, 1);
       },
       true},
      {"short, lunging while already throwing",
       [](GameBoard& g) {
         g.SetWord(kP2 + object::kX, 161);
         g.SetByte(kP1 + object::kLunge, 1);
         g.SetWord(kP1 + object::kState, 0x0200);
         // With state 0x0200 and action 16 the player is already in a throw, and the lunge no
         // longer makes up for the missing pixel.
         g.SetByte(kP1 + object::kAction, 16);
       },
       false},
      {"both facing left",
       [](GameBoard& g) {
         g.SetByte(kP1 + object::kFacing, 1);
         g.SetByte(kP2 + object::kFacing, 1);
         // Both sides are mirrored: 100 - 30 = 70 for the point, and 40 - 10 + 20 = 50 for the
         // near edge, so the gap is again exactly 20.
         g.SetWord(kP2 + object::kX, 40);  // point 70, edge 50
       },
       true},
      {"a target with no hurt boxes",
       [](GameBoard& g) { g.SetByte(kFrame + frame::kHurtIndex + 2, 0); }, false},
      {"only the frame's next byte set is no hurt box",
       [](GameBoard& g) {
         g.SetByte(kFrame + frame::kHurtIndex + 2, 0);
         g.SetByte(kFrame + frame::kAttackIndex, 1);
       },
       false},
      {"the target not free", [](GameBoard& g) { g.SetByte(kP2 + object::kState + 1, 1); }, false},
      {"the target blocked", [](GameBoard& g) { g.SetByte(kP2 + object::kThrowBlock, 1); }, false},
      {"the target out of play", [](GameBoard& g) { g.SetByte(kP2 + object::kOutOfPlay4, 1); },
       false},
      {"the round ended", [](GameBoard& g) { g.SetByte(0xFF810E, 1); }, false},
      {"the target in posture", [](GameBoard& g) { g.SetByte(kP2 + object::kPosture, 1); }, false},
      {"a thrown object's throw",
       [](GameBoard& g) {
         g.SetByte(kP1 + object::kAttackFlag, 1);
         g.SetWord(kP1 + object::kState, 0x0200);
         // With the attack flag set, the throw counts only in state 0x0200 with action 14; action
         // 16, tried below, is refused.
         g.SetByte(kP1 + object::kAction, 14);
       },
       true},
      {"... measured from the target's other facing byte",
       [](GameBoard& g) {
         g.SetByte(kP1 + object::kAttackFlag, 1);
         g.SetWord(kP1 + object::kState, 0x0200);
         g.SetByte(kP1 + object::kAction, 14);
         // The ordinary facing byte has no say in this kind of throw. Used here, it would mirror
         // the push box and the throw would miss.
         g.SetByte(kP2 + object::kFacing, 1);
       },
       true},
      {"... mirrored by it",
       [](GameBoard& g) {
         g.SetByte(kP1 + object::kAttackFlag, 1);
         g.SetWord(kP1 + object::kState, 0x0200);
         g.SetByte(kP1 + object::kAction, 14);
         // Mirroring puts the edge at 160 - 10 + 20 = 170, which is 40 from the point at 130 and
         // twice the tolerance.
         g.SetByte(kP2 + object::kThrowFacing, 1);
       },
       false},
      {"... not in its throw",
       [](GameBoard& g) {
         g.SetByte(kP1 + object::kAttackFlag, 1);
         g.SetWord(kP1 + object::kState, 0x0200);
         g.SetByte(kP1 + object::kAction, 16);
       },
       false},
      {"... after the round ended",
       [](GameBoard& g) {
         g.SetByte(kP1 + object::kAttackFlag, 1);
         g.SetWord(kP1 + object::kState, 0x0200);
         g.SetByte(kP1 + object::kAction, 14);
         g.SetByte(0xFF810E, 1);
       },
       false},
      {"... after the round ended, while throwing",
       [](GameBoard& g) {
         g.SetByte(kP1 + object::kAttackFlag, 1);
         g.SetWord(kP1 + object::kState, 0x0200);
         g.SetByte(kP1 + object::kAction, 14);
         // A throw already under way may finish after the round has ended; without this byte the
         // same scene is refused.
         g.SetByte(kP1 + object::kThrowing, 1);
         g.SetByte(0xFF810E, 1);
       },
       true},
      {"... against a guard posture",
       [](GameBoard& g) {
         g.SetByte(kP1 + object::kAttackFlag, 1);
         g.SetWord(kP1 + object::kState, 0x0200);
         g.SetByte(kP1 + object::kAction, 14);
         g.SetByte(kFrame + frame::kGuardPosture, 1);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    ThrowScene();
    if (c.set) c.set(*b);
    Run("ThrowTest");
    EXPECT_EQ(b->m.d[0], c.made ? 1u : 0u);
    EXPECT_EQ(b->m.z, !c.made);
    EXPECT_FALSE(b->m.n || b->m.v || b->m.c);
    // The grab routine must be reached exactly when the throw is made, so a refused throw may not
    // call anything.
    EXPECT_EQ(Calls(), c.made ? "Grab" : "");
    // The two players' held bytes differ after a throw: 0xFF, or -1 as a signed byte, on the one
    // thrown and 1 on the thrower.
    EXPECT_EQ(b->Byte(kP2 + object::kHeld), c.made ? 0xFF : 0);
  }
}

TEST_F(Throws, TheGrab) {
  struct Case {
    const char* name;
    uint8_t character, throwing;
    uint16_t gauge;
    uint8_t stage;
    // A throwing target loses 0x30 of its gauge, so 0x50 leaves 0x20, and 0x20 stops at 0 and does
    // not wrap around.
    uint16_t gaugeAfter;
  } cases[] = {
      {"a plain target", 5, 0, 0x20, 4, 0x20},
      {"a throwing target loses gauge", 5, 1, 0x50, 4, 0x20},
      {"... never below 0", 5, 1, 0x20, 4, 0},
      {"characters 21 and 22 take no stage", 21, 0, 0x20, 0, 0x20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    ThrowScene();
    // These writes follow ThrowScene because it sets the character and the gauge itself.
    b->SetByte(kP2 + object::kCharacter, c.character);
    b->SetByte(kP2 + object::kThrowing, c.throwing);
    b->SetWord(kP2 + object::kGauge, c.gauge);
    Run("ThrowTest");
    EXPECT_EQ(b->Long(kP2 + object::kState), 0x02060000u);
    EXPECT_EQ(b->Byte(kP1 + object::kHeld), 1);
    EXPECT_EQ(b->Byte(kP2 + object::kReeling), 1);
    EXPECT_EQ(b->Byte(kP2 + object::kThrowStage), c.stage);
    EXPECT_EQ(b->Word(kP2 + object::kGauge), c.gaugeAfter);
    // The target is pointed back at its thrower, again by the low word of the address; ThrowScene
    // leaves this field unset.
    EXPECT_EQ(b->Word(kP2 + object::kOpponent), 0x8400);
    for (uint32_t field : {object::kThrowCountA, object::kThrowCountB, object::kThrowCountC})
      EXPECT_EQ(b->Byte(kP1 + field), 0);
    for (uint32_t who : {kP1, kP2}) {
      EXPECT_EQ(b->Byte(who + object::kAttacking), 0);
      EXPECT_EQ(b->Byte(who + object::kThreatening), 0);
    }
    EXPECT_EQ(b->Word(kP2 + object::kThrowWordA), 0);
    EXPECT_EQ(b->Word(kP2 + object::kThrowWordB), 0);
    EXPECT_EQ(b->Byte(kP2 + object::kThrowByte), 0);
    EXPECT_EQ(b->Word(kP2 + object::kThrowWordC), 0);
  }
}

}  // namespace
}  // namespace velcor
