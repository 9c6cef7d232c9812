// scripts/window_smoke run on a stand-in game program and a stand-in xvfb-run: it reports the
// rates, and fails when a path draws nothing or the paced run is faster than the board, never
// because a machine draws slowly.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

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

struct Ran {
  int code = -1;
  std::string output;
};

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
  }
  Ran Smoke(const std::string& paced, const std::string& gpu, const std::string& sdl) {
    std::string command = "cd '" + folder_.path().string() + "' && PATH=\"$PWD/tools:$PATH\" " +
                          "PACED=" + paced + " RATE_gpu=" + gpu + " RATE_sdl=" + sdl +
                          " bash scripts/window_smoke 2>&1";
    Ran ran;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return ran;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) ran.output.append(buffer, n);
    int status = pclose(pipe);
    ran.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return ran;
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
    Ran ran = Smoke(c.paced, c.gpu, c.sdl);
    EXPECT_EQ(ran.code, c.code) << ran.output;
    EXPECT_NE(ran.output.find("headless: 400 a second"), std::string::npos) << ran.output;
    if (std::string(c.gpu) != "none") {
      EXPECT_NE(ran.output.find("window, picture: vulkan: " + std::string(c.gpu) + " a second"),
                std::string::npos)
          << ran.output;
    }
  }
}

}  // namespace
