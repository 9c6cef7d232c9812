// Section MODE: the record byte for byte and the next stage's snapshot, saved and loaded back,
// and damaged sections that must leave the modes as they were.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "game/modes/attract_mode.h"
#include "game/modes/mode_record.h"
#include "runtime/state/archive.h"
#include "tests/game/game_fixture.h"
#include "tests/game/section_bytes.h"

namespace velcor {
namespace {

// Saves the modes' state into bytes and loads it back through the same function, ModesState, with
// the archive deciding the direction. A section is a 4-byte tag, the 48-byte record, an 8-byte
// snapshot count and the snapshot. Tests fill the shared state with Transition, take its bytes
// with Saved, then change the state or the bytes and see what Load does with them. A load also
// resets things the section does not hold, such as sounds and the chosen stage, unless it is
// refused or frames are being run ahead.
class ModeSection : public ::testing::Test {
 protected:
  void SetUp() override { testing::RegisterWith(""); }
  void TearDown() override { testing::ForgetGameLayer(); }

  // A viewer in the middle of an Infinite transition.
  static void Transition() {
    Modes& s = TheModes();
    // A fresh record first, so that fields not set below keep their defaults, such as direction,
    // which is saved as 1.
    s.record = ModeRecord{};
    s.record.mode = kStageViewer;
    s.record.counter = 181;
    s.record.stage = 4;
    s.record.position = kRightEnd;
    s.record.music = 7;
    s.record.infinite = 1;
    s.record.next_stage = 5;
    s.record.next_ready = 1;
    s.record.next_counter = 60;
    s.record.progress = 0x3000;
    // A snapshot is accepted only together with infinite; with that flag at 0 the same bytes are
    // refused on loading.
    s.snapshot = {1, 2, 3, 4, 5};
  }

  static std::vector<uint8_t> Saved() {
    std::vector<uint8_t> bytes;
    Archive ar = Archive::Saving(bytes);
    ModesState(ar);
    return bytes;
  }

  static bool Load(std::vector<uint8_t> bytes) {
    Archive ar = Archive::Loading(bytes, 0);
    ModesState(ar);
    return ar.ok;
  }

  static uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
    // Low byte first. Each byte is widened before its shift, since a byte of 0x80 or more moved up
    // by 24 would not fit a signed int. Nothing checks the length, so callers assert the size
    // first.
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
           uint32_t(b[at + 3]) << 24;
  }
  static void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
  }
};

TEST_F(ModeSection, TheRecordIsSavedByteForByteWithTheSnapshotAfterIt) {
  Transition();
  const std::vector<uint8_t> bytes = Saved();
  ASSERT_EQ(bytes.size(), 4u + 48 + 8 + 5);
  // The tag is a 32-bit number stored low byte first, so MODE reads backwards in the bytes.
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "EDOM");
  const size_t r = 4;
  EXPECT_EQ(Get32(bytes, r + 0), 2u);
  // A one-byte field followed by three bytes of padding, which is why the counter comes at 8 and
  // not at 5.
  EXPECT_EQ(bytes[r + 4], 0);
  EXPECT_EQ(Get32(bytes, r + 8), 181u);
  EXPECT_EQ(Get32(bytes, r + 12), 4u);
  EXPECT_EQ(Get32(bytes, r + 16), 0x28000u);
  EXPECT_EQ(Get32(bytes, r + 20), 1u);
  EXPECT_EQ(Get32(bytes, r + 24), 7u);
  EXPECT_EQ(bytes[r + 28], 1);
  EXPECT_EQ(Get32(bytes, r + 32), 5u);
  EXPECT_EQ(bytes[r + 36], 1);
  EXPECT_EQ(Get32(bytes, r + 40), 60u);
  EXPECT_EQ(Get32(bytes, r + 44), 0x3000u);
  // The count takes 8 bytes: its low half is at 52 (4 of tag and 48 of record) and its high half
  // at 56.
  EXPECT_EQ(Get32(bytes, 52), 5u);  // the snapshot's count
  EXPECT_EQ(Get32(bytes, 56), 0u);
  EXPECT_EQ(bytes.back(), 5);
}

// Every field with a value of its own, found at its own offset.
TEST_F(ModeSection, EachFieldLiesAtItsOwnOffset) {
  // These values are only saved, never loaded: a load would refuse several of them, such as
  // starting 2 or infinite 7. Saving does not check them.
  ModeRecord& r = TheModes().record;
  r.mode = kAttract;
  r.starting = 2;
  r.counter = 0x303;
  r.stage = 4;
  r.position = 0x10505;
  r.direction = -1;
  r.music = 6;
  r.infinite = 7;
  r.next_stage = 8;
  r.next_ready = 9;
  r.next_counter = 0xA0A;
  r.progress = 0xB0B;
  TheModes().snapshot.clear();
  const std::vector<uint8_t> bytes = Saved();
  ASSERT_EQ(bytes.size(), 4u + 48 + 8);
  // Each entry is an offset from the record's start, a size and the expected value. The entries of
  // 3 bytes are padding, which must be saved as 0 for equal states to give equal bytes.
  testing::ExpectFields(bytes, 4, {{0, 4, 1}, {4, 1, 2}, {5, 3, 0}, {8, 4, 0x303}, {12, 4, 4},
                                   {16, 4, 0x10505}, {20, 4, uint32_t(-1)}, {24, 4, 6},
                                   {28, 1, 7}, {29, 3, 0}, {32, 4, 8}, {36, 1, 9}, {37, 3, 0},
                                   {40, 4, 0xA0A}, {44, 4, 0xB0B}, {48, 8, 0}});
}

TEST_F(ModeSection, ALoadedTransitionGoesOnFromItsSnapshotAfterSilence) {
  Transition();
  const std::vector<uint8_t> bytes = Saved();
  // Cleared, then filled with leftovers of another session, so that what is seen after the load
  // can only come from the bytes or from the load's own resets.
  ResetModes();
  Modes& s = TheModes();
  s.chosen_stage = 3;
  s.pending_sound = {9, 9};
  s.next_sound = {7};
  ModesFastForward(true);
  ASSERT_TRUE(Load(bytes));
  EXPECT_TRUE(StageViewer());
  EXPECT_EQ(std::memcmp(&s.record, bytes.data() + 4, 48), 0);
  EXPECT_EQ(s.snapshot, (std::vector<uint8_t>{1, 2, 3, 4, 5}));
  // The sound is not in the section, so the load puts 32 zero samples in place of the old one.
  EXPECT_EQ(s.next_sound, std::vector<int16_t>(32, 0));
  EXPECT_TRUE(s.pending_sound.empty());
  EXPECT_EQ(s.chosen_stage, -1);
  EXPECT_EQ(Wanted().stage, 4);
  EXPECT_FALSE(FastForward());
  EXPECT_EQ(Saved(), bytes);
}

TEST_F(ModeSection, LoadingNoModeEndsTheViewersWantedStageButNotAnothersOwn) {
  // Taken before Transition, while no mode is running.
  const std::vector<uint8_t> none = Saved();
  Transition();
  Wanted().stage = 4;
  ASSERT_TRUE(Load(none));
  EXPECT_FALSE(StageViewer());
  EXPECT_TRUE(TheModes().snapshot.empty());
  // The viewer was running when this was loaded, so the stage it wanted goes with it. At the
  // second load no viewer is running, and the 9 stays.
  EXPECT_EQ(Wanted().stage, 0);
  Wanted().stage = 9;  // another mode's
  ASSERT_TRUE(Load(none));
  EXPECT_EQ(Wanted().stage, 9);
}

TEST_F(ModeSection, FramesRunAheadLoadOnlyTheRecord) {
  Transition();
  const std::vector<uint8_t> bytes = Saved();
  TheModes().chosen_stage = 3;
  ModesFastForward(true);
  // While this is on, a load leaves alone what an ordinary one resets: chosen stage 3 and the fast
  // forward stay, and no silence is made for the next sound.
  SetRunningAhead(true);
  ASSERT_TRUE(Load(bytes));
  SetRunningAhead(false);
  EXPECT_EQ(TheModes().chosen_stage, 3);
  EXPECT_TRUE(FastForward());
  EXPECT_TRUE(TheModes().next_sound.empty());
}

TEST_F(ModeSection, ADamagedSectionLeavesTheModesAsTheyWere) {
  Transition();
  const std::vector<uint8_t> good = Saved();
  struct Case {
    const char* name;
    // The offsets used are those of the section, so a field lies 4 past its place in the record:
    // mode at 4, position at 20, progress at 48. Most bad values are just outside a range, as
    // stage 0 and 19 around 1 to 18. Progress ends at 0x18000, the distance between the position's
    // ends 0x10000 and 0x28000. The giant snapshot sets the high half of the count, at 56, and
    // leaves the 5 in the low half.
    std::function<void(std::vector<uint8_t>&)> damage;
  } cases[] = {
      {"wrong tag", [](auto& b) { b[0] = 'X'; }},
      {"no record", [](auto& b) { b.resize(4); }},
      {"short record", [](auto& b) { b.resize(4 + 47); }},
      {"no snapshot count", [](auto& b) { b.resize(4 + 48 + 4); }},
      {"short snapshot", [](auto& b) { b.pop_back(); }},
      {"a giant snapshot", [](auto& b) { Put32(b, 56, 0x40000000); }},
      {"mode 3", [](auto& b) { Put32(b, 4, 3); }},
      {"mode -1", [](auto& b) { Put32(b, 4, 0xFFFFFFFF); }},
      {"starting 2", [](auto& b) { b[8] = 2; }},
      {"counter below 0", [](auto& b) { Put32(b, 12, 0x80000000); }},
      {"stage 0", [](auto& b) { Put32(b, 16, 0); }},
      {"stage 19", [](auto& b) { Put32(b, 16, 19); }},
      {"position left of the stage", [](auto& b) { Put32(b, 20, 0xFFFF); }},
      {"position right of the stage", [](auto& b) { Put32(b, 20, 0x28001); }},
      {"direction 0", [](auto& b) { Put32(b, 24, 0); }},
      {"music 21", [](auto& b) { Put32(b, 28, 21); }},
      {"music -1", [](auto& b) { Put32(b, 28, 0xFFFFFFFF); }},
      {"infinite 2", [](auto& b) { b[32] = 2; }},
      {"next stage 0", [](auto& b) { Put32(b, 36, 0); }},
      {"next stage 19", [](auto& b) { Put32(b, 36, 19); }},
      {"next ready 2", [](auto& b) { b[40] = 2; }},
      {"progress past the end", [](auto& b) { Put32(b, 48, 0x18001); }},
      {"progress below 0", [](auto& b) { Put32(b, 48, 0xFFFFFF00); }},
      {"a snapshot outside Infinite", [](auto& b) { b[32] = 0; }},
      {"attract mode on a stage", [](auto& b) { Put32(b, 4, 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new copy each time, so that a case has its own damage and no other.
    std::vector<uint8_t> bytes = good;
    c.damage(bytes);
    ResetModes();
    // Unlike the viewer in the bytes, so a load that copied part of the record before refusing it
    // would show.
    TheModes().record.mode = kAttract;
    TheModes().record.counter = 12;
    TheModes().chosen_stage = 2;
    TheModes().pending_sound = {5};
    Wanted().stage = 0;
    const std::vector<uint8_t> before = Saved();
    EXPECT_FALSE(Load(bytes));
    EXPECT_EQ(Saved(), before);
    // The comparison of saved bytes cannot see these three, which the section does not hold.
    EXPECT_EQ(TheModes().chosen_stage, 2);
    EXPECT_EQ(TheModes().pending_sound, std::vector<int16_t>{5});
    EXPECT_EQ(Wanted().stage, 0);
  }
}

}  // namespace
}  // namespace velcor
