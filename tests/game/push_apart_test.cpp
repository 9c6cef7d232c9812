// PushApart: the two players' push boxes kept from overlapping, with the side locks and posture
// flags deciding who moves. Word arithmetic as a 68000 routine on words does it: a difference is
// negative when its bit 15 is set, absolute values are of the low word, the vertical test goes on
// only while the result is negative and the horizontal one while it is 0 or negative (as signed
// words, overflow not considered), and the x words are compared unsigned.
#include <gtest/gtest.h>

#include "tests/game/collision_fixture.h"

namespace velcor {
namespace {

using namespace testing::collision;
using testing::BoxRecord;
using testing::GameBoard;
using testing::PutBox;
using testing::PutFrame;
using testing::PutPosition;

// Frame and push table addresses are indexed by player, like sides[] and players[] in the loop
// below. The two tables lie 0x800 bytes apart, so a full unsigned byte index still stays in its
// own table: 0xFF * 8 = 0x7F8.
constexpr uint32_t kFrames[] = {0x26000, 0x26100};
constexpr uint32_t kTables[] = {0x25000, 0x25800};

// One player's input for a case. The defaults give box record 1 with no offset and half extents of
// 15 by 40, so two default sides overlap sideways while their x differ by less than 30 and
// vertically while their y differ by less than 80.
struct Side {
  int16_t x = 0, y = 0;
  uint8_t facing = 0;
  uint8_t index = 1;
  BoxRecord box = {0, 0, 15, 40};
  // 0 leaves the player free to move. The values 1 and 2 differ: with player 1 locked by 1, player
  // 2 is pushed 10 to the right, with 2 it goes 10 to the left.
  uint8_t lock = 0;
  // The cases treat it as zero or nonzero: 1 against 4 splits the push just as 0 against 0 does.
  uint8_t posture = 0;
};

// An x as a 16.16 long, the pixel in the upper word, so Px(95) is 0x005F0000. The product is
// formed in int, so pixels must fit a signed word.
constexpr uint32_t Px(int pixels) { return uint32_t(pixels * 65536); }

class PushApart : public Collision {};

TEST_F(PushApart, WhoMovesAndHowFar) {
  // The centres are 20 apart and the half widths add up to 30, hence the 10 pixels of overlap.
  // Split, that is 5 for each player: 100 goes to 95 and 120 to 125.
  constexpr Side kLeft = {.x = 100}, kRight = {.x = 120};
  struct Case {
    const char* name;
    Side p1, p2;
    // Whole longs, because half of an odd overlap leaves a fraction. With x at -1 and 1 and dx -5
    // for player 2, the centres are -1 and -4, the overlap is 30 - 3 = 27 and the share 13.5:
    // player 1 ends at 12.5, 0x000C8000.
    uint32_t x1, x2;
    uint8_t counted;
    // D1 ends as the signed 16.16 push, or as the gap when a test stops the routine: 100 - 80 =
    // 0x14. With both boxes present, D2 is 0 or 1 by the sign of the last centre difference, but a
    // split with player 2's centre on the left leaves player 1's x word there.
    uint32_t d1, d2;
  } cases[] = {
      // Player 1 on the left, 10 pixels of overlap; by side lock and posture flag.
      {"split", kLeft, kRight, Px(95), Px(125), 1, 0x00050000, 0},
      {"only player 1's posture", {.x = 100, .posture = 1}, kRight, Px(90), Px(120), 1,
       0xFFF60000, 0},
      {"only player 2's posture", kLeft, {.x = 120, .posture = 1}, Px(100), Px(130), 1,
       0x000A0000, 0},
      {"both postures: split", {.x = 100, .posture = 1}, {.x = 120, .posture = 4}, Px(95),
       Px(125), 1, 0x00050000, 0},
      {"player 1 locked", {.x = 100, .lock = 1}, kRight, Px(100), Px(130), 1, 0x000A0000, 0},
      {"player 1 locked, its posture", {.x = 100, .lock = 1, .posture = 1}, kRight, Px(100),
       Px(130), 1, 0x000A0000, 0},
      {"player 1 locked, player 2's posture", {.x = 100, .lock = 1}, {.x = 120, .posture = 1},
       Px(100), Px(130), 1, 0x000A0000, 0},
      {"player 1 locked, both postures", {.x = 100, .lock = 1, .posture = 1},
       {.x = 120, .posture = 1}, Px(100), Px(130), 1, 0x000A0000, 0},
      {"player 2 locked", kLeft, {.x = 120, .lock = 1}, Px(110), Px(120), 1, 0x000A0000, 0},
      {"player 2 locked, player 1's posture", {.x = 100, .posture = 1}, {.x = 120, .lock = 1},
       Px(110), Px(120), 1, 0x000A0000, 0},
      {"player 2 locked, its posture", kLeft, {.x = 120, .lock = 1, .posture = 1}, Px(110),
       Px(120), 1, 0x000A0000, 0},
      {"player 2 locked, both postures", {.x = 100, .posture = 1},
       {.x = 120, .lock = 1, .posture = 1}, Px(110), Px(120), 1, 0x000A0000, 0},
      {"both locked", {.x = 100, .lock = 1}, {.x = 120, .lock = 1}, Px(110), Px(120), 1,
       0x000A0000, 0},
      {"both locked, player 1's posture", {.x = 100, .lock = 1, .posture = 1},
       {.x = 120, .lock = 1}, Px(110), Px(120), 1, 0x000A0000, 0},
      {"both locked, only player 2's posture", {.x = 100, .lock = 1},
       {.x = 120, .lock = 1, .posture = 1}, Px(100), Px(130), 1, 0x000A0000, 0},
      {"both locked, both postures", {.x = 100, .lock = 1, .posture = 1},
       {.x = 120, .lock = 1, .posture = 1}, Px(110), Px(120), 1, 0x000A0000, 0},
      {"player 1 locked with 2: player 2 the other way", {.x = 100, .lock = 2}, kRight, Px(100),
       Px(110), 1, 0xFFF60000, 0},
      {"player 2 locked with 2: player 1 the other way", kLeft, {.x = 120, .lock = 2}, Px(90),
       Px(120), 1, 0xFFF60000, 0},
      // Player 2 on the left.
      {"split, player 2 on the left", {.x = 120}, {.x = 100}, Px(125), Px(95), 1, 0xFFFB0000,
       120},
      {"player 2's posture, on the left", {.x = 120}, {.x = 100, .posture = 1}, Px(120), Px(90),
       1, 0xFFF60000, 1},
      {"player 1's posture, on the right", {.x = 120, .posture = 1}, {.x = 100}, Px(130),
       Px(100), 1, 0x000A0000, 1},
      // The box centres decide the side, then the x words, unsigned.
      {"same x: the box centres decide", kLeft, {.x = 100, .box = {-4, 0, 15, 40}}, Px(113),
       Px(87), 1, 0xFFF30000, 100},
      {"centres left, x word right", kLeft, {.x = 101, .box = {-5, 0, 15, 40}}, Px(87), Px(114),
       1, 0x000D0000, 100},
      {"x words compared unsigned", {.x = -1}, {.x = 1, .box = {-5, 0, 15, 40}}, 0x000C8000,
       0xFFF38000, 1, 0xFFF28000, 0xFFFF},
      // The tests that end it.
      {"player 1 without a push box", {.x = 100, .index = 0}, kRight, Px(100), Px(120), 0,
       0xABCD1234, 0x22222222},
      {"player 2 without a push box", kLeft, {.x = 120, .index = 0}, Px(100), Px(120), 0, 0,
       0x22222222},
      {"push index read unsigned", {.x = 100, .index = 0x80}, kRight, Px(95), Px(125), 1,
       0x00050000, 0},
      {"above: absolute of the low word", kLeft, {.x = 120, .y = -100}, Px(100), Px(120), 0,
       0x00000014, 1},
      {"vertical edges touching", kLeft, {.x = 120, .y = 80}, Px(100), Px(120), 0, 0, 0},
      {"half heights summing to 0x8000 still overlap", {.x = 100, .box = {0, 0, 15, 0x4000}},
       {.x = 120, .y = 16, .box = {0, 0, 15, 0x4000}}, Px(95), Px(125), 1, 0x00050000, 0},
      {"dy counts", {.x = 100, .box = {0, -100, 15, 40}}, kRight, Px(100), Px(120), 0,
       0x00000014, 0},
      {"horizontal edges touching", kLeft, {.x = 130}, Px(100), Px(130), 1, 0, 0},
      {"horizontal apart by one", kLeft, {.x = 131}, Px(100), Px(131), 0, 1, 0},
      {"facing mirrors dx", {.x = 100, .facing = 1, .box = {10, 0, 15, 40}},
       {.x = 120, .box = {10, 0, 15, 40}}, Px(100), Px(120), 0, 0x0000000A, 0},
      {"both facing", {.x = 100, .facing = 1, .box = {10, 0, 15, 40}},
       {.x = 120, .facing = 1, .box = {10, 0, 15, 40}}, Px(95), Px(125), 1, 0x00050000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    GameBoard& g = *b;
    const Side* sides[] = {&c.p1, &c.p2};
    const uint32_t players[] = {kP1, kP2};
    for (int k = 0; k < 2; ++k) {
      const Side& s = *sides[k];
      PutFrame(g, kFrames[k], {.push = s.index});
      // Record 0 is filled in as well, so the cases with index 0 show that the index itself means
      // no box. Index 0x80 puts its record 0x400 past the table's start, where a signed reading
      // would not look.
      PutBox(g, kTables[k] + s.index * 8u, s.box);
      g.SetLong(players[k] + object::kFrame, kFrames[k]);
      g.SetLong(players[k] + object::kPushTable, kTables[k]);
      PutPosition(g, players[k], s.x, s.y);
      g.SetByte(players[k] + object::kFacing, s.facing);
      g.SetByte(players[k] + object::kSideLock, s.lock);
      g.SetByte(players[k] + object::kPosture, s.posture);
      // 5 is neither expected value, so the flag must be written on both paths, 0 for no contact
      // and 1 for contact.
      g.SetByte(players[k] + object::kPushCount, 5);
    }
    M68K& m = g.m;
    // Seeds that show how far the routine got: without a box for player 1 both survive, without
    // one for player 2 D1 is already 0 and D2 survives.
    m.d[1] = 0xABCD1234, m.d[2] = 0x22222222;
    m.a[5] = kGameBase;
    EXPECT_EQ(Run("PushApart"), 450u + 16);
    EXPECT_EQ(g.Long(kP1 + object::kX), c.x1);
    EXPECT_EQ(g.Long(kP2 + object::kX), c.x2);
    EXPECT_EQ(g.Byte(kP1 + object::kPushCount), c.counted);
    EXPECT_EQ(g.Byte(kP2 + object::kPushCount), c.counted);
    EXPECT_EQ(m.d[1], c.d1);
    EXPECT_EQ(m.d[2], c.d2);
    EXPECT_EQ(m.a[6], kP1);
    EXPECT_EQ(m.a[4], kP2);
  }
}

}  // namespace
}  // namespace velcor
