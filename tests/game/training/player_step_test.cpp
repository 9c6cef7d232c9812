// The step hook on a fixture board: the player objects read into steps, stepped in the game's
// order, feeding the frame data and the move log.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/hook_points.h"
#include "game/names.h"
#include "game/training/frame_data.h"
#include "game/training/move_log.h"
#include "game/training/player_step.h"
#include "tests/game/game_fixture.h"
#include "tests/temp_folder.h"

namespace velcor::testing {
namespace {

using fight::Frames;
using fight::StepViewOf;

// These tests write fields of the two player objects straight into a board's memory, call the step
// hook for each object, and read the results back from the shared frame data and move log. Each
// helper writes only some of an object's fields, so the rest carry over from one step to the next.
// Frame steps player 2 before player 1, and the two steps together advance the counter by one.
// TheFrames and TheMoveLog outlive a test, which is why the fixture resets them before its first
// step.
constexpr uint32_t kPlayer1 = 0xFF8400;
constexpr uint32_t kPlayer2 = 0xFF8800;
constexpr uint32_t kNoAttack = 0x2000;  // frame records in the program image
constexpr uint32_t kLive = 0x2100;
constexpr uint32_t kCannotHit = 0x2200;

class PlayerStepHook : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterWith("");
    // The CSV log lands in the folder of the settings path given here, which is where Csv looks
    // for it.
    LoadFeatures((folder_ / "settings.ini").string(), "training_mode,frame_log");
    fight::TheFrames().Reset();
    fight::TheMoveLog() = fight::MoveLog();
    board_.m.a[7] = 0xFFF000;
    // A round is fought.
    board_.SetWord(0xFF8000, 2);
    board_.SetWord(0xFF8004, 4);
    board_.SetWord(0xFF8008, 4);
    board_.SetWord(0xFF800C, 2);
    // A record counts as live through byte 11. kCannotHit sets the same byte, but its 0x80 at byte
    // 23 overrides it.
    board_.SetByte(kLive + 11, 1);
    board_.SetByte(kCannotHit + 11, 1);
    board_.SetByte(kCannotHit + 23, 0x80);
    for (uint32_t o : {kPlayer1, kPlayer2}) {
      board_.SetByte(o + 0x04, 2);
      // 40 is the height of a player standing on the ground; at 41 MoveStarts already expects an
      // air move.
      board_.SetWord(o + 0x14, 40);
      board_.SetLong(o + 0x1C, kNoAttack);
    }
  }
  void TearDown() override {
    // gtest runs this before the fixture's members are destroyed, so the global log and settings
    // let go of the folder while it still exists.
    fight::TheMoveLog() = fight::MoveLog();
    LoadFeatures("", "");
  }

  void Free(uint32_t o) {
    board_.SetByte(o + 0x05, 0);
    board_.SetByte(o + 0x06, 0);
    board_.SetLong(o + 0x1C, kNoAttack);
  }
  void Attack(uint32_t o, uint32_t frame) {
    board_.SetByte(o + 0x05, 0);
    board_.SetByte(o + 0x06, 10);
    board_.SetLong(o + 0x1C, frame);
  }
  // Only the posture and the guard byte change. The action and the frame pointer keep what Attack
  // or Free last wrote.
  void Reel(uint32_t o, uint8_t posture, bool guarded) {
    board_.SetByte(o + 0x05, posture);
    board_.SetByte(o + 0x55, guarded ? 0xFF : 0);
  }
  // One step of the object, with A6 loaded as the game loads it (sign-extended).
  void Step(uint32_t object) {
    // 0xFF8400 becomes 0xFFFF8400, so the hook has to match the object by its low 24 bits.
    board_.m.a[6] = 0xFF000000 | object;
    EXPECT_FALSE(board_.CallAt(0x0214C0));
  }
  // Player 2, then player 1.
  void Frame() {
    Step(kPlayer2);
    Step(kPlayer1);
  }
  std::string Csv() { return testfiles::ReadFile(folder_ / "frame_data.csv"); }

  testfiles::TempFolder folder_;
  GameBoard board_;
};

TEST_F(PlayerStepHook, IsInTheHookTable) {
  EXPECT_EQ(HookPointNamed("PlayerStep").address, 0x0214C0u);
  Frame();
  EXPECT_EQ(fight::TheFrames().Counter(), 1u);
}

TEST_F(PlayerStepHook, AHitInTheGamesOrderWithBothFreeOnOneStepIsEven) {
  // The log is not reset between the two passes, so both rows end up under one header.
  for (bool guarded : {false, true}) {
    fight::TheFrames().Reset();
    // Player 1: character 6, facing right, holding down-forward and light punch.
    board_.SetByte(kPlayer1 + 0x82, 5);
    board_.SetByte(kPlayer1 + 0x0B, 1);
    board_.SetByte(0xFF8058, 0x01);
    board_.SetByte(0xFF8059, 0x05);
    Attack(kPlayer1, kLive);
    Free(kPlayer2);
    Frame();
    // The attack goes on without a live record. The two frames that follow are the recovery of 2,
    // and the first frame, live at once, gives startup 1 and active 1.
    Attack(kPlayer1, kNoAttack);
    Reel(kPlayer2, 2, guarded);
    Frame();
    Frame();
    // The kind has to be read while player 2 still reels, before Free clears the posture.
    EXPECT_EQ(fight::TheFrames().Kind(1), guarded ? fight::kGuardReel : fight::kHitReel);
    // Both players become free within the same frame, so neither is ahead and the advantage is 0,
    // although player 2 was stepped first.
    Free(kPlayer1);
    Free(kPlayer2);
    Frame();
    const Frames& frames = fight::TheFrames();
    EXPECT_EQ(frames.record(0).startup, 1);
    EXPECT_EQ(frames.record(0).active, 1);
    EXPECT_EQ(frames.record(0).recovery, 2);
    EXPECT_EQ(frames.Settled().player, 0);
    EXPECT_EQ(frames.Settled().steps, 0);
    EXPECT_EQ(frames.Settled().guarded, guarded ? 1 : 0);
  }
  // The move column is the frame pointer from the start of the attack, 0x2100 in six hex digits,
  // not the record it later changed to.
  EXPECT_EQ(Csv(), std::string("character,input,air,move,startup,active,recovery,advantage,on\n") +
                       "Character 6,3 LP,no,002100,1,1,2,+0,hit\n" +
                       "Character 6,3 LP,no,002100,1,1,2,+0,guard\n");
}

TEST_F(PlayerStepHook, TrvnFramesAtRegistrationPrintsEachMove) {
  for (bool set : {true, false}) {
    if (set) setenv("TRVN_FRAMES", "", 1);
    RegisterWith("");
    // The variable is gone before any step runs, so the line can only be printed if registration
    // itself read it.
    unsetenv("TRVN_FRAMES");
    fight::TheFrames().Reset();
    ::testing::internal::CaptureStderr();
    Attack(kPlayer1, kLive);
    Frame();
    Free(kPlayer1);
    Frame();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              set ? "frames: player 1 startup 1 active 1 recovery 0\n" : "");
  }
}

TEST_F(PlayerStepHook, OtherObjectsAndTimesAreLeftAlone) {
  Step(0xFF8C00);
  EXPECT_EQ(fight::TheFrames().Counter(), 0u);
  board_.SetByte(kPlayer1 + 0x04, 1);
  Step(kPlayer1);
  EXPECT_EQ(fight::TheFrames().Counter(), 0u);
  // Player 1 is made valid again, so that the changed word below is the one thing that stops the
  // counting.
  board_.SetByte(kPlayer1 + 0x04, 2);
  board_.SetWord(0xFF800C, 3);  // no round fought
  Frame();
  EXPECT_EQ(fight::TheFrames().Counter(), 0u);
}

TEST_F(PlayerStepHook, WithoutTheLogNoRowIsWritten) {
  LoadFeatures((folder_ / "settings.ini").string(), "training_mode");
  Attack(kPlayer1, kLive);
  Frame();
  Free(kPlayer1);
  // These frames leave ample time for a late row to appear. The record still ends at step 2, the
  // first step on which player 1 was free.
  for (int i = 0; i < 70; i++) Frame();
  EXPECT_EQ(fight::TheFrames().record(0).endStep, 2u);
  EXPECT_FALSE(std::filesystem::exists(folder_ / "frame_data.csv"));
}

// Object fields to the step's view.
struct ViewCase {
  uint8_t posture, action, frozen, attacking;
  uint32_t frame;
  fight::StepView view;
};

// The view's columns are reel, free, frozen, attacking, airborne and live. Posture 0 with action
// 0, 2, 4 or 12 is free, and action 6 is airborne. Either action 10 or a set byte at 0x132 means
// attacking. The frame pointer is judged whole: 0x400000 | kLive is not live although its low bits
// name the live record.
TEST_F(PlayerStepHook, ViewsOfTheObject) {
  const ViewCase cases[] = {
      {0, 0, 0, 0, kNoAttack, {0, true, false, false, false, false}},
      {0, 2, 0, 0, kNoAttack, {0, true, false, false, false, false}},
      {0, 4, 0, 0, kNoAttack, {0, true, false, false, false, false}},
      {0, 12, 0, 0, kNoAttack, {0, true, false, false, false, false}},
      {0, 6, 0, 0, kNoAttack, {0, false, false, false, true, false}},
      {0, 6, 0, 1, kLive, {0, false, false, true, true, true}},
      {0, 10, 3, 0, kLive, {0, false, true, true, false, true}},
      {0, 8, 0, 0, kCannotHit, {0, false, false, false, false, false}},
      {0, 10, 0, 0, 0x400000 | kLive, {0, false, false, true, false, false}},
      {0, 10, 0, 0, 0x3FFF00, {0, false, false, true, false, false}},  // past the image
      {2, 0, 0, 0, kNoAttack, {1, false, false, false, false, false}},
      {4, 0, 0, 0, kNoAttack, {2, false, false, false, false, false}},
      {1, 12, 0, 0, kNoAttack, {2, false, false, false, false, false}},
  };
  for (const ViewCase& c : cases) {
    board_.SetByte(kPlayer2 + 0x05, c.posture);
    board_.SetByte(kPlayer2 + 0x06, c.action);
    board_.SetByte(kPlayer2 + 0x5F, c.frozen);
    board_.SetByte(kPlayer2 + 0x132, c.attacking);
    board_.SetLong(kPlayer2 + 0x1C, c.frame);
    const fight::StepView v = StepViewOf(kPlayer2);
    // The label is not unique, since 0/6 and 0/10 each stand for several cases that differ in the
    // other fields.
    const std::string at = std::to_string(c.posture) + "/" + std::to_string(c.action);
    EXPECT_EQ(v.reel, c.view.reel) << at;
    EXPECT_EQ(v.free, c.view.free) << at;
    EXPECT_EQ(v.frozen, c.view.frozen) << at;
    EXPECT_EQ(v.attacking, c.view.attacking) << at;
    EXPECT_EQ(v.airborne, c.view.airborne) << at;
    EXPECT_EQ(v.live, c.view.live) << at;
  }
}

TEST_F(PlayerStepHook, AnyOtherReelIsKindSeven) {
  // The guard byte is set on purpose: a reel of this kind must still be recorded as not guarded.
  Reel(kPlayer2, 4, true);
  Frame();
  EXPECT_EQ(fight::TheFrames().Kind(1), fight::kOtherReel);
  EXPECT_EQ(fight::TheFrames().record(1).contact, 1);
  EXPECT_EQ(fight::TheFrames().record(1).guarded, 0);
}

// The game's start of a move, from the object and the input bytes.
TEST_F(PlayerStepHook, MoveStarts) {
  board_.SetByte(kPlayer2 + 0x82, 23);
  board_.SetByte(kPlayer2 + 0x0B, 0);  // facing left: right is back
  // Player 2's buttons and stick sit four bytes after player 1's. 0x70 is the three kicks, and the
  // stick's right bit reads as 4 because the player faces left.
  board_.SetByte(0xFF805C, 0x70);
  board_.SetByte(0xFF805D, 0x01);
  board_.SetLong(kPlayer2 + 0x1C, 0x12345678);
  fight::MoveLog::Start s = MoveStart(1);
  EXPECT_EQ(s.character, "Character 24");
  EXPECT_EQ(s.input, "4 LK MK HK");
  EXPECT_FALSE(s.air);
  EXPECT_EQ(s.move, 0x12345678u);
  // 23 was the last index with a name; 24 is past the table and gives a question mark instead of a
  // read beyond it.
  board_.SetByte(kPlayer2 + 0x82, 24);
  board_.SetWord(kPlayer2 + 0x14, 41);
  s = MoveStart(1);
  EXPECT_EQ(s.character, "?");
  EXPECT_TRUE(s.air);
  board_.SetWord(kPlayer2 + 0x14, 40);
  // The height is back on the ground value, so the action alone makes this an air move.
  board_.SetByte(kPlayer2 + 0x06, 6);
  EXPECT_TRUE(MoveStart(1).air);
  EXPECT_EQ(MoveStart(0).input, "5");
}

// A name with a comma would split its row of frame_data.csv.
TEST(CharacterNames, FitACsvField) {
  for (const char* name : trvn::kCharacterNames) {
    EXPECT_EQ(std::string(name).find_first_of(",\"\n/"), std::string::npos) << name;
  }
}

}  // namespace
}  // namespace velcor::testing
