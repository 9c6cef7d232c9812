// The model viewer in the game program on the test cartridge: player 1's character drawn by
// itself at 1x, 2x and 4x, going through its punch frame by frame, player 2 never shown. The
// pictures are kept under build/test-shots.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "tests/game/cartridge_run.h"

namespace {

using cartridgerun::CartridgeRun;
using cartridgerun::kPlayer1;
using cartridgerun::kPlayer2;

constexpr int kShotEvery = 3;
constexpr int kFrames = 600;
constexpr int kLooked = 420;  // the round is pinned well before: the frames looked at from here
constexpr uint32_t kFirstPalette = 0xFF840D;

struct SizeCase {
  const char* name;
  int size;       // model_size: 0 1x, 2 2x, 4 4x
  int least;      // pixels of player 1's body at the least
};

class ModelViewerProgram : public ::testing::TestWithParam<SizeCase> {};

TEST_P(ModelViewerProgram, DrawsPlayer1sCharacterAloneAndItsAnimationSteps) {
  const SizeCase& c = GetParam();
  CartridgeRun run;
  std::string why;
  if (!run.Ready(why)) GTEST_SKIP() << why;
  // Animation 3 is list A's third: the punch.
  const runprogram::Result r =
      run.Go("model_size=" + std::to_string(c.size) + "\nmodel_animation=3\n", "", kShotEvery,
             {"--frames", std::to_string(kFrames), "--keys", "30:cmodel_start"});
  ASSERT_EQ(r.code, 0) << r.err;
  ASSERT_EQ(run.Frames(), kFrames);
  ASSERT_EQ(run.Byte(kLooked, kFirstPalette), 0x10) << "player 1's palettes";

  // Over a second of the punch repeating: player 1 always drawn, player 2 never, and the
  // pictures of the character not all alike.
  const std::vector<uint32_t> body = run.FighterColours(kLooked, kPlayer1);
  const std::vector<uint32_t> fist = run.FighterColours(kLooked, kPlayer1, 1);
  const std::vector<uint32_t> other = run.FighterColours(kLooked, kPlayer2);
  std::set<std::vector<bool>> looks;
  int most = 0, mostAt = kLooked;
  for (int f = kLooked; f < kLooked + 60; f += kShotEvery) {
    SCOPED_TRACE("after frame " + std::to_string(f));
    const testfiles::Image image = run.Shot(f);
    const int pixels = CartridgeRun::CountPixels(image, body);
    EXPECT_GE(pixels, c.least);
    EXPECT_EQ(CartridgeRun::CountPixels(image, other), 0);
    std::vector<bool> mask(image.pixels.size());
    for (size_t i = 0; i < mask.size(); ++i)
      mask[i] = CartridgeRun::OneOf(image.pixels[i], body) ||
                CartridgeRun::OneOf(image.pixels[i], fist);
    looks.insert(mask);
    if (pixels > most) most = pixels, mostAt = f;
  }
  EXPECT_GE(looks.size(), 2u) << "the animation does not step";
  run.Keep(mostAt, std::string(c.name) + ".png");
}

INSTANTIATE_TEST_SUITE_P(Sizes, ModelViewerProgram,
                         ::testing::Values(SizeCase{"At1x", 0, 250}, SizeCase{"At2x", 2, 1000},
                                           SizeCase{"At4x", 4, 2000}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
