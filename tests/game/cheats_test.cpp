// The cheats that act every frame, and skip intro's fast-forward through the power-on sequence.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/cheats.h"
#include "game/skip_intro.h"
#include "tests/game/game_fixture.h"
#include "tests/runtime/board/machine_fixture.h"

namespace velcor {
namespace {

using testing::RegisterWith;

// Work RAM written through Byte and SetWord is what GameFrame then reads, because SetUp hands the
// board's own memory to the game layer. TearDown takes the pointer back before the board goes, so
// nothing keeps pointing at freed memory.
class FrameExtras : public ::testing::Test {
 protected:
  void SetUp() override { SetRam(board->workRam.data()); }
  void TearDown() override {
    SetRam(nullptr);
    testing::ForgetGameLayer();
  }
  // The low 16 bits index the work RAM: 0xFF8076 is workRam[0x8076].
  uint8_t& Byte(uint32_t address) { return board->workRam[address & 0xFFFF]; }
  uint16_t Word(uint32_t address) { return board.Ram16(address & 0xFFFF); }
  // The high byte goes to the lower address, the 68000's order, so Word reads back the same value.
  void SetWord(uint32_t address, uint16_t value) {
    Byte(address) = uint8_t(value >> 8);
    Byte(address + 1) = uint8_t(value);
  }
  testing::TinyBoard board;
};

// Free play raises the credits to 2 but never lowers them: 0 and 1 become 2, 5 stays 5. A gauge
// goes to 0x90 only with mode words 2 and 4 and that player's state byte at 2; states 1 and 3 in
// one row leave both gauges alone.
TEST_F(FrameExtras, FreePlayAndFullGauges) {
  struct Case {
    const char* features;
    uint16_t mode0, mode4;
    uint8_t credits, state1, state2;
    uint8_t credits_after;
    uint16_t gauge1, gauge2;
  } cases[] = {
      {"", 2, 4, 0, 2, 2, 0, 0x11, 0x22},
      {"free_play", 2, 4, 0, 2, 2, 2, 0x11, 0x22},
      {"free_play", 0, 0, 1, 0, 0, 2, 0x11, 0x22},
      {"free_play", 0, 0, 5, 0, 0, 5, 0x11, 0x22},
      {"full_gauge", 2, 4, 0, 2, 2, 0, 0x90, 0x22},
      {"full_gauge,full_gauge_2", 2, 4, 0, 2, 2, 0, 0x90, 0x90},
      {"full_gauge,full_gauge_2", 2, 4, 0, 1, 3, 0, 0x11, 0x22},  // nobody fighting
      {"full_gauge,full_gauge_2", 2, 2, 0, 2, 2, 0, 0x11, 0x22},  // no fight on
      {"full_gauge,full_gauge_2", 1, 4, 0, 2, 2, 0, 0x11, 0x22},
  };
  // The rows share one board, so each writes every input again; a gauge filled by one row would
  // otherwise still read 0x90 in the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.features) + " " + std::to_string(c.mode0));
    RegisterWith(c.features);
    SetWord(0xFF8000, c.mode0);
    SetWord(0xFF8004, c.mode4);
    Byte(0xFF8076) = c.credits;
    Byte(0xFF8404) = c.state1;
    Byte(0xFF8804) = c.state2;
    SetWord(0xFF849E, 0x11);
    SetWord(0xFF889E, 0x22);
    GameFrame(*board);
    EXPECT_EQ(Byte(0xFF8076), c.credits_after);
    EXPECT_EQ(Word(0xFF849E), c.gauge1);
    EXPECT_EQ(Word(0xFF889E), c.gauge2);
  }
}

// Frames after a reset with the game-mode words as the game moves them; answers whether
// fast-forward is on after each.
class SkipIntro : public FrameExtras {
 protected:
  // Frame counter 0 with mode 0 is how a reset looks to GameFrame.
  void Reset(const char* features) {
    RegisterWith(features);
    board->frameCounter = 0;
    SetWord(0xFF8000, 0);
    Byte(0xFF8076) = 0;
  }
  // No program runs here, so the counter is moved by hand, after GameFrame: the first call
  // following Reset sees frame 0.
  bool Frame(uint16_t mode, uint16_t mode4 = 0) {
    SetWord(0xFF8000, mode);
    SetWord(0xFF8004, mode4);
    GameFrame(*board);
    ++board->frameCounter;
    return FastForward();
  }
};

// With the feature off, the skip must not clear a fast-forward it did not start, not even in mode
// 0x10, where an active skip can end.
TEST_F(SkipIntro, OffNeverFastForwards) {
  Reset("");
  SetFastForward(true);  // someone else's
  for (uint16_t mode : {0, 0, 2, 8, 8, 0x10}) EXPECT_TRUE(Frame(mode));
}

// In mode 0x10 the second word decides: 13 stays fast, 14 ends it, and a later mode 0 does not
// restart it. A credit in mode 2 ends the skip only once mode 8 has been seen.
TEST_F(SkipIntro, RunsUntilTheTitle) {
  struct Step {
    uint16_t mode, mode4;
    uint8_t credits;
    bool fast;  // after the frame
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"the title's late steps", {{0, 0, 0, true}, {2, 0, 0, true}, {0x10, 13, 0, true},
                                  {0x10, 14, 0, false}, {0, 0, 0, false}}},
      {"a credit after the introduction", {{0, 0, 0, true}, {2, 0, 1, true}, {8, 0, 0, true},
                                           {0, 0, 1, true}, {2, 0, 1, false}}},
      {"past the title", {{0, 0, 0, true}, {8, 0, 0, true}, {0x11, 0, 0, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset("skip_intro");
    for (size_t i = 0; i < c.steps.size(); ++i) {
      // The credits go in before Frame, which runs GameFrame at once.
      Byte(0xFF8076) = c.steps[i].credits;
      EXPECT_EQ(Frame(c.steps[i].mode, c.steps[i].mode4), c.steps[i].fast) << i;
    }
  }
}

// Frame(0) and the 5999 passes of the loop make 6000 fast frames; the next one, at counter 6000,
// is the first slow one.
TEST_F(SkipIntro, GivesUpAfterSixThousandFrames) {
  Reset("skip_intro");
  ASSERT_TRUE(Frame(0));
  for (int i = 1; i < 6000; ++i) ASSERT_TRUE(Frame(3)) << i;
  EXPECT_FALSE(Frame(3));
}

TEST_F(SkipIntro, StepsAsideForTrainingAndHandsOverToAStartingMode) {
  Reset("skip_intro");
  // The feature is added to the list by hand before LoadFeatures turns both on; with training on,
  // even the reset frame stays at normal speed.
  TheGame().features.push_back({"training_mode", "Training", "Training mode", ""});
  LoadFeatures("", "skip_intro,training_mode");
  EXPECT_FALSE(Frame(0));
  Reset("skip_intro");
  EXPECT_TRUE(Frame(0));
  // A mode starting takes fast-forward over from the skip.
  EndSkipIntro();
  EXPECT_FALSE(FastForward());
  // A counter well past 0 keeps this from being a reset's first frame, so the ended skip has to
  // stay ended.
  board->frameCounter = 10;
  EXPECT_FALSE(Frame(2));
}

}  // namespace
}  // namespace velcor
