/*
 * Checks the parts of a file browser that need no window: the sort order, the extension filter,
 * cleaning up a folder path, reading a folder, and choosing where to start. The first three are
 * driven by tables of cases. The listing tests run on a real temporary folder with hidden names,
 * links and names differing in letter case, where the filter and the order act together in
 * list_entries. Folders that cannot be read give an empty list instead of an error.
 */
#include "launcher/app/file_browser_list.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "temp_folder.h"

namespace fs = std::filesystem;
using launcher::FileFilter;

namespace {

// The added slash keeps the folder flag visible in the compared text, as the name alone doesn't
// carry it.
std::vector<std::string> labels(const std::vector<BrowserEntry>& entries) {
  std::vector<std::string> out;
  for (const BrowserEntry& entry : entries) out.push_back(entry.name + (entry.folder ? "/" : ""));
  return out;
}

}  // namespace

TEST(BrowserOrder, FoldersFirstThenNamesWithoutLetterCaseShorterFirst) {
  // a_first is the answer to "does a come before b", and b_first the answer with the two swapped.
  struct Case {
    BrowserEntry a, b;
    bool a_first, b_first;
  };
  // Names compare as lower case: '_' is 0x5F and 'b' is 0x62, so "a_b" comes first. Comparing as
  // upper case would turn that round, as 'B' is 0x42.
  const Case cases[] = {
      {{"Pear", true}, {"apple.zip", false}, true, false},
      {{"apple.zip", false}, {"Pear.zip", false}, true, false},
      {{"save", true}, {"saves", true}, true, false},
      {{"b", false}, {"B", false}, false, false},  // only letter case differs: no order
      {{"a_b", false}, {"aB", false}, true, false},  // '_' before 'b', though after 'B'
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a.name + " vs " + c.b.name);
    EXPECT_EQ(entry_before(c.a, c.b), c.a_first);
    // Asking both ways catches a comparison that says true for both, which would make it unfit for
    // sorting.
    EXPECT_EQ(entry_before(c.b, c.a), c.b_first);
  }
}

TEST(BrowserFilter, KeepsFilesByExtension) {
  struct Case {
    const char* pattern;
    const char* name;
    bool kept;
  };
  // Patterns are extensions parted by semicolons. Just the last extension of a name counts, so
  // "set.zip.bak" is a "bak" file. A "*" anywhere in the list keeps everything, and so does a null
  // or empty pattern.
  const Case cases[] = {
      {"zip", "set.zip", true},
      {"zip", "SET.ZIP", true},
      {"ZIP", "set.zip", true},
      {"zip", "set.zip.bak", false},
      {"zip", "README", false},
      {"zip", "set.", false},
      {"zip;7z", "set.7z", true},
      {"zip;7z", "set.zip", true},
      {"zip;7z", "set.rar", false},
      {"zip;*", "set.rar", true},
      {"*", "README", true},
      {nullptr, "README", true},
      {"", "README", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern ? c.pattern : "(none)") + " / " + c.name);
    EXPECT_EQ(launcher::filter_keeps(launcher::file_filter(c.pattern), c.name), c.kept);
  }
}

TEST(BrowserFolder, DropsTrailingSeparatorExceptOnRootAndFindsTheWayUp) {
  struct Case {
    const char* given;
    const char* shown;
    bool way_up;
  };
  // Dots are resolved as well: "/home/./player/../roms" loses "." and then "player/..", which
  // leaves "/home/roms". The root is the one result here without a way up.
  const Case cases[] = {
      {"/", "/", false},
      {"/home/", "/home", true},
      {"/home/player/roms/", "/home/player/roms", true},
      {"/home/./player/../roms", "/home/roms", true},
      {"/home/player/..", "/home", true},
      {"/home/..", "/", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    const fs::path shown = launcher::folder_to_show(c.given);
    EXPECT_EQ(shown.string(), c.shown);
    EXPECT_EQ(launcher::has_way_up(shown), c.way_up);
  }
}

class BrowserListing : public ::testing::Test {
 protected:
  // The file system must tell letter case apart. Otherwise SET.ZIP would overwrite set.zip and the
  // listing would come out one entry short.
  void SetUp() override {
    for (const char* name : {"apple.zip", "Pear.zip", "set.zip", "SET.ZIP", "set.zip.bak",
                             "README", ".hidden.zip", "notes.txt"}) {
      testfiles::WriteFile(folder / name, "x");
    }
    for (const char* name : {"Pear", "saves", "save", ".config"}) {
      fs::create_directory(folder / name);
    }
    fs::create_directory_symlink(folder / "saves", folder / "linked");
    fs::create_symlink(folder / "apple.zip", folder / "shortcut.zip");
    // The target "gone" is never created, so this link leads nowhere.
    fs::create_symlink(folder / "gone", folder / "broken.zip");
  }

  testfiles::TempFolder folder;
};

TEST_F(BrowserListing, ShowsFoldersAndMatchingFilesInOrder) {
  const auto entries = launcher::list_entries(folder.path(), launcher::file_filter("zip"));
  auto got = labels(entries);
  // Four folders, counting the link to one, and six files match. Stopping here on a wrong count
  // also keeps the iterators of the sort below inside the vector.
  ASSERT_EQ(got.size(), 10u);
  // set.zip and SET.ZIP differ only in letter case and may come either way round.
  std::sort(got.begin() + 7, got.begin() + 9);
  // After that sort SET.ZIP stands first, as capitals have lower byte values. The broken link is
  // listed as a file.
  const std::vector<std::string> expected = {"linked/", "Pear/",  "save/",   "saves/",
                                             "apple.zip", "broken.zip", "Pear.zip", "SET.ZIP",
                                             "set.zip",   "shortcut.zip"};
  EXPECT_EQ(got, expected);
}

TEST_F(BrowserListing, EveryFileWithoutAFilter) {
  const auto got = labels(launcher::list_entries(folder.path(), launcher::file_filter("*")));
  EXPECT_NE(std::find(got.begin(), got.end(), "README"), got.end());
  EXPECT_NE(std::find(got.begin(), got.end(), "set.zip.bak"), got.end());
  // Names starting with a dot stay out even when the filter keeps everything.
  EXPECT_EQ(std::find(got.begin(), got.end(), ".hidden.zip"), got.end());
  EXPECT_EQ(std::find(got.begin(), got.end(), ".config/"), got.end());
}

TEST_F(BrowserListing, MissingOrUnreadableFolderListsNothing) {
  EXPECT_TRUE(launcher::list_entries(folder / "nowhere", launcher::file_filter("*")).empty());
  // A path to a plain file and an empty path count as folders that can't be listed.
  EXPECT_TRUE(launcher::list_entries(folder / "README", launcher::file_filter("*")).empty());
  EXPECT_TRUE(launcher::list_entries("", launcher::file_filter("*")).empty());

  const fs::path locked = folder / "locked";
  fs::create_directory(locked);
  testfiles::WriteFile(locked / "set.zip", "x");
  fs::permissions(locked, fs::perms::none);
  if (geteuid() != 0) {  // root reads it anyway
    EXPECT_TRUE(launcher::list_entries(locked, launcher::file_filter("*")).empty());
  }
  // Without its rights back, an ordinary user could not delete the file inside when cleaning up.
  fs::permissions(locked, fs::perms::owner_all);
}

TEST(BrowserStart, FolderOfTheChosenFileElseHomeElseCurrent) {
  testfiles::TempFolder folder;
  fs::create_directory(folder / "roms");
  fs::create_directory(folder / "roms" / "trvnu");
  testfiles::WriteFile(folder / "roms" / "trvnu.zip", "x");
  const std::string roms = (folder / "roms").string();

  EXPECT_EQ(launcher::browser_start(roms + "/trvnu.zip", "/home/player/"), folder / "roms");
  // A chosen set may itself be a folder. The browser then starts in its parent, whether or not the
  // path ends in a slash.
  EXPECT_EQ(launcher::browser_start(roms + "/trvnu/", "/home/player/"), folder / "roms");
  // A chosen file that is gone still starts beside it while its folder stands.
  EXPECT_EQ(launcher::browser_start(roms + "/old.zip", "/home/player/"), folder / "roms");
  // When the folder part is missing the answer is the home folder, not the nearest parent that
  // exists.
  EXPECT_EQ(launcher::browser_start(roms + "/gone/trvnu.zip", "/home/player/"),
            fs::path("/home/player/"));
  EXPECT_EQ(launcher::browser_start("", "/home/player/"), fs::path("/home/player/"));
  // A bare file name has no folder part, so it goes to the home folder too. The current folder is
  // used when no home is given.
  EXPECT_EQ(launcher::browser_start("trvnu.zip", "/home/player/"), fs::path("/home/player/"));
  EXPECT_EQ(launcher::browser_start("", nullptr), fs::current_path());
}
