// The game program on the test cartridge with the colour editor started from the menu: it runs
// 3000 frames, and its panel shows at the right of the picture; a colour changed with player 1's
// controls changes the fighter's pixels on the picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/cartridge_run.h"
#include "tests/port/run_program.h"
#include "tests/support/read_png.h"
#include "tests/temp_folder.h"

namespace {

using testfiles::Image;
using testfiles::ReadPng;

// From the first page: Alternative modes, down to Colour editor, its Start.
constexpr const char* kStartEditor = "10:adddddddaa";
constexpr uint32_t kWhite = 0x00FFFFFF;

TEST(EditorProgram, StartedFromTheMenuItRuns3000FramesWithItsPanel) {
  const std::string zip = runprogram::CartridgeZip();
  if (zip.empty()) GTEST_SKIP() << "the test cartridge is not built";
  testfiles::TempFolder folder;
  testfiles::WriteFile(folder / "settings.ini", "[features]\n");
  const runprogram::Result r = runprogram::RunTrvn(
      folder.path(), {"--headless", "--rom", zip, "--settings", "settings.ini", "--eeprom",
                      "eeprom.bin", "--frames", "3000", "--menu", kStartEditor,
                      "--shot-every", "1500:shot_"});
  ASSERT_EQ(r.code, 0) << r.err;
  // The editor switched custom colours on, which the settings file keeps.
  EXPECT_NE(testfiles::ReadFile(folder / "settings.ini").find("custom_colours=1"),
            std::string::npos);

  for (const char* shot : {"shot_001500.png", "shot_003000.png"}) {
    SCOPED_TRACE(shot);
    Image image;
    ASSERT_TRUE(ReadPng((folder / shot).string(), image));
    ASSERT_EQ(image.width, 384u);
    // The title's "C" at (246, 8): its left column lit in rows 9 to 13, not in rows 8 and 14.
    auto at = [&](unsigned x, unsigned y) { return image.pixels[y * image.width + x]; };
    const std::vector<bool> column = {false, true, true, true, true, true, false};
    for (unsigned y = 0; y < 7; ++y) EXPECT_EQ(at(246, 8 + y) == kWhite, column[y]) << y;
    // The chosen row's bar, (64, 70, 110), left of the label "Colour".
    EXPECT_EQ(at(243, 80), 0x006E4640u);
  }
}

// Player 1's controls step the colour chosen five times, go down to the red row and turn the red
// down by three: the fighter shown, standing still, shows that one colour changed.
TEST(EditorProgram, AChangedColourShowsOnTheFighter) {
  using cartridgerun::CartridgeRun;
  CartridgeRun run;
  std::string why;
  if (!run.Ready(why)) GTEST_SKIP() << why;
  constexpr int kBefore = 440, kAfter = 600;
  constexpr uint16_t kRight = 0x001, kLeft = 0x002, kDown = 0x004;
  std::vector<cartridgerun::Input> inputs;
  auto press = [&](int frame, uint16_t word) {
    inputs.push_back({frame, word, 0});
    inputs.push_back({frame + 2, 0, 0});
  };
  for (int i = 0; i < 5; ++i) press(450 + 4 * i, kRight);
  press(480, kDown);
  for (int i = 0; i < 3; ++i) press(500 + 4 * i, kLeft);
  const runprogram::Result r =
      run.Go("", cartridgerun::Movie(inputs), 10,
             {"--frames", std::to_string(kAfter), "--keys", "30:ccolours_edit"});
  ASSERT_EQ(r.code, 0) << r.err;

  // The body's pixels before: most keep their colour, the ones of the colour changed do not.
  const std::vector<uint32_t> body = run.FighterColours(kBefore, cartridgerun::kPlayer1);
  const testfiles::Image before = run.Shot(kBefore), after = run.Shot(kAfter);
  int kept = 0, changed = 0;
  for (size_t i = 0; i < before.pixels.size(); ++i) {
    const uint32_t was = before.pixels[i] & 0xFFFFFF, now = after.pixels[i] & 0xFFFFFF;
    if (!CartridgeRun::OneOf(was, body)) continue;
    (now == was ? kept : changed)++;
  }
  EXPECT_GT(kept, 300);
  EXPECT_GT(changed, 50);
  run.Keep(kBefore, "before.png");
  run.Keep(kAfter, "after.png");
}

}  // namespace
