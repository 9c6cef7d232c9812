// The game program on the test cartridge: attract mode and the stage viewer started from the
// menu run thousands of frames, and widescreen draws the stand-in's fights 512 pixels wide.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/port/run_program.h"
#include "tests/temp_folder.h"

namespace {

using testfiles::ReadFile;
using testfiles::TempFolder;
using testfiles::WriteFile;

constexpr size_t kGameMode = 0x8000;  // in a work-RAM dump

class ModesProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    zip_ = runprogram::CartridgeZip();
    if (zip_.empty()) GTEST_SKIP() << "the test cartridge is not built";
  }
  runprogram::Result Go(const std::string& features, std::vector<std::string> args) {
    WriteFile(folder_ / "settings.ini", "[features]\n" + features);
    args.insert(args.begin(), {"--headless", "--rom", zip_, "--settings", "settings.ini",
                               "--eeprom", "eeprom.bin"});
    return runprogram::RunTrvn(folder_.path(), args);
  }
  uint16_t RamWord(const std::string& dump, size_t at) {
    const std::string ram = ReadFile(folder_ / dump);
    return at + 1 < ram.size() ? uint16_t(uint8_t(ram[at]) << 8 | uint8_t(ram[at + 1])) : 0xFFFF;
  }
  // The width of a PNG file (0 when there is none).
  uint32_t PngWidth(const std::string& name) {
    const std::string png = ReadFile(folder_ / name);
    if (png.size() < 24) return 0;
    uint32_t width = 0;
    for (size_t i = 16; i < 20; ++i) width = width << 8 | uint8_t(png[i]);
    return width;
  }

  TempFolder folder_;
  std::string zip_;
};

struct MenuCase {
  const char* name;
  const char* features;
  const char* menu;              // at frame 10
  uint16_t mode_low, mode_high;  // the game-mode word at the end
};

class ModesFromTheMenu : public ModesProgram, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(ModesFromTheMenu, Run3000Frames) {
  const MenuCase& c = GetParam();
  const runprogram::Result r =
      Go(c.features, {"--frames", "3000", "--menu", c.menu, "--dump-ram", "2999:ram"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.err, "");
  const uint16_t mode = RamWord("ram", kGameMode);
  EXPECT_GE(mode, c.mode_low);
  EXPECT_LE(mode, c.mode_high);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ModesFromTheMenu,
    ::testing::Values(MenuCase{"AttractIntroOnly", "attract_show=1\n", "10:adaa", 16, 18},
                      MenuCase{"AttractFightsOnly", "attract_show=2\n", "10:adaa", 22, 49},
                      MenuCase{"ViewerByTheStick", "viewer_stage=4\n", "10:addaa", 2, 2},
                      MenuCase{"ViewerInfiniteAtSpeed", "viewer_stage=18\nviewer_scroll=3\n",
                               "10:addaa", 2, 2}),
    [](const ::testing::TestParamInfo<MenuCase>& info) { return std::string(info.param.name); });

TEST_F(ModesProgram, WidescreenDrawsFights512PixelsWideAndTheRest384) {
  // Made-up input puts coins in, joins, chooses and fights.
  const runprogram::Result r = Go("", {"--frames", "2000", "--features", "widescreen", "--auto",
                                       "7", "--shot-every", "100:shot_"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(PngWidth("shot_000100.png"), 384u);  // the title
  int wide = 0;
  for (int frame = 100; frame <= 2000; frame += 100) {
    char name[32];
    std::snprintf(name, sizeof name, "shot_%06d.png", frame);
    const uint32_t width = PngWidth(name);
    EXPECT_TRUE(width == 384 || width == 512) << name;
    wide += width == 512;
  }
  EXPECT_GT(wide, 0);
}

TEST_F(ModesProgram, ThePlanCheckReportsEvery200BoardFramesOfAFightButNotTwiceUnderRunAhead) {
  setenv("TRVN_WIDE_CHECK", "1", 1);
  std::vector<size_t> lines;
  for (const char* features : {"widescreen", "widescreen,run_ahead=1"}) {
    SCOPED_TRACE(features);
    // The plan kind byte poked to 2 after every frame: every stage has a plan.
    const runprogram::Result r =
        Go("", {"--frames", "1600", "--features", features, "--auto", "7", "--poke", "FF8203=02"});
    EXPECT_EQ(r.code, 0);
    size_t count = 0;
    for (size_t at = 0; (at = r.err.find("widescreen: stage ", at)) != std::string::npos; ++at)
      ++count;
    EXPECT_NE(r.err.find("tiles of the plan against the map"), std::string::npos);
    lines.push_back(count);
  }
  unsetenv("TRVN_WIDE_CHECK");
  EXPECT_GE(lines[0], 1u);
  EXPECT_LE(lines[0], 3u);  // at most one for each 200 frames after the first fight
  EXPECT_EQ(lines[1], lines[0]);
}

}  // namespace
