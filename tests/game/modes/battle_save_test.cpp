// Section BATT: the record and the spares go out and come back; a damaged section is refused
// and leaves the running mode as it was.
#include "tests/game/modes/battle_fixture.h"

#include <cstring>

#include "game/game_state.h"
#include "port/registry/frontend_services.h"
#include "runtime/state/archive.h"
#include "tests/game/section_bytes.h"

namespace velcor {
namespace {

using testing::BattleTest;

// Saves and loads the battle modes' section through BattleState, which serves both directions
// according to the archive it is given. The section is a 4-byte tag, the 120-byte record, then
// four spares, each an 8-byte count, that many state bytes, a ready byte and a 4-byte frame count.
// The tests put the one shared battle into a known state, save it, change the bytes or the battle,
// load, and look at what the battle holds. Offsets given to Put count from the record, not from
// the tag.
constexpr size_t kRecordAt = 4;  // after the tag
// With no state bytes a spare takes 8 + 1 + 4 = 13, so the section is 4 + 120 + 52 = 176 bytes.
constexpr size_t kEmptySection = 4 + 120 + 4 * (8 + 1 + 4);

class BattleSave : public BattleTest {
 protected:
  std::vector<uint8_t> Saved() {
    std::vector<uint8_t> bytes;
    auto ar = Archive::Saving(bytes);
    BattleState(ar);
    return bytes;
  }
  // Works on its own copy, so a test can load the same section again. A refusal shows only in the
  // archive's ok flag.
  bool Load(std::vector<uint8_t> bytes) {
    auto ar = Archive::Loading(bytes, 0);
    BattleState(ar);
    return ar.ok;
  }
  // A ring out in its fall, with a spare made.
  void Running() {
    StartBattle(*board, kRingOut);
    // Set by hand, as no spare board is run here to its round.
    B().stage.ready = true;
    Fought();
    Frame();
    // This count and the 321 frames below are marks to recognise after a load.
    R().count = 7;
    ReadySpare(B().nextFight);
    B().nextFight.frames = 321;
  }
  // Endless battle on scrolling stages, its first fight begun.
  void Scrolling() {
    // Has to come before StartBattle, because Features ends any running battle and registers the
    // game layer afresh.
    Features("endless_stage=1");
    StartBattle(*board, kEndless);
    B().stage.ready = true;
    Fought();
    Frame();
    // A failed ASSERT leaves only this helper; the calling test still runs on.
    ASSERT_EQ(R().state, kFighting);
  }
  // Overwrites bytes in place with no bounds check; T sets how many. Offset 120 is just past the
  // record, at the first spare's count. Being static, it can be called from lambdas that capture
  // nothing.
  template <typename T>
  static void Put(std::vector<uint8_t>& bytes, size_t offset, T value) {
    std::memcpy(bytes.data() + kRecordAt + offset, &value, sizeof value);
  }
};

TEST_F(BattleSave, TheSectionIsTheTagTheRecordAndTheFourSpares) {
  const std::vector<uint8_t> none = Saved();
  ASSERT_EQ(none.size(), kEmptySection);
  // The tag BATT lies in the section with its bytes reversed.
  EXPECT_EQ(std::memcmp(none.data(), "TTAB", 4), 0);
  BattleRecord initial;
  // Comparing raw memory takes in the padding too, so that must also be the same from save to
  // save.
  EXPECT_EQ(std::memcmp(none.data() + kRecordAt, &initial, sizeof initial), 0);

  Running();
  const std::vector<uint8_t> bytes = Saved();
  const BattleRecord kept = R();
  const Spare spare = B().nextFight;
  // Empties the live battle, so what is found after the load can only come from the section.
  EndBattle();
  ASSERT_TRUE(Load(bytes));
  EXPECT_EQ(std::memcmp(&R(), &kept, sizeof kept), 0);
  EXPECT_EQ(B().nextFight.state, spare.state);
  EXPECT_TRUE(B().nextFight.ready);
  EXPECT_EQ(B().nextFight.frames, 321);
  // Saving again must give the same bytes, which also covers the spares not compared above.
  EXPECT_EQ(Saved(), bytes);
}

// Every field of the record with a value of its own at its own offset, then the four spares in
// their order: next fight, stage, next stage, drop stage.
TEST_F(BattleSave, EachFieldLiesAtItsOwnOffset) {
  // The values rise in field order, with side negative to try the sign, so two swapped fields
  // would show.
  BattleRecord& r = R();
  r.mode = 1, r.state = 2, r.toRound = 3, r.frames = 4, r.stage = 5;
  r.player1 = 6, r.player2 = 7, r.choosing = 8;
  r.gamePlays[0] = 9, r.gamePlays[1] = 10;
  r.idle[0] = 11, r.idle[1] = 12, r.count = 13, r.player2Won = 14;
  r.health[0] = 15, r.health[1] = 16, r.fadeIn = 17, r.random = 18, r.stageKind = 19;
  r.current = 20, r.next = 21, r.stageFrames = 22, r.progress = 23, r.scroll = 24;
  r.scrolledIn = 25, r.fallen = 26, r.side = -1, r.dropStage = 28, r.placed = 29;
  r.cameraX = 30, r.cameraY = 31;
  Spare* spares[] = {&B().nextFight, &B().stage, &B().nextStage, &B().dropStage};
  for (int i = 0; i < 4; ++i) {
    // Lengths 1 to 4 and fill bytes 0xA0 to 0xA3 tell the spares apart, so a wrong order or a
    // miscounted length is caught.
    spares[i]->state.assign(size_t(i) + 1, uint8_t(0xA0 + i));
    spares[i]->ready = i % 2 == 1;
    spares[i]->frames = 100 + i;
  }
  const std::vector<uint8_t> bytes = Saved();
  // Each entry is offset, size and value. The two at 34 and 109 are the record's padding, which
  // must be saved as 0.
  testing::ExpectFields(bytes, kRecordAt,
                        {{0, 4, 1},    {4, 4, 2},    {8, 4, 3},   {12, 4, 4},
                         {16, 4, 5},   {20, 4, 6},   {24, 4, 7},  {28, 4, 8},
                         {32, 1, 9},   {33, 1, 10},  {34, 2, 0},  {36, 4, 11},
                         {40, 4, 12},  {44, 4, 13},  {48, 4, 14}, {52, 4, 15},
                         {56, 4, 16},  {60, 4, 17},  {64, 4, 18}, {68, 4, 19},
                         {72, 4, 20},  {76, 4, 21},  {80, 4, 22}, {84, 4, 23},
                         {88, 4, 24},  {92, 4, 25},  {96, 4, 26}, {100, 4, uint32_t(-1)},
                         {104, 4, 28}, {108, 1, 29}, {109, 3, 0}, {112, 4, 30},
                         {116, 4, 31}});
  size_t at = kRecordAt + 120;
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const size_t n = size_t(i) + 1;
    testing::ExpectFields(bytes, at,
                          {{0, 8, n},
                           {8, 1, 0xA0u + unsigned(i)},
                           {8 + n, 1, uint64_t(i % 2)},
                           {9 + n, 4, 100u + unsigned(i)}});
    // The first spare starts at 124 and holds one byte, so the second starts at 124 + 14 = 138;
    // after all four the section ends at 186.
    at += 8 + n + 1 + 4;
  }
  EXPECT_EQ(bytes.size(), at);
}

TEST_F(BattleSave, ALoadRestartsTheStageSoundAndLeavesFastForwardAlone) {
  Running();
  const std::vector<uint8_t> bytes = Saved();
  // The sound queues are not in the section. One is made long and the other empty to show that a
  // load sets both to the same 32 silent samples.
  B().stageSound.assign(5000, 7);
  B().nextSound.clear();
  SetFastForward(true);  // another extra's
  ASSERT_TRUE(Load(bytes));
  EXPECT_EQ(B().stageSound, std::vector<int16_t>(32, 0));
  EXPECT_EQ(B().nextSound, std::vector<int16_t>(32, 0));
  EXPECT_TRUE(FastForward());
  // Fast-forward these modes had set is switched off.
  B().fastForwardSet = true;
  // The flag decides: the load before left fast-forward on because these modes had not set it.
  ASSERT_TRUE(Load(bytes));
  EXPECT_FALSE(FastForward());
  EXPECT_FALSE(B().fastForwardSet);
}

// A state from outside the modes gives the game back its choices and its camera.
TEST_F(BattleSave, AStateFromOutsideTheModesFreesTheScrollsCamera) {
  // Saved before any battle starts, so this section holds no mode.
  const std::vector<uint8_t> none = Saved();
  Scrolling();
  BattleBeforeFrame(*board);
  // Makes sure the camera is really held, or finding -1 after the load would prove nothing.
  ASSERT_EQ(CameraAt().x, 448);
  ASSERT_TRUE(Load(none));
  EXPECT_FALSE(BattleMode());
  EXPECT_EQ(Wanted().stage, 0);
  EXPECT_EQ(CameraAt().x, -1);
  EXPECT_EQ(CameraAt().y, -1);
}

// A scrolling fight loaded into ordinary play holds the camera from its first frame on.
TEST_F(BattleSave, ALoadedScrollingFightHoldsTheCameraAtItsFirstFrame) {
  Scrolling();
  const std::vector<uint8_t> fight = Saved();
  EndBattle();
  ASSERT_EQ(CameraAt().x, -1);
  ASSERT_TRUE(Load(fight));
  // Only the hook before the frame is called, so the camera must be in place before the board
  // would run.
  BattleBeforeFrame(*board);
  EXPECT_EQ(CameraAt().x, 448);
}

TEST_F(BattleSave, ADamagedSectionIsRefusedAndTheModeGoesOnAsItWas) {
  Running();
  const std::vector<uint8_t> good = Saved();
  struct Case {
    const char* what;
    void (*damage)(std::vector<uint8_t>&);
  } cases[] = {
      {"wrong tag", [](std::vector<uint8_t>& b) { b[0] = 'X'; }},
      {"cut in the record", [](std::vector<uint8_t>& b) { b.resize(60); }},
      {"cut in a spare", [](std::vector<uint8_t>& b) { b.resize(b.size() - 30); }},
      {"mode 7", [](std::vector<uint8_t>& b) { Put<int32_t>(b, 0, 7); }},
      {"state 6", [](std::vector<uint8_t>& b) { Put<int32_t>(b, 4, 6); }},
      {"stage kind 4", [](std::vector<uint8_t>& b) { Put<int32_t>(b, 68, 4); }},
      {"stage 19", [](std::vector<uint8_t>& b) { Put<int32_t>(b, 72, 19); }},
      {"fallen player 2", [](std::vector<uint8_t>& b) { Put<int32_t>(b, 96, 2); }},
      {"played by the game 5", [](std::vector<uint8_t>& b) { Put<uint8_t>(b, 33, 5); }},
      {"a spare's count past the end",
       [](std::vector<uint8_t>& b) { Put<uint64_t>(b, 120, uint64_t(1) << 40); }},
      {"a spare that is no board state",
       [](std::vector<uint8_t>& b) { std::memset(b.data() + kRecordAt + 120 + 8, 0xA5, 64); }},
  };
  // The battle is not set up again between cases, so a refusal that changed it would carry into
  // the next ones. The damage itself does not add up, as each case starts from a copy of the good
  // section.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bytes = good;
    c.damage(bytes);
    const BattleRecord before = R();
    const std::vector<uint8_t> spare = B().nextFight.state;
    EXPECT_FALSE(Load(bytes));
    // The record comes before the spares in the section, so damage in a spare is met after a good
    // record; even then nothing of that record may reach the battle.
    EXPECT_EQ(std::memcmp(&R(), &before, sizeof before), 0);
    EXPECT_EQ(B().nextFight.state, spare);
  }
}

// Unlike a bad mode, state or stage kind, these values do not refuse the section. Progress 100000
// is cut to 150 and scrolled in -5 is raised to 0, but character 200 becomes -1, not the nearest
// valid number.
TEST_F(BattleSave, LoadedValuesAreHeldToTheirRanges) {
  Running();
  std::vector<uint8_t> bytes = Saved();
  Put<uint32_t>(bytes, 64, 0);       // a stuck random state
  Put<int32_t>(bytes, 24, 200);      // no such character
  Put<int32_t>(bytes, 84, 100000);   // cross-fade progress
  Put<int32_t>(bytes, 92, -5);       // scrolled in
  ASSERT_TRUE(Load(bytes));
  // A state of 0 would draw 0 for ever, so it is loaded as 1.
  EXPECT_EQ(R().random, 1u);
  EXPECT_EQ(R().player2, -1);
  EXPECT_EQ(R().progress, 150);
  EXPECT_EQ(R().scrolledIn, 0);
}

TEST_F(BattleSave, SparesLoadedBeforeTheBoardIsKnownAreTriedAtItsFirstFrame) {
  Running();
  std::vector<uint8_t> bytes = Saved();
  // Skips the first spare's 8-byte count and spoils 64 bytes of its state, the same damage that is
  // refused at once when the board is known.
  std::memset(bytes.data() + kRecordAt + 120 + 8, 0xA5, 64);
  velcor::BattleBoard(nullptr);
  EXPECT_TRUE(Load(bytes));  // nothing to try them on yet
  ::testing::internal::CaptureStderr();
  Frame();
  const std::string said = ::testing::internal::GetCapturedStderr();
  // The load has already succeeded, so there is no earlier battle to keep: the mode ends and the
  // spare is emptied.
  EXPECT_FALSE(BattleMode());
  EXPECT_TRUE(B().nextFight.state.empty());
  EXPECT_NE(said.find("spare machines do not load"), std::string::npos);
}

}  // namespace
}  // namespace velcor
