// The guard queries the training dummy asks between frames: whether an attack threatens it
// within guard range (the game's guard-range scan, run on the live processor and undone), and
// whether it must be guarded standing.
#include <gtest/gtest.h>

#include "game/rewrites/guard_queries.h"
#include "runtime/m68k/m68k_native.h"
#include "tests/game/fight_fixture.h"

namespace velcor {
namespace {

using testing::GameBoard;
using testing::PutBox;
using testing::PutFrame;
using testing::PutPosition;

// Puts GuardStanding and AttackInRange through tables of cases, each on a GameBoard of its own.
// The Put helpers first lay out a scene, the case's lambda may then change a few bytes of it, and
// the query is asked for the dummy. That order matters, since a case overrides what the helpers
// wrote. The range cases also fill the processor's registers before the query and compare them
// afterwards, so a register that is not restored shows up whatever the answer was.
constexpr uint32_t kDummy = kPlayer2, kAttacker = kPlayer1;
constexpr uint32_t kFrames = 0x40000, kAttacks = 0x41000;
constexpr uint32_t kStandingTable = 0x011438, kPostureTable = 0x011456;
constexpr uint32_t kModeWord = 0xFF8138;

// The dummy's attacker: frame records from kFrames, attack box 3 of guard kind 4, which the
// standing table marks standing.
void PutAttacker(GameBoard& g) {
  // An object holds its opponent as the low word of the opponent's work RAM address, so the cast
  // drops the upper half on purpose.
  g.SetWord(kDummy + object::kOpponent, uint16_t(kAttacker));
  g.SetLong(kAttacker + object::kFrame, kFrames);
  g.SetLong(kAttacker + object::kAttackTable, kAttacks);
  PutFrame(g, kFrames, {});
  // Records are 24 bytes apart. The first one has no attack, so the query must walk on to this one
  // to find attack box 3.
  PutFrame(g, kFrames + 24, {.attack = 3});
  // Attack boxes take 32 bytes each, so box 3 starts 96 bytes into the table.
  g.SetByte(kAttacks + 3 * 32 + box::kGuardKind, 4);
  // The table is indexed by guard kind. An entry means standing when its low two bits equal 1:
  // 0x01 and 0x05 pass, 0x03 does not.
  g.SetByte(kStandingTable + 4, 0x01);
}

TEST(GuardStanding, FromTheAttackFramesGuardKindOrTheAttackersState) {
  struct Case {
    const char* name;
    void (*set)(GameBoard&);
    bool standing;
  } cases[] = {
      {"guard kind marked 1", [](GameBoard&) {}, true},
      {"only the low two bits count", [](GameBoard& g) { g.SetByte(kStandingTable + 4, 0x05); },
       true},
      {"3 is not 1", [](GameBoard& g) { g.SetByte(kStandingTable + 4, 0x03); }, false},
      {"the posture table",
       [](GameBoard& g) {
         // An attacker in posture is looked up in the other table. The standing entry is cleared
         // so that the answer can come only from kPostureTable.
         g.SetByte(kAttacker + object::kPosture, 1);
         g.SetByte(kStandingTable + 4, 0);
         g.SetByte(kPostureTable + 4, 1);
       },
       true},
      {"guard kind 29",
       [](GameBoard& g) {
         g.SetByte(kAttacks + 3 * 32 + box::kGuardKind, 29);
         g.SetByte(kStandingTable + 29, 1);
       },
       true},
      {"guard kind 30 is no guard kind",
       [](GameBoard& g) {
         // The standing table covers kinds 0 to 29. Its byte 30 would be 0x011456, which is
         // already the first byte of kPostureTable, so the 1 written there must not be taken for
         // an entry of kind 30.
         g.SetByte(kAttacks + 3 * 32 + box::kGuardKind, 30);
         g.SetByte(kStandingTable + 30, 1);
       },
       false},
      {"the animation ends first, state 6",
       [](GameBoard& g) {
         // The end flag is put on the same record that shows attack 3, and it wins: the attack is
         // ignored and the attacker's kAction decides, 6 giving standing and 5 not.
         g.SetWord(kFrames + 24 + frame::kFlagsWord, 0x8000);
         g.SetByte(kAttacker + object::kAction, 6);
       },
       true},
      {"the animation ends first, another state",
       [](GameBoard& g) {
         g.SetWord(kFrames + 24 + frame::kFlagsWord, 0x8000);
         g.SetByte(kAttacker + object::kAction, 5);
       },
       false},
      {"frame pointer past the program",
       [](GameBoard& g) {
         g.SetLong(kAttacker + object::kFrame, 0x400000);
         g.SetByte(0x40000B, 3);
         g.SetByte(kAttacker + object::kAction, 6);
       },
       true},
      {"the next record would start at 0x400000",
       [](GameBoard& g) {
         // The current record is the last that fits, 0x3FFFE8 to 0x3FFFFF. If the walk read on at
         // 0x400000, the planted 3 would lead to attack box 3 and a standing answer, so false
         // shows that it stopped.
         g.SetLong(kAttacker + object::kFrame, 0x400000 - 24);
         g.SetByte(0x40000B, 3);
       },
       false},
      {"the 64th record is looked at",
       [](GameBoard& g) {
         // The walk covers 64 records, counting the current one as the first. The second record's
         // attack is cleared so that only the one at index 63 can be found; index 64, in the next
         // case, is one too far.
         PutFrame(g, kFrames + 24, {});
         PutFrame(g, kFrames + 63 * 24, {.attack = 3});
       },
       true},
      {"the 65th is not",
       [](GameBoard& g) {
         PutFrame(g, kFrames + 24, {});
         PutFrame(g, kFrames + 64 * 24, {.attack = 3});
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameBoard g;
    PutAttacker(g);
    c.set(g);
    EXPECT_EQ(GuardStanding(g.m, kDummy), c.standing);
  }
}

// The dummy at x 200 on player 2's side; its opponent at x 100 does nothing yet.
void PutDummy(GameBoard& g) {
  // The scanned objects are placed around this 200. The window is 80 pixels to the left inclusive
  // and 80 to the right exclusive, so x 120 to 279 is in range while 119 and 280 are not.
  PutPosition(g, kDummy, 200, 0);
  g.SetByte(kDummy + object::kSide, 1);
  g.SetWord(kDummy + object::kOpponent, uint16_t(kAttacker));
  PutPosition(g, kAttacker, 100, 0);
}

// An object in use at x, of that side.
void PutNear(GameBoard& g, uint32_t object, int16_t x, uint8_t side) {
  g.SetByte(object + object::kInUse, 1);
  g.SetByte(object + object::kSide, side);
  PutPosition(g, object, x, 0);
}

// The opponent attacking: its frame shows attack box 1 (dx 50) and the next record ends the
// animation.
void PutAttack(GameBoard& g, uint32_t object, int16_t x, int16_t halfWidth = 20) {
  PutPosition(g, object, x, 0);
  g.SetByte(object + object::kAttacking, 1);
  g.SetLong(object + object::kFrame, kFrames);
  g.SetLong(object + object::kAttackTable, kAttacks);
  PutFrame(g, kFrames, {.attack = 1});
  PutFrame(g, kFrames + 24, {.flags_word = 0x8000});
  // The reach cases vary the half width to move the limit: with the box centre 250 pixels away,
  // 161 + 88 = 249 falls short and 162 + 88 = 250 just reaches.
  PutBox(g, kAttacks + 32, {50, 0, halfWidth, 20});
}

TEST(AttackInRange, ScansAndThreatTests) {
  struct Case {
    const char* name;
    void (*set)(GameBoard&);
    bool in_range;
  } cases[] = {
      {"nothing near", [](GameBoard&) {}, false},
      {"player 1's thrown object 80 pixels left", [](GameBoard& g) { PutNear(g, 0xFF9400, 120, 0); },
       true},
      {"79 pixels right", [](GameBoard& g) { PutNear(g, 0xFF9B80, 279, 0); }, true},
      {"80 pixels right", [](GameBoard& g) { PutNear(g, 0xFF9400, 280, 0); }, false},
      {"81 pixels left", [](GameBoard& g) { PutNear(g, 0xFF9400, 119, 0); }, false},
      {"its own side's", [](GameBoard& g) { PutNear(g, 0xFF9400, 200, 1); }, false},
      {"left out by +0x68",
       [](GameBoard& g) {
         PutNear(g, 0xFF9400, 200, 0);
         g.SetByte(0xFF9400 + object::kScanSkip, 0x80);
       },
       false},
      {"the dummy throwing",
       [](GameBoard& g) {
         PutNear(g, 0xFF9400, 200, 0);
         g.SetByte(kDummy + object::kThrowing, 1);
       },
       false},
      {"an effect slot is not scanned in mode 0", [](GameBoard& g) { PutNear(g, 0xFF9C00, 200, 0); },
       false},
      {"effect slots, either side, in another mode",
       [](GameBoard& g) {
         // Outside mode 0 the effect slots are scanned without regard to side: this one, the
         // tenth, is on the dummy's own side and still counts.
         g.SetWord(kModeWord, 2);
         PutNear(g, 0xFF9C00 + 9 * 0x80, 200, 1);
       },
       true},
      {"the opponent throwing",
       [](GameBoard& g) { g.SetByte(kAttacker + object::kThrowing, 1); }, true},
      {"the opponent threatening",
       [](GameBoard& g) { g.SetByte(kAttacker + object::kThreatening, 1); }, true},
      {"no threat to a dummy in posture",
       [](GameBoard& g) {
         g.SetByte(kAttacker + object::kThreatening, 1);
         g.SetByte(kDummy + object::kPosture, 1);
       },
       false},
      {"unless the opponent's +0x3F is set",
       [](GameBoard& g) {
         g.SetByte(kAttacker + object::kThreatening, 1);
         g.SetByte(kDummy + object::kPosture, 1);
         g.SetByte(kAttacker + object::kThreatFlag, 1);
       },
       true},
      {"characters 21 and 22 in posture",
       [](GameBoard& g) {
         g.SetByte(kAttacker + object::kThreatening, 1);
         // The flag that normally overrides the dummy's posture is set as well, so only the
         // character rule can turn the answer to false.
         g.SetByte(kAttacker + object::kThreatFlag, 1);
         g.SetByte(kDummy + object::kPosture, 1);
         g.SetByte(kDummy + object::kCharacter, 22);
       },
       false},
      {"character 21 standing",
       [](GameBoard& g) {
         g.SetByte(kAttacker + object::kThreatening, 1);
         g.SetByte(kDummy + object::kCharacter, 21);
       },
       true},
      // Reach: 250 pixels to the box centre against its half width 200 + 88.
      {"a far attack box within reach", [](GameBoard& g) { PutAttack(g, kAttacker, -100, 200); },
       true},
      {"just out of reach", [](GameBoard& g) { PutAttack(g, kAttacker, -100, 161); }, false},
      {"just within reach", [](GameBoard& g) { PutAttack(g, kAttacker, -100, 162); }, true},
      {"an attack box hidden by the frame's flags",
       [](GameBoard& g) {
         // At half width 200 the box would reach, and at 300 pixels the attacker is too far for
         // the nearness test, so only the frame flag can make this false.
         PutAttack(g, kAttacker, -100, 200);
         g.SetByte(kFrames + frame::kFlags, 0x80);
       },
       false},
      {"out of reach, and far", [](GameBoard& g) { PutAttack(g, kAttacker, -100); }, false},
      {"out of reach, but 160 pixels near",
       [](GameBoard& g) {
         // Nearness is measured between the two objects, 200 - 40 = 160. The box cannot help
         // whichever way it faces: its centre is 210 or 110 pixels away, and 20 + 88 covers only
         // 108.
         PutAttack(g, kAttacker, 40);
         g.SetByte(kAttacker + object::kFacing, 1);
       },
       true},
      {"out of reach, 161 pixels", [](GameBoard& g) { PutAttack(g, kAttacker, 39); }, false},
      {"mode 6 tests only the third character",
       [](GameBoard& g) {
         g.SetWord(kModeWord, 6);
         g.SetByte(kCharacter4 + object::kThreatening, 1);
       },
       false},
      {"other modes test the fourth too",
       [](GameBoard& g) {
         g.SetWord(kModeWord, 2);
         g.SetByte(kCharacter4 + object::kThreatening, 1);
       },
       true},
      {"mode 6, the third character",
       [](GameBoard& g) {
         g.SetWord(kModeWord, 6);
         g.SetByte(kCharacter3 + object::kThrowing, 1);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameBoard g;
    PutDummy(g);
    c.set(g);
    M68K& m = g.m;
    // Each register gets a different value, so a clobbered or swapped one is noticed. A7 is
    // included, which means the stack must also end balanced.
    for (int i = 0; i < 8; ++i) m.d[i] = 0x01010101u * (i + 1), m.a[i] = 0x00FF7000u + 16 * i;
    native::SetSr(m, 0x251B);  // S, mask 5, X, N, V, C
    // The copy is taken after the registers and SR are set, so the comparison below covers just
    // what the query did.
    const M68K before = m;
    EXPECT_EQ(AttackInRange(m, kDummy), c.in_range);
    for (int i = 0; i < 8; ++i) {
      EXPECT_EQ(m.d[i], before.d[i]) << i;
      EXPECT_EQ(m.a[i], before.a[i]) << i;
    }
    EXPECT_EQ(native::Sr(m), 0x251B);
    EXPECT_EQ(m.otherSp, before.otherSp);
  }
}

}  // namespace
}  // namespace velcor
