// --scale in the window loop under the dummy video driver: a scale far beyond the screen opens
// the largest window that fits, and says so.
#if TRVN_HAS_SDL
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/port/run_program.h"
#include "tests/temp_folder.h"

namespace {

TEST(WindowScale, BeyondTheScreenOpensTheLargestThatFits) {
  std::string zip = runprogram::CartridgeZip();
  if (zip.empty()) GTEST_SKIP() << "the test cartridge is not built";
  testfiles::TempFolder folder;
  // No screen needed: the dummy drivers, as the test runner sets them.
  setenv("SDL_VIDEO_DRIVER", "dummy", 1);
  setenv("SDL_AUDIO_DRIVER", "dummy", 1);
  for (std::string scale : {"99999999", "200"}) {
    SCOPED_TRACE(scale);
    runprogram::Result r = runprogram::RunTrvn(
        folder.path(),
        {"60", runprogram::TrvnPath(), "--rom", zip, "--frames", "2", "--scale", scale},
        "/usr/bin/timeout");
    EXPECT_EQ(r.code, 0) << r.err;
    std::regex said("--scale " + scale +
                    ": the window opens at [1-9][0-9]?, the largest that fits\n");
    EXPECT_TRUE(std::regex_match(r.err, said)) << r.err;
  }
}

}  // namespace
#endif
