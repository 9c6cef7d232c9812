// The game program on the test cartridge in a training session with frame data on: both
// players punch, and their frame-data lines show on the picture without covering each other.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/game/cartridge_run.h"

namespace {

using testfiles::Image;

constexpr uint32_t kPanel = 0x1E1614;  // the HUD's panel colour, 0x00BBGGRR
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr int kPanelHeight = 14;  // at 224 lines
constexpr int kMargin = 3;
constexpr int kLowerPart = 150;  // the frame-data lines lie below this row
constexpr int kShortest = 100;   // a move's line is wider; an advantage's is not
constexpr int kFrames = 1500;
constexpr int kShotEvery = 100;

struct Box {
  int x, y, width, height;
  bool Meets(const Box& o) const {
    return x < o.x + o.width && o.x < x + width && y < o.y + o.height && o.y < y + height;
  }
};

// Both players press light punch for 4 frames in every 48.
std::vector<cartridgerun::Input> BothPunch() {
  std::vector<cartridgerun::Input> inputs;
  for (int frame = 0; frame < kFrames; frame += 48) {
    inputs.push_back({frame, 0x010, 0x010});
    inputs.push_back({frame + 4, 0, 0});
  }
  return inputs;
}

// The highest panel in the lower part of the picture whose top row is a whole run of panel
// colour at least kShortest wide that starts at left (or, when left is negative, ends at
// right): its margins are panel colour and its inside holds white text.
std::optional<Box> MovePanel(const Image& image, int left, int right) {
  const int width = int(image.width), height = int(image.height);
  auto at = [&](int x, int y) { return image.pixels[size_t(y * width + x)]; };
  for (int y = kLowerPart; y + kPanelHeight <= height; ++y) {
    for (int x = 0; x < width;) {
      if (at(x, y) != kPanel) {
        ++x;
        continue;
      }
      int end = x;
      while (end < width && at(end, y) == kPanel) ++end;
      const Box box{x, y, end - x, kPanelHeight};
      x = end;
      if (box.width < kShortest || (left >= 0 ? box.x != left : box.x + box.width != right))
        continue;
      bool margins = true, text = false;
      for (int dy = 0; dy < kPanelHeight; ++dy)
        for (int dx = 0; dx < box.width; ++dx) {
          const uint32_t pixel = at(box.x + dx, box.y + dy);
          const bool edge = dy < kMargin || dy >= kPanelHeight - kMargin || dx < kMargin ||
                            dx >= box.width - kMargin;
          if (edge) margins = margins && pixel == kPanel;
          text = text || pixel == kWhite;
        }
      if (margins && text) return box;
    }
  }
  return std::nullopt;
}

TEST(FrameDataRun, BothPlayersLinesShowWithoutCoveringEachOther) {
  cartridgerun::CartridgeRun run;
  std::string why;
  if (!run.Ready(why)) GTEST_SKIP() << why;
  const runprogram::Result r =
      run.Go("", cartridgerun::Movie(BothPunch()), kShotEvery,
             {"--frames", std::to_string(kFrames), "--keys", "1:ctraining_start", "--features",
              "frame_data"});
  ASSERT_EQ(r.code, 0) << r.err;

  // Player 1's line from x 0.03 (11), player 2's ending at x 0.97 (372) of 384.
  int both = 0;
  for (int frame = kShotEvery; frame <= kFrames; frame += kShotEvery) {
    SCOPED_TRACE("after frame " + std::to_string(frame));
    const Image image = run.Shot(frame);
    ASSERT_EQ(image.width, 384u);
    const std::optional<Box> player1 = MovePanel(image, 11, 0);
    const std::optional<Box> player2 = MovePanel(image, -1, 372);
    if (!player1 || !player2) continue;
    if (both++ == 0) run.Keep(frame, "both_lines.png");
    if (player1->Meets(*player2)) {
      ADD_FAILURE() << "player 1's line at " << player1->x << "," << player1->y << ", "
                    << player1->width << " wide; player 2's at " << player2->x << "," << player2->y
                    << ", " << player2->width << " wide";
      break;
    }
  }
  EXPECT_GT(both, 0) << "no picture showed both players' lines";
}

}  // namespace
