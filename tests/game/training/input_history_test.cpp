// The notation of input words and the input history's entries and lines.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/training/input_history.h"
#include "port/registry/frontend_services.h"
#include "tests/game/game_fixture.h"
#include "tests/game/section_bytes.h"
#include "tests/game/training/frames_fixture.h"

namespace velcor::testing {
namespace {

using fight::InputHistory;
using fight::Notation;

// Stick bits: right 1, left 2, down 4, up 8; buttons LP..HK 0x10..0x200.
struct NotationCase {
  uint16_t input;
  bool facingLeft;
  const char* text;
};

const NotationCase kNotation[] = {
    {0x000, false, "5"},         {0x001, false, "6"},
    {0x001, true, "4"},          {0x002, false, "4"},
    {0x002, true, "6"},          {0x004, false, "2"},
    {0x005, false, "3"},         {0x006, false, "1"},
    {0x005, true, "1"},          {0x008, false, "8"},
    {0x009, false, "9"},         {0x00A, false, "7"},
    {0x00C, false, "2"},                              // down wins over up
    {0x003, false, "4"},         {0x003, true, "4"},  // left and right together read as back
    {0x00F, true, "1"},          {0x010, false, "5 LP"},
    {0x065, false, "3 MP HP"},   {0x3F0, false, "5 LP MP HP LK MK HK"},
    {0x380, true, "5 LK MK HK"}, {0xFC00, false, "5"},  // start, coin and the rest are no game bits
};

TEST(Notation, FromInputWords) {
  for (const NotationCase& c : kNotation)
    EXPECT_EQ(Notation(c.input, c.facingLeft), c.text)
        << std::hex << c.input << " " << c.facingLeft;
}

TEST(Notation, PlayerInputFromTheTwoInputBytes) {
  GameBoard board;
  // Player 1: LP and HK with down-right; player 2: MP, LK and up.
  board.SetByte(0xFF8058, 0x41);
  board.SetByte(0xFF8059, 0x05);
  board.SetByte(0xFF805C, 0x12);
  board.SetByte(0xFF805D, 0x08);
  EXPECT_EQ(fight::PlayerInput(0), 0x215);
  EXPECT_EQ(fight::PlayerInput(1), 0x0A8);
  board.SetByte(0xFF8058, 0xFF);  // bits 3 and 7 are no buttons
  board.SetByte(0xFF8059, 0xFF);
  EXPECT_EQ(fight::PlayerInput(0), 0x3FF);
}

TEST(InputHistory, EntriesNewestFirst) {
  InputHistory history;
  history.Push(0, 0x010, false);
  history.Push(0, 0x010, true);  // turning around alone starts no entry
  history.Push(0, 0x410, true);  // nor do bits outside the game's ten
  for (int i = 0; i < 3; i++) history.Push(0, 0x004, true);
  EXPECT_EQ(history.entry(0, 0).input, 0x004);
  EXPECT_EQ(history.entry(0, 0).frames, 3);
  EXPECT_EQ(history.entry(0, 1).input, 0x010);
  EXPECT_EQ(history.entry(0, 1).frames, 3);
  EXPECT_EQ(history.entry(0, 1).facingLeft, 0);
  EXPECT_EQ(history.entry(1, 0).frames, 0);
  for (uint16_t i = 1; i <= 8; i++) history.Push(0, i, false);
  EXPECT_EQ(history.entry(0, 0).input, 8);
  EXPECT_EQ(history.entry(0, 6).input, 2);  // the oldest dropped
  for (int i = 0; i < 1200; i++) history.Push(1, 0x001, false);
  EXPECT_EQ(history.entry(1, 0).frames, 999);
}

TEST(InputHistory, LinesOnEachSide) {
  InputHistory history;
  for (int i = 0; i < 12; i++) history.Push(0, 0x005, false);
  history.Push(0, 0x010, false);
  // Player 2 held back (right, facing left), then turned around still holding it.
  for (int i = 0; i < 1200; i++) history.Push(1, 0x001, i < 5);
  std::vector<HudLine> lines;
  history.Hud(0, lines, 0.36f, 0.052f);
  history.Hud(1, lines, 0.36f, 0.052f);
  ASSERT_EQ(lines.size(), 3u);
  auto check = [](const HudLine& l, float x, float y, int alignment, const char* text) {
    EXPECT_FLOAT_EQ(l.x, x);
    EXPECT_FLOAT_EQ(l.y, y);
    EXPECT_EQ(l.alignment, alignment);
    EXPECT_EQ(l.text, text);
  };
  check(lines[0], 0.03f, 0.36f, -1, "  1  5 LP");
  check(lines[1], 0.03f, 0.36f + 0.052f, -1, " 12  3");
  check(lines[2], 0.97f, 0.36f, 1, "4  999");
}

TEST(InputHistory, SavedFormRoundTripsAndIsBroughtIntoRange) {
  InputHistory history;
  history.Push(0, 0x21, true);
  history.Push(1, 0x3FF, false);
  history.Push(1, 0x3FF, false);
  std::vector<uint8_t> bytes = SavedBytes(history);
  ASSERT_EQ(bytes.size(), 84u);
  InputHistory loaded;
  EXPECT_TRUE(LoadBytes(loaded, bytes));
  EXPECT_EQ(loaded.entry(0, 0).input, 0x21);
  EXPECT_EQ(loaded.entry(0, 0).facingLeft, 1);
  EXPECT_EQ(loaded.entry(1, 0).frames, 2);

  std::vector<uint8_t> wild(84, 0xFF);
  EXPECT_TRUE(LoadBytes(loaded, wild));
  EXPECT_EQ(loaded.entry(1, 6).frames, 999);
  EXPECT_EQ(loaded.entry(1, 6).input, 0x3FF);

  std::vector<uint8_t> shortBytes(83, 0);
  EXPECT_FALSE(LoadBytes(loaded, shortBytes));
  EXPECT_EQ(loaded.entry(1, 6).frames, 999);  // unchanged
}

// Seven 6-byte entries per player, newest first: each field at its offset lands in its place.
TEST(InputHistory, TheSavedFieldsLieAtTheirOffsets) {
  std::vector<uint8_t> bytes;
  for (size_t p = 0; p < 2; ++p) {
    for (size_t i = 0; i < 7; ++i) {
      const uint64_t k = 10 * p + i;
      PutFields(bytes, 42 * p + 6 * i,
                {{0, 2, 0x10 + k}, {2, 2, 100 + k}, {4, 1, (p + i) % 2}, {5, 1, 0}});
    }
  }
  InputHistory history;
  ASSERT_TRUE(LoadBytes(history, bytes));
  for (int p = 0; p < 2; ++p) {
    for (int i = 0; i < 7; ++i) {
      SCOPED_TRACE(10 * p + i);
      EXPECT_EQ(history.entry(p, i).input, 0x10 + 10 * p + i);
      EXPECT_EQ(history.entry(p, i).frames, 100 + 10 * p + i);
      EXPECT_EQ(history.entry(p, i).facingLeft, (p + i) % 2);
    }
  }
  EXPECT_EQ(SavedBytes(history), bytes);
}

}  // namespace
}  // namespace velcor::testing
