// The frame data counted from steps worked out by hand: moves, advantages, the meter, the HUD
// and section FRAM.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "game/training/frame_data.h"
#include "port/menu/hud.h"
#include "port/registry/frontend_services.h"
#include "tests/game/section_bytes.h"
#include "tests/game/training/frames_fixture.h"

namespace velcor::testing {
namespace {

using fight::Frames;
using fight::StepView;

struct MoveCase {
  const char* name;
  std::vector<StepView> steps;  // player 1's; player 2 stays free
  std::vector<uint8_t> kinds;   // after each step
  uint16_t startup, active, recovery;
  uint32_t endStep;  // 0: no finished move
};

const StepView F = FreeStep();
const StepView M0 = MoveStep(false);
const StepView M1 = MoveStep(true);

const MoveCase kMoveCases[] = {
    {"PlainMove",
     {M0, M0, M0, M1, M1, M0, M0, M0, M0, F},
     {1, 1, 1, 2, 2, 3, 3, 3, 3, 0},
     4,
     2,
     4,
     10},
    // The step after a frozen one is not counted and keeps the kind before it.
    {"HitStopLengthensNothing",
     {M0, MoveStep(false, true), M1, M1, M0, F},
     {1, 1, 1, 2, 3, 0},
     3,
     1,
     1,
     6},
    {"LiveOnItsFirstStep", {M1, M0, F}, {2, 3, 0}, 1, 1, 1, 3},
    {"DashWithNoLiveStep", {M0, M0, M0, F}, {1, 1, 1, 0}, 0, 0, 0, 0},
    {"JumpWithoutAttack", {AirStep(), AirStep(), F}, {6, 6, 0}, 0, 0, 0, 0},
    {"JumpAttack", {AirStep(), AirStep(true), M1, F}, {6, 1, 2, 0}, 2, 1, 0, 4},
    {"ReelCutsTheMove", {M0, M1, ReelStep(2), F}, {1, 2, 7, 0}, 0, 0, 0, 0},
};

class MoveKinds : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MoveKinds, CountsAndMeter) {
  const MoveCase& c = GetParam();
  Frames frames;
  for (size_t i = 0; i < c.steps.size(); i++) {
    StepBoth(frames, c.steps[i], F);
    EXPECT_EQ(frames.Kind(0), c.kinds[i]) << "step " << i + 1;
    EXPECT_EQ(frames.Kind(1), fight::kFree);
  }
  const Frames::Record& r = frames.record(0);
  EXPECT_EQ(r.startup, c.startup);
  EXPECT_EQ(r.active, c.active);
  EXPECT_EQ(r.recovery, c.recovery);
  EXPECT_EQ(r.endStep, c.endStep);
  EXPECT_EQ(frames.Counter(), c.steps.size());
  // One cell for every step but the last, where both are free.
  const Frames::State& s = frames.state();
  ASSERT_EQ(s.cells, int32_t(c.steps.size() - 1));
  for (int i = 0; i < s.cells; i++) {
    EXPECT_EQ(s.meter[0][i], c.kinds[i]);
    EXPECT_EQ(s.meter[1][i], 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Frames, MoveKinds, ::testing::ValuesIn(kMoveCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Frames, AMoveWithoutLiveStepKeepsTheLastFinishedMove) {
  Frames frames;
  for (const StepView& v : {M1, M0, F, M0, M0, F}) StepBoth(frames, v, F);
  EXPECT_EQ(frames.record(0).startup, 1);
  EXPECT_EQ(frames.record(0).recovery, 1);
  EXPECT_EQ(frames.record(0).endStep, 3u);
}

// Player 1 attacks at step 1 and is free from step a on; player 2 reels from step 2 and is
// free from step d on.
struct AdvantageCase {
  bool player2First;
  bool guarded;
  uint32_t a, d;
};

class Advantages : public ::testing::TestWithParam<AdvantageCase> {};

TEST_P(Advantages, SettledWhenBothAreFree) {
  const AdvantageCase& c = GetParam();
  Frames frames;
  const StepView reel = ReelStep(1);
  for (uint32_t f = 1; f <= std::max(c.a, c.d) + 1; f++) {
    const StepView p1 = f == 1 ? M1 : f < c.a ? M0 : F;
    const StepView p2 = f == 1 ? F : f < c.d ? reel : F;
    StepBoth(frames, p1, p2, c.player2First, c.guarded);
    if (f == 2) {
      EXPECT_EQ(frames.Kind(1), c.guarded ? fight::kGuardReel : fight::kHitReel);
    }
  }
  const Frames::Advantage& adv = frames.Settled();
  EXPECT_EQ(adv.player, 0);
  EXPECT_EQ(adv.steps, int32_t(c.d) - int32_t(c.a));
  EXPECT_EQ(adv.guarded, c.guarded ? 1 : 0);
  EXPECT_EQ(adv.step, std::max(c.a, c.d));
  EXPECT_EQ(frames.state().pending, 0);
}

// Whichever player the game steps first, both free on the same step is +0.
INSTANTIATE_TEST_SUITE_P(
    Frames, Advantages,
    ::testing::Values(AdvantageCase{true, false, 4, 6}, AdvantageCase{false, false, 4, 6},
                      AdvantageCase{true, false, 6, 6}, AdvantageCase{false, false, 6, 6},
                      AdvantageCase{true, true, 6, 6}, AdvantageCase{false, true, 7, 5},
                      AdvantageCase{true, true, 7, 5}));

TEST(Frames, DefenderActingBeforeTheAttackerDropsTheAdvantage) {
  for (bool hitAgain : {false, true}) {
    Frames frames;
    // Player 2 free at step 5 after reeling; the attacker recovers until step 8.
    for (uint32_t f = 1; f <= 5; f++)
      StepBoth(frames, f == 1 ? M1 : M0, f == 1 || f == 5 ? F : ReelStep());
    EXPECT_EQ(frames.state().pending, 1);
    StepBoth(frames, M0, hitAgain ? ReelStep() : M0);
    EXPECT_EQ(frames.state().pending, 0) << hitAgain;
    StepBoth(frames, F, hitAgain ? ReelStep() : M0);
    EXPECT_EQ(frames.Settled().player, -1);
  }
}

TEST(Frames, APlayerSteppedAgainBeforeTheOtherClosesTheRound) {
  Frames frames;
  frames.Step(0, M0);
  frames.Step(0, M0);  // the game steps player 1 twice, then player 2
  frames.Step(1, F);
  EXPECT_EQ(frames.Counter(), 2u);
  EXPECT_EQ(frames.state().cells, 2);
  EXPECT_EQ(frames.record(0).steps, 2);
  // Only player 1 steps for a while: each of its steps is a step of the counter.
  frames.Step(0, M0);
  frames.Step(0, M0);
  EXPECT_EQ(frames.Counter(), 4u);
  EXPECT_EQ(frames.state().stepped, 1);
  EXPECT_EQ(frames.state().cells, 3);
}

TEST(Frames, IdleStepsRestartTheMeterFromThirty) {
  for (uint32_t idle : {29u, 30u, 45u}) {
    Frames frames;
    StepBoth(frames, M0, F);
    StepBoth(frames, M0, F);
    for (uint32_t i = 0; i < idle; i++) StepBoth(frames, F, F);
    EXPECT_EQ(frames.state().idle, std::min(idle, 30u));
    EXPECT_EQ(frames.state().cells, 2);
    StepBoth(frames, M0, F);
    EXPECT_EQ(frames.state().cells, idle < 30 ? 3 : 1) << idle;
    EXPECT_EQ(frames.state().idle, 0u);
  }
}

TEST(Frames, AFullMeterDropsItsOldestCell) {
  Frames frames;
  StepBoth(frames, M1, F);
  for (int i = 0; i < 59; i++) StepBoth(frames, M0, ReelStep(2));
  EXPECT_EQ(frames.state().cells, 60);
  EXPECT_EQ(frames.state().meter[0][0], fight::kActive);
  StepBoth(frames, M0, ReelStep(2));
  EXPECT_EQ(frames.state().cells, 60);
  EXPECT_EQ(frames.state().meter[0][0], fight::kRecovery);
  EXPECT_EQ(frames.state().meter[1][0], fight::kOtherReel);
  EXPECT_EQ(frames.state().meter[1][59], fight::kOtherReel);
}

// Player 1's move (startup 1, active 1, recovery 2) ends at step 4; player 2 reels from step
// 2 and is free at step 6: +2 on hit, settled at step 6; one more free step.
Frames HitScene() {
  Frames frames;
  for (uint32_t f = 1; f <= 7; f++)
    StepBoth(frames, f == 1 ? M1 : f < 4 ? M0 : F, f == 1 || f >= 6 ? F : ReelStep());
  return frames;
}

bool SameLine(const HudLine& a, const HudLine& b) {
  return a.x == b.x && a.y == b.y && a.alignment == b.alignment && a.text == b.text;
}

TEST(Frames, HudLinesAndMeter) {
  const Frames frames = HitScene();
  std::vector<HudLine> lines;
  std::vector<HudBox> boxes;
  frames.Hud(true, true, lines, boxes, 0.735f, 190, 384, 0);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(SameLine(lines[0], {0.03f, 0.735f, -1, "+2 on hit"}));
  EXPECT_TRUE(SameLine(lines[1], {0.03f, 0.735f + 0.065f, -1, "startup 1  active 1  recovery 2"}));
  // Five cells: player 1 2,3,3,0,0 and player 2 0,4,4,4,4.
  ASSERT_EQ(boxes.size(), 11u);
  auto same = [](const HudBox& b, int x, int y, int w, int h, uint8_t r, uint8_t g, uint8_t bl,
                 uint8_t o) {
    return b.x == x && b.y == y && b.width == w && b.height == h && b.red == r && b.green == g &&
           b.blue == bl && b.opacity == o;
  };
  EXPECT_TRUE(same(boxes[0], 10, 188, 363, 15, 10, 12, 18, 200));
  EXPECT_TRUE(same(boxes[1], 12, 190, 5, 5, 240, 60, 60, 255));
  EXPECT_TRUE(same(boxes[2], 18, 190, 5, 5, 70, 120, 250, 255));
  EXPECT_TRUE(same(boxes[5], 36, 190, 5, 5, 40, 44, 56, 255));
  EXPECT_TRUE(same(boxes[6], 12, 196, 5, 5, 40, 44, 56, 255));
  EXPECT_TRUE(same(boxes[10], 36, 196, 5, 5, 250, 210, 60, 255));

  // Player 2's side, a wider picture and a widening offset.
  Frames mirrored;
  for (uint32_t f = 1; f <= 7; f++)
    StepBoth(mirrored, f == 1 || f >= 6 ? F : ReelStep(), f == 1 ? M1 : f < 4 ? M0 : F);
  lines.clear();
  boxes.clear();
  mirrored.Hud(true, true, lines, boxes, 0.5f, 100, 512, 64);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(SameLine(lines[0], {0.97f, 0.5f, 1, "+2 on hit"}));
  EXPECT_EQ(lines[1].alignment, 1);
  EXPECT_TRUE(same(boxes[0], 64 + 76 - 2, 98, 363, 15, 10, 12, 18, 200));
}

// Frames of both players, player 1's view first.
using Steps = std::vector<std::pair<StepView, StepView>>;

// A move of one player or both at once: live on its first step, free on the third.
Steps Move(bool player1, bool player2) {
  return {{player1 ? M1 : F, player2 ? M1 : F}, {player1 ? M0 : F, player2 ? M0 : F}, {F, F}};
}

// The hit of HitScene, by player 1 or by player 2: +2 on hit for the attacker.
Steps Hit(bool byPlayer2) {
  Steps steps;
  for (uint32_t f = 1; f <= 7; f++) {
    const StepView attacker = f == 1 ? M1 : f < 4 ? M0 : F;
    const StepView defender = f == 1 || f >= 6 ? F : ReelStep();
    steps.push_back(byPlayer2 ? std::pair{defender, attacker} : std::pair{attacker, defender});
  }
  return steps;
}

Steps Then(Steps first, const Steps& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

struct RowsCase {
  const char* name;
  Steps steps;
  std::vector<std::pair<int, int>> rows;  // each line's player and row, in HUD order
};

class HudRows : public ::testing::TestWithParam<RowsCase> {
 protected:
  void TearDown() override { SetHud({}); }
};

// A row is one kSecondLine; when both players' moves show, the move line of the side without an
// advantage line goes up into the advantage row, and no two panels meet.
TEST_P(HudRows, NoReadoutCoversAnother) {
  const RowsCase& c = GetParam();
  Frames frames;
  for (const auto& [p1, p2] : c.steps) StepBoth(frames, p1, p2);
  std::vector<HudLine> lines;
  std::vector<HudBox> boxes;
  frames.Hud(true, false, lines, boxes, 0.735f, 190, 384, 0);
  ASSERT_EQ(lines.size(), c.rows.size());
  for (size_t i = 0; i < lines.size(); i++) {
    const auto [player, row] = c.rows[i];
    EXPECT_FLOAT_EQ(lines[i].x, player == 0 ? 0.03f : 0.97f) << i;
    EXPECT_EQ(lines[i].alignment, player == 0 ? -1 : 1) << i;
    EXPECT_NEAR(lines[i].y, 0.735f + 0.065f * float(row), 1e-5f) << i;
  }

  SetHud(lines);
  const std::vector<port::HudPanel> panels = port::HudPanels(384, 224);
  ASSERT_EQ(panels.size(), lines.size());
  for (size_t i = 0; i < panels.size(); i++)
    for (size_t j = i + 1; j < panels.size(); j++) {
      const port::HudPanel& a = panels[i];
      const port::HudPanel& b = panels[j];
      const bool meet = a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
                        b.y < a.y + a.height;
      EXPECT_FALSE(meet) << lines[i].text << " / " << lines[j].text;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Frames, HudRows,
    ::testing::Values(RowsCase{"Player1Alone", Move(true, false), {{0, 1}}},
                      RowsCase{"Player2Alone", Move(false, true), {{1, 1}}},
                      RowsCase{"Player1WithAdvantage", Hit(false), {{0, 0}, {0, 1}}},
                      RowsCase{"Player2WithAdvantage", Hit(true), {{1, 0}, {1, 1}}},
                      RowsCase{"Both", Move(true, true), {{0, 1}, {1, 0}}},
                      RowsCase{"BothAfterPlayer1sHit",
                               Then(Hit(false), Move(false, true)),
                               {{0, 0}, {0, 1}, {1, 0}}},
                      RowsCase{"BothAfterPlayer2sHit",
                               Then(Hit(true), Move(true, false)),
                               {{0, 0}, {1, 0}, {1, 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Frames, HudShowsEachPartOnlyWhenAskedAndFor300Steps) {
  Frames frames = HitScene();  // counter 7; move ended at 4, advantage settled at 6
  std::vector<HudLine> lines;
  std::vector<HudBox> boxes;
  frames.Hud(false, false, lines, boxes, 0.7f, 190, 384, 0);
  EXPECT_TRUE(lines.empty());
  EXPECT_TRUE(boxes.empty());
  while (frames.Counter() < 304) StepBoth(frames, F, F);
  frames.Hud(true, false, lines, boxes, 0.7f, 190, 384, 0);
  EXPECT_EQ(lines.size(), 1u);  // 300 steps after the move's end, 298 after the advantage
  lines.clear();
  StepBoth(frames, F, F);
  frames.Hud(true, false, lines, boxes, 0.7f, 190, 384, 0);
  EXPECT_EQ(lines.size(), 1u);
  lines.clear();
  StepBoth(frames, F, F);
  frames.Hud(true, false, lines, boxes, 0.7f, 190, 384, 0);
  EXPECT_TRUE(lines.empty());
  // The meter started afresh is empty until the next cell: no boxes at all.
  frames.Reset();
  frames.Hud(true, true, lines, boxes, 0.7f, 190, 384, 0);
  EXPECT_TRUE(boxes.empty());
}

TEST(Frames, LogLinesOnStandardError) {
  Frames frames;
  frames.SetLog(true);
  ::testing::internal::CaptureStderr();
  for (uint32_t f = 1; f <= 7; f++)
    StepBoth(frames, f == 1 ? M1 : f < 4 ? M0 : F, f == 1 || f >= 6 ? F : ReelStep());
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "frames: player 1 startup 1 active 1 recovery 2\nframes: player 1 +2 on hit\n");
  frames.Reset();
  ::testing::internal::CaptureStderr();
  StepBoth(frames, M1, F);
  StepBoth(frames, F, F);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "frames: player 1 startup 1 active 1 recovery 0\n");
  // Run-ahead frames are run again later: they print nothing.
  frames.Reset();
  SetRunningAhead(true);
  ::testing::internal::CaptureStderr();
  StepBoth(frames, M1, F);
  StepBoth(frames, F, F);
  SetRunningAhead(false);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(frames.record(0).endStep, 2u);
}

TEST(Frames, SectionRoundTrips) {
  Frames frames = HitScene();
  std::vector<uint8_t> bytes = SavedBytes(frames);
  ASSERT_EQ(bytes.size(), 4u + 228u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "MARF");
  Frames loaded;
  EXPECT_TRUE(LoadBytes(loaded, bytes));
  EXPECT_EQ(std::memcmp(&loaded.state(), &frames.state(), sizeof(Frames::State)), 0);
  EXPECT_EQ(loaded.Loads(), 1u);
}

// Every field laid at its own offset with a value of its own: each must land in its field, and
// saving must give the same bytes back.
TEST(Frames, TheSectionsFieldsLieAtTheirOffsets) {
  std::vector<uint8_t> bytes = {'M', 'A', 'R', 'F'};
  constexpr size_t kState = 4;
  for (size_t p = 0; p < 2; ++p) {
    const size_t at = kState + 32 * p;
    const uint64_t n = 0x100 * (p + 1);  // player 2's counts differ from player 1's
    PutFields(bytes, at,
              {{0, 1, 3 + 2 * p},
               {1, 1, 1 - p},
               {2, 1, p},
               {3, 1, 1},
               {4, 2, n + 1},
               {6, 2, n + 2},
               {8, 2, n + 3},
               {10, 2, n + 4},
               {12, 2, n + 5},
               {14, 2, n + 6},
               {16, 2, n + 7},
               {20, 4, 0x10000 * n + 8},
               {24, 4, 0x10000 * n + 9},
               {28, 1, p},
               {29, 1, 1 - p}});
  }
  PutFields(bytes, kState,
            {{64, 4, 0x11223344},
             {68, 1, 1},
             {72, 4, 1},
             {76, 4, 0x55667788},
             {80, 1, 0},
             {84, 4, 0},
             {88, 4, uint32_t(-7)},
             {92, 1, 1},
             {96, 4, 0x01020304},
             {220, 4, 42},
             {224, 4, 17}});
  for (size_t i = 0; i < 60; ++i)
    PutFields(bytes, kState, {{100 + i, 1, i % 8}, {160 + i, 1, (i + 3) % 8}});
  ASSERT_EQ(bytes.size(), 4u + 228u);

  Frames frames;
  ASSERT_TRUE(LoadBytes(frames, bytes));
  const Frames::State& s = frames.state();
  for (int p = 0; p < 2; ++p) {
    SCOPED_TRACE(p);
    const Frames::Record& r = s.players[p];
    const unsigned n = 0x100u * unsigned(p + 1);
    EXPECT_EQ(r.kind, 3 + 2 * p);
    EXPECT_EQ(r.inMove, 1 - p);
    EXPECT_EQ(r.liveSeen, p);
    EXPECT_EQ(r.frozen, 1);
    EXPECT_EQ(r.steps, n + 1);
    EXPECT_EQ(r.firstLive, n + 2);
    EXPECT_EQ(r.liveCount, n + 3);
    EXPECT_EQ(r.lastLive, n + 4);
    EXPECT_EQ(r.startup, n + 5);
    EXPECT_EQ(r.active, n + 6);
    EXPECT_EQ(r.recovery, n + 7);
    EXPECT_EQ(r.endStep, 0x10000u * n + 8);
    EXPECT_EQ(r.freeStep, 0x10000u * n + 9);
    EXPECT_EQ(r.guarded, p);
    EXPECT_EQ(r.contact, 1 - p);
  }
  EXPECT_EQ(s.counter, 0x11223344u);
  EXPECT_EQ(s.pending, 1);
  EXPECT_EQ(s.pendingPlayer, 1);
  EXPECT_EQ(s.pendingStep, 0x55667788u);
  EXPECT_EQ(s.pendingGuarded, 0);
  EXPECT_EQ(s.advantage.player, 0);
  EXPECT_EQ(s.advantage.steps, -7);
  EXPECT_EQ(s.advantage.guarded, 1);
  EXPECT_EQ(s.advantage.step, 0x01020304u);
  EXPECT_EQ(s.meter[0][9], 1);
  EXPECT_EQ(s.meter[1][9], 4);
  EXPECT_EQ(s.cells, 42);
  EXPECT_EQ(s.idle, 17u);
  EXPECT_EQ(SavedBytes(frames), bytes);
}

TEST(Frames, ADamagedSectionChangesNothing) {
  const Frames scene = HitScene();
  Frames source = scene;
  std::vector<uint8_t> good = SavedBytes(source);
  std::vector<uint8_t> wrongTag = good;
  wrongTag[0] = 'X';
  std::vector<uint8_t> shortData(good.begin(), good.end() - 1);
  for (std::vector<uint8_t>* bytes : {&wrongTag, &shortData}) {
    Frames frames = scene;
    StepBoth(frames, M1, F);
    const Frames::State before = frames.state();
    EXPECT_FALSE(LoadBytes(frames, *bytes));
    EXPECT_EQ(std::memcmp(&frames.state(), &before, sizeof before), 0);
    EXPECT_EQ(frames.Loads(), 0u);
  }
}

TEST(Frames, LoadedValuesThatIndexAreBroughtIntoRange) {
  // Every byte 0xFF, and 99 cells in use.
  std::vector<uint8_t> bytes(4 + sizeof(Frames::State), 0xFF);
  std::memcpy(bytes.data(), "MARF", 4);
  const int32_t cells = 99;
  std::memcpy(bytes.data() + 4 + offsetof(Frames::State, cells), &cells, sizeof cells);
  Frames frames;
  ASSERT_TRUE(LoadBytes(frames, bytes));
  const Frames::State& s = frames.state();
  EXPECT_EQ(s.cells, 60);
  EXPECT_EQ(s.idle, 30u);
  EXPECT_EQ(s.meter[1][59], fight::kFree);
  EXPECT_EQ(s.players[1].kind, fight::kFree);
  EXPECT_EQ(s.advantage.player, -1);
  EXPECT_EQ(s.pendingPlayer, 0);
  EXPECT_EQ(s.stepped, 0);
  std::vector<HudLine> lines;
  std::vector<HudBox> boxes;
  frames.Hud(true, true, lines, boxes, 0.7f, 190, 384, 0);
  EXPECT_EQ(boxes.size(), 121u);
  StepBoth(frames, M1, M1);  // the steps go on from the loaded state
  EXPECT_EQ(frames.state().cells, 60);
}

TEST(Frames, RunAheadLoadsAreNoNewTimeline) {
  Frames frames = HitScene();
  std::vector<uint8_t> bytes = SavedBytes(frames);
  SetRunningAhead(true);
  EXPECT_TRUE(LoadBytes(frames, bytes));
  SetRunningAhead(false);
  EXPECT_EQ(frames.Loads(), 0u);
}

TEST(Frames, ResetKeepsTheLogFlag) {
  Frames frames = HitScene();
  frames.SetLog(true);
  frames.Reset();
  EXPECT_EQ(frames.Settled().player, -1);
  EXPECT_EQ(frames.Counter(), 0u);
  ::testing::internal::CaptureStderr();
  StepBoth(frames, M1, F);
  StepBoth(frames, F, F);
  EXPECT_NE(::testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace velcor::testing
