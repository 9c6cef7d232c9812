// The palettes folder: text files and the changed palette ROM file put into the program image,
// the editor's colours written back, the game's own written out, and damaged or huge files
// reported and left as they are.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "game/colours/colours.h"
#include "game/colours/palette_text.h"
#include "tests/game/colours/colour_fixture.h"

namespace velcor::colours {
namespace {

namespace fs = std::filesystem;
using testing::ColourTest;
using testing::kColoursEnd;
using testing::kColoursStart;
using testing::kRomPlace;
using testing::kRomSize;

// Every colour of the characters as the game has them.
bool AllOwn(const std::vector<uint8_t>& image) {
  // Colours are two-byte words, high byte first, so the step is 2. The whole word is compared,
  // brightness bits in the top four included, which means a leftover brightness change counts as
  // much as a leftover colour.
  for (uint32_t a = kColoursStart; a < kColoursEnd; a += 2) {
    if ((image[a] << 8 | image[a + 1]) != testing::OwnWord(a)) return false;
  }
  return true;
}

// Folders are listed as well as files, each by its path relative to the folder, so a stray
// subfolder or temporary file shows up in a comparison. Directory order is unspecified, hence the
// sort.
std::vector<std::string> Entries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    names.push_back(fs::relative(e.path(), folder).string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class PaletteFiles : public ColourTest {
 protected:
  // Returns what loading printed to stderr, so a test can compare the full report, its order
  // included, and also see that nothing else was printed.
  std::string Load() {
    ::testing::internal::CaptureStderr();
    LoadPalettes();
    return ::testing::internal::GetCapturedStderr();
  }
  std::string Folder() const { return Palettes().string(); }
};

TEST(PalettesFolder, BesideTheSettingsFile) {
  // The folder name replaces what follows the last slash or backslash. A bare file name gives
  // "./palettes", a file in the root gives "/palettes" without a doubled slash, and an empty
  // settings path gives an empty folder rather than one in the working directory.
  const std::pair<const char*, const char*> cases[] = {
      {"/home/u/settings.ini", "/home/u/palettes"},
      {"settings.ini", "./palettes"},
      {"/settings.ini", "/palettes"},
      {"C:\\data\\settings.ini", "C:\\data/palettes"},
      {"", ""},
  };
  for (const auto& [settings, folder] : cases) {
    LoadFeatures(settings, "");
    EXPECT_EQ(PalettesFolder(), folder) << settings;
  }
  // The settings path outlives the test, so it is emptied again before other tests run.
  LoadFeatures("", "");
}

TEST_F(PaletteFiles, ATextFileColoursItsCharacterAndReportsItsBadLines) {
  image[At(0, 0, 0, 2)] = (image[At(0, 0, 0, 2)] & 0x0F) | 0x50;  // a brightness of the game's own, kept whatever the file says
  Put("Character 1.txt",
      "# Character 1, changed\n"
      "#123 #456\n"
      "[p] extra words\n"
      "#FFF #ffffff - #F8F8F8 #777777 bad #080808 #090909\n"
      "\r\n"
      "[Q]\n"
      "#000\n"
      "[pp\n"
      "#111\n#222\n#333 # a comment\n#444\n#555\n"
      "#666\n"
      "[K]\n"
      "#001 #002 #003 #004 #005 #006 #007 #008 #009 #00A #00B #00C #00D #00E #00F #010 #011");
  const uint16_t before5 = Colour(0, 0, 0, 5);
  const std::string path = Folder() + "/Character 1.txt";
  // The expected text is the complete report: four bad lines in file order, then the summary. The
  // three sets are P, PP and K; the unknown [Q] is not counted.
  EXPECT_EQ(Load(), path + ", line 4: not a colour (#RRGGBB, #RGB, or - for the game's own)\n" +
                        path + ", line 6: not a set's name (P K PP KK AUTOP AUTOK)\n" + path +
                        ", line 14: a set has five lines of colours\n" + path +
                        ", line 16: more than 16 colours: the rest are left out\n" +
                        "custom colours: 3 sets for 1 character from " + Folder() + "\n");
  const uint16_t own2 = uint16_t(testing::OwnWord(At(0, 0, 0, 2)) & 0xFFF);
  // A text file sets the low twelve bits and leaves the top four, the brightness, as they were.
  // Index 2 is "-", so it keeps both its own colour and the 5 put there above. #080808 gives 000
  // and #090909 gives 111, as each part goes to the nearest of the sixteen steps.
  const std::pair<uint32_t, uint16_t> words[] = {
      {At(0, 0, 0, 0), 0xFFFF}, {At(0, 0, 0, 1), 0xFFFF}, {At(0, 0, 0, 2), uint16_t(0x5000 | own2)},
      {At(0, 0, 0, 3), 0xFFFF}, {At(0, 0, 0, 4), 0xF777}, {At(0, 0, 0, 6), 0xF000},
      {At(0, 0, 0, 7), 0xF111}, {At(0, 2, 0, 0), 0xF111}, {At(0, 2, 4, 0), 0xF555},
      {At(0, 1, 0, 15), 0xF010},
  };
  for (const auto& [at, word] : words) EXPECT_EQ(Word(at), word) << std::hex << at;
  EXPECT_EQ(Colour(0, 0, 0, 5), before5);                     // the bad word
  EXPECT_EQ(Word(At(0, 2, 0, 1)), testing::OwnWord(At(0, 2, 0, 1)));  // a short line
  EXPECT_EQ(Word(At(0, 3, 0, 0)), testing::OwnWord(At(0, 3, 0, 0)));  // [Q]'s line went nowhere
  EXPECT_EQ(Word(At(0, 2, 0, 1) + 960), testing::OwnWord(At(0, 2, 0, 1) + 960));
}

TEST_F(PaletteFiles, ACharacterWithASecondNameIsReadFromAndSavedToThatFile) {
  Put("Character 4 B.txt", "[KK]\n-\n#ABC\n");
  EXPECT_EQ(Load(), "custom colours: 1 set for 1 character from " + Folder() + "\n");
  EXPECT_EQ(Colour(3, 3, 1, 0), 0xABC);
  SetColour(3, 3, 1, 1, 0x123);
  EXPECT_TRUE(SaveColours(3));
  EXPECT_FALSE(fs::exists(Palettes() / "Character 4.txt"));
  const std::string text = testfiles::ReadFile(Palettes() / "Character 4 B.txt");
  EXPECT_NE(text.find("\n[KK]\n-\n#AABBCC #112233 "), std::string::npos) << text;
}

TEST_F(PaletteFiles, TheChangedRomFileGivesItsColoursAndTheTextFilesGoBeforeIt) {
  std::string rom = RomFile();
  // The edits are made in the ROM file's bytes and not in the image, at the places that belong to
  // these image addresses, so the image can change only through loading.
  SetFileWord(rom, At(2, 1, 0, 3), 0x3ABC);  // brightness and colour, both taken
  SetFileWord(rom, At(2, 0, 0, 0), 0x1DEF);
  SetFileWord(rom, At(2, 0, 0, 1), 0x1DEF);
  SetFileWord(rom, 0x221000, 0x1234);  // outside the characters' colours
  SetFileWord(rom, 0x230000, 0x1234);
  Put("kx7u.07", rom);
  Put("Character 3.txt", "[P]\n- #FFF\n");
  const std::vector<uint8_t> before = image;
  // The ROM file is reported first because it is applied first, and the text file then goes over
  // it. Its three colours are counted apart from the two words outside the colour range, of which
  // just the first address is named.
  EXPECT_EQ(Load(), Folder() +
                        "/kx7u.07: 2 words changed outside the characters' colours (the first "
                        "at 221000) left as the game's\n"
                        "custom colours: 3 colours from " + Folder() + "/kx7u.07\n" +
                        "custom colours: 1 set for 1 character from " + Folder() + "\n");
  EXPECT_EQ(Word(At(2, 1, 0, 3)), 0x3ABC);
  EXPECT_EQ(Word(At(2, 0, 0, 0)), 0x1DEF);  // "-" keeps the ROM file's
  // The text file's #FFF replaces the twelve colour bits of the ROM file's 0x1DEF and keeps its
  // brightness of 1, giving 0x1FFF.
  EXPECT_EQ(Word(At(2, 0, 0, 1)), 0x1FFF);
  // Both outside words are compared with the image from before loading: 0x1234 must not have got
  // in, even though the rest of the file was accepted.
  EXPECT_EQ(Word(0x221000), before[0x221000] << 8 | before[0x221001]);
  EXPECT_EQ(Word(0x230000), before[0x230000] << 8 | before[0x230001]);
}

TEST_F(PaletteFiles, SwitchingCustomColoursOffPutsTheGamesBackAndOnAppliesAgain) {
  Put("Character 1.txt", "[P]\n#FFF\n");
  // The first frame loads the palettes by itself; no call to LoadPalettes is needed.
  BeforeFrame(*board);
  EXPECT_EQ(Colour(0, 0, 0, 0), 0xFFF);
  // Clearing the low byte turns FFF into F00. If the next frame read the files again it would be
  // FFF, so F00 afterwards shows that a frame without a switch leaves the image alone.
  image[At(0, 0, 0, 0) + 1] = 0;  // nothing new until a switch
  BeforeFrame(*board);
  EXPECT_EQ(Colour(0, 0, 0, 0), 0xF00);

  SetFeature("custom_colours", false);
  BeforeFrame(*board);
  // The full colour range is checked, so the byte cleared by hand above has to be restored too,
  // not just the colours a file had set.
  EXPECT_TRUE(AllOwn(image));
  SetFeature("custom_colours", true);
  ::testing::internal::CaptureStderr();
  BeforeFrame(*board);
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(Colour(0, 0, 0, 0), 0xFFF);
}

// The user's files are outside input: whatever is wrong with one, it gets one line, is left as
// it is, and the other files still apply.
TEST_F(PaletteFiles, DamagedAndHugeFilesAreReportedAndLeftAlone) {
  // The report is the text expected after the folder's path, and make puts the damaged item at the
  // path it is given. Each case is run with a good file for another character beside it.
  struct Case {
    const char* what;
    const char* name;
    std::function<void(const fs::path&)> make;
    std::string report;
  } cases[] = {
      {"a short ROM file", "kx7u.07", [](const fs::path& p) { testfiles::WriteFile(p, "damaged"); },
       "/kx7u.07: not this set's kx7u.07 (USA 950605), changed or not; left alone\n"},
      {"a huge ROM file", "kx7u.07",
       [](const fs::path& p) { testfiles::WriteFile(p, "x"); fs::resize_file(p, 1ull << 32); },
       "/kx7u.07: not this set's kx7u.07 (USA 950605), changed or not; left alone\n"},
      {"another set's ROM file", "kx7u.07",
       [this](const fs::path& p) {
         // One bit is flipped and the length stays right, so this file can be told from the real
         // one only by its contents, not by its size.
         std::string rom = RomFile();
         rom[0x1000] ^= 1;
         testfiles::WriteFile(p, rom);
       },
       "/kx7u.07: not this set's kx7u.07 (USA 950605), changed or not; left alone\n"},
      {"a folder as a ROM file", "kx7u.07", [](const fs::path& p) { fs::create_directory(p); },
       "/kx7u.07: not this set's kx7u.07 (USA 950605), changed or not; left alone\n"},
      {"a huge text file", "Character 2.txt",
       [](const fs::path& p) { testfiles::WriteFile(p, "[P]\n#FFF\n"); fs::resize_file(p, 3u << 20); },
       "/Character 2.txt is too large (3145728 bytes, at most 1048576); left alone\n"},
      {"a folder as a text file", "Character 2.txt",
       [](const fs::path& p) { fs::create_directory(p); }, "/Character 2.txt is not a file; left alone\n"},
      {"a binary text file", "Character 2.txt",
       [](const fs::path& p) { testfiles::WriteFile(p, std::string("[P]\n\0\xFF#\x01\n", 9)); },
       "/Character 2.txt, line 2: not a colour (#RRGGBB, #RGB, or - for the game's own)\n"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from an empty folder and a fresh game layer; otherwise files or colours
    // from the case before could make this one pass.
    fs::remove_all(Palettes());
    testing::ForgetGameLayer();
    UseFeatures("custom_colours");
    // The good neighbour. Its colour is checked after loading to show that a damaged file does not
    // stop the others.
    Put("Character 1.txt", "[P]\n#FFF\n");
    const fs::path damaged = Palettes() / c.name;
    c.make(damaged);
    // Size and contents are compared for regular files only, since some cases make a folder at
    // that path. The write time is available for both.
    const bool file = fs::is_regular_file(damaged);
    const uintmax_t size = file ? fs::file_size(damaged) : 0;
    // Only the first 64 bytes are read, as one of the files is 4 GiB long.
    const std::string head = file ? testfiles::ReadHead(damaged, 64) : "";
    const auto time = fs::last_write_time(damaged);

    const std::string err = Load();
    // Messages with a line number and the one about the wrong ROM file begin with the path itself;
    // the others have "custom colours: " before it.
    const std::string prefix = c.report.find("line") != std::string::npos ||
                                       c.report.find("not this set") != std::string::npos
                                   ? Folder()
                                   : "custom colours: " + Folder();
    // Searched for instead of compared whole, because the summary for the good file is in the same
    // output.
    EXPECT_NE(err.find(prefix + c.report), std::string::npos) << err;
    EXPECT_EQ(Colour(0, 0, 0, 0), 0xFFF);
    EXPECT_EQ(fs::last_write_time(damaged), time);
    if (file) {
      EXPECT_EQ(fs::file_size(damaged), size);
      EXPECT_EQ(testfiles::ReadHead(damaged, 64), head);
    }
  }
}

TEST_F(PaletteFiles, WithTheImageRefusedTheFolderIsNeverChanged) {
  // The image is handed over with a length two bytes short of 0x275AE0, which is enough for it to
  // be refused. The bytes themselves stay in the fixture's vector, so they can be compared
  // afterwards.
  SetProgram(image.data(), 0x275AE0 - 2);
  Put("Character 1.txt", "[P]\n#FFF\n");
  Put("kx7u.07", RomFile());
  const std::vector<uint8_t> before = image;
  // The one message is the whole report: neither of the two files in the folder is mentioned or
  // applied.
  EXPECT_EQ(Load(), "custom colours: the ROM is not as expected; left alone\n");
  EXPECT_EQ(image, before);
  // The image still holds the game's colours, and saving those normally deletes the character's
  // file. The refusal has to come first, or the user's Character 1.txt would be lost.
  EXPECT_FALSE(SaveColours(0));
  ::testing::internal::CaptureStderr();
  WriteOriginals(*board);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "custom colours: no data folder to write to\n");
  EXPECT_EQ(testfiles::ReadFile(Palettes() / "Character 1.txt"), "[P]\n#FFF\n");
  // Folders are listed too, so this also shows that no "original" folder was made.
  EXPECT_EQ(Entries(Palettes()), (std::vector<std::string>{"Character 1.txt", "kx7u.07"}));
}

TEST_F(PaletteFiles, SavingWritesOnlyWhatDiffersAndDeletesAFileOfTheGamesColours) {
  Load();
  SetColour(0, 1, 2, 5, 0x1AF);
  ASSERT_TRUE(SaveColours(0));
  std::string line;
  // One changed colour makes its whole line be written, with the other fifteen as the game has
  // them. 0x1AF becomes #11AAFF at index 5.
  for (int k = 0; k < 16; ++k) {
    line += (k ? " " : "") + ColourWord(k == 5 ? 0x1AF : GameColour(0, 1, 2, k));
  }
  // Only set 1, K, is in the file. Its changed line is the third of five, so two "-" lines go
  // before it and two after to keep it in its place.
  EXPECT_EQ(testfiles::ReadFile(Palettes() / "Character 1.txt"),
            "# Character 1: colours made with the colour editor (the sets and lines that are not "
            "the game's;\n"
            "# a line that is - is the game's). The format is in palettes/original, \"Write the "
            "game's colours\".\n"
            "\n[K]\n-\n-\n" + line + "\n-\n-\n");
  EXPECT_EQ(Entries(Palettes()), std::vector<std::string>{"Character 1.txt"});  // nothing left over

  // What was saved comes back after the game's colours were put back.
  SetColour(0, 1, 2, 5, GameColour(0, 1, 2, 5));
  Load();
  EXPECT_EQ(Colour(0, 1, 2, 5), 0x1AF);

  // With no difference left there is nothing to write, and the file is deleted instead of being
  // left empty.
  SetColour(0, 1, 2, 5, GameColour(0, 1, 2, 5));
  EXPECT_TRUE(SaveColours(0));
  EXPECT_FALSE(fs::exists(Palettes() / "Character 1.txt"));
  EXPECT_TRUE(SaveColours(0));  // no file to delete is no error
  // Characters run from 0 to 23, so 24 is refused.
  EXPECT_FALSE(SaveColours(24));
  // Nor is a palettes folder that is a file, which holds none.
  fs::remove_all(Palettes());
  testfiles::WriteFile(Palettes(), "");
  std::string why;
  // The path to Character 1.txt now leads through a plain file. Deleting a file that cannot exist
  // there still counts as success, and no reason is given.
  EXPECT_TRUE(SaveColours(0, why));
  EXPECT_EQ(why, "");
}

TEST_F(PaletteFiles, TheGamesColoursWrittenOutReadBackAsTheGamesOwn) {
  Put("Character 5.txt", "[P]\n#FFF\n");
  ::testing::internal::CaptureStderr();
  // The edit to Character 5 is loaded before the originals are written, so they must come from the
  // game's own colours and not from the image as it now stands.
  WriteOriginals(*board);  // loads the palettes first
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "custom colours: 1 set for 1 character from " + Folder() + "\n" +
                "custom colours: the game's colours written to " + Folder() + "/original\n");
  EXPECT_EQ(fs::directory_iterator(Palettes() / "original") == fs::directory_iterator(), false);
  EXPECT_EQ(std::distance(fs::directory_iterator(Palettes() / "original"), fs::directory_iterator()), 24);

  const std::string text = testfiles::ReadFile(Palettes() / "original" / "Character 4.txt");
  // The inner find gives the end of the first line and the outer one the end of the second, so
  // exactly two lines are compared.
  EXPECT_EQ(text.substr(0, text.find('\n', text.find('\n') + 1) + 1),
            "# Character 4 (Character 4 B): the game's own colours.\n"
            "# To change them, copy this file to the palettes folder and change the colours "
            "there. Each set\n");
  EXPECT_NE(text.find("# of each; - keeps the game's. Sets and lines that are left out keep the "
                      "game's colours.\n\n[P]\n" + ColourWord(GameColour(3, 0, 0, 0)) + " "),
            std::string::npos);

  // The edited character's original holds the game's colours, not the edits.
  fs::copy_file(Palettes() / "original" / "Character 5.txt", Palettes() / "Character 5.txt",
                fs::copy_options::overwrite_existing);
  // Character 9 has no file, so no text file can put this colour right. AllOwn below holds only if
  // loading restores the game's colours before it applies the files.
  SetColour(9, 5, 4, 15, 0);
  // An original holds all six sets, so six are counted although none of them changes a colour.
  EXPECT_EQ(Load(), "custom colours: 6 sets for 1 character from " + Folder() + "\n");
  EXPECT_TRUE(AllOwn(image));
  EXPECT_TRUE(SaveColours(4));  // all the game's: the file goes
  EXPECT_FALSE(fs::exists(Palettes() / "Character 5.txt"));
}

}  // namespace
}  // namespace velcor::colours
