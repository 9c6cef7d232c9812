// The colour description and store: the registration, the colour arithmetic, the kept copy of
// the game's colours and the check that every read and write stays inside the program image.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/colours/colours.h"
#include "game/names.h"
#include "port/registry/game_registry.h"
#include "tests/game/colours/colour_fixture.h"

namespace velcor::colours {
namespace {

using testing::ColourTest;
using testing::kImageSize;

// Checks the colour store against the fixture's made-up program image. Some tests use the game's
// own description, which the fixture registers; others replace it with a tiny one from Small, so
// that a set, a range or the image's end can be placed to the byte. RomAsExpected judges whether
// the description fits the image, while Colour and SetColour work on the image's words directly.
// Refusals are compared with this exact text, so a second message or a changed one fails.
constexpr const char* kRefusal = "custom colours: the ROM is not as expected; left alone\n";

// A description of one character with one set at address, and one colour range.
Description Small(uint32_t address, Range range, int lines = 1) {
  Description d;
  d.characters = {{0, "Small", nullptr}};
  d.set_names = {"P"};
  d.lines_per_set = lines;
  // Character and set are ignored: whatever is asked for lies at the one address. With one line
  // the set spans 32 bytes, 16 colours of 2 bytes.
  d.address = [address](int, int) { return address; };
  d.ranges = [range] { return std::vector<Range>{range}; };
  return d;
}

void RegisterSmall(const Description& d) {
  // The layer registered before, the game's or an earlier case's, is dropped first, so that each
  // description starts afresh.
  testing::ForgetGameLayer();
  Register(d);
}

TEST_F(ColourTest, TheGamesDescription) {
  const Description& d = TheDescription();
  ASSERT_EQ(d.characters.size(), 24u);
  EXPECT_STREQ(d.characters[3].other_name, "Character 4 B");
  EXPECT_STREQ(d.characters[10].other_name, "Character 11 B");
  for (const Character& c : d.characters) {
    EXPECT_STREQ(c.name, trvn::kCharacterNames[c.id]);
    if (c.id != 3 && c.id != 10) {
      EXPECT_EQ(c.other_name, nullptr);
    }
  }
  EXPECT_EQ(d.set_names.size(), 6u);
  EXPECT_EQ(d.lines_per_set, 5);
  ASSERT_EQ(d.backgrounds.size(), 20u);
  EXPECT_STREQ(d.backgrounds[0], "Stage 1");
  EXPECT_STREQ(d.backgrounds[18], "White");
  EXPECT_STREQ(d.backgrounds[19], "Black");
  // A set is 5 lines of 32 bytes, 160 in all, and a character six sets, 960. Character 1, set 2 is
  // therefore 960 + 2 * 160 bytes past the start.
  EXPECT_EQ(SetAddress(1, 2), 0x26D0E0u + 960 + 320);
  EXPECT_EQ(Name(23), "Character 24");
  // The ids end at 23; one past them gives an empty name.
  EXPECT_EQ(Name(24), "");

  const Game& game = TheGame();
  auto feature = std::find_if(game.features.begin(), game.features.end(),
                              [](const GameFeature& f) { return f.key == std::string("custom_colours"); });
  ASSERT_NE(feature, game.features.end());
  EXPECT_STREQ(feature->page, "Display");
  EXPECT_EQ(feature->flags, recomp::kFeatureEnhanced);
  EXPECT_TRUE(feature->choices.empty());
  EXPECT_NE(std::string(feature->help).find("palettes"), std::string::npos);
  std::vector<std::string> actions;
  for (const GameAction& a : game.actions) {
    if (a.page == std::string("Colour editor")) actions.push_back(a.key);
  }
  // The order is compared too, so moving an action within the page fails here.
  EXPECT_EQ(actions, (std::vector<std::string>{"colours_edit", "colours_reset_set",
                                               "colours_random", "colours_reset_character",
                                               "colours_reload", "colours_write"}));
}

TEST_F(ColourTest, LinesPerSetAreClampedToOneToEight) {
  const std::pair<int, int> cases[] = {{0, 1}, {-3, 1}, {1, 1}, {5, 5}, {8, 8}, {12, 8}};
  for (const auto& [given, kept] : cases) {
    // The range of 0x100 bytes has room for the largest count kept, 8 lines of 32 bytes.
    RegisterSmall(Small(0x1000, {0x1000, 0x1100}, given));
    EXPECT_EQ(TheDescription().lines_per_set, kept) << given;
  }
}

TEST_F(ColourTest, ColoursAreTwelveBitsAndTheBrightnessStays) {
  const uint32_t at = At(0, 0, 0, 0);
  image[at] = 0xF1;
  image[at + 1] = 0x23;
  EXPECT_EQ(Colour(0, 0, 0, 0), 0x123);
  // Only the top byte changes, making the word 0x5123: the 5 is the brightness that the writes
  // below must keep, and a value other than the image's usual 0xF shows that it is kept and not
  // set.
  image[at] = 0x51;
  SetColour(0, 0, 0, 0, 0xABC);
  EXPECT_EQ(Word(at), 0x5ABC);
  SetColour(0, 0, 0, 0, 0xFDEF);  // bits above the 12 are left out
  EXPECT_EQ(Word(at), 0x5DEF);
}

TEST_F(ColourTest, TheGamesColourIsTheFirstSeen) {
  const uint16_t own = Colour(5, 3, 4, 15);
  EXPECT_TRUE(RomAsExpected());
  // Flipping all 12 bits gives a colour sure to differ from the game's, so the two reads below
  // cannot agree by chance.
  SetColour(5, 3, 4, 15, own ^ 0xFFF);
  EXPECT_EQ(Colour(5, 3, 4, 15), own ^ 0xFFF);
  EXPECT_EQ(GameColour(5, 3, 4, 15), own);
}

TEST_F(ColourTest, AShortImageIsRefusedOnceAndReadItself) {
  // Two bytes short of the colours' end, so just the last colour word is missing.
  SetProgram(image.data(), 0x275AE0 - 2);
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(RomAsExpected());
  // Asked again, it must still refuse but say nothing more: the captured text is the message once.
  EXPECT_FALSE(RomAsExpected());
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), kRefusal);
  EXPECT_TRUE(Kept().empty());
  SetColour(0, 0, 0, 0, 0x456);
  EXPECT_EQ(GameColour(0, 0, 0, 0), 0x456);  // the image itself, without a kept copy
}

// Every span a description reaches must lie inside the image and its colour ranges, not only
// its start: a set whose lines run past either is refused.
TEST_F(ColourTest, TheWholeSpanOfEverySetIsChecked) {
  // A set's end is its address plus 32 bytes a line. Three lines from 0x1000 end at 0x1060, past a
  // range that ends at 0x1040. The set at the image's size less 16 starts inside both, but its 32
  // bytes run 16 too far. Ending exactly at the range's or the image's end is accepted.
  struct Case {
    const char* what;
    Description d;
    bool accepted;
  } cases[] = {
      {"inside", Small(0x1000, {0x1000, 0x1020}), true},
      {"no ROM file: anywhere below the size", Small(kImageSize - 32, {kImageSize - 32, kImageSize}), true},
      {"last line past the ranges", Small(0x1000, {0x1000, 0x1040}, 3), false},
      {"set before the ranges", Small(0x0FE0, {0x1000, 0x1040}), false},
      {"range past the image", Small(kImageSize - 32, {kImageSize - 32, kImageSize + 2}), false},
      {"set past the image", Small(kImageSize - 16, {kImageSize - 32, kImageSize}), false},
      {"no range", Small(0x1000, {0x1000, 0x1000}), false},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Registering again also lets the refusal be said again, which each refused case expects.
    RegisterSmall(c.d);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(RomAsExpected(), c.accepted);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.accepted ? "" : kRefusal);
  }
  Description rom = Small(0x1000, {0x1000, 0x1020});
  rom.rom_file = "palette.bin";
  // The ROM file must cover the colour range 0x1000 to 0x1020 with its 0x200 bytes. From 0x0F00 it
  // reaches 0x1100 and does; from 0x1002 it starts 2 bytes late; from 0x0E00 it ends at 0x1000,
  // just before the range.
  const std::pair<uint32_t, bool> places[] = {{0x1000, true}, {0x1002, false}, {0x0F00, true}, {0x0E00, false}};
  for (const auto& [place, accepted] : places) {
    rom.rom_place = place;
    rom.rom_size = 0x200;
    RegisterSmall(rom);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(RomAsExpected(), accepted) << std::hex << place;
    ::testing::internal::GetCapturedStderr();
  }
}

TEST_F(ColourTest, ColoursPastTheImageReadZeroAndAreNeverWritten) {
  // Only colour 0 lies in the image, in its last two bytes; colour 1 would start right at the end.
  RegisterSmall(Small(kImageSize - 2, {0x1000, 0x1020}));
  EXPECT_NE(Colour(0, 0, 0, 0), 0);
  EXPECT_EQ(Colour(0, 0, 0, 1), 0);
  EXPECT_EQ(Colour(0, 0, 1, 0), 0);
  const std::vector<uint8_t> before = image;
  SetColour(0, 0, 0, 1, 0xFFF);
  SetColour(0, 0, 7, 15, 0xFFF);
  EXPECT_EQ(image, before);
  // In 32 bits, 0xFFFFFFF0 + 32 would wrap to 0x10, where the fixture's image holds 2. A wrapped
  // read would therefore give 2 and not 0, and a wrapped write would change the image.
  RegisterSmall(Small(0xFFFFFFF0, {0x1000, 0x1020}));  // no sum wraps round to the start
  EXPECT_EQ(Colour(0, 0, 1, 0), 0);
  SetColour(0, 0, 1, 0, 0xFFF);
  EXPECT_EQ(image, before);
}

TEST_F(ColourTest, ColouringPlayerOneAnswersItsPaletteOnlyWhenAllOfItFits) {
  // The palette takes 5 * 32 = 0xA0 bytes, so 0x92FF60 is the last address that fits: it ends at
  // 0x930000. Two bytes further is answered with 0, as are an odd address and one below 0x900000.
  struct Case {
    uint32_t live;
    uint32_t answer;
  } cases[] = {
      {0x900000, 0x900000}, {0x92FF60, 0x92FF60}, {0x92FF62, 0}, {0x92FFFE, 0},
      {0x930000, 0},        {0x8FFFFE, 0},        {0x900001, 0}, {0x000000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.live);
    // The live address is stored as three bytes, the high one first.
    ram[0x84D1] = uint8_t(c.live >> 16);
    ram[0x84D2] = uint8_t(c.live >> 8);
    ram[0x84D3] = uint8_t(c.live);
    int lines = 0;
    EXPECT_EQ(ColourPlayer(*board, 7, 4, &lines), c.answer);
    // The line count, the set number and the source address are expected alike in every case, also
    // where the answer is 0.
    EXPECT_EQ(lines, 5);
    EXPECT_EQ(ram[0x84A8], 4);
    const uint32_t from = PaletteAddress(7, 4);
    EXPECT_EQ((uint32_t(ram[0x84CC]) << 24 | ram[0x84CD] << 16 | ram[0x84CE] << 8 | ram[0x84CF]), from);
  }
}

}  // namespace
}  // namespace velcor::colours
