// The model viewer's state machine on a small board: starting, driving to a round, pinning the
// fight, playing animations laid out in a fixture program image, stepping through them with
// player 1's stick, and the ways it ends.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "game/player_input.h"
#include "game/modes/model_viewer.h"
#include "game/work_ram.h"
#include "game/game_fixture.h"
#include "model_fixture.h"
#include "port/registry/feature_values.h"
#include "port/registry/frontend_services.h"
#include "port/registry/game_registry.h"
#include "runtime/state/archive.h"
#include "tests/runtime/board/machine_fixture.h"

namespace velcor {
namespace {

using testing::ModelImage;
using testing::RegisterWith;
using testing::TinyBoard;

// These are work-RAM addresses. Player 1's fields share the base 0xFF8400, and player 2's lie
// 0x400 higher, so x sits at offset 0x10 in both: 0xFF8410 and 0xFF8810.
constexpr uint32_t kRecordShown = 0xFF841C;
constexpr uint32_t kDuration = 0xFF8432;
constexpr uint32_t kFlags = 0xFF8434;
constexpr uint32_t kAction = 0xFF8406;
constexpr uint32_t kPlayer1X = 0xFF8410;
constexpr uint32_t kPlayer2X = 0xFF8810;
constexpr uint32_t kClock = 0xFF8109;

// Character 2's animations: A0 runs R1 (2 frames), R2 (1 frame, linked on to R3), R3 (the
// end: 30 frames); A1 is one record whose follower is unusable; A2 is unusable; C0 is one
// record of 4 frames.
constexpr uint32_t kR1 = 0x100000, kR2 = 0x100018, kR3 = 0x100100;
// Records are 24 bytes long and an unlinked one runs on into the next 24 bytes. R2 therefore sits
// exactly 0x18 after R1, while R3 lies apart and can be reached only through R2's link.
constexpr uint32_t kA1 = 0x100200, kC0 = 0x100300;
// Values of model_animation: 0 is standing, then come 256 numbers for each list. A0 is 1, and C0
// is 1 + 2 * 256 = 513.
constexpr int kA0Number = 1, kA1Number = 2, kC0Number = 513;

uint32_t RamLongAt(uint32_t address) { return RamLong(address); }

// Joins a small board to a made-up program image and calls the viewer's hooks directly. The game's
// own code does not run in Frame(), so a change seen in work RAM after it comes from the viewer or
// the test itself.
class ModelViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The character chosen here must match the first argument of the image.List calls below, or
    // the viewer finds no animations.
    RegisterWith("model_character=2");
    SetRam(board->workRam.data());
    image.Record(kR1, 2);
    image.Record(kR2, 1, 0x8000, kR3);
    image.Record(kR3, 0x0FFF);
    image.Record(kA1, 3);
    image.Record(kA1 + 24, 3, 0, 0, 0x3FFFFF);  // odd graphics pointer: unusable
    image.Record(kC0, 4);
    // The third entry points at A1's unusable follower, so one bad record serves both as the end
    // of A1 and as the missing A2.
    image.List(2, 0, 0x0F8000, {kR1, kA1, kA1 + 24});
    // List 2 is C. Character 2 gets no list B, so stepping on from the A animations has to pass
    // over a whole empty list.
    image.List(2, 2, 0x0F9000, {kC0});
  }
  void TearDown() override {
    // The viewer is ended first, while the game layer and work RAM it may use are still in place;
    // the RAM pointer goes last, before the board that owns the memory is destroyed.
    EndModel();
    testing::ForgetGameLayer();
    SetRam(nullptr);
  }

  void Fought() {
    // Writes 2, 4, 4, 2 into four words 4 bytes apart, starting at the game mode. The viewer takes
    // this pattern as a round being fought and stops driving towards one.
    for (uint32_t i = 0; i < 4; ++i) SetRamWord(kGameMode + 4 * i, i == 0 || i == 3 ? 2 : 4);
  }
  // Started and past the drive to a round.
  void StartFought() {
    // Starting resets the board, so the mode words are written afterwards. The hook call that
    // follows is the one that finds the round and ends the fast-forward.
    StartModelViewer(*board);
    Fought();
    ModelBeforeFrame(*board);
    ASSERT_TRUE(ModelViewer());
  }
  // One frame as the game's hooks run it, player 1 holding input.
  void Frame(uint16_t input = 0) {
    // The input goes in before the hook because ModelBeforeFrame may read it as a step and then
    // clear it. The board itself is not run, so its frame counter stays put.
    board->input1 = input;
    ModelBeforeFrame(*board);
    ModelFrame(*board);
  }

  TinyBoard board;
  ModelImage image;
};

TEST_F(ModelViewerTest, ThePageItsActionsAndFeatures) {
  const Game& game = TheGame();
  const GamePage* page = nullptr;
  for (const GamePage& p : game.pages)
    if (std::string(p.name) == "Model viewer") page = &p;
  ASSERT_NE(page, nullptr);
  EXPECT_STREQ(page->parent, "Alternative modes");
  std::vector<std::string> actions;
  for (const GameAction& a : game.actions)
    if (std::string(a.page) == "Model viewer") actions.push_back(a.key);
  EXPECT_EQ(actions, (std::vector<std::string>{"model_start", "model_reset"}));

  struct Row {
    std::string key;
    size_t choices;
    std::string last;
  };
  std::vector<Row> rows;
  for (const GameFeature& f : game.features)
    if (std::string(f.page) == "Model viewer")
      rows.push_back({f.key, f.choices.size(), f.choices.empty() ? "" : f.choices.back()});
  // 20 backgrounds are 18 stages, white and black; 769 animations are standing plus 3 * 256. An
  // on/off feature such as model_all has no choices, hence the 0 and the empty last name.
  const std::vector<Row> want = {
      {"model_character", 24, "Character 24"}, {"model_background", 20, "Black"},
      {"model_foreground", 2, "Behind"},        {"model_size", 13, "0.75x"},
      {"model_animation", 769, "C255"},         {"model_speed", 4, "1/8"},
      {"model_repeat", 11, "10 seconds"},       {"model_all", 0, ""}};
  // Stops the test on a wrong count, since the loop indexes rows by want's length.
  ASSERT_EQ(rows.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(rows[i].key, want[i].key);
    EXPECT_EQ(rows[i].choices, want[i].choices) << want[i].key;
    EXPECT_EQ(rows[i].last, want[i].last) << want[i].key;
  }
  for (const GameFeature& f : game.features)
    if (std::string(f.key) == "model_repeat") {
      // The index of a repeat choice equals its seconds, which the repeat test relies on when it
      // sets 1 and 10.
      EXPECT_STREQ(f.choices[1], "1 second");
      EXPECT_STREQ(f.choices[3], "3 seconds");
    }
}

TEST_F(ModelViewerTest, ResetOptionsPutsEveryChoiceBack) {
  // 1 differs from the default 0 for every key, so a key the reset misses shows up.
  for (const char* key : {"model_character", "model_background", "model_size", "model_animation",
                          "model_speed", "model_repeat", "model_all", "model_foreground"})
    SetFeatureValue(key, 1);
  ResetModelOptions(*board);
  for (const char* key : {"model_character", "model_background", "model_size", "model_animation",
                          "model_speed", "model_repeat", "model_all", "model_foreground"})
    EXPECT_EQ(FeatureValue(key), 0) << key;
}

TEST_F(ModelViewerTest, StartAsksForTheRoundAndDrivesToItFastForwarded) {
  struct Case {
    int background;
    int stage;
  };
  // Stages count from 1, so background 4 asks for stage 5 and 17 for 18. White (18) and black (19)
  // are not stages and fall back to stage 1.
  for (const Case& c : {Case{0, 1}, Case{4, 5}, Case{17, 18}, Case{18, 1}, Case{19, 1}}) {
    SetFeatureValue("model_character", 23);
    SetFeatureValue("model_background", c.background);
    SetFeature("training_mode", true);
    // Moves the frame counter off 0, so that finding 0 after the start proves a reset.
    board->RunFrame();
    StartModelViewer(*board);
    EXPECT_TRUE(ModelViewer());
    EXPECT_EQ(board->frameCounter, 0u);  // the board was reset
    EXPECT_FALSE(FeatureOn("training_mode"));
    EXPECT_EQ(Wanted().stage, c.stage);
    EXPECT_EQ(Wanted().player1, 23);
    EXPECT_EQ(Wanted().player2, 0);
    EXPECT_EQ(ModelCharacter(), 23);

    ModelBeforeFrame(*board);
    EXPECT_TRUE(FastForward());
    EXPECT_EQ(RamByte(kCredits), 2);
    // The drive works through the game's own front door: credits are put in and Start is pressed
    // for player 1.
    EXPECT_EQ(board->input1, input_bits::kStart);
    Fought();
    ModelBeforeFrame(*board);
    EXPECT_FALSE(FastForward());
    EXPECT_EQ(RamWord(kPlayer1X), 0x0280);
    EXPECT_TRUE(ModelViewer());
  }
}

TEST_F(ModelViewerTest, GivesUpWhenNoRoundComesIn9000Frames) {
  StartModelViewer(*board);
  // The limit is inclusive: after 9000 calls without a round the viewer is still waiting, and the
  // next call ends it.
  for (int i = 0; i < 9000; ++i) ModelBeforeFrame(*board);
  EXPECT_TRUE(ModelViewer());
  // A speed other than 1 is set so that the return to 1 on giving up can be seen.
  SetSlowMotion(3);
  ModelBeforeFrame(*board);
  EXPECT_FALSE(ModelViewer());
  EXPECT_FALSE(FastForward());
  EXPECT_EQ(SlowMotion(), 1);
  EXPECT_EQ(Wanted().stage, 0);
  EXPECT_EQ(Wanted().player1, -1);
  EXPECT_EQ(Wanted().player2, -1);
}

TEST_F(ModelViewerTest, EachFramePinsTheFight) {
  StartFought();
  for (int speed = 0; speed < 4; ++speed) {
    SetFeatureValue("model_speed", speed);
    SetRamWord(kPlayer1X, 0x0123);
    SetRamByte(kClock, 5);
    // Player 2 holds something so that the clearing of its input is visible.
    board->input2 = 0x0410;
    Frame();
    EXPECT_EQ(board->input2, 0);
    EXPECT_EQ(RamByte(0xFF8867), 0x80);
    // Player 2 is kept 0x300 to the right of player 1: 0x0123 + 0x300 = 0x0423.
    EXPECT_EQ(RamWord(kPlayer2X), 0x0423);
    EXPECT_EQ(RamByte(kClock), 99);
    EXPECT_EQ(SlowMotion(), 1 << speed);
  }
}

TEST_F(ModelViewerTest, AnAnimationPlaysItsRecordsAndStartsAgainAtOnce) {
  SetFeatureValue("model_animation", kA0Number);
  StartFought();
  std::vector<uint32_t> shown;
  // 35 frames cover one full pass and the start of the next: 2 of R1, 1 of R2, 30 of R3, then 2 of
  // R1 again.
  for (int f = 0; f < 35; ++f) {
    Frame(0x0010);
    EXPECT_EQ(board->input1, 0);
    // The RAM duration is held at 0x7FFF whatever the record says; the viewer counts the record's
    // real frames itself.
    EXPECT_EQ(RamWord(kDuration), 0x7FFF);
    shown.push_back(RamLongAt(kRecordShown));
  }
  std::vector<uint32_t> want = {kR1, kR1, kR2};
  want.insert(want.end(), 30, kR3);
  want.insert(want.end(), {kR1, kR1});
  EXPECT_EQ(shown, want);
  // R2's flags reach the player with it.
  Frame();  // R2 again
  EXPECT_EQ(RamWord(kFlags), 0x8000);
}

TEST_F(ModelViewerTest, RepeatAfterHoldsTheLastRecord) {
  struct Case {
    int repeat;
    int lastFrameOfR3;  // counting from the animation's first frame as 0
  };
  // Without a wait R3 is last shown on frame 32 and R1 returns on 33. With 1 second (60 frames) R3
  // is still up on frame 93 and R1 returns on 94; with 10 seconds these are 633 and 634.
  for (const Case& c : {Case{1, 33 + 60}, Case{10, 33 + 600}}) {
    SetFeatureValue("model_animation", kA0Number);
    SetFeatureValue("model_repeat", c.repeat);
    StartFought();
    for (int f = 0; f <= c.lastFrameOfR3; ++f) Frame();
    EXPECT_EQ(RamLongAt(kRecordShown), kR3) << c.repeat;
    Frame();
    EXPECT_EQ(RamLongAt(kRecordShown), kR1) << c.repeat;
  }
}

TEST_F(ModelViewerTest, PlayAllGoesThroughEveryAnimationRoundFromTheLast) {
  // Play all starts from standing, so its first move is to A0. It writes each animation it reaches
  // into model_animation, which is how the loop below follows it. A2 and list B are skipped, and
  // C0 wraps round to A0.
  SetFeature("model_all", true);
  StartFought();
  std::vector<int> played;
  // The 500 frame bound keeps the test from hanging if the viewer stops moving on.
  for (int f = 0; f < 500 && played.size() < 7; ++f) {
    Frame();
    const int n = FeatureValue("model_animation");
    if (played.empty() || played.back() != n) played.push_back(n);
  }
  EXPECT_EQ(played, (std::vector<int>{kA0Number, kA1Number, kC0Number, kA0Number, kA1Number,
                                      kC0Number, kA0Number}));
}

// Play all with nothing to play stays standing and leaves the settings file alone.
TEST_F(ModelViewerTest, PlayAllWithNoAnimationsWritesNoSettings) {
  const std::filesystem::path settings =
      std::filesystem::path(::testing::TempDir()) / "model_viewer_settings.ini";
  LoadFeatures(settings.string(), "");
  // The image holds no lists for character 5, so the search for a next animation comes up empty.
  SetFeatureValue("model_character", 5);
  SetFeature("model_all", true);
  StartFought();
  // Deletes whatever the setup wrote, so a file found afterwards can only come from the three
  // frames.
  std::filesystem::remove(settings);
  for (int f = 0; f < 3; ++f) Frame();
  EXPECT_EQ(FeatureValue("model_animation"), 0);
  EXPECT_FALSE(std::filesystem::exists(settings));
  // Drops the temporary path so that later tests do not go on using it.
  LoadFeatures("", "");
}

TEST_F(ModelViewerTest, AMissingAnimationGivesWayToTheNextOne) {
  SetFeatureValue("model_animation", 3);  // A2 is unusable
  StartFought();
  Frame();
  // The search runs on from number 3 through the empty list B to 513, and the choice itself is
  // changed to match what is played.
  EXPECT_EQ(FeatureValue("model_animation"), kC0Number);
  EXPECT_EQ(RamLongAt(kRecordShown), kC0);
}

// A held direction steps once when pressed, again 20 frames later and every 8 frames from
// there; frames with no direction never step.
TEST_F(ModelViewerTest, HoldingADirectionStepsOnceThenRepeats) {
  SetFeatureValue("model_animation", kA0Number);
  StartFought();
  Frame();
  Frame();
  EXPECT_EQ(FeatureValue("model_animation"), kA0Number);
  std::vector<int> steps;
  int last = kA0Number;
  for (int f = 0; f < 45; ++f) {
    Frame(1);
    // A step can be told by a changed number because there are three usable animations, so
    // stepping never lands on the same one.
    if (FeatureValue("model_animation") != last) {
      steps.push_back(f);
      last = FeatureValue("model_animation");
    }
  }
  EXPECT_EQ(steps, (std::vector<int>{0, 20, 28, 36, 44}));
  EXPECT_EQ(last, kC0Number);  // A1, C0, A0, A1, C0
  // A frame with no direction ends the hold, so the next press steps at once instead of waiting
  // out the repeat delay.
  Frame();
  Frame(2);  // let go, then left: one step back
  EXPECT_EQ(FeatureValue("model_animation"), kA1Number);
  EXPECT_EQ(RamLongAt(kRecordShown), kA1);
  Frame(3);  // both at once: no step
  Frame(3);
  EXPECT_EQ(FeatureValue("model_animation"), kA1Number);
}

TEST_F(ModelViewerTest, StandingGivesPlayer1BackItsControls) {
  SetFeatureValue("model_animation", kA0Number);
  StartFought();
  Frame();
  EXPECT_EQ(Hud().size(), 1u);
  EXPECT_EQ(Hud()[0].text, "A0");
  EXPECT_FLOAT_EQ(Hud()[0].x, 0.5f);
  EXPECT_FLOAT_EQ(Hud()[0].y, 0.04f);
  EXPECT_EQ(Hud()[0].alignment, 0);
  // A nonzero action is planted to show that going back to standing clears it. The duration
  // likewise goes from the held 0x7FFF to 1, so the last pose is not kept.
  SetRamWord(kAction, 0x0204);
  SetFeatureValue("model_animation", 0);
  Frame(1);
  EXPECT_EQ(board->input1, 1);  // the stick moves the character
  EXPECT_EQ(RamWord(kAction), 0);
  EXPECT_EQ(RamWord(kDuration), 1);
  EXPECT_TRUE(Hud().empty());
  EXPECT_EQ(FeatureValue("model_animation"), 0);  // directions do not step while standing
}

TEST_F(ModelViewerTest, TheNameShowsFor120Frames) {
  SetFeatureValue("model_animation", kC0Number);
  StartFought();
  // C0 lasts only 4 frames and starts over many times in this span; a restart does not show the
  // name afresh.
  for (int f = 0; f < 120; ++f) Frame();
  ASSERT_EQ(Hud().size(), 1u);
  EXPECT_EQ(Hud()[0].text, "C0");
  Frame();
  EXPECT_TRUE(Hud().empty());
}

TEST_F(ModelViewerTest, AResetOfTheBoardEndsItAndItsFilterGoes) {
  StartFought();
  Frame();
  EXPECT_EQ(board->video.object_filter, NotTheStage);
  SetSlowMotion(4);
  board->Reset();
  // The viewer does not learn of the reset until ModelFrame runs. That call ends the mode and
  // restores speed and wishes, but the object filter is removed only by the next ModelBeforeFrame.
  ModelFrame(*board);
  EXPECT_FALSE(ModelViewer());
  EXPECT_EQ(SlowMotion(), 1);
  EXPECT_EQ(Wanted().player1, -1);
  ModelBeforeFrame(*board);
  EXPECT_EQ(board->video.object_filter, nullptr);
}

TEST_F(ModelViewerTest, ANewCharacterOrBackgroundStartsAgain) {
  for (const char* key : {"model_character", "model_background"}) {
    SetFeatureValue("model_character", 2);
    SetFeatureValue("model_background", 0);
    StartFought();
    Frame();
    // Frame() leaves the counter at 0, so a real board frame is needed for the later check of 0 to
    // show a reset.
    board->RunFrame();
    // 7 differs from both starting values, 2 and 0, so either key counts as a change. ModelFrame
    // alone must notice it and start again.
    SetFeatureValue(key, 7);
    ModelFrame(*board);
    EXPECT_TRUE(ModelViewer());
    EXPECT_EQ(board->frameCounter, 0u) << key;
    EXPECT_EQ(Wanted().player1, FeatureValue("model_character"));
    EXPECT_EQ(Wanted().stage, FeatureValue("model_background") + 1);
    ModelBeforeFrame(*board);  // driving to the round again
    EXPECT_TRUE(FastForward());
  }
}

TEST_F(ModelViewerTest, WhiteAndBlackFillThePictureWhole) {
  struct Case {
    int background;
    uint32_t pixel;
  };
  // Background 3 is an ordinary stage: the filled-in colour must survive, which shows that only 18
  // and 19 paint over the picture.
  for (const Case& c : {Case{18, 0x00FFFFFFu}, Case{19, 0u}, Case{3, 0x00345678u}}) {
    SetFeatureValue("model_background", c.background);
    StartFought();
    std::fill(board->picture.begin(), board->picture.end(), 0x00345678u);
    Frame();
    EXPECT_EQ(board->picture[0], c.pixel);
    // The last pixel of the 224th line, so the fill has to reach the end of the picture.
    EXPECT_EQ(board->picture[size_t(board->rowWidth) * 224 - 1], c.pixel);
    EndModel();
  }
}

TEST_F(ModelViewerTest, ALoadedStateEndsItButASavedOneDoesNot) {
  std::vector<uint8_t> bytes;
  StartFought();
  Archive saving = Archive::Saving(bytes);
  ModelState(saving);
  EXPECT_TRUE(bytes.empty());
  EXPECT_TRUE(ModelViewer());
  // The viewer saves nothing, so loading from the empty buffer must also read nothing and leave
  // the archive ok.
  Archive loading = Archive::Loading(bytes, 0);
  // Running ahead loads states as part of normal play, so such a load must not end the viewer; the
  // same load with it off does.
  SetRunningAhead(true);
  ModelState(loading);
  EXPECT_TRUE(ModelViewer());
  SetRunningAhead(false);
  ModelState(loading);
  EXPECT_TRUE(loading.ok);
  EXPECT_FALSE(ModelViewer());
}

TEST_F(ModelViewerTest, StartingAgainEndsTheFirstRun) {
  StartModelViewer(*board);
  ModelBeforeFrame(*board);
  EXPECT_TRUE(FastForward());
  StartModelViewer(*board);
  // The second start drops the first run's fast-forward; it comes back only when ModelBeforeFrame
  // begins driving again.
  EXPECT_FALSE(FastForward());
  EXPECT_TRUE(ModelViewer());
  EXPECT_TRUE(TheGame().busy());
}

TEST(ModelCharacterNumber, IsTheIndexForTheTwentyFourCharacters) {
  for (int i : {0, 11, 23}) EXPECT_EQ(ModelCharacterNumber(i), i);
  for (int i : {-1, 24, 100}) EXPECT_EQ(ModelCharacterNumber(i), -1);
}

}  // namespace
}  // namespace velcor
