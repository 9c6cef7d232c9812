// The stage viewer: where it starts, how it scrolls, the tunes it queues, what ends or
// restarts it, its object filter, and Infinite's next stage prepared in a second board state
// and pushed in from the right, on the test cartridge's board.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/modes/attract_mode.h"
#include "runtime/state/archive.h"
#include "tests/game/modes/modes_fixture.h"

namespace velcor {
namespace {

constexpr uint32_t kPlayer1X = 0xFF8410, kPlayer2X = 0xFF8810;

class Viewer : public testing::ModesTest {
 protected:
  // The viewer as it shows, without running the board to a round.
  void Showing(int32_t stage, bool infinite, int32_t position) {
    SetFeatureValue("viewer_stage", infinite ? 18 : stage - 1);
    StartStageViewer(*board);
    Record().starting = 0;
    Record().position = position;
    SetRamWord(kGameMode, 2);
  }

  // The sound codes queued since the index was at `from`.
  std::vector<uint16_t> Queued(uint16_t from) {
    std::vector<uint16_t> codes;
    for (uint16_t at = from; at != RamWord(kSoundIndex); at = uint16_t((at + 16) & 0xFF0))
      codes.push_back(RamWord(kSoundRing + at + 2));
    return codes;
  }
};

TEST_F(Viewer, StartsOnTheChosenStageOrAtTheLeftEndOfTheFirstForInfinite) {
  struct Case {
    int32_t v;
    int32_t stage, next;
    bool infinite;
    int32_t position;
  } cases[] = {
      {0, 1, 2, false, 0x1C000},
      {5, 6, 7, false, 0x1C000},
      {17, 18, 1, false, 0x1C000},
      {18, 1, 2, true, 0x10000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v);
    SetFeatureValue("training_mode", 1);
    SetFeatureValue("viewer_stage", c.v);
    StartStageViewer(*board);
    EXPECT_TRUE(StageViewer());
    EXPECT_EQ(Record().starting, 1);
    EXPECT_EQ(Record().stage, c.stage);
    EXPECT_EQ(Record().next_stage, c.next);
    EXPECT_EQ(bool(Record().infinite), c.infinite);
    EXPECT_EQ(Record().position, c.position);
    EXPECT_EQ(Record().direction, 1);
    EXPECT_EQ(Wanted().stage, c.stage);
    EXPECT_EQ(FeatureValue("training_mode"), 0);
  }
}

TEST_F(Viewer, ReachesARoundAtSpeedThenShowsTheStageAlone) {
  SetFeatureValue("viewer_stage", 3);
  StartStageViewer(*board);
  int frames = 0;
  for (; Record().starting && frames < 2000; ++frames) {
    Frame();
    if (Record().starting) {
      ASSERT_TRUE(FastForward()) << frames;
    }
  }
  ASSERT_TRUE(StageViewer());
  ASSERT_FALSE(Record().starting) << "no round in " << frames << " frames";
  EXPECT_FALSE(FastForward());
  EXPECT_EQ(board->video.object_filter, NotTheStage);
  Frame();
  EXPECT_EQ(RamWord(kPlayer1X), 0x1C000 / 256 + 96);
  EXPECT_EQ(RamWord(kPlayer2X), 0x1C000 / 256 + 288);
  EXPECT_TRUE(Hud().empty());
  EXPECT_TRUE(Boxes().empty());
  // A reset of the board ends it, and the filter goes once.
  board->Reset();
  Frame();
  EXPECT_FALSE(StageViewer());
  EXPECT_EQ(board->video.object_filter, nullptr);
  board->video.object_filter = ThePanel;  // another mode's: the viewer's part leaves it
  ModesFrame(*board);
  EXPECT_EQ(board->video.object_filter, ThePanel);
}

TEST_F(Viewer, GivesUpWhenNoFightBeginsIn9000Frames) {
  StartStageViewer(*board);
  Record().counter = 9000;
  SetRamWord(kGameMode, 0x10);
  ModesBeforeFrame(*board);
  EXPECT_FALSE(StageViewer());
  EXPECT_FALSE(FastForward());
}

TEST_F(Viewer, ScrollsByItselfToAnEndAndBack) {
  SetFeatureValue("viewer_scroll", 1);  // 64/256 pixel a frame
  Showing(4, false, 0x1C000);
  for (int f = 0; f < 0xC000 / 64; ++f) ModesBeforeFrame(*board);
  EXPECT_EQ(Record().position, 0x28000);
  EXPECT_EQ(Record().direction, -1);
  ModesBeforeFrame(*board);
  EXPECT_EQ(Record().position, 0x28000 - 64);
  EXPECT_EQ(RamWord(kPlayer1X), (0x28000 - 64) / 256 + 96);
  Record().position = 0x10000 + 64;
  ModesBeforeFrame(*board);
  EXPECT_EQ(Record().position, 0x10000);
  EXPECT_EQ(Record().direction, 1);
}

TEST_F(Viewer, TheStickScrollsAndReachesNothingElse) {
  struct Case {
    uint16_t input1, input2;
    int32_t step;
  } cases[] = {
      {0x001, 0, 384}, {0, 0x002, -384}, {0x001, 0x002, 0}, {0x010, 0, 0}, {0x401, 0, 384}};
  for (const Case& c : cases) {
    Showing(4, false, 0x1C000);
    board->input1 = c.input1;
    board->input2 = c.input2;
    ModesBeforeFrame(*board);
    EXPECT_EQ(Record().position, 0x1C000 + c.step);
    EXPECT_EQ(board->input1 | board->input2, 0);
  }
}

TEST_F(Viewer, InfiniteWaitsAtTheRightEndUntilTheNextStageIsReady) {
  SetFeatureValue("viewer_scroll", 3);  // 256 a frame
  Showing(1, true, 0x28000 - 100);
  ModesBeforeFrame(*board);
  EXPECT_EQ(Record().position, 0x28000);
  EXPECT_EQ(Record().progress, 0);
  Record().next_ready = 1;
  ModesBeforeFrame(*board);
  EXPECT_EQ(Record().progress, 256);
  for (int f = 0; f < 0x18000 / 256; ++f) ModesBeforeFrame(*board);
  EXPECT_EQ(Record().progress, 0x18000);
  // With the stick, left takes a transition back and right moves it on.
  SetFeatureValue("viewer_scroll", 0);
  Record().progress = 1000;
  board->input1 = 0x002;
  ModesBeforeFrame(*board);
  EXPECT_EQ(Record().progress, 1000 - 384);
  board->input1 = 0x002;
  ModesBeforeFrame(*board);
  board->input1 = 0x002;
  ModesBeforeFrame(*board);
  EXPECT_EQ(Record().progress, 0);
  EXPECT_EQ(Record().position, 0x28000);
  board->input1 = 0x002;
  ModesBeforeFrame(*board);
  EXPECT_EQ(Record().position, 0x28000 - 384);
  EXPECT_EQ(Record().next_ready, 1);  // the next stage stays prepared
}

TEST_F(Viewer, ChangingTheMusicQueuesTheNewTuneOnce) {
  struct Case {
    int32_t music;
    std::vector<uint16_t> queued;
  } cases[] = {
      {0, {}},
      {5, {0xFF05, 0x03}},
      {5, {}},
      {19, {0xFF05, 0x14}},
      {20, {0xFF05, 0x15}},
      {0, {0xFF05, 0x0A}},  // stage 10's own
  };
  Showing(10, false, 0x1C000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.music);
    SetFeatureValue("viewer_music", c.music);
    const uint16_t from = RamWord(kSoundIndex);
    ModesFrame(*board);
    EXPECT_EQ(Queued(from), c.queued);
  }
}

TEST_F(Viewer, ChangingTheStageStartsAgainOnIt) {
  Showing(4, false, 0x20000);
  ModesFrame(*board);
  EXPECT_EQ(Record().starting, 0);
  board->frameCounter = 3;
  SetFeatureValue("viewer_stage", 8);
  ModesFrame(*board);
  EXPECT_TRUE(StageViewer());
  EXPECT_EQ(Record().starting, 1);
  EXPECT_EQ(Record().stage, 9);
  EXPECT_EQ(Record().position, 0x1C000);
  EXPECT_EQ(board->frameCounter, 0u);
}

TEST_F(Viewer, InfiniteScrollsEachStageIntoTheNext) {
  SetFeatureValue("viewer_stage", 18);
  SetFeatureValue("viewer_scroll", 3);
  StartStageViewer(*board);
  int frames = 0;
  bool transition = false;
  for (; Record().stage == 1 && frames < 1500; ++frames) {
    board->input1 = board->input2 = 0;
    TheGame().before_frame(*board);
    board->RunFrame();
    // Each shown frame keeps its own sound, after what the last change of stage left over.
    const size_t made = board->samples.size() + TheModes().pending_sound.size();
    TheGame().after_frame(*board);
    ASSERT_TRUE(StageViewer());
    ASSERT_EQ(board->samples.size(), made) << frames;
    ASSERT_EQ(board->rowWidth, 384);
    board->samples.clear();
    if (Record().progress > 0 && Record().progress < 0x18000) {
      transition = true;
      EXPECT_FALSE(TheModes().snapshot.empty());
      EXPECT_TRUE(Record().next_ready);
    }
  }
  EXPECT_TRUE(transition);
  ASSERT_EQ(Record().stage, 2) << frames << " frames";
  EXPECT_EQ(Record().next_stage, 3);
  EXPECT_EQ(Record().position, 0x10000);
  EXPECT_EQ(Record().progress, 0);
  EXPECT_TRUE(TheModes().snapshot.empty());
  EXPECT_EQ(Wanted().stage, 2);
  EXPECT_EQ(board->rowWidth, 384);
}

// Halfway through a change of stage, the shown picture is the current stage's moved left with
// the next stage's left edge after it, and the sound fades from the current stage's towards the
// next's by how far the next has come in. The next stage's own frame is made again from its
// snapshot to compare with.
TEST_F(Viewer, InfinitePushesTheNextStageInFromTheRightAndCrossFadesTheSound) {
  SetFeatureValue("viewer_stage", 18);
  SetFeatureValue("viewer_scroll", 3);
  StartStageViewer(*board);
  for (int frames = 0; Record().progress < 0x5000; ++frames) {
    ASSERT_LT(frames, 1500);
    board->input1 = board->input2 = 0;
    TheGame().before_frame(*board);
    board->RunFrame();
    TheGame().after_frame(*board);
    board->samples.clear();
  }
  board->input1 = board->input2 = 0;
  TheGame().before_frame(*board);
  board->RunFrame();
  ASSERT_TRUE(Record().next_ready);
  const int w = board->rowWidth;
  const int m = Record().progress / 256;
  const int t = m * 256 / w;
  ASSERT_TRUE(m > 0 && m < w && t != 128) << m;
  const std::vector<uint32_t> live = board->picture;
  const std::vector<int16_t> fresh = board->samples;
  std::vector<uint8_t> snapshot = TheModes().snapshot;
  std::vector<int16_t> next = TheModes().next_sound;
  const int32_t nextStage = Record().next_stage;
  TheGame().after_frame(*board);
  const std::vector<uint32_t> shown = board->picture;
  const std::vector<int16_t> mixed = board->samples;

  // The next stage's frame: from its snapshot, no input, the characters at the left end.
  Archive loading = Archive::Loading(snapshot, 0);
  board->Serialize(loading);
  ASSERT_TRUE(loading.ok);
  Wanted().stage = nextStage;
  board->input1 = board->input2 = 0;
  SetRamWord(kPlayer1X, 0x0160);
  SetRamWord(kPlayer2X, 0x0220);
  board->samples.clear();
  board->RunFrame();
  next.insert(next.end(), board->samples.begin(), board->samples.end());

  // Every pixel of every row: the current stage's from m on, then the next stage's first m
  // columns. Pictures that would look the same pushed in from either side prove nothing.
  ASSERT_GE(shown.size(), size_t(w) * 224);
  int wrong = 0, sideSeen = 0;
  for (size_t at = 0; at < size_t(w) * 224; ++at) {
    const int x = int(at % size_t(w));
    const uint32_t expected =
        x < w - m ? live[at + size_t(m)] : board->picture[at - size_t(w - m)];
    const uint32_t fromTheLeft =
        x < m ? board->picture[at + size_t(w - m)] : live[at - size_t(m)];
    wrong += shown[at] != expected;
    sideSeen += expected != fromTheLeft;
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(sideSeen, 0);
  ASSERT_EQ(mixed.size(), fresh.size());
  ASSERT_GE(next.size(), fresh.size());
  int differing = 0;
  for (size_t i = 0; i < fresh.size(); i += fresh.size() / 7) {
    SCOPED_TRACE(i);
    EXPECT_EQ(mixed[i], (fresh[i] * (256 - t) + next[i] * t) / 256);
    differing += fresh[i] != next[i];
  }
  EXPECT_GT(differing, 0);  // else the fade could not be seen
}

}  // namespace
}  // namespace velcor
