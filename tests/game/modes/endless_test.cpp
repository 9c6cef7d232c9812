// Endless battle: two fighters the game plays, the loser replaced, a side taken over by
// touching its controls.
#include "tests/game/modes/battle_fixture.h"

#include "game/game_state.h"
#include "port/registry/frontend_services.h"

namespace velcor {
namespace {

using testing::BattleTest;

// Drives the endless battle by setting features, inputs and bytes of the game's RAM and running
// frames, then checks the battle record, the inputs, the objects' positions and the video settings
// that result. ToFight comes before Won, which expects a fight to be running. The features count
// characters from 1 and the record from 0, so endless_one=5 gives character 4. The filter
// FightersOnly is also tested by itself, without a battle.
class Endless : public BattleTest {
 protected:
  void ToFight(uint8_t c1, uint8_t c2) {
    StartBattle(*board, kEndless);
    B().stage.ready = true;  // a stage of a shuffle waits for its spare
    Fought(c1, c2);
    Frame();
    // A failed ASSERT returns from this helper only, so the test that called it still goes on.
    ASSERT_EQ(R().state, kFighting);
  }
  // The fight is won by this side; the next fight (the board as it is) comes in.
  void Won(uint8_t winner) {
    SetRamByte(kFightWinner, winner);
    Frame();
    ASSERT_EQ(R().state, kNextComing);
    // Back to 0 before the next fight comes in, or the old result would still be in RAM when it
    // starts.
    SetRamByte(kFightWinner, 0);
    ReadySpare(B().nextFight);
    while (R().state == kNextComing) Frame();
  }
};

TEST_F(Endless, BothSidesFixedToOneCharacterStartWithItOnBoth) {
  // endless_stage is 0 for Shuffle, 1 for scrolling stages, and from 2 on a single stage, its
  // number one higher than the record's: 4 gives stage 3.
  Features("endless_one=5,endless_two=5,endless_stage=4");
  StartBattle(*board, kEndless);
  EXPECT_EQ(R().player1, 4);
  EXPECT_EQ(R().player2, 4);
  EXPECT_EQ(R().stage, 3);
  EXPECT_EQ(R().stageKind, kOneStage);
  EXPECT_EQ(R().gamePlays[0], 1);
  EXPECT_EQ(R().gamePlays[1], 1);
  EXPECT_TRUE(BattleNoClock());
  Frame();
  EXPECT_EQ(Wanted().stage, 3);
  EXPECT_EQ(Wanted().player1, 4);
}

TEST_F(Endless, ARandomSideNeverStartsWithTheFixedSidesCharacter) {
  for (uint32_t seed = 1; seed < 300; ++seed) {
    Features("endless_two=8");
    testing::gSeed = seed;
    StartBattle(*board, kEndless);
    EXPECT_EQ(R().player2, 7);
    EXPECT_NE(R().player1, 7) << seed;
    EXPECT_GE(R().player1, 0);
    EXPECT_GE(R().stage, 1);  // Shuffle: a stage drawn
    EXPECT_LE(R().stage, 18);
    EndBattle();
  }
}

TEST_F(Endless, AFixedLoserIsReplacedByANewFaceThenComesBack) {
  Features("endless_one=4,endless_stage=2");
  ToFight(3, 8);
  EXPECT_EQ(R().player1, 3);
  Won(2);
  EXPECT_NE(R().player1, 3);
  EXPECT_NE(R().player1, 8);
  EXPECT_EQ(R().player2, 8);
  EXPECT_EQ(R().count, 1);
  EXPECT_EQ(R().stage, 1);  // one stage: the stage of the next fight
  EXPECT_EQ(R().state, kFighting);
  // The new face loses in its turn, and the side goes back to its fixed character 3.
  Won(2);
  EXPECT_EQ(R().player1, 3);
  // Side 2 has no fixed character, so its loser 8 is replaced while the winner 3 stays.
  Won(1);
  EXPECT_EQ(R().player1, 3);
  EXPECT_NE(R().player2, 8);
  EXPECT_EQ(R().count, 3);
}

TEST_F(Endless, ControlsTakeASideOverAndTenIdleSecondsGiveItBack) {
  ToFight(1, 2);
  board->input2 = 0x10 | 0x400;  // a button and start
  board->input1 = 0x3;
  BattleBeforeFrame(*board);
  EXPECT_EQ(R().gamePlays[1], 0);
  EXPECT_EQ(R().gamePlays[0], 0);
  EXPECT_EQ(board->input2, 0x10);  // only the game's controls
  EXPECT_EQ(RamByte(kPlayer2 + object::kComputer), 0);
  BattleFrame(*board);
  // The button was down in the frame above, so the idle time starts here: after 599 idle frames
  // side 2 is still its player's, and the start of the 600th hands it back.
  for (int i = 1; i < 600; ++i) {
    // Set anew for each frame, since the battle changes the inputs itself, as it did above when it
    // took the start bit out.
    board->input1 = 0x3;
    board->input2 = 0;
    Frame();
  }
  EXPECT_EQ(R().gamePlays[1], 0);
  board->input1 = 0x3;
  board->input2 = 0;
  BattleBeforeFrame(*board);
  EXPECT_EQ(R().gamePlays[1], 1);
  EXPECT_EQ(RamByte(kPlayer2 + object::kComputer), 1);
  EXPECT_EQ(R().gamePlays[0], 0);  // player 1 kept pressing
  EXPECT_EQ(board->input1, 0x3);
}

TEST_F(Endless, OneStageHidesThePanelAndAShuffleShowsOnlyTheFightersLive) {
  struct Case {
    const char* features;
    int32_t layers;
    bool (*filter)(uint32_t, uint16_t);
    bool marked;
  } cases[] = {
      {"endless_stage=3", 0xF, ThePanel, false},
      {"endless_stage=0", 1, FightersOnly, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.features);
    Features(c.features);
    StartBattle(*board, kEndless);
    Frame();
    EXPECT_EQ(board->video.object_filter, nullptr);  // starting: the board as it is
    B().stage.ready = true;
    Fought();
    Frame();
    EXPECT_EQ(board->video.layers, c.layers);
    EXPECT_EQ(board->video.object_filter, c.filter);
    EXPECT_EQ(board->video.mark_objects, c.marked);
    EndBattle();
    // The layers and the filter are checked one frame after the end, when the picture is whole
    // again.
    Frame();
    EXPECT_EQ(board->video.layers, 0xF);
    EXPECT_EQ(board->video.object_filter, nullptr);
  }
}

TEST_F(Endless, AFastScrollCarriesEverythingInUseAPixelAFrame) {
  Features("endless_stage=1,endless_scroll=2");
  ToFight(1, 2);
  EXPECT_EQ(R().stageKind, kScroll);
  // The last two of 16 slots: the final one is in use and must move, and the free one before it
  // must stay at 300.
  const uint32_t last = kThrownSlots + 15 * kSlotSize;
  for (uint32_t object : {kPlayer1, kCharacter4, last, last - kSlotSize}) {
    SetRamByte(object, object != last - kSlotSize);  // in use, but for one slot
    SetRamWord(object + object::kX, 300);
    // The fraction of the position, here half a pixel: 300.5 becomes 299.5, so this word must come
    // through unchanged.
    SetRamWord(object + object::kX + 2, 0x8000);
  }
  BattleBeforeFrame(*board);
  EXPECT_EQ(CameraAt().x, 448);
  for (uint32_t object : {kPlayer1, kCharacter4, last}) {
    EXPECT_EQ(RamWord(object + object::kX), 299) << std::hex << object;
    EXPECT_EQ(RamWord(object + object::kX + 2), 0x8000);
  }
  EXPECT_EQ(RamWord(last - kSlotSize + object::kX), 300);
}

// True means hidden. The palette is the low five bits of the attributes, so 0x40 | 15 counts as
// 15. Palettes 11 and 26 are the ends of the range that is shown, and tile 0x1A400 is hidden even
// with palette 15 because it belongs to the panel.
TEST(FightersOnly, ShowsTheFightersPalettesOutsideThePanel) {
  struct Case {
    uint32_t tile;
    uint16_t attributes;
    bool hidden;
  } cases[] = {
      {0x100, 10, true},     {0x100, 11, false},    {0x100, 26, false},
      {0x100, 27, true},     {0x100, 0x40 | 15, false}, {0x1A400, 15, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FightersOnly(c.tile, c.attributes), c.hidden) << c.tile << " " << c.attributes;
}

}  // namespace
}  // namespace velcor
