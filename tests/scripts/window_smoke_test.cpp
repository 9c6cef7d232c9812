// scripts/window_smoke run on a stand-in game program and a stand-in xvfb-run: it reports the
// rates, and fails when a path draws nothing or the paced run is faster than the board, never
// because a machine draws slowly.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/port/run_program.h"
#include "tests/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using testfiles::WriteFile;

// The game program as the script sees it: the paced rate comes from PACED, the window's
// unpaced rate on each path from RATE_gpu and RATE_sdl ("none": no window can be made).
const char* const kGame = R"sh(#!/bin/sh
stats() { echo "$1 frames in 9.00 s: $2 a second (cpu: interp)" >&2; }
case " $* " in *" --headless "*) stats 1200 400; exit 0;; esac
case " $* " in
  *" --unthrottled "*) ;;
  *) echo "picture: vulkan" >&2; stats 120 "$PACED"; exit 0;;
esac
case " $* " in
  *" --renderer sdl "*) rate=$RATE_sdl; path=opengl;;
  *) rate=$RATE_gpu; path=vulkan;;
esac
[ "$rate" = none ] && { echo "SDL window: no display" >&2; exit 1; }
frames=1200; [ "$rate" = 0 ] && frames=0
echo "picture: $path" >&2
stats $frames "$rate"
)sh";

// Runs the command as xvfb-run would, without a display.
const char* const kXvfbRun = R"(#!/bin/sh
while [ $# -gt 0 ]; do case "$1" in -a) shift;; -n|-s) shift 2;; *) break;; esac; done
exec "$@"
)";

class WindowSmoke : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(folder_ / "scripts");
    fs::create_directories(folder_ / "build/bin");
    fs::create_directories(folder_ / "build/cartridge");
    fs::create_directories(folder_ / "tools");
    fs::copy_file(std::string(TRVN_SOURCE_DIR) + "/scripts/window_smoke",
                  folder_ / "scripts/window_smoke");
    WriteFile(folder_ / "build/cartridge/trvnu.zip", "");
    WriteFile(folder_ / "build/bin/trvn", kGame);
    WriteFile(folder_ / "tools/xvfb-run", kXvfbRun);
    for (const char* program : {"build/bin/trvn", "tools/xvfb-run"})
      fs::permissions(folder_ / program, fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    setenv("PATH", ((folder_ / "tools").string() + ":" + (path ? path : "")).c_str(), 1);
  }
  runprogram::Result Smoke(const std::string& paced, const std::string& gpu,
                           const std::string& sdl) {
    setenv("PACED", paced.c_str(), 1);
    setenv("RATE_gpu", gpu.c_str(), 1);
    setenv("RATE_sdl", sdl.c_str(), 1);
    return runprogram::RunTrvn(folder_.path(), {"scripts/window_smoke"}, "/bin/bash");
  }
  testfiles::TempFolder folder_;
};

TEST_F(WindowSmoke, FailsWhenAPathDrawsNothingNeverForASlowMachine) {
  struct Case {
    const char* paced;
    const char* gpu;
    const char* sdl;
    int code;
  } cases[] = {
      {"60", "290", "300", 0},
      {"60", "75", "280", 0},   // software Vulkan on a slow machine
      {"38", "39", "142", 0},   // ... and on a busy one
      {"60", "none", "280", 1},
      {"60", "75", "0", 1},
      {"90", "290", "300", 1},  // not paced
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.paced) + ", " + c.gpu + " and " + c.sdl);
    runprogram::Result ran = Smoke(c.paced, c.gpu, c.sdl);
    EXPECT_EQ(ran.code, c.code) << ran.out;
    EXPECT_NE(ran.out.find("headless: 400 a second"), std::string::npos) << ran.out;
    if (std::string(c.gpu) != "none") {
      EXPECT_NE(ran.out.find("window, picture: vulkan: " + std::string(c.gpu) + " a second"),
                std::string::npos)
          << ran.out;
    }
  }
}

}  // namespace
