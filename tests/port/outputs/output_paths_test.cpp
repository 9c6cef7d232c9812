// The run's files at paths that are links, FIFOs or folders: the game program, run on the test
// cartridge, writes through links, keeps permissions, and never waits on or writes into
// something that is not a regular file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/port/run_program.h"
#include "tests/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using testfiles::ReadFile;
using testfiles::TempFolder;
using testfiles::WriteFile;

class OutputPaths : public ::testing::Test {
 protected:
  void SetUp() override {
    zip_ = runprogram::CartridgeZip();
    if (zip_.empty()) GTEST_SKIP() << "the test cartridge is not built";
  }
  // A headless run that is ended after a minute should it ever wait on a FIFO.
  runprogram::Result Go(std::vector<std::string> args) {
    args.insert(args.begin(), {"60", runprogram::TrvnPath(), "--headless", "--rom", zip_});
    return runprogram::RunTrvn(folder_.path(), args, "/usr/bin/timeout");
  }
  void Fifo(const std::string& name) { ASSERT_EQ(mkfifo((folder_ / name).c_str(), 0644), 0); }

  TempFolder folder_;
  std::string zip_;
};

TEST_F(OutputPaths, StatesAndTheEepromGoThroughLinksAndKeepTheirPermissions) {
  const fs::perms kPrivate = fs::perms::owner_read | fs::perms::owner_write;
  fs::create_directory(folder_ / "kept");
  for (const std::string name : {"state.bin", "eeprom.bin"}) {
    // An EEPROM file of 128 bytes, so that it is taken and may be written.
    WriteFile(folder_ / "kept" / name, name == "eeprom.bin" ? std::string(128, '\xFF') : "old");
    fs::permissions(folder_ / "kept" / name, kPrivate);
    fs::create_symlink("kept/" + name, folder_ / name);
  }
  runprogram::Result r =
      Go({"--frames", "120", "--state-save", "60:state.bin", "--eeprom", "eeprom.bin"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.err, "");
  for (const char* name : {"state.bin", "eeprom.bin"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(fs::is_symlink(folder_ / name));
    EXPECT_EQ(fs::status(folder_ / "kept" / name).permissions(), kPrivate);
  }
  EXPECT_EQ(ReadFile(folder_ / "kept/state.bin").substr(0, 4), "2SPC");
  EXPECT_EQ(fs::file_size(folder_ / "kept/eeprom.bin"), 128u);
}

TEST_F(OutputPaths, AStateIsNeverWrittenIntoAFifoOrAFolder) {
  Fifo("fifo");
  fs::create_directory(folder_ / "folder");
  runprogram::Result r =
      Go({"--frames", "20", "--state-save", "10:fifo", "--state-load", "15:fifo"});
  EXPECT_EQ(r.code, 1);  // the state was not saved
  EXPECT_EQ(r.err, "cannot write fifo: it is not a regular file\ncannot read fifo\n");
  r = Go({"--frames", "20", "--state-save", "10:folder"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "cannot write folder: it is not a regular file\n");
  EXPECT_TRUE(fs::is_fifo(folder_ / "fifo"));
  EXPECT_TRUE(fs::is_empty(folder_ / "folder"));
}

TEST_F(OutputPaths, OutputsThatAreNoFilesAreSaidOnceAndSkipped) {
  for (const char* name :
       {"hash", "movie", "entries", "entries.z80", "trace", "dump", "dump.video", "eeprom"})
    Fifo(name);
  fs::create_directory(folder_ / "folder");
  runprogram::Result r = Go({"--frames", "20", "--auto", "3", "--hash-log", "hash", "--record",
                             "movie", "--audio-dump", "folder", "--record-entries", "entries",
                             "--trace", "8000-8003:trace", "--dump-ram", "10:dump", "--eeprom",
                             "eeprom"});
  // The record movie is the user's: not saved, the run ends with 1.
  EXPECT_EQ(r.code, 1);
  auto said = [](const std::string& option, const std::string& path) {
    return option + ": " + path + " is not a regular file, so nothing is written to it\n";
  };
  // In the order of the usage text, after the EEPROM file's.
  std::string expected = "cannot read eeprom: it is not a regular file; EEPROM changes are not "
                         "saved in this run\n" +
                         said("--hash-log", "hash") + said("--record-entries", "entries") +
                         said("--record-entries", "entries.z80") + said("--dump-ram", "dump") +
                         said("--dump-ram", "dump.video") + said("--trace", "trace") +
                         said("--audio-dump", "folder");
  EXPECT_EQ(r.err.substr(0, expected.size()), expected);
  // The record movie is said once, at the end; the entries lists still say what the run found;
  // nothing more is said of the others.
  const std::string movie = "cannot write movie: it is not a regular file\n";
  EXPECT_EQ(r.err.substr(expected.size(), movie.size()), movie) << r.err;
  EXPECT_EQ(r.err.find("\nentries: "), expected.size() + movie.size() - 1) << r.err;
  EXPECT_EQ(r.err.find(" is not a regular file", expected.size() + movie.size()),
            std::string::npos)
      << r.err;
  for (const char* name :
       {"hash", "movie", "entries", "entries.z80", "trace", "dump", "dump.video", "eeprom"})
    EXPECT_TRUE(fs::is_fifo(folder_ / name)) << name;
  EXPECT_TRUE(fs::is_empty(folder_ / "folder"));
  // The dump's other files are written.
  EXPECT_EQ(fs::file_size(folder_ / "dump.objects"), 16384u);
}

}  // namespace
