// The user's own files (the EEPROM file, the record movie, the settings file, a saved state)
// when they cannot be written: the game program, run on the test cartridge, says so in one
// line with the system's reason, ends with 1 and leaves the old file as it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/port/run_program.h"
#include "tests/support/full_disk.h"
#include "tests/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using testfiles::ReadFile;
using testfiles::TempFolder;
using testfiles::WriteFile;

// A full disk, a folder the user may not write, a file the user made read-only in a folder
// they may write, a folder where the file should be.
enum class Place { kFull, kReadOnly, kReadOnlyFile, kFolder };

// Writes beyond this many bytes fail, as on a full disk (the EEPROM file is 128 bytes).
constexpr rlim_t kRoom = 100;

struct UserFile {
  const char* name;  // in the folder data
  std::string old;   // what is there before the run
  std::vector<std::string> args;
};

std::vector<UserFile> TheUserFiles() {
  const std::string padding(1000, '#');
  return {
      {"eeprom.bin", std::string(128, '\xFF'), {"--eeprom", "data/eeprom.bin", "--frames", "120"}},
      {"movie.txt",
       "# velcor input movie\n" + padding + "\n0 0000 0000\n",
       {"--record", "data/movie.txt", "--auto", "3", "--frames", "300"}},
      {"settings.ini",
       "; " + padding + "\n[features]\nsurvival_best=0\n",
       {"--settings", "data/settings.ini", "--keys", "5:fsurvival_best=5", "--frames", "20"}},
      {"state.bin", padding, {"--state-save", "10:data/state.bin", "--frames", "20"}},
  };
}

// What the run says when the file cannot be written in the place.
std::string Said(const std::string& name, Place place) {
  const std::string path = "data/" + name;
  switch (place) {
    case Place::kFull:
      return "cannot write " + path + ": File too large\n";
    case Place::kReadOnly:
    case Place::kReadOnlyFile:
      return "cannot write " + path + ": Permission denied\n";
    case Place::kFolder:
      if (name == "eeprom.bin")
        return "cannot read " + path +
               ": it is not a regular file; EEPROM changes are not saved in this run\n";
      if (name == "settings.ini")
        return "cannot read " + path + ": feature changes are not saved in this run\n";
      return "cannot write " + path + ": it is not a regular file\n";
  }
  return "";
}

class UserFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    zip_ = runprogram::CartridgeZip();
    if (zip_.empty()) GTEST_SKIP() << "the test cartridge is not built";
  }

  runprogram::Result Go(std::vector<std::string> args) {
    args.insert(args.begin(), {"--headless", "--rom", zip_});
    return runprogram::RunTrvn(folder_.path(), args);
  }

  // As Go, as nobody: permissions do not stop root. The cartridge is copied into the folder,
  // as nobody may not reach the build.
  runprogram::Result GoAsNobody(std::vector<std::string> args) {
    const fs::path zip = folder_ / "trvnu.zip";
    if (!fs::exists(zip)) fs::copy_file(zip_, zip);
    args.insert(args.begin(), {"--headless", "--rom", zip.filename().string()});
    return runprogram::RunTrvnAs(runprogram::Nobody(), folder_.path(), args);
  }

  runprogram::Result GoOnAFullDisk(const std::vector<std::string>& args) {
    testfiles::FullDisk full(kRoom);
    return Go(args);
  }

  TempFolder folder_;
  std::string zip_;
};

TEST_F(UserFiles, AFileThatCannotBeWrittenIsSaidKeptAndEndsTheRunWith1) {
  const bool root = geteuid() == 0;
  for (const UserFile& file : TheUserFiles()) {
    for (Place place : {Place::kFull, Place::kReadOnly, Place::kReadOnlyFile, Place::kFolder}) {
      SCOPED_TRACE(std::string(file.name) + " in place " + std::to_string(int(place)));
      const fs::path data = folder_ / "data";
      fs::remove_all(data);
      fs::create_directory(data);
      const fs::path path = data / file.name;
      if (place == Place::kFolder) fs::create_directory(path);
      else WriteFile(path, file.old);
      if (place == Place::kReadOnly)
        fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec);
      if (place == Place::kReadOnlyFile)
        fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
      const bool permissions = place == Place::kReadOnly || place == Place::kReadOnlyFile;

      runprogram::Result r = place == Place::kFull   ? GoOnAFullDisk(file.args)
                             : permissions && root ? GoAsNobody(file.args)
                                                   : Go(file.args);
      fs::permissions(data, fs::perms::owner_all);

      EXPECT_EQ(r.code, 1);
      EXPECT_EQ(r.err, Said(file.name, place));
      if (place == Place::kFolder) {
        EXPECT_TRUE(fs::is_directory(path));
        EXPECT_TRUE(fs::is_empty(path));
      } else {
        EXPECT_EQ(ReadFile(path), file.old);
      }
      // No temporary file is left beside it.
      EXPECT_EQ(std::distance(fs::directory_iterator(data), {}), 1);
    }
  }
}

// A file at the EEPROM path that was not taken at start is never written over, whatever the
// run did to the board's settings.
TEST_F(UserFiles, AnEepromFileNotTakenIsNeverWrittenOver) {
  const std::string zip = ReadFile(zip_);
  struct Case {
    const char* what;
    std::string bytes;
    std::string said;
  } cases[] = {
      {"the ROM set", zip,
       "data/eeprom.bin is " + std::to_string(zip.size()) + " bytes, not 128"},
      {"a text file", "eeprom=1\n", "data/eeprom.bin is 9 bytes, not 128"},
      {"an empty file", "", "data/eeprom.bin is 0 bytes, not 128"},
      {"a byte too many", std::string(129, '\xFF'), "data/eeprom.bin is 129 bytes, not 128"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folder_ / "data");
    fs::create_directory(folder_ / "data");
    WriteFile(folder_ / "data/eeprom.bin", c.bytes);
    runprogram::Result r = Go({"--eeprom", "data/eeprom.bin", "--frames", "120"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, c.said + "; EEPROM changes are not saved in this run\n");
    EXPECT_EQ(ReadFile(folder_ / "data/eeprom.bin"), c.bytes);
  }
  // A file of 128 bytes the program cannot read.
  if (geteuid() != 0) {
    WriteFile(folder_ / "data/eeprom.bin", std::string(128, '\x11'));
    fs::permissions(folder_ / "data/eeprom.bin", fs::perms::none);
    runprogram::Result r = Go({"--eeprom", "data/eeprom.bin", "--frames", "120"});
    fs::permissions(folder_ / "data/eeprom.bin", fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "cannot read data/eeprom.bin: Permission denied; EEPROM changes are not "
                     "saved in this run\n");
    EXPECT_EQ(ReadFile(folder_ / "data/eeprom.bin"), std::string(128, '\x11'));
  }
  // With none there, or one of 128 bytes, the run's changes are saved.
  for (bool there : {false, true}) {
    SCOPED_TRACE(there ? "a file of 128 bytes" : "no file");
    fs::remove_all(folder_ / "data");
    fs::create_directory(folder_ / "data");
    if (there) WriteFile(folder_ / "data/eeprom.bin", std::string(128, '\xFF'));
    runprogram::Result r = Go({"--eeprom", "data/eeprom.bin", "--frames", "120"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "");
    const std::string saved = ReadFile(folder_ / "data/eeprom.bin");
    EXPECT_EQ(saved.size(), 128u);
    EXPECT_NE(saved, std::string(128, '\xFF'));
  }
}

// With the settings file not taken, only a stored feature that changed is lost: one set to
// what it was, or one of this run only, ends the run as usual.
TEST_F(UserFiles, AFeatureThatLosesNothingLeavesTheExitCodeAlone) {
  fs::create_directories(folder_ / "data/settings.ini");
  const std::string said =
      "cannot read data/settings.ini: feature changes are not saved in this run\n";
  const std::pair<const char*, int> cases[] = {
      {"5:fsurvival_best=0", 0},
      {"5:ftraining_mode=1", 0},
      {"5:fsurvival_best=3", 1},
  };
  for (const auto& [keys, code] : cases) {
    SCOPED_TRACE(keys);
    runprogram::Result r = Go({"--settings", "data/settings.ini", "--keys", keys, "--frames", "20"});
    EXPECT_EQ(r.code, code);
    EXPECT_EQ(r.err, said);
  }
}

// Another of the user's files given as the settings file is neither taken nor written over.
TEST_F(UserFiles, AFileThatIsNotTextIsNeverTakenAsTheSettingsFile) {
  const std::pair<const char*, std::string> cases[] = {
      {"the ROM set", ReadFile(zip_)},
      {"an EEPROM file", std::string(64, '\xFF') + std::string(64, '\0')},
  };
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    fs::remove_all(folder_ / "data");
    fs::create_directory(folder_ / "data");
    WriteFile(folder_ / "data/mine.zip", bytes);
    runprogram::Result r =
        Go({"--settings", "data/mine.zip", "--keys", "1:fno_damage=1", "--frames", "30"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "data/mine.zip is not a text file: feature changes are not saved in this run\n");
    EXPECT_EQ(ReadFile(folder_ / "data/mine.zip"), bytes);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_ / "data"), {}), 1);
  }
}

// Names up to the longest a folder takes are saved, with nothing left beside them.
TEST_F(UserFiles, NamesNearTheLongestAreSaved) {
  const std::string eeprom = "data/" + std::string(245, 'e');
  const std::string movie = "data/" + std::string(250, 'm');
  const std::string settings = "data/" + std::string(255, 's');
  fs::create_directory(folder_ / "data");
  runprogram::Result r = Go({"--eeprom", eeprom, "--record", movie, "--settings", settings,
                             "--auto", "3", "--keys", "5:fsurvival_best=5", "--frames", "120"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(fs::file_size(folder_ / eeprom), 128u);
  EXPECT_NE(ReadFile(folder_ / movie).find("# velcor input movie"), std::string::npos);
  EXPECT_NE(ReadFile(folder_ / settings).find("survival_best=5"), std::string::npos);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_ / "data"), {}), 3);
}

// Saves the user asks for during the run, onto a place that cannot take them: each is said once
// on standard error and the run ends with 1.
TEST_F(UserFiles, ASaveAskedForDuringTheRunThatFailsEndsTheRunWith1) {
  const struct {
    const char* what;
    const char* in_the_way;  // a folder where a file goes, or a file where a folder goes
    bool folder;
    std::vector<std::string> args;
    std::string said;
  } cases[] = {
      {"the menu's Save state", "state1.bin", true,
       {"--eeprom", "data/eeprom.bin", "--frames", "20", "--menu", "10:da"},
       "cannot write data/state1.bin: it is not a regular file\n"},
      {"the colour editor's palette file", "palettes", false,
       {"--settings", "data/settings.ini", "--keys", "30:ccolours_edit,40:ccolours_random",
        "--frames", "300"},
       "custom colours: cannot write data/palettes/Character 1.txt: Not a directory\n"},
      {"the game's colours written out", "palettes", false,
       {"--settings", "data/settings.ini", "--keys", "30:ccolours_write", "--frames", "40"},
       "custom colours: cannot write data/palettes/original/Character 1.txt: Not a directory\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path data = folder_ / "data";
    fs::remove_all(data);
    fs::create_directory(data);
    WriteFile(data / "settings.ini", "[features]\n");
    if (c.folder) fs::create_directory(data / c.in_the_way);
    else WriteFile(data / c.in_the_way, "");
    runprogram::Result r = Go(c.args);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, c.said);
  }
}

}  // namespace
