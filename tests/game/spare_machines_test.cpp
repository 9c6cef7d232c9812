// Spare machines: a second game advanced inside the live board without disturbing it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game_entry.h"
#include "game/spare_machines.h"
#include "runtime/state/archive.h"
#include "tests/runtime/board/machine_fixture.h"

namespace {

using velcor::Machine;
using velcor::testing::TinyBoard;

// Advances a Spare's game on the fixture's live board with RunSpare and checks what the board, the
// Spare and the optional Made output hold afterwards. SetUp gives the live game five frames and
// unusual input, video and picture values, so a value that is not put back shows up. State turns a
// machine into bytes, which lets whole games be compared, while picture, sound, input and video
// settings are also compared directly. The last tests cover making a spare the live game and
// moving finished frames between the board and a Made.
std::vector<uint8_t> State(Machine& m) {
  std::vector<uint8_t> bytes;
  auto ar = velcor::Archive::Saving(bytes);
  m.Serialize(ar);
  return bytes;
}

// The tests look only at this filter's address: null while the spare runs, and back in place
// afterwards.
bool Hidden(uint32_t, uint16_t) { return true; }

class SpareTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The keeping hooks and the ran flag live outside the fixture, so what an earlier test left in
    // them is cleared first.
    velcor::SetSpareKeeping({});
    velcor::ClearSpareRan();
    // Five frames set the live game apart from one at power-on: its frame counter reads 5, a
    // spare's first frame reads 0.
    for (int i = 0; i < 5; i++) board->RunFrame();
    board->input1 = 0x0012;
    board->input2 = 0x0340;
    board->video.layers = 3;
    board->video.mark_objects = true;
    board->video.object_filter = Hidden;
    board->video.wide = 8;
    board->video.layer_shift[1] = -5;
    board->video.fill_holes = true;
    board->picture[7] = 0x00123456;
  }
  // A test's hooks may capture its local variables by reference, so they must not stay installed
  // after it ends.
  void TearDown() override { velcor::SetSpareKeeping({}); }

  TinyBoard board;
};

TEST_F(SpareTest, TheLiveBoardIsAsItWas) {
  std::vector<uint8_t> state = State(*board);
  std::vector<uint32_t> picture = board->picture;
  std::vector<int16_t> samples = board->samples;
  // With no samples on the live board, the comparison after the runs would prove nothing about
  // sound.
  ASSERT_FALSE(samples.empty());

  velcor::Spare spare;
  // The first pass starts from an empty spare and the next two from its saved state, so the live
  // board must survive both ways of starting.
  for (int i = 0; i < 3; i++) {
    velcor::RunSpare(*board, spare, [](Machine& m) {
      // The spare's frame: no input, every layer, no filter or marks; the widening stays.
      EXPECT_EQ(m.input1, 0);
      EXPECT_EQ(m.input2, 0);
      EXPECT_EQ(m.video.layers, 0xF);
      EXPECT_FALSE(m.video.mark_objects);
      EXPECT_EQ(m.video.object_filter, nullptr);
      EXPECT_EQ(m.video.wide, 8);
    }, nullptr, nullptr);
  }
  EXPECT_TRUE(velcor::SpareRan());
  EXPECT_EQ(State(*board), state);
  EXPECT_EQ(board->picture, picture);
  EXPECT_EQ(board->samples, samples);
  EXPECT_EQ(board->input1, 0x0012);
  EXPECT_EQ(board->input2, 0x0340);
  EXPECT_EQ(board->video.layers, 3);
  EXPECT_TRUE(board->video.mark_objects);
  EXPECT_EQ(board->video.object_filter, &Hidden);
  EXPECT_EQ(board->video.layer_shift[1], -5);
  EXPECT_TRUE(board->video.fill_holes);
}

TEST_F(SpareTest, AnEmptySpareStartsFromPowerOnAndThenGoesOn) {
  velcor::Spare spare;
  // Leftover values beside an empty state: the run has to clear them, since they describe a game
  // that is not there.
  spare.ready = true;
  spare.frames = 40;
  std::vector<uint64_t> seen;
  auto before = [&seen](Machine& m) { seen.push_back(m.frameCounter); };
  velcor::RunSpare(*board, spare, before, nullptr, nullptr);
  EXPECT_FALSE(spare.ready);
  EXPECT_EQ(spare.frames, 0);
  EXPECT_FALSE(spare.state.empty());
  velcor::RunSpare(*board, spare, before, nullptr, nullptr);
  // The callback runs before the frame, so the first run sees 0 and the second sees the 1 saved by
  // the first.
  EXPECT_EQ(seen, (std::vector<uint64_t>{0, 1}));
  EXPECT_EQ(board->frameCounter, 5u);
}

// A spare whose own state does not load starts from a reset board, as an empty one does, and
// says so; the live board stays as it was.
TEST_F(SpareTest, ASpareWhoseStateDoesNotLoadStartsAsAnEmptyOne) {
  const std::vector<uint8_t> live = State(*board);
  velcor::Spare empty;
  // The reference result: one frame from an empty spare. Each broken state below must end in
  // exactly these bytes.
  velcor::RunSpare(*board, empty, [](Machine&) {}, nullptr, nullptr);
  struct Case {
    const char* what;
    std::vector<uint8_t> state;
  } cases[] = {
      {"cut in half", std::vector<uint8_t>(live.begin(), live.begin() + std::ptrdiff_t(live.size() / 2))},
      {"not a state", std::vector<uint8_t>(64, 0xA5)},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The spare claims to be ready with 40 frames, so the checks can tell that both are reset
    // along with the unusable state.
    velcor::Spare spare{c.state, true, 40};
    std::vector<uint64_t> seen;
    ::testing::internal::CaptureStderr();
    velcor::RunSpare(*board, spare, [&seen](Machine& m) { seen.push_back(m.frameCounter); },
                     nullptr, nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "spare machine: its saved state does not load; it starts from a reset board\n");
    EXPECT_EQ(seen, (std::vector<uint64_t>{0}));
    EXPECT_FALSE(spare.ready);
    EXPECT_EQ(spare.frames, 0);
    EXPECT_EQ(spare.state, empty.state);
    EXPECT_EQ(State(*board), live);
  }
}

TEST_F(SpareTest, MadeHoldsExactlyTheSparesFrame) {
  velcor::Spare spare;
  std::vector<int16_t> live = board->samples;
  for (int i = 0; i < 2; i++) {  // from power-on, then from its saved state
    std::vector<int16_t> spareFrame;
    std::vector<uint32_t> sparePicture;
    // The sample count just before the spare's frame. What lies past it when the second callback
    // runs is the sound of that frame alone.
    size_t before = 0;
    velcor::Made made;
    velcor::RunSpare(
        *board, spare, [&before](Machine& m) { before = m.samples.size(); }, &made,
        [&](Machine& m) {
          spareFrame.assign(m.samples.begin() + std::ptrdiff_t(before), m.samples.end());
          // 224 rows from the top of the picture, the same size that Take yields.
          sparePicture.assign(m.picture.begin(), m.picture.begin() + m.rowWidth * 224);
        });
    EXPECT_FALSE(made.samples.empty());
    EXPECT_EQ(made.samples, spareFrame);
    EXPECT_EQ(made.picture, sparePicture);
    EXPECT_EQ(board->samples, live);  // the live sound is untouched, also after a reset
  }
}

TEST_F(SpareTest, KeepingHooksRunAroundTheFrameInOrder) {
  std::vector<std::string> calls;
  velcor::SetSpareKeeping({[&](Machine&) { calls.push_back("keep"); },
                           [&](Machine&) { calls.push_back("forSpare"); },
                           [&](Machine&) { calls.push_back("forPort"); }});
  velcor::Spare spare;
  velcor::RunSpare(*board, spare, [&](Machine&) { calls.push_back("before"); }, nullptr,
                   [&](Machine&) { calls.push_back("after"); });
  // The first two hooks run ahead of the caller's own first callback, and the third runs after the
  // caller's last one.
  EXPECT_EQ(calls, (std::vector<std::string>{"keep", "forSpare", "before", "after", "forPort"}));
}

TEST_F(SpareTest, PromoteMakesTheSpareLive) {
  velcor::Spare empty;
  // Being marked ready does not count without a state: the board keeps its game, and the marks are
  // still cleared.
  empty.ready = true;
  empty.frames = 9;
  std::vector<uint8_t> state = State(*board);
  velcor::Promote(*board, empty);
  EXPECT_EQ(State(*board), state);
  EXPECT_FALSE(empty.ready);
  EXPECT_EQ(empty.frames, 0);

  velcor::Spare spare;
  velcor::RunSpare(*board, spare, [](Machine&) {}, nullptr, nullptr);
  // Copied first, because Promote leaves the spare's state empty.
  std::vector<uint8_t> spareState = spare.state;
  spare.ready = true;
  velcor::Promote(*board, spare);
  EXPECT_EQ(State(*board), spareState);
  EXPECT_EQ(board->frameCounter, 1u);
  EXPECT_TRUE(spare.state.empty());
  EXPECT_FALSE(spare.ready);
}

TEST_F(SpareTest, TakeAndGiveMoveFramesOnAndOffScreen) {
  std::vector<int16_t> samples = {1, 2, 3, 4, 5, 6};
  board->samples = samples;
  velcor::Made made;
  velcor::Take(*board, 100, made);  // more than there are: no sound taken
  EXPECT_TRUE(made.samples.empty());
  EXPECT_EQ(board->samples, samples);
  // The picture is taken even when there is too little sound.
  EXPECT_EQ(made.picture.size(), size_t(board->rowWidth) * 224);
  EXPECT_EQ(made.picture[7], 0x00123456u);

  // The count is in pairs of samples: 2 takes the last four values and leaves the first two.
  velcor::Take(*board, 2, made);
  EXPECT_EQ(made.samples, (std::vector<int16_t>{3, 4, 5, 6}));
  EXPECT_EQ(board->samples, (std::vector<int16_t>{1, 2}));

  // Only ten pixels, so Give should overwrite indices 0 to 9 and leave index 10 alone.
  made.picture.assign(10, 0x00ABCDEF);
  board->picture[10] = 0x00010203;
  velcor::Give(*board, made);
  EXPECT_EQ(board->picture[9], 0x00ABCDEFu);
  EXPECT_EQ(board->picture[10], 0x00010203u);
  // Give appends the taken sound after what is left, which restores the first order.
  EXPECT_EQ(board->samples, (std::vector<int16_t>{1, 2, 3, 4, 5, 6}));
}

}  // namespace
