// Survival: one opponent after another on the health left, over at the first loss.
#include <algorithm>
#include <string>

#include "tests/game/modes/battle_fixture.h"

#include "port/registry/feature_values.h"
#include "port/registry/frontend_services.h"

namespace velcor {
namespace {

using testing::BattleTest;

// Drives the survival mode frame by frame and checks its record, the HUD, the work RAM and the
// picture. ToFight has to come before Win, since it starts the mode and takes it to kFighting. A
// win then waits through a fade for the next opponent, while a loss leads to the over screen and
// out of the mode. The steps of a test share one board and one record, so their order matters.
class Survival : public BattleTest {
 protected:
  // Started and brought to its first fight.
  void ToFight() {
    StartBattle(*board, kSurvival);
    Fought();
    Frame();
    ASSERT_EQ(R().state, kFighting);
  }
  // Player 1 wins with this much health left.
  void Win(int16_t health) {
    // The health goes in before the winner byte because the one Frame below takes both. The byte
    // is cleared afterwards so that later frames do not see the same win again.
    SetRamWord(kPlayer1 + object::kHealth, uint16_t(health));
    SetRamByte(kFightWinner, 1);
    Frame();
    SetRamByte(kFightWinner, 0);
  }
};

TEST_F(Survival, StartsWithARandomOpponentAndThePlayersOwnChoice) {
  StartBattle(*board, kSurvival);
  uint32_t state = 0x1235;
  // The local state goes through a single Draw, so a mode that drew twice would fail the check on
  // the record's random state.
  EXPECT_EQ(R().player2, int32_t(Draw(state) % 18));
  EXPECT_EQ(R().random, state);
  EXPECT_EQ(R().mode, kSurvival);
  EXPECT_EQ(R().state, kStarting);
  EXPECT_EQ(R().player1, -1);
  EXPECT_EQ(R().stage, 0);
  EXPECT_EQ(R().gamePlays[1], 1);
  EXPECT_EQ(R().stageKind, kOneStage);
  EXPECT_TRUE(BattleMode());
  EXPECT_FALSE(BattleNoClock());
  EXPECT_FALSE(BattleNoKnockOut());
}

TEST_F(Survival, FastForwardsToTheChoiceAndHoldsItsBoundWhileThePlayerChooses) {
  StartBattle(*board, kSurvival);
  Frame();
  EXPECT_TRUE(FastForward());
  EXPECT_EQ(R().toRound, 1);
  // The character choice with both players in: the user's, at full speed and uncounted.
  SetRamWord(kGameMode, 2);
  SetRamWord(kGameMode + 4, 2);
  SetRamByte(kPlayersIn, 3);
  for (int i = 0; i < 20; ++i) Frame();
  EXPECT_FALSE(FastForward());
  EXPECT_EQ(R().toRound, 1);
  Fought(3, 9);
  Frame();
  EXPECT_EQ(R().state, kFighting);
  EXPECT_EQ(R().player1, 3);
  EXPECT_EQ(R().player2, 9);
  EXPECT_EQ(R().fadeIn, kFadeFrames - 1);
  EXPECT_FALSE(FastForward());
  EXPECT_EQ(Hud().at(0).text, "Beaten: 0");
}

TEST_F(Survival, TheGameThatNeverReachesARoundEndsTheMode) {
  StartBattle(*board, kSurvival);
  // Two short of the bound: the first Frame leaves the mode running and the second reaches the
  // bound.
  R().toRound = kLiveBound - 2;
  Frame();
  EXPECT_TRUE(BattleMode());
  Frame();
  EXPECT_FALSE(BattleMode());
  EXPECT_FALSE(FastForward());
  EXPECT_EQ(Wanted().player2, -1);
}

TEST_F(Survival, AWinKeepsTheHealthLeftWithALittleBack) {
  struct Case {
    int16_t left;
    int32_t next;
  } cases[] = {{130, 144}, {120, 144}, {50, 74}, {1, 25}, {0, 24}, {-20, 24}};
  // The next health is the health left, counted as at least 0, plus 24 and at most 144: 50 gives
  // 74, -20 gives 24, and 130 gives 144 rather than 154.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.left);
    ToFight();
    const int32_t opponent = R().player2;
    Win(c.left);
    EXPECT_EQ(R().state, kNextComing);
    EXPECT_EQ(R().count, 1);
    EXPECT_EQ(R().health[0], c.next);
    EXPECT_EQ(R().health[1], c.next);
    EXPECT_NE(R().player2, opponent);
    EXPECT_EQ(R().player2Won, 0);
    EndBattle();
  }
}

TEST_F(Survival, TheNextFightComesAfterAFadeToBlackWithTheKeptHealth) {
  ToFight();
  Win(130);
  ReadySpare(B().nextFight);  // the next fight has reached its round
  // Win has already run one frame; after these 229 the change of fight falls on the next, the
  // 230th after it.
  for (int n = 1; n < 230; ++n) Frame();
  EXPECT_EQ(R().state, kNextComing);
  SetRamWord(kPlayer1 + object::kHealth, 1);
  board->picture.assign(board->picture.size(), 0x00FFFFFF);
  Frame();
  EXPECT_EQ(board->picture[0], 0u);  // the new fight fades in from black
  EXPECT_EQ(R().state, kFighting);
  EXPECT_EQ(R().fadeIn, kFadeFrames - 1);
  EXPECT_EQ(RamWord(kPlayer1 + object::kHealth), 144);
  EXPECT_EQ(RamWord(kPlayer1 + object::kHealth + 2), 144);
  EXPECT_TRUE(B().nextFight.state.empty());
  EXPECT_EQ(Hud().at(0).text, "Beaten: 1");
}

TEST_F(Survival, TheFadeDarkensFromFrame207) {
  ToFight();
  Win(100);
  struct Case {
    int32_t frame;
    uint32_t pixel;
  } cases[] = {{206, 0x00FFFFFF}, {207, 0x00F5F5F5}, {213, 0x00B5B5B5}, {219, 0x00757575}, {300, 0}};
  int32_t at = 0;
  for (const Case& c : cases) {
    // The frame count carries on from case to case, so the cases must stay in ascending order.
    while (at < c.frame - 1) {
      Frame();
      ++at;
    }
    // White again just before the checked frame, so the pixel shows that frame's darkening alone.
    // It loses 64 in six frames: 245 at 207, 181 at 213, 117 at 219.
    board->picture.assign(board->picture.size(), 0x00FFFFFF);
    Frame();
    ++at;
    EXPECT_EQ(board->picture[0], c.pixel) << c.frame;
  }
}

TEST_F(Survival, ALossEndsTheRunAndKeepsABetterCountAsTheBest) {
  struct Case {
    int32_t best, wins, want;
  } cases[] = {{0, 3, 3}, {5, 3, 5}, {99, 120, 99}, {10, 120, 99}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wins);
    Features("survival_best=" + std::to_string(c.best));
    ToFight();
    R().count = c.wins;
    SetRamByte(kFightWinner, 2);
    Frame();
    EXPECT_EQ(R().state, kOver);
    EXPECT_EQ(R().player2Won, 1);
    // The stored best stops at 99, but the screen shows the run's own count when that is larger:
    // 120 wins store 99 and show 120.
    EXPECT_EQ(FeatureValue("survival_best"), c.want);
    Frame();
    EXPECT_EQ(Hud().at(0).text, "SURVIVAL OVER");
    EXPECT_EQ(Hud().at(2).text, "Best: " + std::to_string(std::max(c.want, c.wins)));
  }
}

TEST_F(Survival, TheOverScreenStaysFor480FramesThenTheBoardIsReset) {
  ToFight();
  SetRamByte(kFightWinner, 2);
  Frame();
  board->input1 = 0x10;
  // The Frame above entered kOver; these 480 keep the screen up and the one after them ends it.
  for (int i = 1; i < 481; ++i) Frame();
  EXPECT_EQ(board->input1, 0);  // nobody plays on the over screen
  EXPECT_TRUE(BattleMode());
  EXPECT_EQ(Hud().at(1).text, "Opponents beaten: 0");
  Frame();
  EXPECT_FALSE(BattleMode());
  EXPECT_TRUE(Hud().empty());
}

TEST_F(Survival, LeavingTheFightsEndsTheMode) {
  ToFight();
  SetRamWord(kGameMode, 1);
  Frame();
  EXPECT_FALSE(BattleMode());
  EXPECT_EQ(CameraAt().x, -1);
}

}  // namespace
}  // namespace velcor
