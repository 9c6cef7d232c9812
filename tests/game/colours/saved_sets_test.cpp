// Saved colour sets: their folder, names and order, writing, reading and removing them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "game/colours/colours.h"
#include "game/colours/palette_text.h"
#include "game/colours/saved_sets.h"
#include "tests/game/colours/colour_fixture.h"

namespace velcor::colours {
namespace {

namespace fs = std::filesystem;
using testing::ColourTest;

class SavedSetsTest : public ColourTest {
 protected:
  // The folder of character 0. It is built here by hand, so the tests do not depend on
  // LibraryFolder being right.
  fs::path Library() const { return Palettes() / "library" / "Character 1"; }
  // Takes a set's name without its extension, as the functions under test do, and makes the folder
  // if it is not there yet.
  void PutSet(const std::string& name, const std::string& text = "#FFF\n") {
    fs::create_directories(Library());
    testfiles::WriteFile(Library() / (name + ".txt"), text);
  }
};

// A run of digits is compared as one number, so 9 goes before 10. The runs of 23 and 24 digits are
// too large for a 64-bit integer, so they cannot be compared by converting them to one. Leading
// zeros do not change the value: "x 08" is less than "x 9".
TEST(NaturalLess, NumbersByValueLettersWithoutCase) {
  struct Case {
    const char* a;
    const char* b;
    bool less;
  } cases[] = {
      {"Name 2", "Name 10", true},   {"Name 10", "Name 2", false}, {"name 3", "Name 3", false},
      {"a", "ab", true},             {"ab", "a", false},           {"", "a", true},
      {"a 9", "A 9x", true},         {"A 9x", "A 10", true},       {"A 10", "b", true},
      {"x 007", "x 7", true},        {"x 7", "x 007", false},      {"x 08", "x 9", true},
      {"n 99999999999999999999999", "n 100000000000000000000000", true},
      {"n 100000000000000000000000", "n 99999999999999999999999", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " < " + c.b);
    EXPECT_EQ(NaturalLess(c.a, c.b), c.less);
  }
}

// Without the tie-break, "x 7" and "x 007" would be equal and std::sort could leave them in either
// order. By bytes, "N" goes before "n" and "0" before "7". A name must not be less than itself,
// which std::sort requires.
TEST(NaturalLess, NamesEqualByTheRulesAreOrderedByTheirBytes) {
  std::vector<std::string> names = {"name 3", "Name 3", "x 7", "x 007"};
  std::sort(names.begin(), names.end(), NaturalLess);
  EXPECT_EQ(names, (std::vector<std::string>{"Name 3", "name 3", "x 007", "x 7"}));
  for (const std::string& a : names) EXPECT_FALSE(NaturalLess(a, a));
}

TEST_F(SavedSetsTest, TheListHoldsTextFilesOnlyInNaturalOrder) {
  EXPECT_EQ(LibraryFolder(0), Palettes().string() + "/library/Character 1");
  EXPECT_TRUE(SavedSets(0).empty());
  for (const char* name : {"b", "A 10", "a 9", "A 9x"}) PutSet(name);
  PutSet("notes", "");
  // The extension has to be in small letters. The folder named x.txt and the link to a missing
  // file are left out too, while a link to a real file is listed like any other.
  fs::rename(Library() / "notes.txt", Library() / "notes.TXT");
  fs::create_directory(Library() / "x.txt");
  fs::create_symlink(Library() / "b.txt", Library() / "link.txt");
  fs::create_symlink(Library() / "gone.txt", Library() / "dangling.txt");
  EXPECT_EQ(SavedSets(0), (std::vector<std::string>{"a 9", "A 9x", "A 10", "b", "link"}));
  EXPECT_TRUE(SavedSets(1).empty());
  EXPECT_TRUE(SavedSets(24).empty());
  EXPECT_EQ(LibraryFolder(24), "");

  EXPECT_TRUE(RemoveSavedSet(0, "A 10"));
  // The first call deleted the file, so a second one has nothing to remove and says so.
  EXPECT_FALSE(RemoveSavedSet(0, "A 10"));
  // From the character's library folder this name climbs to the palettes folder itself. It is
  // refused, and the list below is unchanged by it.
  EXPECT_FALSE(RemoveSavedSet(0, "../../Character 1"));
  EXPECT_EQ(SavedSets(0), (std::vector<std::string>{"a 9", "A 9x", "b", "link"}));
}

// Numbers count from 1 and a gap is filled before the end is extended: with 1 and 3 present the
// new set is 2. The sets already there must keep their text, so a number in use is not written
// over.
TEST_F(SavedSetsTest, ANewSetTakesTheFirstFreeNumber) {
  struct Case {
    std::vector<const char*> present;
    const char* saved;
  } cases[] = {
      {{}, "Character 1 1"},
      {{"Character 1 1", "Character 1 3"}, "Character 1 2"},
      {{"Character 1 1", "Character 1 2", "Character 1 3"}, "Character 1 4"},
  };
  for (const Case& c : cases) {
    fs::remove_all(Palettes());
    for (const char* name : c.present) PutSet(name, "kept\n");
    std::string name;
    ASSERT_TRUE(SaveSet(0, 2, name));
    // SaveSet hands back the name it chose, which the caller needs to find the set again.
    EXPECT_EQ(name, c.saved);
    for (const char* present : c.present) {
      EXPECT_EQ(testfiles::ReadFile(Library() / (std::string(present) + ".txt")), "kept\n");
    }
    EXPECT_EQ(SavedSets(0).size(), c.present.size() + 1);  // nothing else left behind
  }
}

TEST_F(SavedSetsTest, ASavedSetHoldsTheColoursNowInTheImage) {
  // The change is made in the image alone and not saved to the palette file first; the saved set
  // must still have it.
  SetColour(0, 4, 1, 3, 0x1AF);
  std::string name;
  ASSERT_TRUE(SaveSet(0, 4, name));
  const std::string text = testfiles::ReadFile(Library() / (name + ".txt"));
  std::string expected =
      "# Character 1: a set of colours saved in the colour editor (AUTOP), to load into any of "
      "the character's sets.\n"
      "# five lines of 16 colours: the character's own, then its effects'. A colour is #RRGGBB "
      "or #RGB;\n"
      "# - keeps the colour of the set it is loaded into.\n";
  // All 80 colours are written out, even those equal to the game's. A "-" would take the colour of
  // whichever set the file is later loaded into.
  for (int line = 0; line < 5; ++line) {
    for (int k = 0; k < 16; ++k) expected += ColourWord(Colour(0, 4, line, k)) + (k < 15 ? " " : "\n");
  }
  EXPECT_EQ(text, expected);

  // Loaded into another set, all five lines change.
  uint16_t lines[8][16] = {};
  ASSERT_TRUE(ReadSavedSet(0, name, lines));
  for (int line = 0; line < 5; ++line) {
    for (int k = 0; k < 16; ++k) ASSERT_EQ(lines[line][k], Colour(0, 4, line, k));
  }
  // The array has eight rows but a set fills five, so the sixth stays zero.
  EXPECT_EQ(lines[5][0], 0);
}

TEST_F(SavedSetsTest, ReadingFillsOnlyWhatTheFileGives) {
  PutSet("short", "# three lines\n[P]\n#111 - bad #444\n\n#222\n#333 #112233\n#555\n#666\n");
  uint16_t lines[8][16];
  for (auto& line : lines) std::fill(std::begin(line), std::end(line), uint16_t(0xEEE));
  ASSERT_TRUE(ReadSavedSet(0, "short", lines));
  EXPECT_EQ(lines[0][0], 0x111);
  EXPECT_EQ(lines[0][1], 0xEEE);  // "-"
  EXPECT_EQ(lines[0][2], 0xEEE);  // a bad word
  EXPECT_EQ(lines[0][3], 0x444);
  EXPECT_EQ(lines[1][0], 0x222);
  EXPECT_EQ(lines[2][1], 0x123);
  EXPECT_EQ(lines[4][0], 0x666);
  EXPECT_EQ(lines[5][0], 0xEEE);  // past the set's five lines

  PutSet("two", "#111\n#222\n");
  // Refilled because the first read left its colours in the array, where they could hide a missing
  // one.
  for (auto& line : lines) std::fill(std::begin(line), std::end(line), uint16_t(0xEEE));
  ASSERT_TRUE(ReadSavedSet(0, "two", lines));
  EXPECT_EQ(lines[1][0], 0x222);
  EXPECT_EQ(lines[2][0], 0xEEE);
  EXPECT_EQ(lines[4][15], 0xEEE);

  PutSet("none", "# nothing\n[P]\n");
  // A file without a single colour line counts as a failed read, the same as a missing file.
  EXPECT_FALSE(ReadSavedSet(0, "none", lines));
  EXPECT_FALSE(ReadSavedSet(0, "missing", lines));
  // This path leads to the very two.txt that was read above, so the failure is due to the form of
  // the name and not to a missing file.
  EXPECT_FALSE(ReadSavedSet(0, "../Character 1/two", lines));
  EXPECT_FALSE(ReadSavedSet(24, "two", lines));
}

TEST_F(SavedSetsTest, AHugeSavedSetIsReportedAndNotRead) {
  PutSet("huge", "#111\n");
  // Stretched to 2 MiB, the file still begins with a good colour. The zero checked at the end
  // therefore shows that not even its first line was used.
  fs::resize_file(Library() / "huge.txt", 2u << 20);
  uint16_t lines[8][16] = {};
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(ReadSavedSet(0, "huge", lines));
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("huge.txt is too large"), std::string::npos);
  EXPECT_EQ(lines[0][0], 0);
}

// With no library folder, lists are empty and the other calls return false. This is a plain TEST
// without the fixture, so it must forget the game layer itself at the end.
TEST(SavedSetsWithoutFolder, NothingIsListedWrittenReadOrRemoved) {
  testing::RegisterWith("");
  uint16_t lines[8][16] = {};
  std::string name;
  EXPECT_EQ(LibraryFolder(0), "");
  EXPECT_TRUE(SavedSets(0).empty());
  EXPECT_FALSE(SaveSet(0, 0, name));
  EXPECT_FALSE(ReadSavedSet(0, "Character 1 1", lines));
  EXPECT_FALSE(RemoveSavedSet(0, "Character 1 1"));
  testing::ForgetGameLayer();
}

}  // namespace
}  // namespace velcor::colours
