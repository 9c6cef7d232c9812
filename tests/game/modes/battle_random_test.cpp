// The battle modes' random choices and their seed.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/modes/battle_random.h"

namespace velcor {
namespace {

// Checks the generator, the choices built on it and where its seed comes from. Draw steps the
// caller's state and returns the new value; OtherCharacter and OtherStage draw from such a state
// and pass over what is excluded. The seed source is shared by the whole process, so a test that
// sets one has to put it back.
TEST(BattleRandom, Xorshift32WithShifts13And17And5) {
  uint32_t state = 1;
  EXPECT_EQ(Draw(state), 270369u);  // 1 ^ 1 << 13 = 0x2001; ^ >> 17 stays; ^ << 5 = 0x42021
  EXPECT_EQ(state, 270369u);
  EXPECT_EQ(Draw(state), 67634689u);
}

TEST(BattleRandom, OtherChoicesNeverRepeatWhatIsExcluded) {
  uint32_t state = 0x2545F491;
  std::set<int32_t> characters, stages;
  for (int i = 0; i < 500; ++i) {
    const int32_t c = OtherCharacter(state, 4, 9);
    EXPECT_TRUE(c >= 0 && c < 18 && c != 4 && c != 9) << c;
    characters.insert(c);
    const int32_t s = OtherStage(state, 7);
    EXPECT_TRUE(s >= 1 && s <= 18 && s != 7) << s;
    stages.insert(s);
  }
  // 18 characters less two leave 16, and 18 stages less one leave 17, so every allowed value
  // turned up.
  EXPECT_EQ(characters.size(), 16u);
  EXPECT_EQ(stages.size(), 17u);
  // A state stuck at 0 draws 0 for ever: the choice still ends, with another value.
  uint32_t stuck = 0;
  EXPECT_EQ(OtherCharacter(stuck, 0, 1), 2);
  EXPECT_EQ(OtherStage(stuck, 1), 2);
}

uint32_t Even() { return 0x1234; }

TEST(BattleRandom, TheSeedHasBitZeroSetAndFallsBackToTheClockSayingSoOnce) {
  SetBattleSeedSource(Even);
  // 0x1234 with bit zero set is 0x1235. An odd seed cannot be 0, the one state xorshift never
  // leaves.
  EXPECT_EQ(BattleSeed(), 0x1235u);
  SetBattleSeedSource(nullptr);
  EXPECT_EQ(BattleSeed() & 1, 1u);

  ::testing::internal::CaptureStderr();
  SeedFromDevice("/nonexistent/random");
  SeedFromDevice("/nonexistent/random");
  // The whole output is compared, so a second message would fail.
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(said, "cannot read /nonexistent/random: random choices are seeded from the clock\n");
}

}  // namespace
}  // namespace velcor
