/*
 * Checks recomp::Ini, which keeps a settings file as a list of lines and changes single lines, so
 * that comments and order survive. Most tests put a file in a fresh folder, load it, set values,
 * save, and compare the bytes on disk. save writes the lines in memory as they are, while
 * save_changes puts only the values set since over the file as it is now, so that other programs'
 * writes are kept. The failure tests want the old file whole, no temporary file beside it and,
 * where a message is asked for, the reason in it.
 */
#include "shared/ini.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/as_nobody.h"
#include "tests/support/full_disk.h"
#include "tests/temp_folder.h"
#include "tests/two_processes.h"

namespace {

using recomp::Ini;
using testfiles::ReadFile;
using testfiles::TempFolder;
using testfiles::WriteFile;

// Counts what a folder holds, so that a temporary file left behind shows. exists() follows links,
// so a dangling link counts as nothing.
size_t FilesIn(const std::filesystem::path& folder) {
  size_t n = 0;
  for (auto& entry : std::filesystem::directory_iterator(folder)) n += entry.exists();
  return n;
}

// file is the text on disk before loading, lines what memory holds without line ends, and saved
// the text after an unchanged save.
struct LineCase {
  const char* name;
  std::string file;
  std::vector<std::string> lines;
  std::string saved;
};

// Loading drops the line feed and at most one carriage return before it, and saving ends every
// line with a line feed. So CR LF files come out with LF, and a last line without an end gets one.
TEST(Ini, LoadsLinesAndSavesThemWithLineFeeds) {
  const LineCase cases[] = {
      {"crlf", "a=1\r\nb=2\r\n", {"a=1", "b=2"}, "a=1\nb=2\n"},
      {"no final line feed", "a=1\nb=2", {"a=1", "b=2"}, "a=1\nb=2\n"},
      {"blank lines", "\n\n", {"", ""}, "\n\n"},
      {"one carriage return dropped", "x\r\r\n", {"x\r"}, "x\r\n"},
      {"comments and text kept", "# top\n\n[s]\n  ; x=1\ntext\n", {"# top", "", "[s]", "  ; x=1", "text"},
       "# top\n\n[s]\n  ; x=1\ntext\n"},
      {"empty file", "", {}, ""},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    WriteFile(folder / "settings.ini", c.file);
    Ini ini(folder / "settings.ini");
    ini.load();
    EXPECT_EQ(ini.lines(), c.lines);
    EXPECT_FALSE(ini.unreadable());
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(ReadFile(folder / "settings.ini"), c.saved);
  }
}

TEST(Ini, MissingFileIsEmptyAndSaveMakesItsFolders) {
  TempFolder folder;
  Ini ini(folder / "a" / "b" / "settings.ini");
  ini.load();
  EXPECT_TRUE(ini.lines().empty());
  // A missing file must not count as unreadable, or the save below would refuse to make it.
  EXPECT_FALSE(ini.unreadable());
  ASSERT_TRUE(ini.set("features", "preset", "pure"));
  std::string message;
  ASSERT_TRUE(ini.save(message)) << message;
  EXPECT_EQ(ReadFile(folder / "a" / "b" / "settings.ini"), "[features]\npreset=pure\n");
  EXPECT_EQ(FilesIn(folder / "a" / "b"), 1u);  // no temporary file left
}

// A line is split at its first =, so b==c gives =c, and the first of two equal keys wins. Section
// names match by case but not by blanks inside the brackets, a section that comes again is
// searched too, and [] goes back to the unnamed section of the file's top.
TEST(Ini, GetFollowsSectionsExactly) {
  TempFolder folder;
  WriteFile(folder / "s.ini",
            "top=0\n"
            "[features]\n"
            " ; hidden=1\n"
            "a = 1\n"
            "a=2\n"
            "b==c\n"
            "text\n"
            "[Features]\n"
            "c=3\n"
            "[ keyboard1 ]\n"
            "up=W\n"
            "[features]\n"
            "d=4\n"
            "[]\n"
            "e=5\n");
  Ini ini(folder / "s.ini");
  ini.load();
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {
      {"", "top", "0"},          {"features", "hidden", ""}, {"features", "a", "1"},
      {"features", "b", "=c"},   {"features", "text", ""},   {"features", "c", ""},
      {"Features", "c", "3"},    {"keyboard1", "up", "W"},   {"features", "d", "4"},
      {"", "e", "5"},            {"features", " a", ""},     {"features", "top", ""},
  };
  for (const Case& c : cases) {
    // A key that is not there reads as an empty string, and so does a line without =. The key
    // asked for is not trimmed, so a leading blank finds nothing.
    EXPECT_EQ(ini.get(c.section, c.key), c.value) << "[" << c.section << "] " << c.key;
  }
}

// One call of set with the value v, and the whole file expected after it.
struct SetCase {
  const char* name;
  std::string file;
  const char* section;
  const char* key;
  std::string saved;
};

// A known key has its whole line rewritten, blanks included. A new key goes after the last line of
// the first section of that name, even when that line is blank, and not into a later section of
// the same name. A new section goes to the end of the file, with a blank line before it unless the
// file is empty or already ends in one.
TEST(Ini, SetReplacesOrInsertsOneLine) {
  const SetCase cases[] = {
      {"empty file", "", "features", "k", "[features]\nk=v\n"},
      {"new section after a key line", "a=1\n", "features", "k", "a=1\n\n[features]\nk=v\n"},
      {"new section after a blank line", "a=1\n\n", "features", "k", "a=1\n\n[features]\nk=v\n"},
      {"after the blank that ends the section", "[features]\na=1\n\n[keyboard1]\nup=W\n", "features", "k",
       "[features]\na=1\n\nk=v\n[keyboard1]\nup=W\n"},
      {"under an empty section", "[features]\n[keyboard1]\nup=W\n", "features", "k",
       "[features]\nk=v\n[keyboard1]\nup=W\n"},
      {"only the first of two", "[features]\na=1\na=2\n", "features", "a", "[features]\na=v\na=2\n"},
      {"blanks around = go", "[features]\n  a = 1 \n", "features", "a", "[features]\na=v\n"},
      {"case of the section matters", "[Features]\na=1\n", "features", "a", "[Features]\na=1\n\n[features]\na=v\n"},
      {"after the last line of a split section", "[features]\na=1\n[x]\n[features]\n", "features", "b",
       "[features]\na=1\nb=v\n[x]\n[features]\n"},
      {"key used as passed", "[features]\na=1\n", "features", " a", "[features]\na=1\n a=v\n"},
      {"comment is not a key", "[features]\n;a=1\n", "features", "a", "[features]\n;a=1\na=v\n"},
  };
  for (const SetCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    WriteFile(folder / "s.ini", c.file);
    Ini ini(folder / "s.ini");
    ini.load();
    ASSERT_TRUE(ini.set(c.section, c.key, "v"));
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(ReadFile(folder / "s.ini"), c.saved);
  }
}

// Nothing set can make the file one that is not taken.
TEST(Ini, SetRefusesWhatIsNotTextOnOneLine) {
  // A line break in a value could start a section of its own, and control bytes or broken UTF-8
  // would make the next load reject the whole file. Section and key are held to the same rule as
  // the value.
  struct Case {
    std::string section, key, value;
  } cases[] = {
      {"features", "a", "1\n[keyboard1]"}, {"features", "a\nb", "1"}, {"features\n", "a", "1"},
      {"features", "a", "1\r"},            {"features", "a\rb", "1"},
      {"features", "a", std::string("1\0", 2)}, {"features", "a", "\x01"},
      {"features", "a", "/roms/\xFF.zip"},  {"features", "\xC3", "1"}, {"\x1B", "a", "1"},
  };
  for (const Case& c : cases) {
    Ini ini("unused.ini");
    // Gives the refused call something to spoil: the old value and the number of lines must both
    // stay.
    ini.set("features", "a", "0");
    EXPECT_FALSE(ini.set(c.section, c.key, c.value));
    EXPECT_EQ(ini.lines(), (std::vector<std::string>{"[features]", "a=0"}));
  }
  Ini ini("unused.ini");
  // A tab and well-formed UTF-8 are text, so they are accepted.
  EXPECT_TRUE(ini.set("game", "rom", "/roms/caf\xC3\xA9\t.zip"));
}

TEST(Ini, SaveKeepsPermissionsAndLinks) {
  TempFolder folder;
  WriteFile(folder / "real.ini", "a=1\n");
  // Narrower than the mode a new file usually gets, so a save that made the file anew without
  // copying the mode would show.
  std::filesystem::permissions(folder / "real.ini", std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // The link's target is relative to the folder of the link, not to the working directory.
  std::filesystem::create_symlink("real.ini", folder / "link.ini");
  Ini ini(folder / "link.ini");
  ini.load();
  ini.set("", "a", "2");
  ASSERT_TRUE(ini.save());
  // The save must go through to the target: a file renamed over the link would leave real.ini with
  // its old value.
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.ini"));
  EXPECT_EQ(ReadFile(folder / "real.ini"), "a=2\n");
  EXPECT_EQ(std::filesystem::status(folder / "real.ini").permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(Ini, FailedSaveIsReportedAndLeavesTheOldFile) {
  TempFolder folder;
  WriteFile(folder / "settings.ini", "[features]\npreset=custom\n");
  Ini ini(folder / "settings.ini");
  ini.load();
  // Makes the text long enough to run into the limit set below.
  for (int i = 0; i < 200; ++i) ini.set("features", "key" + std::to_string(i), "1");

  std::string message;
  bool saved;
  {
    // The inner block ends the life of full before the checks read the folder again.
    testfiles::FullDisk full(64);
    saved = ini.save(message);
  }

  EXPECT_FALSE(saved);
  EXPECT_EQ(message, "cannot write " + (folder / "settings.ini").string() + ": File too large");
  EXPECT_EQ(ReadFile(folder / "settings.ini"), "[features]\npreset=custom\n");
  // The one file is the old one, so the half-written text was removed.
  EXPECT_EQ(FilesIn(folder.path()), 1u);
}

TEST(Ini, SaveFailsWhereNoFileCanBe) {
  TempFolder folder;
  // A plain file stands where the parent folder should be, so the folder cannot be made and the
  // save has to fail.
  WriteFile(folder / "file", "x");
  Ini ini(folder / "file" / "settings.ini");
  ini.set("features", "a", "1");
  std::string message;
  EXPECT_FALSE(ini.save(message));
  EXPECT_EQ(message, "cannot write " + (folder / "file" / "settings.ini").string() + ": Not a directory");
}

TEST(Ini, SaveChangesWritesOnlyWhatWasSetOverTheFileAsItIsNow) {
  TempFolder folder;
  const auto path = folder / "settings.ini";
  WriteFile(path, "[features]\npreset=custom\nspeed=1\n");
  Ini ini(path);
  ini.load();
  ini.set("features", "speed", "1");      // unchanged: not a change
  ini.set("features", "preset", "pure");  // a change
  ini.set("video", "filter", "sharp");    // a new key
  // Another program writes the file meanwhile.
  WriteFile(path, "# theirs\n[features]\npreset=custom\nspeed=3\nrun_ahead=2\n");
  std::string message;
  // The changes are put over the text now on disk: preset is replaced in place, speed stays 3
  // because setting it to its loaded value recorded nothing, and the new video section goes to the
  // end after a blank line.
  ASSERT_TRUE(ini.save_changes(message)) << message;
  const std::string expected =
      "# theirs\n[features]\npreset=pure\nspeed=3\nrun_ahead=2\n\n[video]\nfilter=sharp\n";
  EXPECT_EQ(ReadFile(path), expected);
  EXPECT_EQ(ini.get("features", "run_ahead"), "2");  // memory is the file again

  // Nothing set since: the file is written back as it is.
  WriteFile(path, "[features]\nspeed=4\n");
  ASSERT_TRUE(ini.save_changes(message));
  EXPECT_EQ(ReadFile(path), "[features]\nspeed=4\n");
}

TEST(Ini, SaveChangesWritesNewKeysWhereSetPutThem) {
  TempFolder folder;
  const auto path = folder / "settings.ini";
  Ini ini(path);
  ini.set("features", "preset", "custom");
  ini.set("features", "run_ahead", "2");
  ini.set("features", "preset", "pure");  // set again: keeps its place
  // The file is built from the recorded changes and not from these lines, so the two could differ
  // in order; the test wants them equal.
  const std::vector<std::string> inMemory = ini.lines();
  std::string message;
  // preset was set twice but is written at its first place with its last value; moving it to its
  // second would put run_ahead on top.
  ASSERT_TRUE(ini.save_changes(message)) << message;
  EXPECT_EQ(ini.lines(), inMemory);
  EXPECT_EQ(ReadFile(path), "[features]\npreset=pure\nrun_ahead=2\n");
}

// A change is written once: another program's value written since stays at the next save.
TEST(Ini, SavedChangesAreNotWrittenAgain) {
  TempFolder folder;
  const auto path = folder / "settings.ini";
  Ini mine(path);
  std::string message;
  // The function makes its changes on the Ini it is handed, and they are saved in the same call.
  ASSERT_TRUE(mine.save_changes(message, [](Ini& f) { f.set("features", "a", "1"); }));
  WriteFile(path, "[features]\na=2\n");
  mine.set("features", "b", "1");
  // The a=1 saved before is no longer waiting to be written, so only b is put over the file and
  // a=2 stays.
  ASSERT_TRUE(mine.save_changes(message));
  EXPECT_EQ(ReadFile(path), "[features]\na=2\nb=1\n");
  WriteFile(path, "[features]\na=3\nb=3\n");
  // b was written by the last save, so b=3 stays and only c is added.
  ASSERT_TRUE(mine.save_changes(message, [](Ini& f) { f.set("features", "c", "1"); }));
  EXPECT_EQ(ReadFile(path), "[features]\na=3\nb=3\nc=1\n");
}

TEST(Ini, AFailedSaveOfChangesLeavesMemoryAsTheFileIs) {
  TempFolder folder;
  WriteFile(folder / "file", "x");
  Ini ini(folder / "file" / "settings.ini");
  ini.set("features", "preset", "enhanced");
  std::string message;
  EXPECT_FALSE(ini.save_changes(message));
  EXPECT_EQ(message, "cannot write " + (folder / "file" / "settings.ini").string() + ": Not a directory");
  // The value set is gone from memory after the failure, so get shows what the file has and not
  // what the caller had hoped to save.
  EXPECT_EQ(ini.get("features", "preset"), "");
  EXPECT_TRUE(ini.lines().empty());
}

// One process changes a key again and again while a second changes another key once: neither
// change is lost, however the writes fall.
TEST(Ini, TwoProcessesWritingOneFileLoseNoChange) {
  // A change is lost when one process reads the file before the other's write and writes after it.
  // Whether that happens is a matter of timing, hence the many writes and runs.
  constexpr int kRuns = 20, kChildWrites = 50;
  TempFolder folder;
  const auto path = folder / "settings.ini";
  // Each call is a full round of load, set and save on a new Ini, and a save that failed is
  // returned as false.
  auto write = [&](const char* key, int value) {
    Ini ini(path);
    ini.load();
    ini.set("features", key, std::to_string(value));
    std::string message;
    return ini.save_changes(message);
  };
  for (int run = 0; run < kRuns; ++run) {
    SCOPED_TRACE(run);
    // Starting over in each run takes out the board_difficulty=3 of the run before, which would
    // otherwise hide a lost write.
    WriteFile(path, "# mine\n[features]\nboard_damage=0\n");
    EXPECT_TRUE(testfiles::RaceTwoProcesses([&](int i) { return write("board_damage", i); },
                                            kChildWrites,
                                            [&] { return write("board_difficulty", 3); }));
    Ini after(path);
    after.load();
    // The repeated writes must end at 50, their last value, even if the other process wrote in
    // between.
    EXPECT_EQ(after.get("features", "board_damage"), std::to_string(kChildWrites));
    EXPECT_EQ(after.get("features", "board_difficulty"), "3");
    EXPECT_EQ(FilesIn(folder.path()), 1u);  // nothing left beside the file
  }
}

TEST(Ini, UnreadableFileIsNeverWrittenOver) {
  TempFolder folder;
  std::filesystem::path path = folder / "settings.ini";
  // Far larger than any settings file: not read, so it must not be replaced either.
  WriteFile(path, "[features]\n");
  // Grows the file to 64 MiB with zero bytes, without the test having to write them.
  std::filesystem::resize_file(path, 64u << 20);
  Ini ini(path);
  ini.load();
  EXPECT_TRUE(ini.unreadable());
  EXPECT_TRUE(ini.lines().empty());
  // Setting still works in memory after a failed load; it is the save that must refuse.
  ini.set("features", "a", "1");
  std::string message;
  EXPECT_FALSE(ini.save(message));
  // The message speaks of reading and not of text, although the file is now full of NUL bytes.
  EXPECT_EQ(message, "cannot read " + path.string() + ", so it is not written over");
  EXPECT_EQ(std::filesystem::file_size(path), 64u << 20);
  EXPECT_EQ(FilesIn(folder.path()), 1u);
}

// Loads a file its user may not read and tries to save over it: 0 when the load finds it
// unreadable and the save refuses; 3 when the folder itself is closed to the user, so the
// refusal would prove nothing.
int SaveOverUnreadable(const std::filesystem::path& path) {
  const std::filesystem::path probe = path.parent_path() / "probe";
  if (!std::ofstream(probe)) return 3;
  std::filesystem::remove(probe);
  Ini ini(path);
  ini.load();
  // Had the load worked, the save would be allowed to replace the file, so the test ends here with
  // its own code.
  if (!ini.unreadable()) return 1;
  ini.set("features", "a", "1");
  return ini.save() ? 2 : 0;
}

TEST(Ini, FileWithoutReadPermissionIsNeverWrittenOver) {
  TempFolder folder;
  std::filesystem::path path = folder / "settings.ini";
  WriteFile(path, "[features]\nwidescreen=1\n");
  // Takes away reading but leaves writing, so that it is the failed load that has to stop the
  // save.
  std::filesystem::permissions(path, std::filesystem::perms::owner_write);
  // The superuser can read a file whatever its mode, so the check is handed to AsNobody, and its
  // result comes back as a number.
  EXPECT_EQ(testfiles::AsNobody(folder.path(), [&] { return SaveOverUnreadable(path); }), 0)
      << "1 read, 2 written over, 3 folder closed, 255 no user";
  // Reading is allowed again so that the test itself can compare the contents.
  std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_EQ(ReadFile(path), "[features]\nwidescreen=1\n");
}

// Another file given as the settings file is not taken: no lines, and never written over.
TEST(Ini, AFileThatIsNotTextIsNeitherReadNorWrittenOver) {
  struct Case {
    const char* what;
    // A value with a NUL in it is built with its length given, since the literal would otherwise
    // end at the NUL.
    std::string bytes;
    bool text;
  } cases[] = {
      {"a zip", std::string("PK\x03\x04\x14\0\0\0", 8) + "[features]\n", false},
      {"an EEPROM file", std::string(128, '\xFF'), false},
      {"a NUL byte", std::string("[features]\na=1\0\n", 16), false},
      {"a control byte", "[features]\na=\x1B[1m\n", false},
      {"a lone UTF-8 lead byte", "; caf\xC3\n[features]\n", false},
      {"an overlong UTF-8 slash", "; \xC0\xAF\n", false},
      {"a UTF-16 surrogate", "; \xED\xA0\x80\n", false},
      {"UTF-8 text, tabs and CR-LF", "; caf\xC3\xA9 \xF0\x9F\x8E\xAE\r\n[features]\n\ta=1\r\n", true},
      {"an empty file", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    const auto path = folder / "settings.ini";
    WriteFile(path, c.bytes);
    Ini ini(path);
    ini.load();
    // A file that is not text sets both flags: not_text tells the reason, and unreadable is what
    // it shares with the other files that are not taken.
    EXPECT_EQ(ini.not_text(), !c.text);
    EXPECT_EQ(ini.unreadable(), !c.text);
    ini.set("features", "a", "2");
    std::string message;
    // Only a file that was taken as text may be saved, so the result of the save must equal the
    // text flag.
    EXPECT_EQ(ini.save_changes(message), c.text);
    // What follows is about refused files; a text file has just been saved with a=2.
    if (c.text) continue;
    EXPECT_TRUE(ini.lines().empty());
    EXPECT_EQ(message, path.string() + " is not a text file, so it is not written over");
    // The plain save must refuse as well, since it would write the lines in memory over the other
    // file.
    EXPECT_FALSE(ini.save());
    EXPECT_EQ(ReadFile(path), c.bytes);
    EXPECT_EQ(FilesIn(folder.path()), 1u);
  }
}

TEST(Ini, DirectoryAtThePathIsUnreadable) {
  TempFolder folder;
  std::filesystem::create_directory(folder / "settings.ini");
  Ini ini(folder / "settings.ini");
  ini.load();
  // Unlike a missing path, a folder there counts as unreadable, so the save refuses and the folder
  // stays.
  EXPECT_TRUE(ini.unreadable());
  EXPECT_FALSE(ini.save());
  EXPECT_TRUE(std::filesystem::is_directory(folder / "settings.ini"));
}

}  // namespace
