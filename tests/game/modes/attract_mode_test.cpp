// Attract mode's state machine: its start, the start-up it counts through, what ends it, and
// how it keeps the game's show to the part asked for.
#include <gtest/gtest.h>

#include "game/modes/attract_mode.h"
#include "tests/game/modes/modes_fixture.h"

namespace velcor {
namespace {

// Drives attract mode by setting features, input words and work RAM, then calling the mode's hooks
// and reading its record. StartAttract begins a show, ModesBeforeFrame looks at the inputs, and
// ModesFrame counts the start-up, watches for players and credits and steers the game's mode word.
// Calling a hook by itself tests one rule without running the board; Frame runs the board too. The
// cases of a test share one board, so each sets what it depends on before its hook call.
constexpr uint32_t kFightsForced = 0xFF0C68;

class Attract : public testing::ModesTest {};

TEST_F(Attract, StartingEndsTrainingAndResetsTheBoard) {
  SetFeatureValue("training_mode", 1);
  // These frames move the counter off 0, so that finding 0 after StartAttract proves a reset.
  for (int f = 0; f < 5; ++f) Frame();
  ASSERT_GT(board->frameCounter, 0u);
  StartAttract(*board);
  EXPECT_TRUE(AttractMode());
  EXPECT_FALSE(StageViewer());
  EXPECT_TRUE(GameBusy());
  EXPECT_EQ(Record().starting, 1);
  EXPECT_EQ(Record().counter, 0);
  EXPECT_EQ(FeatureValue("training_mode"), 0);
  EXPECT_EQ(board->frameCounter, 0u);
}

TEST_F(Attract, TheBoardsStartUpPassesAtSpeedUnlessTheWholeShowIsWanted) {
  for (int show : {0, 1, 2}) {
    SCOPED_TRACE(show);
    SetFeatureValue("attract_show", show);
    StartAttract(*board);
    for (int f = 0; f < 470; ++f) {
      ASSERT_TRUE(Record().starting) << f;
      ModesFrame(*board);
      // The call at f = 469 brings the counter to 470 and ends the start-up, fast-forward with it,
      // so the speed is checked only up to f = 468.
      if (f < 469) {
        ASSERT_EQ(FastForward(), show != 0) << f;
      }
    }
    EXPECT_FALSE(Record().starting);
    EXPECT_FALSE(FastForward());
    EXPECT_EQ(Record().counter, 470);
    EXPECT_TRUE(AttractMode());
    EndModes();
  }
}

TEST_F(Attract, StartOrACoinEndsItAndReachesTheGame) {
  struct Case {
    uint16_t input1, input2;
    bool ends;
  } cases[] = {
      {0x400, 0, true}, {0, 0x400, true},      {0x800, 0, true},
      {0, 0x800, true}, {0x3FF, 0x3FF, false}, {0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.input1) + " " + ::testing::PrintToString(c.input2));
    StartAttract(*board);
    board->input1 = c.input1;
    board->input2 = c.input2;
    ModesBeforeFrame(*board);
    EXPECT_EQ(AttractMode(), !c.ends);
    // A press that ends the mode stays in the input word, so the game gets it in the same frame.
    // While the mode goes on both words are cleared: 0x3FF, every bit below the two that end it,
    // becomes 0.
    EXPECT_EQ(board->input1, c.ends ? c.input1 : 0);
    EXPECT_EQ(board->input2, c.ends ? c.input2 : 0);
  }
}

TEST_F(Attract, APlayerJoiningOrACreditEndsItOnceStarted) {
  struct Case {
    uint8_t players, credits;
    bool starting, ends;
  } cases[] = {
      {0, 0, false, false},
      {1, 0, false, true},
      {0, 1, false, true},
      {1, 1, true, false},
  };
  for (const Case& c : cases) {
    StartAttract(*board);
    // Written straight into the record to save counting 470 frames. With it at 1, the last case's
    // player and credit bytes are ignored.
    Record().starting = c.starting;
    SetRamByte(kPlayersIn, c.players);
    SetRamByte(kCredits, c.credits);
    ModesFrame(*board);
    EXPECT_EQ(AttractMode(), !c.ends);
    EndModes();
  }
}

TEST_F(Attract, TheShowIsKeptToTheIntroductionOrTheFights) {
  struct Case {
    int show;
    uint16_t mode, mode_after;
    uint8_t forced_steps;  // the forced-fights byte goes up by 2 each
  } cases[] = {
      {0, 5, 5, 0},   {0, 30, 30, 0},  {1, 15, 16, 0}, {1, 16, 16, 0}, {1, 18, 18, 0},
      {1, 19, 16, 0}, {1, 0, 16, 0},   {2, 0, 22, 0},  {2, 21, 22, 0}, {2, 22, 22, 0},
      {2, 26, 26, 0}, {2, 27, 44, 1},  {2, 43, 44, 1}, {2, 44, 44, 0}, {2, 49, 49, 0},
      {2, 50, 22, 1}, {2, 200, 22, 1},
  };
  // Show 1 holds the mode to 16 to 18 and sends others to 16. Show 2 holds it to 22 to 26 or 44 to
  // 49: lower modes go to 22, 27 to 43 go to 44, and 50 or more go back to 22.
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.show) + " " + ::testing::PrintToString(c.mode));
    SetFeatureValue("attract_show", c.show);
    StartAttract(*board);
    Record().starting = 0;
    SetRamWord(kGameMode, c.mode);
    // Filler in the seven words after the mode shows whether they were cleared: a changed mode
    // must zero them all, a kept one must leave them.
    for (uint32_t at = kGameMode + 2; at <= kGameMode + 14; at += 2) SetRamWord(at, 0x1111);
    // Starting from 3 tells adding from storing: mode 27 under show 2 must leave 5.
    SetRamByte(kFightsForced, 3);
    ModesFrame(*board);
    EXPECT_EQ(RamWord(kGameMode), c.mode_after);
    const bool set = c.mode != c.mode_after || c.forced_steps;
    for (uint32_t at = kGameMode + 2; at <= kGameMode + 14; at += 2)
      EXPECT_EQ(RamWord(at), set ? 0 : 0x1111) << at;
    EXPECT_EQ(RamByte(kFightsForced), 3 + 2 * c.forced_steps);
    EndModes();
  }
}

TEST_F(Attract, EndingGivesTheWantedChoicesAndFastForwardBack) {
  // None of these equals the 0, -1 and -1 expected after EndModes.
  Wanted() = {5, 3, 4};
  SetFeatureValue("attract_show", 1);
  StartAttract(*board);
  ModesFrame(*board);
  ASSERT_TRUE(FastForward());
  EndModes();
  EXPECT_FALSE(AttractMode());
  EXPECT_FALSE(FastForward());
  EXPECT_EQ(Wanted().stage, 0);
  EXPECT_EQ(Wanted().player1, -1);
  EXPECT_EQ(Wanted().player2, -1);
  // Fast-forward that another part set is not this mode's to end.
  SetFastForward(true);
  EndModes();
  EXPECT_TRUE(FastForward());
}

// The menu's Start runs the whole board into the show: 3000 frames of it.
TEST_F(Attract, TheShowRunsOnTheBoard) {
  for (int show : {0, 1, 2}) {
    SCOPED_TRACE(show);
    SetFeatureValue("attract_show", show);
    StartAttract(*board);
    // 1000 frames go well past the 470 of the start-up, and the loop stops early if the mode ends
    // by itself, which the next check reports.
    for (int f = 0; f < 1000 && AttractMode(); ++f) Frame();
    EXPECT_TRUE(AttractMode());
    EXPECT_FALSE(Record().starting);
    Frame(0x400);
    EXPECT_FALSE(AttractMode());
  }
}

}  // namespace
}  // namespace velcor
