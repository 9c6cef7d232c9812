// The game program on the test cartridge with custom colours on and a palettes folder holding a
// valid file, a damaged one and huge ones: the run ends normally, the bad files are reported
// and every file stays as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/port/run_program.h"
#include "tests/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Runs the whole game program once on a folder of four palette files and compares the folder
// before and after. The files are written first and recorded in Kept entries, then the run's exit
// code and error output are checked, and last each entry is held against the disk. The recording
// has to come before the run, or a changed file would be compared with itself.
struct Kept {
  fs::path path;
  uintmax_t size;
  fs::file_time_type time;
  std::string head;
};

TEST(CartridgePalettes, DamagedAndHugeFilesAreReportedAndTheRunEndsNormally) {
  const std::string zip = runprogram::CartridgeZip();
  if (zip.empty()) GTEST_SKIP() << "the test cartridge is not built";
  testfiles::TempFolder folder;
  const fs::path palettes = folder / "palettes";
  fs::create_directories(palettes);
  testfiles::WriteFile(palettes / "Character 1.txt", "[P]\n#FFF #F00 #0F0 #00F\n[K]\n- #123\n");
  testfiles::WriteFile(palettes / "Character 2.txt", "[P]\n#12 nonsense\n[Z]\n\x01\x02\x03\n");
  testfiles::WriteFile(palettes / "Character 3.txt", "[P]\n#FFF\n");
  // Growing the file with resize_file gives it its size without writing 64 MiB: 64 << 20 is the
  // 67108864 in the message expected below, against a limit of 1048576.
  fs::resize_file(palettes / "Character 3.txt", 64u << 20);
  testfiles::WriteFile(palettes / "kx7u.07", "kx7u.07");
  // 1 << 32 is one more than 32 bits can hold, so a size cut to 32 bits would read as 0 here.
  fs::resize_file(palettes / "kx7u.07", 1ull << 32);

  std::vector<Kept> kept;
  for (const auto& entry : fs::directory_iterator(palettes)) {
    // Only the first 256 bytes are kept, as reading all of a 4 GiB file would be slow.
    kept.push_back({entry.path(), fs::file_size(entry.path()), fs::last_write_time(entry.path()),
                    testfiles::ReadHead(entry.path(), 256)});
  }

  const runprogram::Result r = runprogram::RunTrvn(
      folder.path(), {"--rom", zip, "--headless", "--frames", "20", "--settings",
                      (folder / "settings.ini").string(), "--features", "custom_colours"});
  EXPECT_EQ(r.code, 0) << r.err;
  const std::string at = palettes.string();
  // Each line is looked for by itself, so their order and other output do not matter. Of the 3
  // sets counted, two are Character 1's P and K.
  for (const std::string& line : {
           at + "/kx7u.07: not this set's kx7u.07 (USA 950605), changed or not; left alone\n",
           at + "/Character 2.txt, line 2: not a colour (#RRGGBB, #RGB, or - for the game's own)\n",
           at + "/Character 2.txt, line 3: not a set's name (P K PP KK AUTOP AUTOK)\n",
           "custom colours: " + at + "/Character 3.txt is too large (67108864 bytes, at most "
                                     "1048576); left alone\n",
           "custom colours: 3 sets for 2 characters from " + at + "\n"}) {
    EXPECT_NE(r.err.find(line), std::string::npos) << line << "\n" << r.err;
  }
  for (const Kept& k : kept) {
    SCOPED_TRACE(k.path.string());
    EXPECT_EQ(fs::file_size(k.path), k.size);
    EXPECT_EQ(fs::last_write_time(k.path), k.time);
    EXPECT_EQ(testfiles::ReadHead(k.path, 256), k.head);
  }
  // The loop above would fail on a file that is gone; the count of 4 also rules out one added.
  EXPECT_EQ(std::distance(fs::directory_iterator(palettes), fs::directory_iterator()), 4);
}

}  // namespace
