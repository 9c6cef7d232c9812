// The game-state functions the modes share: the round test, playing through to a round, the
// sound ring, the object filters and the spare-machine keeping.
#include <gtest/gtest.h>

#include "game/game_state.h"
#include "game/spare_machines.h"
#include "tests/game/game_fixture.h"
#include "tests/runtime/board/machine_fixture.h"

namespace velcor {
namespace {

// Checks the game-state functions against the work RAM of a small board, which SetRam hands to
// them before each test and takes away after it. The helpers write and read that RAM by the game's
// own addresses, cut to 16 bits, with the high byte first as the 68000 keeps it. Tests set the
// mode words, counters or ring index, call a function and then read back the RAM, the input words
// or the frame counter. The object filters need no board and run without the fixture.
class GameState : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::ForgetGameLayer();
    SetRam(board->workRam.data());
  }
  void TearDown() override {
    SetRam(nullptr);
    testing::ForgetGameLayer();
  }
  void SetWord(uint32_t address, uint16_t value) {
    board->workRam[address & 0xFFFF] = uint8_t(value >> 8);
    board->workRam[(address + 1) & 0xFFFF] = uint8_t(value);
  }
  uint8_t& Byte(uint32_t address) { return board->workRam[address & 0xFFFF]; }
  uint16_t Word(uint32_t address) { return board.Ram16(address & 0xFFFF); }
  void Fighting() {
    SetWord(0xFF8000, 2);
    SetWord(0xFF8004, 4);
    SetWord(0xFF8008, 4);
    SetWord(0xFF800C, 2);
  }

  velcor::testing::TinyBoard board;
};

TEST_F(GameState, RoundFoughtNeedsAllFourModeWords) {
  EXPECT_FALSE(RoundFought());
  Fighting();
  EXPECT_TRUE(RoundFought());
  // Three words still match, so this one alone has to be enough to deny the round.
  SetWord(0xFF800C, 3);
  EXPECT_FALSE(RoundFought());
}

TEST_F(GameState, ToRoundDuringARoundChangesNothing) {
  Fighting();
  board->input1 = 0x1234;
  board->input2 = 0x0042;
  // Without a credit beforehand, any credit given during a round would show.
  Byte(0xFF8076) = 0;
  int32_t frames = 7;
  EXPECT_TRUE(ToRound(*board, frames, false));
  EXPECT_EQ(frames, 7);
  EXPECT_EQ(board->input1, 0x1234);
  EXPECT_EQ(board->input2, 0x0042);
  EXPECT_EQ(Byte(0xFF8076), 0);
}

TEST_F(GameState, ToRoundPressesForSixFramesOfEverySixteen) {
  struct Case {
    uint8_t players_in;
    bool keep_player1;
    uint16_t pressed1, pressed2;  // on counter values 0-5, 16-21, ...
    // In the last case player 1's 0x0F12 loses start 0x400 and coin 0x800, leaving 0x0312 on
    // pressed and idle frames alike. In the others the held input is replaced altogether.
    uint16_t idle1, idle2;        // on the others
  } cases[] = {
      {0, false, 0x400, 0, 0, 0},          // nobody in: player 1's start
      {1, false, 0, 0x400, 0, 0},          // player 1 in: player 2's start
      {3, false, 0x10, 0x10, 0, 0},        // both in: light punch confirms
      {3, true, 0x0312, 0x10, 0x0312, 0},  // player 1's own input, without start and coin
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.players_in) * 10 + c.keep_player1);
    Byte(0xFF8076) = 0;
    Byte(0xFF80A8) = c.players_in;
    int32_t frames = 0;
    for (int k = 0; k < 40; ++k) {
      // Set again on each turn because ToRound overwrites both words.
      board->input1 = 0x0F12;  // held by the player: start, coin and more
      board->input2 = 0x0077;
      EXPECT_FALSE(ToRound(*board, frames, c.keep_player1));
      // Over 40 frames the presses fall on 0 to 5, 16 to 21 and 32 to 37.
      const bool pressed = k % 16 <= 5;
      EXPECT_EQ(board->input1, pressed ? c.pressed1 : c.idle1) << k;
      EXPECT_EQ(board->input2, pressed ? c.pressed2 : c.idle2) << k;
    }
    EXPECT_EQ(frames, 40);
    EXPECT_EQ(Byte(0xFF8076), 2);  // a credit to start with
  }
}

TEST_F(GameState, PlaySoundFillsTheRingAndWraps) {
  for (int i = 0; i < 16; ++i) PlaySound(0x1234);
  // Each sound takes a slot of 16 bytes and the index counts bytes, so sixteen sounds make 0x100.
  EXPECT_EQ(Word(0xFFDF60), 0x100);
  SetWord(0xFFDF60, 0);
  for (int i = 0; i < 255; ++i) PlaySound(0x0001);
  // After 255 sounds the index is 0xFF0, and the last slot lies at 0xFFCF60 + 0xFF0 = 0xFFDF50,
  // right below the index word. The fill shows which bytes of the slot PlaySound writes: the first
  // twelve, leaving the last four.
  for (uint32_t i = 0; i < 16; ++i) Byte(0xFFDF50 + i) = 0xEE;
  PlaySound(0xABCD);
  EXPECT_EQ(Word(0xFFDF60), 0);
  EXPECT_EQ(Word(0xFFDF50), 0);
  EXPECT_EQ(Word(0xFFDF52), 0xABCD);
  for (uint32_t i = 4; i < 12; ++i) EXPECT_EQ(Byte(0xFFDF50 + i), 0) << i;
  for (uint32_t i = 12; i < 16; ++i) EXPECT_EQ(Byte(0xFFDF50 + i), 0xEE) << i;
  // An index word with stray low bits still lands on a slot.
  SetWord(0xFFDF60, 0x0F1F);
  // 0x0F1F is cut to 0xF10, so the sound goes to that slot and the index moves on to 0xF20.
  PlaySound(0x0002);
  EXPECT_EQ(Word(0xFFCF60 + 0xF10 + 2), 0x0002);
  EXPECT_EQ(Word(0xFFDF60), 0xF20);
}

TEST(ObjectFilters, PanelAndStage) {
  // The pairs sit on the edges: at tile 0xA400 palette 10 and 26 belong to the panel but 11 does
  // not, and at 0x5000 palette 26 is not the stage while 27 is. A panel tile is never the stage,
  // even with palette 28 or 30.
  struct Case {
    uint32_t tile;
    uint16_t palette;
    bool panel, not_stage;
  } cases[] = {
      {0xA400, 11, false, true},  {0xA400, 10, true, true},   {0xA400, 26, true, true},
      {0xA6FF, 25, false, true},  {0xA700, 5, false, true},   {0x1A400, 30, true, true},
      {0x1AAFF, 11, true, true},  {0x26A80, 20, true, true},  {0x26B00, 28, false, false},
      {0x5000, 27, false, false}, {0x5000, 31, false, false}, {0x5000, 26, false, true},
      {0xA500, 28, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.tile) + "/" + std::to_string(c.palette));
    const uint16_t attributes = uint16_t(0x1F00 | c.palette);  // other bits do not count
    EXPECT_EQ(ThePanel(c.tile, attributes), c.panel);
    EXPECT_EQ(NotTheStage(c.tile, attributes), c.not_stage);
  }
}

TEST_F(GameState, ASpareStartsFromTheGamesOwnChoicesAndTheLiveOnesComeBack) {
  RegisterMachines();
  Wanted() = {5, 2, 9};
  CameraAt() = {100, 40};
  Spare spare;
  // Without this flag the test would pass even if the callback, which holds the inner checks,
  // never ran.
  bool seen = false;
  RunSpare(*board, spare, [&](Machine&) {
    seen = true;
    EXPECT_EQ(Wanted().stage, 0);
    EXPECT_EQ(Wanted().player1, -1);
    EXPECT_EQ(Wanted().player2, -1);
    EXPECT_EQ(CameraAt().x, -1);
    EXPECT_EQ(CameraAt().y, -1);
    // A change made inside the spare must not leak out: the live stage has to come back as 5, not
    // 12.
    Wanted().stage = 12;
  }, nullptr, {});
  EXPECT_TRUE(seen);
  EXPECT_EQ(Wanted().stage, 5);
  EXPECT_EQ(Wanted().player1, 2);
  EXPECT_EQ(Wanted().player2, 9);
  EXPECT_EQ(CameraAt().x, 100);
  EXPECT_EQ(CameraAt().y, 40);
  // ForgetGameLayer does not do this, so the test empties the keeping itself.
  SetSpareKeeping({});
}

}  // namespace
}  // namespace velcor
