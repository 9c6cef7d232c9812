// The collision rewrites, reached at their addresses as the game's JSR would reach them, on fight
// scenes laid out in work RAM and the program image.
#include <gtest/gtest.h>

#include <string>

#include "game/hook_points.h"
#include "tests/game/collision_fixture.h"

namespace velcor {
namespace {

using namespace testing::collision;
using testing::BoxRecord;
using testing::CallsMade;
using testing::GameBoard;
using testing::PutBox;
using testing::PutFrame;
using testing::PutPosition;

// The hook list must keep a fixed order, and each routine must cost its own charge. The second
// half calls them in a different order, each on a new board, so no result can come from an earlier
// call.
TEST_F(Collision, RegisteredInTheTablesOrderAndChargedTheirCycles) {
  const char* names[] = {"AllHitTests", "PushApart",   "PlayersAgainstPlayers",
                         "HitTest",     "BoxesOverlap", "ThrownAgainstPlayers",
                         "ThrownAgainstThrown", "ClearHit"};
  // An assertion rather than an expectation, because the loop below indexes eight entries and
  // would read past a shorter list.
  ASSERT_EQ(Hooks().list.size(), 8u);
  const char* order[] = {"AllHitTests", "PlayersAgainstPlayers", "ThrownAgainstPlayers",
                         "ThrownAgainstThrown", "PushApart", "HitTest", "BoxesOverlap",
                         "ClearHit"};
  for (size_t i = 0; i < 8; ++i) EXPECT_STREQ(Hooks().list[i].name, order[i]);
  // On empty memory none of them calls the game: the charge and the return are all it costs.
  for (const char* name : names) {
    SCOPED_TRACE(name);
    Fresh();
    const uint32_t cycles = HookPointNamed(name).cycles;
    // A hook point with cycles 0 is charged 100. The 16 added on top is the 68000's RTS.
    EXPECT_EQ(Run(name), (cycles ? cycles : 100) + 16u);
    EXPECT_EQ(CallsMade(*b), "");
  }
}

// The x axis is tested first, and y only when x overlaps or touches. In the first case the centres
// are 110 and 125, 15 apart against half widths 15 + 12, so y follows: 30 and 40, 10 apart against
// 25 + 8 = 33.
TEST_F(Collision, BoxesOverlap) {
  struct Object {
    int16_t x, y;
    uint8_t facing;
    BoxRecord box;
  };
  struct Case {
    const char* name;
    Object a, b;
    // These describe the last axis tested: the first box's half size, the distance between centres
    // and the sum of the half sizes.
    uint16_t d0, d1, d2;
    // The answer is in the flags of distance minus sum: N and C for an overlap, Z for touching
    // edges, none of the three for boxes apart. X comes from adding the half sizes: 0x7FFF +
    // 0x8001 carries out of 16 bits, and the comparison leaves it set.
    const char* flags;  // XNZVC
    uint16_t centres[4];
  } cases[] = {
      {"overlap", {100, 50, 0, {10, -20, 15, 25}}, {130, 40, 0, {-5, 0, 12, 8}}, 25, 10, 33,
       "01001", {110, 125, 30, 40}},
      {"edges touch on both axes", {100, 0, 0, {0, 0, 10, 10}}, {120, 20, 0, {0, 0, 10, 10}}, 10,
       20, 20, "00100", {100, 120, 0, 20}},
      {"x apart: y left as it was", {0, 0, 0, {0, 0, 10, 10}}, {21, 0, 0, {0, 0, 10, 10}}, 10, 21,
       20, "00000", {0, 21, 0x5555, 0x6666}},
      {"y apart", {0, 0, 0, {0, 0, 10, 10}}, {0, 30, 0, {0, 0, 10, 10}}, 10, 30, 20, "00000",
       {0, 0, 0, 30}},
      {"facing mirrors dx only", {100, 0, 1, {30, 5, 5, 1}}, {40, 5, 1, {-20, 0, 5, 1}}, 1, 0, 2,
       "01001", {70, 60, 5, 5}},
      {"X is the carry of the half sizes", {-5, 0, 0, {0, 0, 0x7FFF, 1}},
       {5, 0, 0, {0, 0, -0x7FFF, 1}}, 0x7FFF, 10, 0, "10000", {0xFFFB, 5, 0x5555, 0x6666}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    GameBoard& g = *b;
    const Object* objects[] = {&c.a, &c.b};
    const uint32_t places[] = {kP1, kP2}, boxes[] = {0x30000, 0x30100};
    for (int k = 0; k < 2; ++k) {
      PutPosition(g, places[k], objects[k]->x, objects[k]->y);
      g.SetByte(places[k] + object::kFacing, objects[k]->facing);
      PutBox(g, boxes[k], objects[k]->box);
    }
    // Marker values in the two y centres show whether the routine reached the y axis; they survive
    // when x already keeps the boxes apart.
    g.SetWord(kCentres + 4, 0x5555);
    g.SetWord(kCentres + 6, 0x6666);
    M68K& m = g.m;
    // The first box's object and record go in a6 and a3, the second's in a1 and a2.
    m.a[6] = kP1, m.a[3] = 0x30000, m.a[1] = kP2, m.a[2] = 0x30100;
    // Only the low words may change, so each upper half carries its own pattern to be found again
    // afterwards.
    m.d[0] = 0x11110000, m.d[1] = 0x22220000, m.d[2] = 0x33330000;
    m.x = 0;
    Run("BoxesOverlap");
    EXPECT_EQ(m.d[0], 0x11110000u | c.d0);
    EXPECT_EQ(m.d[1], 0x22220000u | c.d1);
    EXPECT_EQ(m.d[2], 0x33330000u | c.d2);
    const std::string flags = {char('0' + m.x), char('0' + m.n), char('0' + m.z),
                               char('0' + m.v), char('0' + m.c)};
    EXPECT_EQ(flags, c.flags);
    // The centres are stored as first x, second x, first y, second y.
    for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(g.Word(kCentres + 2 * k), c.centres[k]) << k;
  }
}

// Distances become 0xFFFF, while the records and the mask become 0. X must come through unchanged,
// so both of its values are tried.
TEST_F(Collision, ClearHitEmptiesTheResultsAndLeavesX) {
  for (uint8_t x : {0, 1}) {
    SCOPED_TRACE(int(x));
    Fresh();
    GameBoard& g = *b;
    // Filling through the byte after the mask lets the checks below see what was cleared and what
    // was left alone.
    for (uint32_t at = kCentres; at < kMask + 2; ++at) g.SetByte(at, 0x5A);
    M68K& m = g.m;
    m.d[0] = 0x12345678;
    // N, Z, V and C start as the opposite of what is expected, so the routine has to set each of
    // them.
    m.x = x, m.n = 1, m.z = 0, m.v = 1, m.c = 1;
    Run("ClearHit");
    EXPECT_EQ(m.d[0], 0u);
    EXPECT_EQ(std::string({char('0' + m.x), char('0' + m.n), char('0' + m.z), char('0' + m.v),
                           char('0' + m.c)}),
              x ? "10100" : "00100");
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(g.Word(kDistances + 2 * i), 0xFFFF);
    // Three records of four words, one for each hurt box, make 24 bytes.
    for (uint32_t k = 0; k < 24; ++k) EXPECT_EQ(g.Byte(kRecords + k), 0) << k;
    EXPECT_EQ(g.Byte(kMask), 0);
    EXPECT_EQ(g.Word(kCentres), 0x5A5A);  // the last centres stay
    // The mask is cleared as a byte; a word write would have wiped this neighbour.
    EXPECT_EQ(g.Byte(kMask + 1), 0x5A);
  }
}

// Each case changes one thing in the fight scene. Unchanged, player 1's attack centre at x 120
// meets hurt box 0 at 125, giving mask bit 0 and distance 5. Refused hits leave mask 0, distance
// 0xFFFF and no calls.
TEST_F(Collision, HitTestBranches) {
  // Slot 3 is the attacker's, so the target's records are read at +3. The attack's id 0x85 is
  // compared without bit 7: a stored 5 blocks the hit, but a stored 0x85 does not, as the stored
  // byte keeps its bit 7.
  constexpr uint32_t kSlotId = kP2 + object::kLastHitIds + 3;
  // The limit in the scene is 3 and is inclusive: 3 hits taken still let the attack land, 4 do
  // not.
  constexpr uint32_t kSlotHits = kP2 + object::kHitsTaken + 3;
  constexpr const char* kAll = "HitLands TakeDamage AfterHit1 AfterHit2";
  struct Case {
    const char* name;
    void (*set)(GameBoard&);
    uint8_t mask;
    uint16_t distance0, distance2;
    const char* calls;
  } cases[] = {
      {"a hit", [](GameBoard&) {}, 1, 5, 0xFFFF, kAll},
      {"target out of play (+0x25B)", [](GameBoard& g) { g.SetByte(kP2 + 0x25B, 1); }, 0, 0xFFFF,
       0xFFFF, ""},
      {"target out of play (+0x273)", [](GameBoard& g) { g.SetByte(kP2 + 0x273, 1); }, 0, 0xFFFF,
       0xFFFF, ""},
      {"target out of play (+0x13B)", [](GameBoard& g) { g.SetByte(kP2 + 0x13B, 0x80); }, 0,
       0xFFFF, 0xFFFF, ""},
      {"level below the target's least", [](GameBoard& g) { g.SetByte(kP2 + 0x5D, 6); }, 0,
       0xFFFF, 0xFFFF, ""},
      {"level equal to the target's least", [](GameBoard& g) { g.SetByte(kP2 + 0x5D, 5); }, 1, 5,
       0xFFFF, kAll},
      {"attack flag and +0x28D skip the level",
       [](GameBoard& g) {
         // The target asks for level 6 and the attack has 5, so only the exemption lets it
         // through. It takes both the attacker's flag and the target's.
         g.SetByte(kP2 + 0x5D, 6);
         g.SetByte(kP1 + object::kAttackFlag, 1);
         g.SetByte(kP2 + object::kThrownLevelExempt, 1);
       },
       1, 5, 0xFFFF, kAll},
      {"attack flag and +0x287 skip the level",
       [](GameBoard& g) {
         g.SetByte(kP2 + 0x5D, 6);
         g.SetByte(kP1 + object::kAttackFlag, 1);
         g.SetByte(kP2 + object::kLevelExempt, 1);
       },
       1, 5, 0xFFFF, kAll},
      {"an exemption without the attack flag does not",
       [](GameBoard& g) {
         g.SetByte(kP2 + 0x5D, 6);
         g.SetByte(kP2 + object::kLevelExempt, 1);
       },
       0, 0xFFFF, 0xFFFF, ""},
      {"no attack box", [](GameBoard& g) { g.SetByte(kFrame + frame::kAttackIndex, 0); }, 0,
       0xFFFF, 0xFFFF, ""},
      {"attack index read signed",
       [](GameBoard& g) {
         g.SetByte(kFrame + frame::kAttackIndex, 0xFF);  // -1: the record before the table
         // The record at -32 repeats the scene's attack box, so the hit comes out as usual. Read
         // unsigned, the index would look 255 * 32 bytes ahead.
         PutBox(g, kAttacks - 32, {20, -30, 10, 10});
         g.SetByte(kAttacks - 32 + box::kHitId, 5);
         g.SetByte(kAttacks - 32 + box::kHitLimit, 3);
       },
       1, 5, 0xFFFF, kAll},
      {"this hit id already hit from the slot", [](GameBoard& g) { g.SetByte(kSlotId, 5); }, 0,
       0xFFFF, 0xFFFF, ""},
      {"bit 7 counts in the target's record", [](GameBoard& g) { g.SetByte(kSlotId, 0x85); }, 1,
       5, 0xFFFF, kAll},
      {"hits taken at the limit", [](GameBoard& g) { g.SetByte(kSlotHits, 3); }, 1, 5, 0xFFFF,
       kAll},
      {"hits taken above the limit", [](GameBoard& g) { g.SetByte(kSlotHits, 4); }, 0, 0xFFFF,
       0xFFFF, ""},
      {"no limit in state 8",
       [](GameBoard& g) {
         // Four hits taken would be over the limit of 3; state 8 in the attacker skips that check.
         g.SetByte(kSlotHits, 4);
         g.SetByte(kP1 + object::kStateByte, 8);
       },
       1, 5, 0xFFFF, kAll},
      {"HitLands marks no damage",
       [](GameBoard& g) {
         // The stub for HitLands sets a byte in the attacker, which a6 points to. HitTest then
         // makes none of the later calls, yet the mask and the distance stay recorded.
         testing::PutCountingStub(g, 0, {0x1D7C, 0x0001, 0x0295});  // move.b #1,0x295(a6)
       },
       1, 5, 0xFFFF, "HitLands"},
      {"two hurt boxes hit", [](GameBoard& g) { PutBox(g, kHurt[2] + 24, {-5, -30, 4, 4}); }, 5,
       5, 10, kAll},
      {"facing mirrors the attack box",
       [](GameBoard& g) {
         // Mirrored, the attack centre is 100 - 20 = 80, so the target moves to 75 to be 5 away
         // again. Left at 125 it is 45 away, as the last case shows.
         g.SetByte(kP1 + object::kFacing, 1);
         g.SetByte(kP2 + object::kFacing, 0);
         PutPosition(g, kP2, 75, 200);
       },
       1, 5, 0xFFFF, kAll},
      {"a mirrored box misses behind",
       [](GameBoard& g) { g.SetByte(kP1 + object::kFacing, 1); }, 0, 0xFFFF, 0xFFFF, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The order matters: a new board, then the scene, then the case's change on top of it.
    Fresh();
    FightScene();
    c.set(*b);
    M68K& m = b->m;
    // a6 is the attacker and a1 the target.
    m.a[6] = kP1, m.a[1] = kP2;
    Run("HitTest");
    EXPECT_EQ(b->Byte(kMask), c.mask);
    EXPECT_EQ(b->Word(kDistances), c.distance0);
    // The frame's index for the second hurt table is 0, so this distance is never filled in.
    EXPECT_EQ(b->Word(kDistances + 2), 0xFFFF);
    EXPECT_EQ(b->Word(kDistances + 4), c.distance2);
    EXPECT_EQ(CallsMade(*b), c.calls);
    // The scene sets this byte to 1 in the target; a hit clears it and a refused one leaves it.
    EXPECT_EQ(b->Byte(kP2 + object::kThrownHit), c.mask ? 0 : 1);
  }
}

TEST_F(Collision, HitTestLeavesTheRegistersAsTheGameDoes) {
  FightScene();
  M68K& m = b->m;
  m.a[6] = kP1, m.a[1] = kP2;
  // The starting patterns show which upper halves survive: those of d0 and d1 end up zero, while
  // d2 keeps 0xDDDD.
  m.d[0] = 0xAAAAAAAA, m.d[1] = 0xBBBBBBBB, m.d[2] = 0xDDDD0000;
  Run("HitTest");
  // Record 0 of the hit records: attack x, hurt x, attack y, hurt y.
  const uint16_t record[] = {120, 125, 170, 170};
  for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(b->Word(kRecords + 2 * k), record[k]);
  // Hurt box 2 was missed across: the x test's half width, distance and sum.
  EXPECT_EQ(m.d[0], 10u);
  // Player 2 faces left, so dx -10 puts hurt box 2 at 135, which is 15 from the attack at 120. The
  // half widths 10 + 4 make 14, the 0x0E in d2, so it misses.
  EXPECT_EQ(m.d[1], 15u);
  EXPECT_EQ(m.d[2], 0xDDDD000Eu);
  EXPECT_EQ(m.a[0], kFrame);
  // The pointers stay on the last records used: hurt index 3 at 3 * 8 and attack index 2 at 2 *
  // 32.
  EXPECT_EQ(m.a[2], kHurt[2] + 24);
  EXPECT_EQ(m.a[3], kAttacks + 0x40);
}

// Health below zero marks the round over: bit 0 for player 2, bit 1 for player 1. Health 0 marks
// nothing, and bits already set are kept, so 0x80 with both players below zero becomes 0x83.
TEST_F(Collision, PlayersAgainstPlayersTestsBothWaysAndMarksTheRoundOver) {
  struct Case {
    int16_t health1, health2;
    uint8_t before, after;
  } cases[] = {{100, 100, 0x00, 0x00}, {100, -1, 0x00, 0x01}, {-1, 0, 0x00, 0x02},
               {-300, -1, 0x80, 0x83}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.health1);
    Fresh();
    FightScene();
    b->SetWord(kP1 + object::kHealth, uint16_t(c.health1));
    b->SetWord(kP2 + object::kHealth, uint16_t(c.health2));
    b->SetByte(kRoundOver, c.before);
    Run("PlayersAgainstPlayers");
    EXPECT_EQ(b->Byte(kRoundOver), c.after);
    EXPECT_EQ(CallsMade(*b), "HitLands x2 TakeDamage x2 AfterHit1 x2 AfterHit2 x2");
    // The second test found player 2's hit on player 1 after clearing the first one's.
    EXPECT_EQ(b->Byte(kMask), 1);
    // The attack x of the second test: player 2 at 125 faces left, and 125 - 20 = 105.
    EXPECT_EQ(b->Word(kRecords), 105);
    // The registers end with the roles of the second test, player 2 attacking. Only the low 24
    // bits are compared, the width of a 68000 address.
    EXPECT_EQ(b->m.a[6] & 0xFFFFFF, kP2);
    EXPECT_EQ(b->m.a[1] & 0xFFFFFF, kP1);
  }
  // Player 2's attack already hit player 1: the second test clears what the first found.
  Fresh();
  FightScene();
  // Player 2's attack carries id 5 in slot 3, so this entry makes player 1 refuse it while player
  // 1's own hit still lands.
  b->SetByte(kP1 + object::kLastHitIds + 3, 5);
  Run("PlayersAgainstPlayers");
  EXPECT_EQ(CallsMade(*b), "HitLands TakeDamage AfterHit1 AfterHit2");
  EXPECT_EQ(b->Byte(kMask), 0);
  EXPECT_EQ(b->Word(kDistances), 0xFFFF);
}

// The tests run only while the hit stop byte and both players' bytes at +0x13D are zero. Any set
// bit is enough, which is why the cases use different ones.
TEST_F(Collision, AllHitTestsWaitsForTheHitStopAndPlayersInPlay) {
  struct Case {
    uint8_t hit_stop, out1, out2;
    bool runs;
  } cases[] = {{0, 0, 0, true}, {1, 0, 0, false}, {0, 0x40, 0, false}, {0, 0, 0x02, false},
               {0, 0x01, 0x10, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.hit_stop) << " " << int(c.out1) << " "
                                    << int(c.out2));
    Fresh();
    FightScene();
    b->SetByte(0xFF815C, c.hit_stop);
    b->SetByte(kP1 + 0x13D, c.out1);
    b->SetByte(kP2 + 0x13D, c.out2);
    // A marker no test would leave behind: finding 0x77 afterwards proves that the results were
    // not even cleared.
    b->SetByte(kMask, 0x77);
    b->m.d[0] = 0x12345678;
    const uint64_t cycles = Run("AllHitTests");
    EXPECT_EQ(CallsMade(*b),
              c.runs ? "HitLands x2 TakeDamage x2 AfterHit1 x2 AfterHit2 x2" : "");
    // The checks below are for an early return; a full run replaces the mask and d0.
    if (c.runs) continue;
    EXPECT_EQ(cycles, 1050u + 16);
    EXPECT_EQ(b->Byte(kMask), 0x77);
    // The hit stop is checked first and returns before d0 is touched. Otherwise the low byte of d0
    // holds both players' bytes combined: 0x01 and 0x10 give 0x12345611.
    EXPECT_EQ(b->m.d[0], c.hit_stop ? 0x12345678u : 0x12345600u | (c.out1 | c.out2));
  }
}

}  // namespace
}  // namespace velcor
