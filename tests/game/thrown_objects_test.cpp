// The thrown-object collision rewrites: against the players and against each other, over the
// game's list of live thrown objects.
#include <gtest/gtest.h>

#include <string>

#include "tests/game/collision_fixture.h"

namespace velcor {
namespace {

using namespace testing::collision;
using testing::CallsMade;
using testing::GameBoard;
using testing::PutBox;
using testing::PutFrame;
using testing::PutPosition;

// Lays out thrown objects and their list in board memory, runs the two collision routines by name,
// and checks the calls they make, the memory they change and the registers they leave. Cases start
// from a fresh board and a scene whose objects meet, then apply one small change, so a row shows
// what that change does. The calls made are compared as one string, where an empty string means
// that no hit or clash was reported. PutList decides which objects a routine sees and in what
// order, so an object outside the list's count is left alone.
constexpr uint32_t kT1 = 0xFF9400, kT2 = 0xFF9480, kT3 = 0xFF9500;
constexpr uint32_t kThrownFrame = 0x23000, kThrownBoxes = 0x24000;
constexpr uint32_t kCount = 0xFFE11A, kListTop = 0xFFE200;  // the list's first word read
constexpr const char* kAll = "HitLands TakeDamage AfterHit1 AfterHit2";

// A thrown object of kind 5 at (x, 200): hurt box 1 (0, 0, 10 x 10) and attack box 1
// (10, -30, 10 x 10) of level 4, one hit left.
void PutThrown(GameBoard& g, uint32_t slot, int16_t x, uint8_t side) {
  PutFrame(g, kThrownFrame, {.hurt = {1, 0, 0}, .attack = 1, .thrown_level = 4});
  // The table starts with two offsets, to the hurt boxes and to the attack boxes. Hurt boxes are 8
  // bytes apart, so index 1 is at 0x10 + 8 = 0x18; attack boxes are 32 apart, so index 1 is at
  // 0x40 + 32 = 0x60.
  g.SetWord(kThrownBoxes, 0x10);
  g.SetWord(kThrownBoxes + 2, 0x40);
  PutBox(g, kThrownBoxes + 0x18, {0, 0, 10, 10});
  PutBox(g, kThrownBoxes + 0x60, {10, -30, 10, 10});
  g.SetByte(slot + object::kInUse, 1);
  g.SetByte(slot + object::kKind, 5);
  g.SetByte(slot + object::kSide, side);
  g.SetLong(slot + object::kFrame, kThrownFrame);
  g.SetLong(slot + object::kBoxTable, kThrownBoxes);
  g.SetWord(slot + object::kHealth, 1);
  PutPosition(g, slot, x, 200);
}

// The list of live thrown objects, first read first.
void PutList(GameBoard& g, uint8_t count, std::initializer_list<uint32_t> objects) {
  g.SetByte(kCount, count);
  uint32_t at = kListTop;
  // An entry is the low word of the object's address, 0x9400 for 0xFF9400, and each next entry
  // lies two bytes lower. The comma keeps the step down inside the loop body.
  for (uint32_t object : objects) g.SetWord(at, uint16_t(object)), at -= 2;
}

class ThrownObjects : public Collision {
 protected:
  // Player 1's thrown object at x 100 (attack centre 110, 170) on its way into player 2's hurt
  // box 0 (125, 170).
  void ThrownScene() {
    FightScene();
    PutThrown(*b, kT1, 100, 0);
    PutList(*b, 1, {kT1});
    // Marker values: 0x55 still in place after a run shows that player 2's byte was never written,
    // and 0x10 is a reel kind that can be seen to be cleared.
    b->SetByte(kP2 + object::kThrownHit, 0x55);
    b->SetByte(kP2 + object::kReelKind, 0x10);
  }
  // Packs the three hit stop bytes into one number, first byte highest: 0x0F, 0x02, 0x02 gives
  // 0x0F0202.
  uint32_t HitStop() {
    return uint32_t(b->Byte(kHitStopFrames)) << 16 | b->Byte(kHitStopFrames + 1) << 8 |
           b->Byte(kHitStopFrames + 2);
  }
};

TEST_F(ThrownObjects, AgainstPlayers) {
  struct Case {
    const char* name;
    // Applied after ThrownScene, so it can overwrite anything the scene has placed.
    void (*set)(GameBoard&);
    const char* calls;
    // Both are read from player 2, so they keep their markers in the row where the object aims at
    // player 1.
    uint8_t thrown_hit, reel_kind;
    // Zero where nothing was hit, and also for a guarding or knocked-out target and for kinds 23
    // and 55. A bit test on a 32-bit register takes its bit number modulo 32, and 55 - 32 = 23, so
    // kind 55 shares this and stays in use, yet it still sets the thrown-hit byte to 1.
    uint32_t hit_stop;
    uint8_t in_use;
    uint32_t state;
    // A hit takes one off: 1 becomes 0 with state 0x02020000, while 0 wraps to 0xFFFF and brings
    // state 0x04000000.
    uint16_t hits_left;
  } cases[] = {
      {"a hit", [](GameBoard&) {}, kAll, 1, 0x10, 0x0F0202, 2, 0x02020000, 0},
      {"attack flag: the short hit stop",
       [](GameBoard& g) { g.SetByte(kT1 + object::kAttackFlag, 1); }, kAll, 1, 0x10, 0x070101, 2,
       0x02020000, 0},
      {"its last hit", [](GameBoard& g) { g.SetWord(kT1 + object::kHealth, 0); }, kAll, 1, 0x10,
       0x0F0202, 2, 0x04000000, 0xFFFF},
      {"kind 23 clears the reel kind", [](GameBoard& g) { g.SetByte(kT1 + object::kKind, 23); },
       kAll, 0, 0, 0, 1, 0, 1},
      {"kind 23 leaves the reel kind in posture",
       [](GameBoard& g) {
         g.SetByte(kT1 + object::kKind, 23);
         // A posture other than 0 keeps the reel kind at 0x10, where the row before has it
         // cleared.
         g.SetByte(kP2 + object::kPosture, 1);
       },
       kAll, 0, 0x10, 0, 1, 0, 1},
      {"kind 23 leaves a guard",
       [](GameBoard& g) {
         g.SetByte(kT1 + object::kKind, 23);
         g.SetByte(kP2 + object::kReelKind, 0xFF);
       },
       kAll, 0, 0xFF, 0, 1, 0, 1},
      {"kind 55 is 23 to the bit test only",
       [](GameBoard& g) { g.SetByte(kT1 + object::kKind, 55); }, kAll, 1, 0x10, 0, 1, 0, 1},
      {"guarded: no hit stop", [](GameBoard& g) { g.SetByte(kP2 + object::kReelKind, 0xFF); },
       kAll, 1, 0xFF, 0, 2, 0x02020000, 0},
      {"knocked out: no hit stop",
       [](GameBoard& g) { g.SetWord(kP2 + object::kHealth, 0xFFFF); }, kAll, 1, 0x10, 0, 2,
       0x02020000, 0},
      {"not in use as 1", [](GameBoard& g) { g.SetByte(kT1 + object::kInUse, 2); }, "", 0x55,
       0x10, 0, 2, 0, 1},
      {"target out of play", [](GameBoard& g) { g.SetByte(kP2 + object::kOutOfPlay3, 1); }, "",
       0x55, 0x10, 0, 1, 0, 1},
      {"level below the target's least",
       [](GameBoard& g) { g.SetByte(kP2 + object::kLeastLevel, 5); }, "", 0x55, 0x10, 0, 1, 0,
       1},
      {"attack flag and +0x28D skip the level",
       [](GameBoard& g) {
         // The object's level is 4, so a least level of 5 would turn it away; the attack flag and
         // the exemption together let it through.
         g.SetByte(kP2 + object::kLeastLevel, 5);
         g.SetByte(kT1 + object::kAttackFlag, 1);
         g.SetByte(kP2 + object::kThrownLevelExempt, 1);
       },
       kAll, 1, 0x10, 0x070101, 2, 0x02020000, 0},
      {"+0x287 does not exempt a thrown object's level",
       [](GameBoard& g) {
         g.SetByte(kP2 + object::kLeastLevel, 5);
         g.SetByte(kT1 + object::kAttackFlag, 1);
         // The same scene with the other exemption byte, and level 4 is turned away again.
         g.SetByte(kP2 + object::kLevelExempt, 1);
       },
       "", 0x55, 0x10, 0, 1, 0, 1},
      {"no attack box", [](GameBoard& g) { g.SetByte(kThrownFrame + frame::kAttackIndex, 0); },
       "", 0x55, 0x10, 0, 1, 0, 1},
      {"player 2's object aims at player 1",
       [](GameBoard& g) { g.SetByte(kT1 + object::kSide, 1); }, kAll, 0x55, 0x10, 0x0F0202, 2,
       0x02020000, 0},
      {"a miss", [](GameBoard& g) { PutPosition(g, kT1, 50, 200); }, "", 0x55, 0x10, 0, 1, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    ThrownScene();
    c.set(*b);
    Run("ThrownAgainstPlayers");
    EXPECT_EQ(CallsMade(*b), c.calls);
    EXPECT_EQ(b->Byte(kP2 + object::kThrownHit), c.thrown_hit);
    EXPECT_EQ(b->Byte(kP2 + object::kReelKind), c.reel_kind);
    EXPECT_EQ(HitStop(), c.hit_stop);
    EXPECT_EQ(b->Byte(kT1 + object::kInUse), c.in_use);
    EXPECT_EQ(b->Long(kT1 + object::kState), c.state);
    EXPECT_EQ(b->Word(kT1 + object::kHealth), c.hits_left);
  }
}

TEST_F(ThrownObjects, AgainstPlayersTheHitIsMeasuredFromTheThrownObjectsBoxes) {
  ThrownScene();
  Run("ThrownAgainstPlayers");
  EXPECT_EQ(b->Byte(kMask), 1);
  // The distance between the centres in x: 125 - 110 = 15.
  EXPECT_EQ(b->Word(kDistances), 15);
  // Attack x, hurt x, attack y, hurt y. The attack centre comes from the object's position plus
  // its box: 100 + 10 = 110 and 200 - 30 = 170.
  const uint16_t record[] = {110, 125, 170, 170};
  for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(b->Word(kRecords + 2 * k), record[k]);
  EXPECT_EQ(b->m.a[3], kThrownBoxes + 0x60);
  EXPECT_EQ(b->m.d[3] & 0xFFFF, 24u);  // the hurt test's index register: hurt box 2's index x 8
}

TEST_F(ThrownObjects, TheListIsReadDownwardsForItsCount) {
  struct Case {
    uint8_t count;
    // The run starts with 0x12345678. A count of 0 changes only the low byte, while a loop that
    // runs ends with the low word at -1; the high word stays 0x1234 in both.
    uint32_t d7;
    const char* calls;
    bool spent[3];
  } cases[] = {
      {0, 0x12345600, "", {false, false, false}},
      {1, 0x1234FFFF, kAll, {true, false, false}},
      {2, 0x1234FFFF, "HitLands x2 TakeDamage x2 AfterHit1 x2 AfterHit2 x2", {true, true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.count));
    Fresh();
    ThrownScene();
    // All three objects stand where they would hit, so only the count can keep one from being
    // spent.
    PutThrown(*b, kT2, 100, 0);
    PutThrown(*b, kT3, 100, 0);
    PutList(*b, c.count, {kT1, kT2, kT3});
    b->m.d[7] = 0x12345678;
    Run("ThrownAgainstPlayers");
    EXPECT_EQ(b->m.d[7], c.d7);
    EXPECT_EQ(CallsMade(*b), c.calls);
    const uint32_t slots[] = {kT1, kT2, kT3};
    for (int k = 0; k < 3; ++k) EXPECT_EQ(b->Byte(slots[k]) == 2, c.spent[k]) << k;
    if (c.count) {
      // The address of the last entry read: 0xFFE200 for a count of 1 and 0xFFE1FE for 2. With a
      // count of 0 neither address register is checked.
      EXPECT_EQ(b->m.a[4], kListTop + 2 - 2u * c.count);
      // The list holds words, and loading one as an address extends its sign: 0x9480 becomes
      // 0xFFFF9480.
      EXPECT_EQ(b->m.a[6], 0xFFFF0000u | uint16_t(slots[c.count - 1]));
    }
  }
}

TEST_F(ThrownObjects, AgainstEachOther) {
  struct Case {
    const char* name;
    void (*set)(GameBoard&);
    const char* calls;
  } cases[] = {
      {"two that meet, from both sides", [](GameBoard&) {}, "Clash x2"},
      {"the same side", [](GameBoard& g) { g.SetByte(kT2 + object::kSide, 0); }, ""},
      {"the outer one of kind 23", [](GameBoard& g) { g.SetByte(kT1 + object::kKind, 23); }, ""},
      {"the inner one of kind 23", [](GameBoard& g) { g.SetByte(kT2 + object::kKind, 23); }, ""},
      {"one not in use as 1", [](GameBoard& g) { g.SetByte(kT1 + object::kInUse, 3); }, ""},
      {"apart", [](GameBoard& g) { PutPosition(g, kT2, 121, 200); }, ""},
      {"touching", [](GameBoard& g) { PutPosition(g, kT2, 120, 200); }, "Clash x2"},
      {"one without a hurt box",
       [](GameBoard& g) {
         // Both objects share one frame, so the second gets a frame of its own here; changing the
         // shared one would take the hurt box from both.
         PutFrame(g, kThrownFrame + 0x100, {.attack = 1});
         g.SetLong(kT2 + object::kFrame, kThrownFrame + 0x100);
       },
       ""},
      {"a third of player 1's",
       [](GameBoard& g) {
         // Players' sides are 0, 1, 0, so the second object meets both others. That makes four
         // ordered pairs but three calls, which fits one clash for each outer object.
         PutThrown(g, kT3, 115, 0);
         PutList(g, 3, {kT1, kT2, kT3});
       },
       "Clash x3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    PutThrown(*b, kT1, 100, 0);
    // The hurt boxes reach 10 to each side, so objects meet up to 20 apart: x 120 still touches
    // 100, and 121 does not.
    PutThrown(*b, kT2, 110, 1);
    PutList(*b, 2, {kT1, kT2});
    c.set(*b);
    b->m.d[7] = 0x12345678;
    Run("ThrownAgainstThrown");
    EXPECT_EQ(CallsMade(*b), c.calls);
    EXPECT_EQ(b->m.d[7], 0x1234FFFFu);
    // The count is read back from memory because a case may have raised it to 3.
    EXPECT_EQ(b->m.d[4], kListTop + 2 - 2u * b->Byte(kCount));
  }
}

TEST_F(ThrownObjects, AgainstEachOtherNeedsTwo) {
  for (uint8_t count : {0, 1}) {
    Fresh();
    PutThrown(*b, kT1, 100, 0);
    PutThrown(*b, kT2, 110, 1);
    PutList(*b, count, {kT1, kT2});
    b->m.d[7] = 0x12345678;
    // A marker that must survive: with fewer than two objects the routine ends without loading
    // this register.
    b->m.d[4] = 0x44444444;
    Run("ThrownAgainstThrown");
    EXPECT_EQ(CallsMade(*b), "");
    // The low byte ends at 0 for a count of 1 as well as for 0.
    EXPECT_EQ(b->m.d[7], 0x12345600u);
    EXPECT_EQ(b->m.d[4], 0x44444444u);
  }
  // Registers as the pair test leaves them: the boxes at table + first word + index x 8.
  Fresh();
  PutThrown(*b, kT1, 100, 0);
  PutThrown(*b, kT2, 110, 1);
  PutList(*b, 2, {kT1, kT2});
  Run("ThrownAgainstThrown");
  // Both objects use the same table and hurt box index 1, so both registers hold the same address:
  // 0x24000 + 0x10 + 8.
  EXPECT_EQ(b->m.a[3], kThrownBoxes + 0x18);
  EXPECT_EQ(b->m.a[2], kThrownBoxes + 0x18);
  EXPECT_EQ(b->m.d[3] & 0xFFFF, 8u);
}

}  // namespace
}  // namespace velcor
