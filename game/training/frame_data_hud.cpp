// The frame data's lines and the frame meter.
#include <cstdio>

#include "game/training/frame_data.h"
#include "port/registry/frontend_services.h"

namespace velcor::fight {

namespace {

constexpr uint32_t kShownSteps = 299;  // lines stay while at most this many steps old
constexpr float kSecondLine = 0.065f;

struct Colour {
  uint8_t red, green, blue;
};
constexpr Colour kKindColours[kFrameKinds] = {
    {40, 44, 56},   {60, 200, 110}, {240, 60, 60},   {70, 120, 250},
    {250, 210, 60}, {90, 220, 230}, {150, 150, 160}, {200, 110, 230},
};
constexpr Colour kMeterBackground = {10, 12, 18};
constexpr uint8_t kBackgroundOpacity = 200;
constexpr int kCellPitch = 6;
constexpr int kCellSize = 5;
constexpr int kMeterWidth = 360;

void Side(int player, float& x, int32_t& alignment) {
  x = player == 0 ? 0.03f : 0.97f;
  alignment = player == 0 ? -1 : 1;
}

}  // namespace

void Frames::Hud(bool frameData, bool meter, std::vector<HudLine>& lines,
                 std::vector<HudBox>& boxes, float y, int meterY, int pictureWidth,
                 int xOffset) const {
  const uint32_t c = state_.counter;
  if (frameData) {
    auto moveShown = [&](int player) {
      const Record& r = state_.players[player];
      return r.endStep != 0 && c - r.endStep <= kShownSteps;
    };
    const Advantage& adv = state_.advantage;
    const bool advantageShown = c - adv.step <= kShownSteps;
    // Both moves' lines would print over each other: the one of the side without an advantage
    // line (player 2's when neither has one) goes up into the advantage row. Only one player
    // has an advantage at a time, and its line is short.
    int moveUp = -1;
    if (moveShown(0) && moveShown(1)) moveUp = advantageShown && adv.player == 1 ? 0 : 1;
    char text[96];
    for (int player = 0; player < 2; player++) {
      float x;
      int32_t alignment;
      Side(player, x, alignment);
      if (advantageShown && adv.player == player) {
        std::snprintf(text, sizeof text, "%+d on %s", int(adv.steps),
                      adv.guarded ? "guard" : "hit");
        lines.push_back({x, y, alignment, text});
      }
      if (moveShown(player)) {
        const Record& r = state_.players[player];
        std::snprintf(text, sizeof text, "startup %u  active %u  recovery %u", unsigned(r.startup),
                      unsigned(r.active), unsigned(r.recovery));
        lines.push_back({x, moveUp == player ? y : y + kSecondLine, alignment, text});
      }
    }
  }
  if (!meter || state_.cells <= 0) return;
  const int x0 = xOffset + (pictureWidth - kMeterWidth) / 2;
  boxes.push_back({x0 - 2, meterY - 2, 363, 15, kMeterBackground.red, kMeterBackground.green,
                   kMeterBackground.blue, kBackgroundOpacity});
  for (int row = 0; row < 2; row++) {
    for (int i = 0; i < state_.cells && i < kCells; i++) {
      const Colour& colour = kKindColours[state_.meter[row][i] % kFrameKinds];
      boxes.push_back({x0 + kCellPitch * i, meterY + kCellPitch * row, kCellSize, kCellSize,
                       colour.red, colour.green, colour.blue, 255});
    }
  }
}

}  // namespace velcor::fight
