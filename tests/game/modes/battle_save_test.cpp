// Section BATT: the record and the spares go out and come back; a damaged section is refused
// and leaves the running mode as it was.
#include "tests/game/modes/battle_fixture.h"

#include <cstring>

#include "port/registry/frontend_services.h"
#include "runtime/state/archive.h"

namespace velcor {
namespace {

using testing::BattleTest;

constexpr size_t kRecordAt = 4;  // after the tag
constexpr size_t kEmptySection = 4 + 120 + 4 * (8 + 1 + 4);

class BattleSave : public BattleTest {
 protected:
  std::vector<uint8_t> Saved() {
    std::vector<uint8_t> bytes;
    auto ar = Archive::Saving(bytes);
    BattleState(ar);
    return bytes;
  }
  bool Load(std::vector<uint8_t> bytes) {
    auto ar = Archive::Loading(bytes, 0);
    BattleState(ar);
    return ar.ok;
  }
  // A ring out in its fall, with a spare made.
  void Running() {
    StartBattle(*board, kRingOut);
    B().stage.ready = true;
    Fought();
    Frame();
    R().count = 7;
    ReadySpare(B().nextFight);
    B().nextFight.frames = 321;
  }
  template <typename T>
  static void Put(std::vector<uint8_t>& bytes, size_t offset, T value) {
    std::memcpy(bytes.data() + kRecordAt + offset, &value, sizeof value);
  }
};

TEST_F(BattleSave, TheSectionIsTheTagTheRecordAndTheFourSpares) {
  const std::vector<uint8_t> none = Saved();
  ASSERT_EQ(none.size(), kEmptySection);
  EXPECT_EQ(std::memcmp(none.data(), "TTAB", 4), 0);
  BattleRecord initial;
  EXPECT_EQ(std::memcmp(none.data() + kRecordAt, &initial, sizeof initial), 0);

  Running();
  const std::vector<uint8_t> bytes = Saved();
  const BattleRecord kept = R();
  const Spare spare = B().nextFight;
  EndBattle();
  ASSERT_TRUE(Load(bytes));
  EXPECT_EQ(std::memcmp(&R(), &kept, sizeof kept), 0);
  EXPECT_EQ(B().nextFight.state, spare.state);
  EXPECT_TRUE(B().nextFight.ready);
  EXPECT_EQ(B().nextFight.frames, 321);
  EXPECT_EQ(Saved(), bytes);
}

TEST_F(BattleSave, ALoadRestartsTheStageSoundAndLeavesFastForwardAlone) {
  Running();
  const std::vector<uint8_t> bytes = Saved();
  B().stageSound.assign(5000, 7);
  B().nextSound.clear();
  SetFastForward(true);  // another extra's
  ASSERT_TRUE(Load(bytes));
  EXPECT_EQ(B().stageSound, std::vector<int16_t>(32, 0));
  EXPECT_EQ(B().nextSound, std::vector<int16_t>(32, 0));
  EXPECT_TRUE(FastForward());
  // Fast-forward these modes had set is switched off.
  B().fastForwardSet = true;
  ASSERT_TRUE(Load(bytes));
  EXPECT_FALSE(FastForward());
  EXPECT_FALSE(B().fastForwardSet);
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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bytes = good;
    c.damage(bytes);
    const BattleRecord before = R();
    const std::vector<uint8_t> spare = B().nextFight.state;
    EXPECT_FALSE(Load(bytes));
    EXPECT_EQ(std::memcmp(&R(), &before, sizeof before), 0);
    EXPECT_EQ(B().nextFight.state, spare);
  }
}

TEST_F(BattleSave, LoadedValuesAreHeldToTheirRanges) {
  Running();
  std::vector<uint8_t> bytes = Saved();
  Put<uint32_t>(bytes, 64, 0);       // a stuck random state
  Put<int32_t>(bytes, 24, 200);      // no such character
  Put<int32_t>(bytes, 84, 100000);   // cross-fade progress
  Put<int32_t>(bytes, 92, -5);       // scrolled in
  ASSERT_TRUE(Load(bytes));
  EXPECT_EQ(R().random, 1u);
  EXPECT_EQ(R().player2, -1);
  EXPECT_EQ(R().progress, 150);
  EXPECT_EQ(R().scrolledIn, 0);
}

TEST_F(BattleSave, SparesLoadedBeforeTheBoardIsKnownAreTriedAtItsFirstFrame) {
  Running();
  std::vector<uint8_t> bytes = Saved();
  std::memset(bytes.data() + kRecordAt + 120 + 8, 0xA5, 64);
  velcor::BattleBoard(nullptr);
  EXPECT_TRUE(Load(bytes));  // nothing to try them on yet
  ::testing::internal::CaptureStderr();
  Frame();
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(BattleMode());
  EXPECT_TRUE(B().nextFight.state.empty());
  EXPECT_NE(said.find("spare machines do not load"), std::string::npos);
}

}  // namespace
}  // namespace velcor
