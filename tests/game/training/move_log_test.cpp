// The move log's rows in frame_data.csv, from steps worked out by hand.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/training/move_log.h"
#include "port/registry/feature_values.h"
#include "port/registry/frontend_services.h"
#include "tests/game/training/frames_fixture.h"
#include "tests/temp_folder.h"

namespace velcor::testing {
namespace {

using fight::Frames;
using fight::MoveLog;
using fight::StepView;
using testfiles::ReadFile;
using testfiles::TempFolder;
using testfiles::WriteFile;

const StepView F = FreeStep();
const StepView M0 = MoveStep(false);
const StepView M1 = MoveStep(true);

const char* const kHeader = "character,input,air,move,startup,active,recovery,advantage,on\n";

int gStarts = 0;

// Player 1 starts on the floor holding a button, player 2 in the air holding nothing; the
// number of starts taken shows which one a row kept.
MoveLog::Start CountedStart(int player) {
  // One count serves both players. Of the last value a row shows only the low six hex digits:
  // 0x12ABCDEF becomes ABCDEF.
  gStarts++;
  return {"Character " + std::to_string(player + 1),
          player == 0 ? "call " + std::to_string(gStarts) : "", player == 1, 0x12ABCDEF};
}

// Feeds steps to the frame data and the move log, then compares the resulting file. The settings
// file is named inside a temporary folder, which puts frame_data.csv there too. Each log step
// follows the same player's frame data step, so it sees that step already counted.
class MoveLogRows : public ::testing::Test {
 protected:
  void SetUp() override {
    gStarts = 0;
    LoadFeatures((folder_ / "settings.ini").string(), "");
  }
  void TearDown() override { LoadFeatures("", ""); }

  // One frame of both players, player 2 first, each followed by its move-log step.
  void Frame(const StepView& p1, const StepView& p2) {
    for (int player : {1, 0}) {
      const StepView& v = player == 0 ? p1 : p2;
      if (v.reel != 0) frames_.Contact(player, false);
      frames_.Step(player, v);
      log_.Step(player, frames_, CountedStart);
    }
  }
  // In the fixture and its tests this name hides the type of the same name, hence the spelled-out
  // fight::Frames below.
  void Frames(int n, const StepView& p1, const StepView& p2) {
    for (int i = 0; i < n; i++) Frame(p1, p2);
  }
  std::string Csv() { return ReadFile(folder_ / "frame_data.csv"); }

  TempFolder folder_;
  fight::Frames frames_;
  MoveLog log_;
};

TEST_F(MoveLogRows, ARowWithItsAdvantage) {
  // Startup 1, active 1, recovery 2, ending at step 4; the hit player is free at step 6.
  ::testing::internal::CaptureStderr();
  Frame(M1, F);
  Frames(2, M0, ReelStep());
  Frames(2, F, ReelStep());
  Frame(F, F);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "frame data log: " + (folder_ / "frame_data.csv").string() + "\n");
  EXPECT_EQ(Csv(), std::string(kHeader) + "Character 1,call 1,no,ABCDEF,1,1,2,+2,hit\n");
}

TEST_F(MoveLogRows, ARowWithoutAdvantageWaitsSixtyStepsForOne) {
  Frame(F, M1);  // player 2's move: complete at step 2
  Frame(F, F);
  // These run to step 61, 59 steps after the move's end at step 2; the next frame makes it 60 and
  // writes the row with its last two fields empty.
  Frames(59, F, F);
  EXPECT_FALSE(std::filesystem::exists(folder_ / "frame_data.csv"));
  Frame(F, F);
  EXPECT_EQ(Csv(), std::string(kHeader) + "Character 2,-,yes,ABCDEF,1,1,0,,\n");
}

TEST_F(MoveLogRows, AMoveWithoutLiveStepIsCompletedByTheNextMove) {
  Frames(3, M0, F);  // a dash
  Frames(2, F, F);
  // The row opened by the dash is still open, so no new start is taken: it keeps call 1, while
  // startup is counted from this move's own first step.
  Frames(2, M1, F);
  Frames(62, F, F);
  EXPECT_EQ(Csv(), std::string(kHeader) + "Character 1,call 1,no,ABCDEF,1,2,0,,\n");
  EXPECT_EQ(gStarts, 1);
}

TEST_F(MoveLogRows, ANewMoveWritesTheCompleteRowFirst) {
  Frame(M1, F);
  Frame(F, F);
  // The first of these steps begins a new move, so the row complete since step 2 is written
  // without waiting for step 62. The new move is live on its third step: startup 3.
  Frames(2, M0, F);
  Frame(M1, F);
  Frame(F, F);
  EXPECT_EQ(Csv(), std::string(kHeader) + "Character 1,call 1,no,ABCDEF,1,1,0,,\n");
  Frames(61, F, F);
  EXPECT_EQ(Csv(), std::string(kHeader) + "Character 1,call 1,no,ABCDEF,1,1,0,,\n" +
                       "Character 1,call 2,no,ABCDEF,3,1,0,,\n");
}

TEST_F(MoveLogRows, AnExistingLogGetsNoSecondHeader) {
  // A file that exists but is empty still gets the header.
  for (const std::string& before : {std::string("earlier row\n"), std::string()}) {
    WriteFile(folder_ / "frame_data.csv", before);
    {
      MoveLog log;
      fight::Frames frames;
      frames.Step(0, M1);
      frames.Step(1, F);
      log.Step(0, frames, CountedStart);
      frames.Step(0, F);
      frames.Step(1, F);
      log.Step(0, frames, CountedStart);
      ::testing::internal::CaptureStderr();
      log.Write(0, std::nullopt);
      ::testing::internal::GetCapturedStderr();
    }
    // The count runs on over both passes: call 1 in the first, call 2 in the second.
    EXPECT_EQ(Csv(), (before.empty() ? std::string(kHeader) : before) + "Character 1,call " +
                         std::to_string(gStarts) + ",no,ABCDEF,1,1,0,,\n");
  }
}

TEST_F(MoveLogRows, NothingIsLoggedInRunAheadFrames) {
  SetRunningAhead(true);
  Frame(M1, F);
  // Longer than the sixty-step wait, so a row opened by the move would have been written by now.
  Frames(70, F, F);
  SetRunningAhead(false);
  EXPECT_FALSE(std::filesystem::exists(folder_ / "frame_data.csv"));
  EXPECT_EQ(gStarts, 0);
}

TEST_F(MoveLogRows, ALoadedStateDropsTheOpenRows) {
  fight::Frames other;
  std::vector<uint8_t> bytes = SavedBytes(other);
  Frames(2, M0, F);  // open, from call 1
  // The load drops the row begun under call 1, so the next move takes call 2. A row left open
  // would have kept call 1, as after a dash.
  ASSERT_TRUE(LoadBytes(frames_, bytes));
  Frames(2, M1, F);
  Frames(62, F, F);
  EXPECT_EQ(Csv(), std::string(kHeader) + "Character 1,call 2,no,ABCDEF,1,2,0,,\n");
}

TEST(MoveLog, TheFileLiesBesideTheSettingsFile) {
  TempFolder folder;
  const std::filesystem::path before = std::filesystem::current_path();
  // The first case names its settings without a folder, so its log lands in the current directory,
  // which has to be the temporary one meanwhile.
  std::filesystem::current_path(folder.path());
  struct Case {
    std::string settings;
    std::string log;
  };
  for (const Case& c :
       {Case{"settings.ini", "./frame_data.csv"},
        Case{(folder / "sub/settings.ini").string(), (folder / "sub/frame_data.csv").string()}}) {
    std::filesystem::create_directories(folder / "sub");
    LoadFeatures(c.settings, "");
    MoveLog log;
    ::testing::internal::CaptureStderr();
    // No row is open here, yet the file is created with its header.
    log.Write(0, std::nullopt);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "frame data log: " + c.log + "\n");
    EXPECT_EQ(ReadFile(c.log), kHeader);
  }
  std::filesystem::current_path(before);
  LoadFeatures("", "");
}

TEST(MoveLog, AFileThatCannotOpenIsReportedOnceAndNeverTriedAgain) {
  TempFolder folder;
  const std::string settings = (folder / "missing/settings.ini").string();
  LoadFeatures(settings, "");
  MoveLog log;
  ::testing::internal::CaptureStderr();
  log.Write(0, std::nullopt);
  // With the folder now present a second attempt could succeed, so the file's absence below shows
  // that none was made, even for the other player.
  std::filesystem::create_directories(folder / "missing");
  log.Write(1, std::nullopt);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "frame data log: cannot write " + (folder / "missing/frame_data.csv").string() + "\n");
  EXPECT_FALSE(std::filesystem::exists(folder / "missing/frame_data.csv"));
  LoadFeatures("", "");
}

}  // namespace
}  // namespace velcor::testing
