// A run stopped by SIGINT, SIGTERM or SIGHUP ends at the end of its frame as its last frame
// would: the game program, run headless on the test cartridge without --frames, writes the new
// recording and the EEPROM file and ends as a run ending normally does. A second signal while
// it ends stops it at once.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/port/run_program.h"
#include "tests/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using testfiles::ReadFile;
using testfiles::WriteFile;

// The cartridge has written its settings memory by then.
constexpr uintmax_t kFramesFirst = 150;
constexpr const char* kOldMovie = "# the movie of an earlier run\n0 0001 0000\n";
constexpr const char* kMovieHeader = "# velcor input movie";

// Arguments of a run that goes on until it is stopped: made-up input recorded, the EEPROM file,
// and one traced byte a frame to tell how far it got.
std::vector<std::string> EndlessRun(const std::string& zip) {
  return {"--rom", zip, "--auto", "1", "--record", "movie.txt", "--eeprom", "eeprom.bin",
          "--trace", "0-0:progress"};
}

// Waits until the run has run at least `frames` frames; false when it did not within a minute.
bool RanFrames(const fs::path& folder, uintmax_t frames) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < end) {
    std::error_code error;
    if (fs::file_size(folder / "progress", error) >= frames && !error) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

struct Stop {
  int signal;
  bool movie_unwritable;  // the movie's path is a folder: the run ends with 1, as it would
};

// Each signal, headless or in a window under SDL's dummy drivers.
void StoppedRunsSaveAsANormalEnd(const std::vector<std::string>& args,
                                 const std::vector<std::string>& environment,
                                 const std::vector<Stop>& stops) {
  for (const Stop& stop : stops) {
    SCOPED_TRACE(std::string(strsignal(stop.signal)) +
                 (stop.movie_unwritable ? ", the movie cannot be written" : ""));
    testfiles::TempFolder folder;
    if (stop.movie_unwritable) fs::create_directory(folder / "movie.txt");
    else WriteFile(folder / "movie.txt", kOldMovie);

    runprogram::Started run = runprogram::StartTrvn(folder.path(), args, environment);
    ASSERT_GT(run.pid, 0);
    const bool ran = RanFrames(folder.path(), kFramesFirst);
    if (ran) kill(run.pid, stop.signal);
    const runprogram::Result r = runprogram::WaitTrvn(run, 60);
    ASSERT_TRUE(ran) << r.err;

    EXPECT_EQ(r.signal, 0);
    const uintmax_t frames = fs::file_size(folder / "progress");
    EXPECT_GE(frames, kFramesFirst);
    if (stop.movie_unwritable) {
      EXPECT_EQ(r.code, 1);
      EXPECT_EQ(r.err, "cannot write movie.txt: it is not a regular file\n");
      EXPECT_TRUE(fs::is_empty(folder / "movie.txt"));
    } else {
      EXPECT_EQ(r.code, 0);
      EXPECT_EQ(r.err, "");
      // The new recording, up to the last frame run.
      const std::string movie = ReadFile(folder / "movie.txt");
      EXPECT_EQ(movie.rfind(kMovieHeader, 0), 0u) << movie;
      const size_t last = movie.rfind('\n', movie.size() - 2);
      ASSERT_NE(last, std::string::npos);
      EXPECT_LT(std::stoull(movie.substr(last + 1)), frames);
    }
    EXPECT_EQ(ReadFile(folder / "eeprom.bin").size(), 128u);
  }
}

class StopSignal : public ::testing::Test {
 protected:
  void SetUp() override {
    zip_ = runprogram::CartridgeZip();
    if (zip_.empty()) GTEST_SKIP() << "the test cartridge is not built";
  }
  std::string zip_;
};

TEST_F(StopSignal, AHeadlessRunEndsAsItsLastFrameWould) {
  std::vector<std::string> args = EndlessRun(zip_);
  args.insert(args.begin(), "--headless");
  StoppedRunsSaveAsANormalEnd(
      args, {}, {{SIGINT, false}, {SIGTERM, false}, {SIGHUP, false}, {SIGTERM, true}});
}

#if TRVN_HAS_SDL
TEST_F(StopSignal, AWindowedRunEndsAsItsLastFrameWould) {
  std::vector<std::string> args = EndlessRun(zip_);
  args.push_back("--unthrottled");
  StoppedRunsSaveAsANormalEnd(args, {"SDL_VIDEO_DRIVER=dummy", "SDL_AUDIO_DRIVER=dummy"},
                              {{SIGHUP, false}, {SIGINT, false}, {SIGTERM, false}});
}
#endif

// Two signals that come together: the first ends the run, the second stops it before it has
// written anything.
TEST_F(StopSignal, ASecondSignalStopsAtOnce) {
  testfiles::TempFolder folder;
  WriteFile(folder / "movie.txt", kOldMovie);
  std::vector<std::string> args = EndlessRun(zip_);
  args.insert(args.begin(), "--headless");
  runprogram::Started run = runprogram::StartTrvn(folder.path(), args);
  ASSERT_GT(run.pid, 0);
  const bool ran = RanFrames(folder.path(), kFramesFirst);
  if (ran) {
    // Held while both are sent, so both are there when it goes on.
    kill(run.pid, SIGSTOP);
    kill(run.pid, SIGINT);
    kill(run.pid, SIGTERM);
    kill(run.pid, SIGCONT);
  }
  const runprogram::Result r = runprogram::WaitTrvn(run, 60);
  ASSERT_TRUE(ran) << r.err;
  EXPECT_EQ(r.signal, SIGTERM);
  EXPECT_EQ(ReadFile(folder / "movie.txt"), kOldMovie);
  EXPECT_FALSE(fs::exists(folder / "eeprom.bin"));
}

}  // namespace
