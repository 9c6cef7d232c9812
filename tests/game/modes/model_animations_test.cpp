// The model viewer's animations: the three lists of a character in the program image, which
// of their entries exist, and the search through them.
#include <gtest/gtest.h>

#include <string>

#include "game/modes/model_animations.h"
#include "game/modes/model_viewer.h"
#include "model_fixture.h"
#include "tests/runtime/board/machine_fixture.h"

namespace velcor {
namespace {

using testing::ModelImage;

// Character 0: A has 3 entries (the third unusable), B none, C entries 0 and 2 with 1 broken.
class ModelAnimations : public ::testing::Test {
 protected:
  void SetUp() override {
    image.Record(0x100000, 4);
    image.Record(0x100020, 0x0FFF);
    image.Record(0x100040, 0);  // no duration
    image.Record(0x100060, 2);
    image.Record(0x100080, 3, 0, 0, 0x0FFFFE);  // graphics below the ROM's range
    image.List(0, 0, 0x0F8000, {0x100000, 0x100020, 0x100040, 0x100000});
    image.List(0, 2, 0x0F9000, {0x100060, 0x100080, 0x100060});
  }
  ModelImage image;
};

TEST_F(ModelAnimations, UsableRecords) {
  struct Case {
    uint32_t address;
    bool usable;
  };
  image.Record(0x10FFE4, 1);  // its link is the image's last 4 bytes
  image.Word(0x10FFF0, 1);    // its link would lie past the image
  image.Long(0x10FFF4, testing::kGraphics);
  for (const Case& c : {Case{0x100000, true}, Case{0x100001, false}, Case{0x0FFFF0, false},
                        Case{0x100040, false}, Case{0x100080, false}, Case{0x10FFE4, true},
                        Case{0x10FFF0, false}, Case{0x400000, false}})
    EXPECT_EQ(UsableRecord(c.address), c.usable) << std::hex << c.address;
}

TEST_F(ModelAnimations, AListEndsAtItsFirstUnusableEntry) {
  for (int n : {1, 2, 513})
    EXPECT_TRUE(AnimationExists(0, n)) << n;
  // A2 is unusable, so A3 (usable) does not count; C1 is broken and C2 with it.
  for (int n : {0, 3, 4, 257, 514, 515, 769, -1})
    EXPECT_FALSE(AnimationExists(0, n)) << n;
  EXPECT_FALSE(AnimationExists(24, 1));
  EXPECT_EQ(AnimationStart(0, 513), 0x100060u);
}

TEST_F(ModelAnimations, CountsAreWorkedOutOnceForTheRun) {
  EXPECT_FALSE(AnimationExists(0, 3));
  image.Record(0x100040, 5);
  EXPECT_FALSE(AnimationExists(0, 3));
  ForgetAnimationCounts();
  EXPECT_TRUE(AnimationExists(0, 3));
}

TEST_F(ModelAnimations, SearchWrapsBothWays) {
  struct Case {
    int from, step, found;
  };
  for (const Case& c : {Case{0, 1, 1}, Case{1, 1, 2}, Case{2, 1, 513}, Case{513, 1, 1},
                        Case{3, 1, 513}, Case{768, 1, 1}, Case{1, -1, 513}, Case{513, -1, 2},
                        Case{0, -1, 513}, Case{600, -1, 513}})
    EXPECT_EQ(SearchAnimation(0, c.from, c.step), c.found) << c.from << " " << c.step;
  EXPECT_EQ(SearchAnimation(5, 0, 1), 0);  // a character with no animations
}

TEST_F(ModelAnimations, StepAnswersZeroWhenItWrapsPastCurrent) {
  testing::TinyBoard board;
  struct Case {
    int current, step, answer;
  };
  for (const Case& c : {Case{0, 1, 1}, Case{0, -1, 513}, Case{1, 1, 2}, Case{513, 1, 0},
                        Case{2, -1, 1}, Case{1, -1, 0}, Case{1, 0, 0}, Case{2, 5, 513}})
    EXPECT_EQ(ModelAnimationStep(*board, c.current, c.step), c.answer)
        << c.current << " " << c.step;
}

TEST(ModelAnimationNames, StandingThenEveryListUnpadded) {
  const std::vector<const char*>& names = ModelAnimationNames();
  ASSERT_EQ(names.size(), 769u);
  EXPECT_STREQ(names[0], "Standing (you control it)");
  EXPECT_STREQ(names[1], "A0");
  EXPECT_STREQ(names[35], "A34");
  EXPECT_STREQ(names[256], "A255");
  EXPECT_STREQ(names[257], "B0");
  EXPECT_STREQ(names[768], "C255");
  EXPECT_EQ(&ModelAnimationNames(), &names);
  EXPECT_STREQ(AnimationName(513), "C0");
}

}  // namespace
}  // namespace velcor
