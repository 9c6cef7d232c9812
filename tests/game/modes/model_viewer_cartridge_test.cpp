// The model viewer on the test cartridge's stand-in of the game's flow: started from its menu
// action, it drives the board to a round and then pins it, through every size and background,
// until a reset of the board ends it.
#include <gtest/gtest.h>

#include <string>

#include "game/game_state.h"
#include "game/modes/model_viewer.h"
#include "game/work_ram.h"
#include "game/game_fixture.h"
#include "port/registry/feature_values.h"
#include "port/registry/frontend_services.h"
#include "port/registry/game_registry.h"
#include "runtime/board/machine.h"
#include "tests/game/cartridge_game.h"

namespace velcor {
namespace {

constexpr int kMostFramesToRound = 2000;

class ModelViewerOnTheCartridge : public testing::CartridgeGame {
 protected:
  void SetUp() override {
    CartridgeGame::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    testing::RegisterWith("");
  }
  void TearDown() override {
    EndModel();
    CartridgeGame::TearDown();
  }

  void Frame() {
    TheGame().before_frame(*board);
    board->RunFrame();
    TheGame().after_frame(*board);
  }
  void RunAction(const std::string& key) {
    for (const GameAction& a : TheGame().actions)
      if (key == a.key) return a.run(*board);
    FAIL() << "no action " << key;
  }
};

TEST_F(ModelViewerOnTheCartridge, ReachesARoundAndHoldsItUntilAReset) {
  for (int f = 0; f < 50; ++f) Frame();
  RunAction("model_start");
  ASSERT_TRUE(ModelViewer());
  int frames = 0;
  while (!RoundFought() && frames < kMostFramesToRound) {
    Frame();
    ++frames;
  }
  ASSERT_TRUE(RoundFought());
  EXPECT_TRUE(FastForward());  // the frame that finds the round ends it
  Frame();
  EXPECT_FALSE(FastForward());
  EXPECT_EQ(board->video.object_filter, NotTheStage);

  for (int size = 0; size < 13; ++size) {
    SetFeatureValue("model_size", size);
    SetFeatureValue("model_animation", size % 2);
    for (int f = 0; f < 20; ++f) Frame();
    ASSERT_TRUE(ModelViewer()) << "size " << size;
    EXPECT_EQ(RamByte(0xFF8109), 99);
  }
  SetFeatureValue("model_background", 18);
  Frame();  // starts again on white
  for (int f = 0; f < kMostFramesToRound && !RoundFought(); ++f) Frame();
  for (int f = 0; f < 5; ++f) Frame();
  EXPECT_EQ(board->picture[0], 0x00FFFFFFu);

  board->Reset();
  Frame();
  EXPECT_FALSE(ModelViewer());
  Frame();
  EXPECT_EQ(board->video.object_filter, nullptr);
  EXPECT_EQ(Wanted().player1, -1);
}

}  // namespace
}  // namespace velcor
