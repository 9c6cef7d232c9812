// Ring out: nobody loses health, a fighter knocked over an open end falls, and player 1 drops
// after a fallen opponent into the next stage.
#include "tests/game/modes/battle_fixture.h"

#include "game/player_input.h"
#include "port/registry/feature_values.h"
#include "port/registry/frontend_services.h"

namespace velcor {
namespace {

using testing::BattleTest;

class RingOut : public BattleTest {
 protected:
  void ToFight() {
    StartBattle(*board, kRingOut);
    B().stage.ready = true;
    Fought();
    Place(400, 500, 600);  // mid-stage
    Frame();
    ASSERT_EQ(R().state, kFighting);
  }
  void Place(int16_t camera, int16_t x1, int16_t x2) {
    SetRamWord(kCameraX, uint16_t(camera));
    SetRamWord(kPlayer1 + object::kX, uint16_t(x1));
    SetRamWord(kPlayer2 + object::kX, uint16_t(x2));
  }
};

TEST_F(RingOut, StartsOnADrawnStageWithTheNextOneDifferent) {
  StartBattle(*board, kRingOut);
  EXPECT_EQ(R().stageKind, kRingOutStages);
  EXPECT_GE(R().current, 1);
  EXPECT_LE(R().current, 18);
  EXPECT_NE(R().dropStage, R().current);
  EXPECT_EQ(B().stageSound, std::vector<int16_t>(32, 0));
  EXPECT_TRUE(BattleNoKnockOut());
  EXPECT_TRUE(BattleNoClock());
}

TEST_F(RingOut, TheNextOpponentIsChosenWhenTheFightBegins) {
  StartBattle(*board, kRingOut);
  B().stage.ready = true;
  Fought(2, 6);
  Frame();
  EXPECT_EQ(R().player1, 2);
  EXPECT_NE(R().player2, 6);
}

TEST_F(RingOut, AFighterPastAnOpenEndFalls) {
  struct Case {
    int16_t camera, x1, x2;
    int32_t fallen, side, count;
  } cases[] = {
      {256, 300, 400, -1, 0, 0},     // inside the stage
      {256, 259, 400, 0, -1, 0},     // player 1 over the left end
      {256, 400, 200, 1, -1, 1},     // player 2 over the left end: a ring out
      {640, 400, 1021, 1, 1, 1},     // over the right end
      {640, 400, 1020, -1, 0, 0},    // on the edge
      {400, -100, 2000, -1, 0, 0},   // the camera at neither end: the walls hold
      {256, 100, 100, 0, -1, 0},     // both at once: player 1's fall
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x1);
    ToFight();
    Place(c.camera, c.x1, c.x2);
    Frame();
    EXPECT_EQ(R().fallen, c.fallen);
    EXPECT_EQ(R().side, c.side);
    EXPECT_EQ(R().count, c.count);
    EXPECT_EQ(R().state, c.fallen < 0 ? kFighting : kFalling);
    EndBattle();
  }
}

TEST_F(RingOut, OnlyAReelingPlayerIsLetOutDuringAFightFrame) {
  struct Case {
    uint32_t object;
    uint8_t reeling;
    int16_t camera, x;
    bool out;
  } cases[] = {
      {kPlayer1, 0, 256, 10, false},         // standing at the left end
      {kPlayer1, 1, 256, 10, true},          // reeling there
      {0xFFFF8400, 1, 256, 10, true},        // the address as the game loads it
      {kPlayer1, 1, 400, 10, false},         // the camera away from the end
      {kPlayer2, 1, 640, 1010, true},        // x + 20 reaches 1024 at the right end
      {kPlayer2, 1, 640, 1000, false},
      {0xFF8C00, 1, 256, 10, false},         // not a player
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    ToFight();
    const uint32_t object = c.object & 0xFFFFFF;
    SetRamByte(object + kReelingByte, c.reeling);
    SetRamWord(object + kHalfWidth, 20);
    SetRamWord(object + object::kX, uint16_t(c.x));
    SetRamWord(kCameraX, uint16_t(c.camera));
    BattleBeforeFrame(*board);
    EXPECT_EQ(RingOutLetsOut(c.object), c.out);
    BattleFrame(*board);
    EXPECT_FALSE(RingOutLetsOut(c.object));  // only inside the frame
    EndBattle();
  }
}

TEST_F(RingOut, Player1FallingEndsTheRunAndKeepsTheBest) {
  Features("ringout_best=1");
  ToFight();
  R().count = 4;
  Place(256, 100, 400);
  Frame();
  ASSERT_EQ(R().state, kFalling);
  for (int i = 0; i < 44; ++i) Frame();
  EXPECT_EQ(R().state, kOver);
  Frame();
  EXPECT_EQ(FeatureValue("ringout_best"), 4);
  EXPECT_EQ(Hud().at(0).text, "RING OUT");
  EXPECT_EQ(Hud().at(1).text, "Ring outs: 4");
}

TEST_F(RingOut, AFallenOpponentIsFollowedDownIntoTheNextStage) {
  ToFight();
  const int32_t next = R().dropStage;
  Place(256, 400, 100);
  Frame();
  ASSERT_EQ(R().state, kFalling);
  ReadySpare(B().nextFight);
  ReadySpare(B().dropStage);
  for (int i = 0; i < 44; ++i) Frame();
  ASSERT_EQ(R().state, kDropping);
  // Player 1 jumps after the opponent, up and towards the end it fell off.
  for (int i = 0; i < 8; ++i) Frame();
  BattleBeforeFrame(*board);
  EXPECT_EQ(board->input1, input_bits::kUp | input_bits::kLeft);
  BattleFrame(*board);
  while (R().state == kDropping) Frame();
  EXPECT_EQ(R().state, kFighting);
  EXPECT_EQ(R().current, next);
  EXPECT_NE(R().dropStage, next);
  EXPECT_EQ(R().fallen, -1);
  EXPECT_EQ(R().count, 1);
  EXPECT_TRUE(B().nextFight.state.empty());
  EXPECT_TRUE(B().dropStage.state.empty());
}

}  // namespace
}  // namespace velcor
