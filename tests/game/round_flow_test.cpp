// The round clock and the per-frame round driver, on the fight's globals in work RAM.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/modes/battle_record.h"
#include "game/rewrites/damage.h"
#include "tests/game/rewrite_fixture.h"

namespace velcor {
namespace {

// Runs two rewritten routines, RoundFrame and RoundFighting, on a board whose called routines are
// stubs that log their order. Each case starts from a fresh board, writes default bytes and then
// its own on top, runs the routine by name, and compares the bytes left in work RAM with the log
// of calls. The fight's globals are addressed as offsets from this base, which the fixture also
// puts in A5.
constexpr uint32_t kBase = kGameBase;
constexpr uint32_t kPhaseRoutine = 0x005694;

void Register() {
  RegisterDamage();
  RegisterFight();
}

// A stub's position here is the number it logs, which Calls() turns back into the name.
// RoundFighting's cases use the first five; from "Phase" on, the list follows the order of a whole
// frame.
std::vector<testing::Stub> RoundStubs() {
  return {{0x0066B0, "Tick"}, {0x0065C4, "TimeUp"},     {0x0058DE, "Lost"}, {0x01F89E, "End1"},
          {0x00735C, "End2"}, {kPhaseRoutine, "Phase"}, {0x01F738, "a"},    {0x01FF0A, "Players"},
          {0x027482, "b"},    {0x007504, "c"},          {0x007684, "d"},    {0x01DFCC, "e"},
          {0x00ECCE, "Push"}, {0x00FDA0, "f"},          {0x01E308, "g"},    {0x01E582, "h"},
          {0x01E640, "i"},    {0x01A7F6, "j"},          {0x01E6AE, "k"},    {0x010352, "Hits"},
          {0x0197CC, "l"},    {0x0127A4, "m"}};
}

class Round : public testing::RewriteTest {
 protected:
  Round() : RewriteTest(Register, RoundStubs()) {}
  // Later writes win, so a case can replace a default such as 0x123 by calling this a second time.
  void Set(std::initializer_list<std::pair<uint32_t, uint8_t>> bytes) {
    for (auto [offset, value] : bytes) b->SetByte(kBase + offset, value);
  }
};

constexpr const char* kWholeFrame = "Phase a Players b c d e Push f g h i j k Hits l m";

// A hit stop counts in two levels: 0x11D falls each frame, and at 0 it returns to 3, the value in
// 0x11E, while 0x11C drops by one. So {2, 3, 3} becomes {2, 2, 3} with 0x15C at 1, and {2, 1, 3}
// becomes {1, 3, 3} with 0x15C at 0.
TEST_F(Round, RoundFrame) {
  struct Case {
    const char* name;
    std::initializer_list<std::pair<uint32_t, uint8_t>> set;
    uint8_t stop[3];
    uint8_t hitStop, frames, countdown;
    const char* calls;
  } cases[] = {
      {"frozen: only the phase runs",
       {{0x10F, 1}, {0x11C, 2}, {0x11D, 3}, {0x11E, 3}},
       {2, 3, 3},
       0x55,
       0xFF,
       5,
       "Phase"},
      {"no hit stop", {}, {0, 0, 0}, 0, 0, 4, kWholeFrame},
      {"a hit stop step goes on",
       {{0x11C, 2}, {0x11D, 3}, {0x11E, 3}},
       {2, 2, 3},
       1,
       0,
       4,
       kWholeFrame},
      {"a hit stop step ends",
       {{0x11C, 2}, {0x11D, 1}, {0x11E, 3}},
       {1, 3, 3},
       0,
       0,
       4,
       kWholeFrame},
      {"the countdown holds at 0", {{0x123, 0}}, {0, 0, 0}, 0, 0, 0, kWholeFrame},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    // The phase table holds word offsets from its own start. Phase 4 reads the word at 0x5598,
    // here 0x100, and 0x5594 + 0x100 is the stubbed 0x5694.
    b->SetWord(0x005594 + 4, kPhaseRoutine - 0x005594);
    b->SetWord(kBase + 0x0C, 4);
    Set({{0x15C, 0x55}, {0xB4, 0xFF}, {0x123, 5}});
    Set(c.set);
    b->m.d[0] = 0x12345678;
    Run("RoundFrame");
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(b->Byte(kBase + 0x11C + i), c.stop[i]) << i;
    EXPECT_EQ(b->Byte(kBase + 0x15C), c.hitStop);
    EXPECT_EQ(b->Byte(kBase + 0xB4), c.frames);
    EXPECT_EQ(b->Byte(kBase + 0x123), c.countdown);
    // 0x55 survives in 0x15C just when the round is frozen, and D0 is then 0. The preset upper
    // half shows that the whole register is written.
    EXPECT_EQ(b->m.d[0], c.hitStop == 0x55 ? 0u : c.hitStop);
    EXPECT_EQ(Calls(), c.calls);
  }
}

// 0x10A counts the frames of one clock step, and the clock at 0x109 falls when it reaches 0. Where
// the clock stands for a mode, Tick is still called. A value in 0x10C ends the round and leaves
// both counters alone.
TEST_F(Round, RoundFighting) {
  struct Case {
    const char* name;
    const char* features;
    std::initializer_list<std::pair<uint32_t, uint8_t>> set;
    uint8_t clock, clockFrames, timeOver;
    uint16_t phase;
    const char* calls;
    int32_t battle = kNoBattle;  // the battle mode running
  } cases[] = {
      {"the frame counter runs", "", {}, 30, 4, 0, 6, ""},
      {"the clock ticks", "", {{0x10A, 1}}, 29, 0, 0, 6, "Tick"},
      {"infinite time: the counter runs, the clock stands",
       "infinite_time",
       {{0x10A, 1}},
       30,
       0,
       0,
       6,
       "Tick"},
      {"training: the clock stands", "training_mode", {{0x10A, 1}}, 30, 0, 0, 6, "Tick"},
      {"endless battle: the clock stands", "", {{0x10A, 1}}, 30, 0, 0, 6, "Tick", kEndless},
      {"survival: the clock ticks", "", {{0x10A, 1}}, 29, 0, 0, 6, "Tick", kSurvival},
      {"time runs out", "", {{0x10A, 1}, {0x109, 0}}, 0, 0, 0xFF, 6, "Tick TimeUp"},
      {"the clock stopped by the first byte", "", {{0x124, 1}}, 30, 5, 0, 6, ""},
      {"the clock stopped by the second byte", "", {{0x125, 1}}, 30, 5, 0, 6, ""},
      {"player 2 down ends the round", "", {{0x10C, 1}}, 30, 5, 0, 8, "Lost End1 End2"},
      {"a time-over round ends without a hit stop",
       "",
       {{0x10C, 2}, {0x10D, 0xFF}},
       30,
       5,
       0xFF,
       8,
       "Lost End1 End2"},
      {"both down", "", {{0x10C, 3}, {0x124, 1}}, 30, 5, 0, 8, "End1 End2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh(c.features);
    b->SetWord(kBase + 0x0C, 6);
    b->SetLong(kBase + 0x10, 0x11111111);
    // The 9s differ from the 0 and 1 written at the end of a round, so an untouched byte can be
    // told from a written one.
    Set({{0x109, 30},
         {0x10A, 5},
         {0x8F, 9},
         {0x107, 9},
         {0x12D, 9},
         {0x136, 9},
         {0x53D, 9},
         {0x93D, 9},
         {0xD3D, 9},
         {0x113D, 9}});
    Set(c.set);
    // Set for the run alone and put back at once, so a battle mode does not carry over into the
    // next case.
    TheBattle().record.mode = c.battle;
    Run("RoundFighting");
    TheBattle().record.mode = kNoBattle;
    EXPECT_EQ(b->Byte(kBase + 0x109), c.clock);
    EXPECT_EQ(b->Byte(kBase + 0x10A), c.clockFrames);
    EXPECT_EQ(b->Byte(kBase + 0x10D), c.timeOver);
    EXPECT_EQ(b->Word(kBase + 0x0C), c.phase);
    EXPECT_EQ(Calls(), c.calls);
    const bool ended = c.phase == 8;
    EXPECT_EQ(b->Long(kBase + 0x10), ended ? 0u : 0x11111111u);
    EXPECT_EQ(b->Byte(kBase + 0x10E), ended ? 1 : 0);
    EXPECT_EQ(b->Byte(kBase + 0x8F), ended ? 1 : 9);
    EXPECT_EQ(b->Byte(kBase + 0x107), ended ? 1 : 9);
    EXPECT_EQ(b->Byte(kBase + 0x12D), ended ? 0 : 9);
    EXPECT_EQ(b->Byte(kBase + 0x136), ended ? 0 : 9);
    for (uint32_t object : {0x53Du, 0x93Du, 0xD3Du, 0x113Du})
      EXPECT_EQ(b->Byte(kBase + object), ended ? 0 : 9) << std::hex << object;
    // A knockout starts 60 steps of 3 frames, 180 frames in all; a round already marked as time
    // over gets none.
    const bool hitStop = ended && !c.timeOver;
    EXPECT_EQ(b->Byte(kBase + 0x11C), hitStop ? 60 : 0);
    EXPECT_EQ(b->Byte(kBase + 0x11D), hitStop ? 3 : 0);
    EXPECT_EQ(b->Byte(kBase + 0x11E), hitStop ? 3 : 0);
    const bool both = b->Byte(kBase + 0x10C) == 3;
    EXPECT_EQ(b->Byte(kBase + 0x15A), both ? 1 : 0);
    if (both) {
      EXPECT_EQ(b->Byte(kBase + 0x124), 0);
    }
  }
}

// With 0x8A set, neither the due clock step nor the player down has its usual effect: 0x10A stays
// at 1, nothing is called, and 0x10E becomes 0xFF instead of 1. This path costs 16 cycles beyond
// the point's base charge.
TEST_F(Round, RoundFightingStoppedOnlyMarksTheEnd) {
  Set({{0x8A, 1}, {0x10A, 1}, {0x10C, 1}, {0x12D, 9}});
  EXPECT_EQ(Run("RoundFighting"), HookPointNamed("RoundFighting").cycles + 16u);
  EXPECT_EQ(b->Byte(kBase + 0x12D), 0);
  EXPECT_EQ(b->Byte(kBase + 0xBD), 0xFF);
  EXPECT_EQ(b->Byte(kBase + 0x10E), 0xFF);
  EXPECT_EQ(b->Byte(kBase + 0x10A), 1);
  EXPECT_EQ(Calls(), "");
}

}  // namespace
}  // namespace velcor
