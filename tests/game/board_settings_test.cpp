// The board settings written over the game's work-RAM copy, and the settings-memory rewrites,
// reached at their addresses through the hook table.
#include <gtest/gtest.h>

#include <string>

#include "game/board_settings.h"
#include "game/settings_memory.h"
#include "runtime/board/eeprom.h"
#include "tests/game/game_fixture.h"
#include "tests/runtime/board/machine_fixture.h"

namespace velcor {
namespace {

using testing::GameBoard;
using testing::RegisterWith;

constexpr uint32_t kSettingsRead = 0x001096, kGameBegins = 0x004B6C;
constexpr uint32_t kBytes[] = {0xFF80A0, 0xFF80A1, 0xFF80A2, 0xFF80A3, 0xFF80A4,
                               0xFF80A5, 0xFF80BB, 0xFF8098, 0xFF8099};

class BoardSettings : public ::testing::Test {
 protected:
  void TearDown() override { testing::ForgetGameLayer(); }
  // The board's own values: 0x30 + i in the i-th byte, but no event (0).
  void BoardsOwn() {
    for (uint32_t i = 0; i < std::size(kBytes); ++i) b.SetByte(kBytes[i], uint8_t(0x30 + i));
    b.SetByte(0xFF80A5, 0);
  }
  std::string Bytes() {
    std::string text;
    for (uint32_t address : kBytes) text += std::to_string(b.Byte(address)) + " ";
    return text;
  }
  GameBoard b;
};

TEST_F(BoardSettings, ChosenValuesAreWrittenWhenTheGameHasReadItsSettings) {
  struct Case {
    const char* features;
    const char* bytes;
  } cases[] = {
      {"", "48 49 50 51 52 0 54 55 56 "},
      {"board_difficulty=3", "2 49 50 51 52 0 54 55 56 "},  // "Hard 1"
      {"board_rounds=2", "48 49 50 51 2 0 54 55 56 "},      // "3 rounds": the value itself
      {"board_damage=1,board_timer=4,board_speed=5,board_automatic=2,board_demo_sound=1",
       "48 0 3 4 52 0 1 55 0 "},
      // One match only: no continue, whatever the continue setting says.
      {"board_event=2,board_continue=2", "48 49 50 51 52 1 54 0 56 "},
      {"board_event=1", "48 49 50 51 52 0 54 55 56 "},
      {"board_difficulty=1,board_continue=2", "0 49 50 51 52 0 54 1 56 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.features);
    RegisterWith(c.features);
    BoardsOwn();
    EXPECT_FALSE(b.CallAt(kSettingsRead));  // the game's own code goes on
    EXPECT_EQ(Bytes(), c.bytes);
  }
}

TEST_F(BoardSettings, TheTestMenuSeesTheBoardsOwnAndTheChoicesComeBackWhenAGameBegins) {
  RegisterWith("board_difficulty=8,board_rounds=3");
  BoardsOwn();
  b.CallAt(kSettingsRead);
  const std::string chosen = Bytes();
  EXPECT_EQ(chosen, "7 49 50 51 3 0 54 55 56 ");

  // A game beginning without the test menu changes nothing.
  b.SetByte(0xFF80A0, 0x77);
  b.CallAt(kGameBegins);
  EXPECT_EQ(b.Byte(0xFF80A0), 0x77);
  b.SetByte(0xFF80A0, 7);

  testing::TinyBoard board;
  board->test = 0;
  BoardBeforeFrame(*board);
  EXPECT_EQ(Bytes(), chosen);
  board->test = 1;
  BoardBeforeFrame(*board);
  EXPECT_EQ(Bytes(), "48 49 50 51 52 0 54 55 56 ");
  BoardBeforeFrame(*board);  // once only
  EXPECT_EQ(Bytes(), "48 49 50 51 52 0 54 55 56 ");

  // A frame run ahead reaches the game's beginning first; the real frame still applies.
  SetRunningAhead(true);
  b.CallAt(kGameBegins);
  EXPECT_EQ(Bytes(), chosen);
  SetRunningAhead(false);
  BoardsOwn();
  b.CallAt(kGameBegins);
  EXPECT_EQ(Bytes(), chosen);
  BoardsOwn();
  b.CallAt(kGameBegins);  // applied once
  EXPECT_EQ(Bytes(), "48 49 50 51 52 0 54 55 56 ");
}

TEST_F(BoardSettings, NothingChosenNeverWritesAndTheTestSwitchChangesNothing) {
  RegisterWith("");
  BoardsOwn();
  b.CallAt(kSettingsRead);
  for (uint32_t address : kBytes) b.SetByte(address, 0x99);
  testing::TinyBoard board;
  board->test = 1;
  BoardBeforeFrame(*board);
  EXPECT_EQ(Bytes(), "153 153 153 153 153 153 153 153 153 ");
}

// Settings memory: arguments at A5 - 0x5E2A (address), - 0x5E20 (offset), - 0x5E24 (count).
class SettingsMemoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterWith("");
    SetEeprom(&eeprom);
    for (int i = 0; i < 64; ++i) eeprom.words[i] = uint16_t(0x1100 + i);
    b.m.a[5] = 0xFF8000;
    b.m.d[3] = b.m.d[4] = b.m.d[5] = 0xABCD1234;
  }
  void TearDown() override { testing::ForgetGameLayer(); }
  void Arguments(uint32_t address, uint16_t offset, uint16_t count) {
    b.SetLong(0xFF21D6, address);
    b.SetWord(0xFF21E0, offset);
    b.SetWord(0xFF21DC, count);
  }
  GameBoard b;
  Eeprom eeprom;
};

TEST_F(SettingsMemoryTest, ReadCopiesWordsAndLeavesTheRegistersAsTheGameDoes) {
  struct Case {
    uint16_t offset, count;
    uint32_t first_word;  // in the settings memory
    uint16_t d4_low;
  } cases[] = {
      {0x10, 2, 8, 8 + 2 + 0x181},
      {0x78, 63, 60, 60 + 63 + 0x181},  // 64 words from word 60: wraps to 0 after 63
      {0x0100, 0, 0, 0x181},            // only the low byte picks the word
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    Arguments(0xFF4000, c.offset, c.count);
    const uint32_t sp = b.m.a[7];
    const uint64_t cycles = b.m.cycles;
    ASSERT_TRUE(b.CallAt(0x00B444));
    const uint32_t at = 0xFF4000 + c.offset;
    for (uint32_t k = 0; k <= c.count; ++k)
      EXPECT_EQ(b.Word(at + 2 * k), 0x1100 + (c.first_word + k) % 64) << k;
    EXPECT_EQ(b.m.d[0], 0x1100u + (c.first_word + c.count) % 64);
    EXPECT_EQ(b.m.d[3], 0xFFFFu);
    EXPECT_EQ(b.m.d[4], 0xABCD0000u | c.d4_low);
    EXPECT_EQ(b.m.d[5], 0xABCDFFFFu);
    EXPECT_EQ(b.m.a[0], at + 2 * c.count + 2);
    EXPECT_EQ(b.m.pc, testing::kReturnAddress);
    EXPECT_EQ(b.m.a[7], sp);
    EXPECT_EQ(b.m.cycles - cycles, 1u + 16);  // its charge and the return
    EXPECT_EQ(b.m.waitCycles, uint64_t(c.count + 1) * 8302 + 115);
    EXPECT_EQ(b.m.waitFlag, 0xFF8087u);
    EXPECT_EQ(b.Byte(0xFF8087), 1);
    EXPECT_FALSE(eeprom.changed);
  }
}

TEST_F(SettingsMemoryTest, WriteStoresWordsAndMarksTheMemoryChanged) {
  Arguments(0xFF4000, 0x7C, 3);  // words 62, 63, 0, 1
  for (uint32_t k = 0; k < 4; ++k) b.SetWord(0xFF407C + 2 * k, uint16_t(0xA000 + k));
  ASSERT_TRUE(b.CallAt(0x00B50C));
  EXPECT_EQ(eeprom.words[62], 0xA000);
  EXPECT_EQ(eeprom.words[63], 0xA001);
  EXPECT_EQ(eeprom.words[0], 0xA002);
  EXPECT_EQ(eeprom.words[1], 0xA003);
  EXPECT_EQ(eeprom.words[2], 0x1102);
  EXPECT_TRUE(eeprom.changed);
  EXPECT_EQ(b.m.d[0], 0u);
  EXPECT_EQ(b.m.d[4], 0xABCD0000u | ((62 + 3) % 64 + 0x141));
  EXPECT_EQ(b.m.a[0], 0xFF407Cu + 8);
  EXPECT_EQ(b.m.waitCycles, 4u * 15712 + 4151);
}

TEST_F(SettingsMemoryTest, TheOffsetIsSignedAndNoMemoryMeansNoCopy) {
  Arguments(0xFF4100, 0xFFF0, 0);  // -16: the copy lands 16 bytes below the address
  ASSERT_TRUE(b.CallAt(0x00B444));
  EXPECT_EQ(b.Word(0xFF40F0), 0x1100 + 0x78 % 64);
  EXPECT_EQ(b.m.a[0], 0xFF40F2u);

  SetEeprom(nullptr);
  b.SetWord(0xFF40F0, 0x5555);
  ASSERT_TRUE(b.CallAt(0x00B444));
  EXPECT_EQ(b.Word(0xFF40F0), 0x5555);
  b.CallAt(0x00B50C);
  EXPECT_FALSE(eeprom.changed);
}

}  // namespace
}  // namespace velcor
