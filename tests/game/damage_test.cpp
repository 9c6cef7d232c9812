// The damage and round-flow rewrites and the throw-damage hook, on a hit laid out in work RAM and
// damage tables in the program image, with the options switched on and off.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/rewrites/damage.h"
#include "tests/game/rewrite_fixture.h"

namespace velcor {
namespace {

using testing::GameBoard;

constexpr uint32_t kP1 = kPlayer1, kP2 = kPlayer2;
constexpr uint32_t kAttack = 0x21000;
constexpr uint32_t kFrame = 0x20000;
constexpr uint32_t kRandomAnswer = 0xFF0130;      // word the random stub leaves in D0
// Each defence value has a row of 128 bytes, indexed by the damage before defence.
constexpr uint32_t kRow10 = 0x09D144 + 10 * 128;  // damage after defence 10
// These rows are indexed by the damage after defence, and the entry found is added to it.
constexpr uint32_t kScaleRow1 = 0x09E1DC + 128;

// The hooks are later compared by position, so the order of these two calls can matter to
// RegisteredWithTheirFeaturesInOrder.
void Register() {
  RegisterDamage();
  RegisterFight();
}

class Damage : public testing::RewriteTest {
 protected:
  // The listed game routines are stubs whose names end up in Calls(). Random alone is given code:
  // one instruction of three words, the last two being the halves of the address kRandomAnswer,
  // 0x00FF and 0x0130. The cast keeps the low half; without it the braces would reject the
  // narrowing.
  Damage()
      : RewriteTest(Register, {{0x010D26, "Begins"},
                               {0x01975A, "Random", {0x3039, 0x00FF, uint16_t(kRandomAnswer)}},
                               {0x010C76, "Stunned"},
                               {0x010D94, "Ends"},
                               {0x0107B0, "GuardedKO"},
                               {0x010CB6, "KO"},
                               {0x05CD62, "Ending"}}) {}

  // The random stub answers the word at kRandomAnswer (move.w (answer).l,d0).
  // Player 1 hits player 2 with damage kind 1 at level 2: base 20, random part 3 (entry 5 of
  // table 1), defence 8 + 2 = 10, after defence 15, scaled + 2: 17 off a health of 100.
  void Scene() {
    GameBoard& g = *b;
    // Used without the mask, 0x0105 would miss the entry set below.
    g.SetWord(kRandomAnswer, 0x0105);  // masked to 5
    g.SetByte(kAttack + 0x08, 1);
    g.SetByte(kAttack + 0x0C, 10);
    g.SetByte(kAttack + 0x0E, 1);
    g.SetByte(kAttack + 0x15, 4);
    g.SetByte(kP1 + 0xA7, 2);
    g.SetByte(kP1 + object::kCharacter, 9);
    g.SetByte(kP1 + object::kAttackerKind, 1);
    g.SetWord(kP1 + object::kHealth, 100);
    g.SetByte(kP2 + object::kCharacter, 3);
    g.SetByte(kP2 + object::kDefenceLevel, 1);
    g.SetByte(kP2 + object::kStunLimit, 100);
    g.SetWord(kP2 + object::kHealth, 100);
    g.SetLong(kP2 + object::kFrame, kFrame);
    // The table offsets are built from the fields above: kind 1 times 32 plus level 2 is 0x22,
    // table 1 times 32 plus entry 5 is the random part, and character 3 times 32 is 0x60.
    g.SetByte(0x09C044 + 0x22, 20);
    g.SetByte(0x09C444 + 32 + 5, 3);
    g.SetByte(0x09C844 + 0x60, 8);
    g.SetByte(0x011494 + 1, 2);
    g.SetByte(0x09E1C4 + 3, 1);
    // Pairs of damage before and after defence. The plain hit uses 20 + 3 = 23, which gives 15.
    // Other rows reach 22 and 18 through fixed damage, 46 through doubling, and 7 and 3 through
    // chip damage.
    const uint8_t row[][2] = {{23, 15}, {3, 1}, {7, 4}, {22, 14}, {18, 9}, {46, 30}, {40, 7}};
    for (auto [at, value] : row) g.SetByte(kRow10 + at, value);
    // Only 15 has an entry set here, so the plain hit gains 2 while results such as 14, 9 or 30
    // are taken off as they are.
    g.SetByte(kScaleRow1 + 15, 2);
    b->m.a[6] = kP1;
    b->m.a[1] = kP2;
    b->m.a[3] = kAttack;
    // A marker: KnockOutEndings expects it in the saved word and still in a4 afterwards.
    b->m.a[4] = 0x1234;
  }
};

TEST_F(Damage, RegisteredWithTheirFeaturesInOrder) {
  const char* keys[] = {"fixed_damage", "no_stun", "no_stun_2"};
  // ASSERT stops the test at a wrong size, so that the loops below cannot index past the end.
  ASSERT_EQ(TheGame().features.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_STREQ(TheGame().features[i].key, keys[i]);
  EXPECT_STREQ(TheGame().features[0].page, "Training mode");
  EXPECT_STREQ(TheGame().features[1].label, "No stun");
  ASSERT_EQ(Hooks().list.size(), 4u);
  const char* names[] = {"TakeDamage", "RoundFighting", "RoundFrame", "ThrowDamage"};
  for (size_t i = 0; i < 4; ++i) EXPECT_STREQ(Hooks().list[i].name, names[i]);
}

// Fixed damage puts the mean of the table's 32 entries in place of the drawn one, rounded away
// from zero, though Random is still called. 45 + 3 = 48 gives 1.5, so 2: the sum 22 becomes 14
// after defence and leaves 86. -51 + 3 = -48 gives -2: the sum 18 becomes 9 and leaves 91.
TEST_F(Damage, TakeDamage) {
  struct Case {
    const char* name;
    const char* features;
    // Runs after Scene and changes only what the row is about; null keeps the plain hit.
    std::function<void(GameBoard&)> set;
    // A knocked-out target ends at 0xFFFF, which is -1, however far the damage goes below 0: 12 -
    // 17 and 100 - 145 both store it.
    uint16_t health;
    uint8_t stun;
    // A second Random shows that the health was low enough for the extra defence part: 39 and 12
    // are, 100 is not.
    const char* calls;
  } cases[] = {
      {"a plain hit", "", nullptr, 83, 10, "Begins Random Ends"},
      {"no damage for player 2", "no_damage_2", nullptr, 100, 10, "Begins Random Ends"},
      {"no damage for player 1 leaves player 2 alone", "no_damage,one_hit=0", nullptr, 83, 10,
       "Begins Random Ends"},
      {"one hit knocks player 2 out", "one_hit", nullptr, 0xFFFF, 0, "Begins Random Ends KO"},
      {"one hit in training takes exactly the health left", "one_hit,training_mode", nullptr, 0, 10,
       "Begins Random Ends"},
      {"no damage wins over one hit, with or without training", "no_damage_2,one_hit,training_mode",
       nullptr, 100, 10, "Begins Random Ends"},
      {"training leaves a small hit as it is", "training_mode", nullptr, 83, 10,
       "Begins Random Ends"},
      {"a knock-out without options", "",
       [](GameBoard& g) { g.SetWord(kP2 + object::kHealth, 12); }, 0xFFFF, 0,
       "Begins Random Random Ends KO"},
      {"training stops a knock-out at 0", "training_mode",
       [](GameBoard& g) { g.SetWord(kP2 + object::kHealth, 12); }, 0, 10,
       "Begins Random Random Ends"},
      {"training with a knocked-out target takes nothing", "training_mode",
       [](GameBoard& g) { g.SetWord(kP2 + object::kHealth, 0xFFF0); }, 0xFFFF, 0,
       "Begins Random Ends KO"},
      {"low health adds its random part", "",
       [](GameBoard& g) {
         g.SetWord(kP2 + object::kHealth, 39);
         g.SetByte(0x09CE44 + 0x60 + 5, 0xFE);  // defence 10 - 2 = 8
         // The lower defence reads its own row, where 23 gives 5, and 39 - 5 = 34.
         g.SetByte(0x09D144 + 8 * 128 + 23, 5);
       },
       34, 10, "Begins Random Random Ends"},
      {"round over: no damage, the stun still builds", "",
       [](GameBoard& g) { g.SetByte(0xFF810C, 2); }, 100, 10, "Begins Random Ends"},
      {"time over: no damage", "", [](GameBoard& g) { g.SetByte(0xFF810D, 0xFF); }, 100, 10,
       "Begins Random Ends"},
      {"no stun for player 2 keeps the stun built up", "no_stun_2",
       [](GameBoard& g) { g.SetByte(kP2 + object::kStun, 5); }, 83, 5, "Begins Random Ends"},
      {"no stun for player 1 leaves player 2's", "no_stun",
       [](GameBoard& g) { g.SetByte(kP2 + object::kStun, 5); }, 83, 15, "Begins Random Ends"},
      {"stun at the limit", "", [](GameBoard& g) { g.SetByte(kP2 + object::kStunLimit, 10); }, 83,
       10, "Begins Random Stunned Ends"},
      {"a thrown object's hit clears the stun", "",
       [](GameBoard& g) {
         // The flag and the attack's byte +0x1A together mark a thrown object. The stun of 5 goes
         // to 0 instead of growing to 15.
         g.SetByte(kP1 + object::kAttackFlag, 1);
         g.SetByte(kAttack + 0x1A, 1);
         g.SetByte(kP2 + object::kStun, 5);
       },
       83, 0, "Begins Random Ends"},
      {"fixed damage: a sum of 48 gives 2", "fixed_damage",
       [](GameBoard& g) { g.SetByte(0x09C444 + 32, 45); }, 86, 10, "Begins Random Ends"},
      {"fixed damage: a sum of -48 gives -2", "fixed_damage",
       [](GameBoard& g) { g.SetByte(0x09C444 + 32, uint8_t(-51)); }, 91, 10, "Begins Random Ends"},
      {"multiplier 1 doubles", "",
       [](GameBoard& g) { g.SetByte(kP2 + object::kMultiplierKind, 1); }, 70, 10,
       "Begins Random Ends"},
      {"the attacker's multiplier 3 adds a half", "",
       [](GameBoard& g) {
         // While the target is attacking, the attacker's multiplier counts. The target's own kind
         // 1 is set to show that it is ignored: it would have made 48.
         g.SetByte(kP2 + object::kAttacking, 1);
         g.SetByte(kP1 + object::kMultiplierKind, 3);
         g.SetByte(kP2 + object::kMultiplierKind, 1);
         g.SetByte(0x09C444 + 32 + 5, 4);  // 24 + 12 = 36
         g.SetByte(kRow10 + 36, 40);
       },
       60, 10, "Begins Random Ends"},
      {"a negative total is the minimal damage", "",
       [](GameBoard& g) { g.SetByte(0x09C444 + 32 + 5, uint8_t(-30)); }, 99, 0, "Begins Random"},
      {"one hit leaves the minimal damage at 1", "one_hit",
       [](GameBoard& g) { g.SetByte(0x09C444 + 32 + 5, uint8_t(-30)); }, 99, 0, "Begins Random"},
      {"no damage stops the minimal damage", "no_damage_2",
       [](GameBoard& g) { g.SetByte(0x09C444 + 32 + 5, uint8_t(-30)); }, 100, 0, "Begins Random"},
      {"training keeps the minimal damage off a health of 0", "training_mode",
       [](GameBoard& g) {
         // 20 - 30 is negative, which takes the short way out: 1 point of damage, no stun, and a
         // return before Ends. In training a health of 0 stays 0 instead of wrapping to 0xFFFF.
         g.SetByte(0x09C444 + 32 + 5, uint8_t(-30));
         g.SetWord(kP2 + object::kHealth, 0);
       },
       0, 0, "Begins Random"},
      {"guarded without chip damage: nothing", "",
       [](GameBoard& g) {
         // 0xFF here marks the hit as guarded, and a guarded hit adds no stun in these rows.
         g.SetByte(kP2 + object::kReelKind, 0xFF);
         g.SetByte(kP1 + object::kAttackerKind, 0);
       },
       100, 0, "Begins Random"},
      {"guarded with chip damage by a plain attack: (23 + 7) >> 3", "",
       [](GameBoard& g) {
         g.SetByte(kP2 + object::kReelKind, 0xFF);
         // Attacker kind 0 shifts by 3, so 30 becomes 3 and the row gives 1. Scene's kind 1 shifts
         // by 2, so the next case gets 7 and loses 4.
         g.SetByte(kP1 + object::kAttackerKind, 0);
         g.SetByte(kAttack + 0x14, 1);
       },
       99, 0, "Begins Random Ends"},
      {"guarded with chip damage: (23 + 7) >> 2", "",
       [](GameBoard& g) {
         g.SetByte(kP2 + object::kReelKind, 0xFF);
         g.SetByte(kAttack + 0x14, 1);
       },
       96, 0, "Begins Random Ends"},
      {"guarded, one hit takes 145", "one_hit",
       [](GameBoard& g) {
         g.SetByte(kP2 + object::kReelKind, 0xFF);
         g.SetByte(kAttack + 0x14, 1);
       },
       0xFFFF, 0, "Begins Random Ends KO"},
      {"guarded in a guard state without chip: chip damage while health lasts", "",
       [](GameBoard& g) {
         g.SetByte(kP2 + object::kReelKind, 0xFF);
         // The guard state lets 1 point through even though the attack's byte +0x14 is 0.
         g.SetByte(kP2 + object::kGuardState, 1);
       },
       99, 0, "Begins Random Ends"},
      {"... and none at a health of 0", "",
       [](GameBoard& g) {
         g.SetByte(kP2 + object::kReelKind, 0xFF);
         g.SetByte(kP2 + object::kGuardState, 1);
         g.SetWord(kP2 + object::kHealth, 0);
       },
       0, 0, "Begins Random"},
      {"guarded in a guard state, below 0 without chip: health 0, no knock-out", "one_hit",
       [](GameBoard& g) {
         g.SetByte(kP2 + object::kReelKind, 0xFF);
         // The same 145 as in the one-hit case with chip damage, but without the byte +0x14 the
         // health stops at 0 and KO is not called.
         g.SetByte(kP2 + object::kGuardState, 1);
       },
       0, 0, "Begins Random Ends"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The order matters: Fresh applies the row's options, Scene lays out the plain hit, and set
    // then overrides parts of it.
    Fresh(c.features);
    Scene();
    // Calling an empty std::function would throw.
    if (c.set) c.set(*b);
    Run("TakeDamage");
    EXPECT_EQ(b->Word(kP2 + object::kHealth), c.health);
    EXPECT_EQ(b->Byte(kP2 + object::kStun), c.stun);
    EXPECT_EQ(Calls(), c.calls);
  }
}

TEST_F(Damage, TakeDamageLeavesItsWorkInTheRegistersAndGlobals) {
  Scene();
  // The high halves are filled in to show that only the low words of d3 and d2 are written; d4 is
  // checked as a whole long.
  b->m.d[3] = 0xAAAA5555;
  b->m.d[2] = 0xBBBB0000;
  Run("TakeDamage");
  EXPECT_EQ(b->m.d[3], 0xAAAA0011u);  // 17
  EXPECT_EQ(b->m.d[2], 0xBBBB0017u);  // 23, the index into the row
  EXPECT_EQ(b->m.d[4], 2u);           // the scale
  EXPECT_EQ(b->Word(0xFF8000 - 0x57DA), 0x8400);
  EXPECT_EQ(b->Long(0xFF8000 - 0x57DE), kP1);
  EXPECT_EQ(b->Byte(kP2 + object::kStunTimer), 0xD2);
  EXPECT_EQ(b->Byte(kP2 + object::kHitMark), 0);
}

TEST_F(Damage, KnockOutEndings) {
  struct Case {
    const char* name;
    std::function<void(GameBoard&)> set;
    // The ending goes into the winner's record, the kind into the global byte 0xFF812B.
    uint8_t ending, kind;
    // The low word of a4, saved for the Ending call; 0 where Ending is not called.
    uint16_t kept;
    const char* calls;
  } cases[] = {
      {"the attack's ending kind", nullptr, 4, 0, 0, "Begins Random Ends KO"},
      {"after a guarded hit", [](GameBoard& g) { g.SetByte(0xFF8000 - 0x57D7, 1); }, 7, 0, 0,
       "Begins Random Ends GuardedKO"},
      {"a special ending, facing right: 3 becomes 2",
       [](GameBoard& g) {
         g.SetByte(kAttack + 0x08, 0x41);
         // Ending 3 depends on the facing, and the global holds one less than the ending used: 2
         // is stored as 1 facing right, 3 as 2 facing left.
         g.SetByte(kAttack + 0x16, 3);
       },
       4, 1, 0x1234, "Begins Random Ends KO Ending"},
      {"a special ending, facing left",
       [](GameBoard& g) {
         g.SetByte(kAttack + 0x08, 0x41);
         g.SetByte(kAttack + 0x16, 3);
         g.SetByte(kP1 + object::kFacing, 1);
       },
       4, 2, 0x1234, "Begins Random Ends KO Ending"},
      {"a special ending after the round ended",
       [](GameBoard& g) {
         g.SetByte(kAttack + 0x08, 0x41);
         g.SetByte(kAttack + 0x16, 3);
         // With the round already ended, the special ending is skipped and the winner keeps the
         // ordinary 4.
         g.SetByte(0xFF810E, 1);
       },
       4, 0, 0, "Begins Random Ends KO"},
      {"a thrown object's knock-out",
       [](GameBoard& g) {
         g.SetByte(kP1 + object::kAttackFlag, 1);
         // A thrown object's ending is the winner's character plus 16, here 9 + 16 = 25.
         g.SetByte(kAttack + 0x1A, 1);
       },
       9 + 16, 0, 0x1234, "Begins Random Ends KO Ending"},
      {"the winner already has an ending",
       [](GameBoard& g) { g.SetByte(kP1 + object::kEnding, 9); }, 9, 0, 0, "Begins Random Ends KO"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One hit takes 145 off a health of 100, so every row is a knock-out and the rows differ only
    // in how it ends.
    Fresh("one_hit");
    Scene();
    if (c.set) c.set(*b);
    Run("TakeDamage");
    EXPECT_EQ(b->Word(kP2 + object::kHealth), 0xFFFF);
    EXPECT_EQ(b->Byte(kP1 + object::kEnding), c.ending);
    EXPECT_EQ(b->Byte(0xFF812B), c.kind);
    EXPECT_EQ(b->Word(0xFF8000 - 0x57E2), c.kept);
    EXPECT_EQ(Calls(), c.calls);
    if (c.kept) {
      EXPECT_EQ(b->m.a[4], 0x1234u);
    }
  }
}

// The hook changes only the low word of d3, so 0x1234 stays above it. 0x28 is the 40 points dealt,
// 0x91 the 145 of one hit, and 0x64 the 100 health left in training. Once the round has ended or
// time is over, the 40 stays even with no damage switched on.
TEST_F(Damage, ThrowDamageRewritesTheDamageWordAndLetsTheGameGoOn) {
  struct Case {
    const char* name;
    const char* features;
    // The target's address. The 68000 uses only 24 address bits, so 0xFFFF8800 has to be
    // recognised as player 2.
    uint32_t a4;
    uint16_t health;
    uint8_t ended, timeOver;
    uint32_t d3;
  } cases[] = {
      {"player 2 as dealt", "", kP2, 100, 0, 0, 0x12340028},
      {"no damage, player 2", "no_damage_2", kP2, 100, 0, 0, 0x12340000},
      {"no damage, player 1", "no_damage", kP1, 100, 0, 0, 0x12340000},
      {"one hit, player 2", "one_hit", kP2, 100, 0, 0, 0x12340091},
      {"one hit leaves player 1 alone", "one_hit", kP1, 100, 0, 0, 0x12340028},
      {"one hit in training: the health left", "one_hit,training_mode", kP2, 100, 0, 0, 0x12340064},
      {"training with health below 0", "training_mode", kP2, 0xFFF0, 0, 0, 0x12340000},
      {"a sign-extended object address", "no_damage_2", 0xFFFF8800, 100, 0, 0, 0x12340000},
      {"not a player", "no_damage_2", 0xFF8C00, 100, 0, 0, 0x12340028},
      {"round ended", "no_damage_2", kP2, 100, 1, 0, 0x12340028},
      {"time over", "no_damage_2", kP2, 100, 0, 0xFF, 0x12340028},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh(c.features);
    b->m.a[4] = c.a4;
    b->m.d[3] = 0x12340028;
    // Written through a4, so that the health belongs to whichever object the row targets.
    b->SetWord(c.a4 + object::kHealth, c.health);
    b->SetByte(0xFF810E, c.ended);
    b->SetByte(0xFF810D, c.timeOver);
    // False means that the hook has not taken the call over and the game's own code carries on
    // with the new d3.
    EXPECT_FALSE(b->CallAt(0x026518));
    EXPECT_EQ(b->m.d[3], c.d3);
  }
}

}  // namespace
}  // namespace velcor
