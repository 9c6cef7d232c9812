// The game program on the test cartridge with every training aid on: no fight, no log.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/port/run_program.h"
#include "tests/temp_folder.h"

namespace {

// The program runs headless for 600 frames with its settings file in a temporary folder, because
// the move log would put its file beside those settings.
TEST(FrameLogRun, NoFightWritesNoFrameData) {
  const std::string zip = runprogram::CartridgeZip();
  if (zip.empty() || !std::filesystem::exists(runprogram::TrvnPath()))
    GTEST_SKIP() << "the test cartridge or the game program is not built";
  testfiles::TempFolder folder;
  runprogram::Result r = runprogram::RunTrvn(
      folder.path(),
      {"--headless", "--rom", zip, "--settings", (folder / "settings.ini").string(), "--frames",
       "600", "--features",
       "training_mode,damage_readout,stun_readout,vorlash_readout,input_display,hit_boxes,"
       "throw_range,frame_data,frame_log,frame_meter,health_refill"});
  EXPECT_EQ(r.code, 0);
  // The log's message for an opened file and the one for a file it cannot write both begin with
  // these words, so a failed attempt would show here too.
  EXPECT_EQ(r.err.find("frame data log"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(folder / "frame_data.csv"));
}

}  // namespace
