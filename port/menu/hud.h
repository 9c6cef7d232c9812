// The game layer's HUD over the game picture: its boxes blended in, then each HUD line as a
// small opaque text panel.
#pragma once

#include <cstdint>
#include <vector>

namespace port {

struct HudPanel {
  int32_t x = 0;  // picture pixels
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels;  // width x height, rows top first
};

// A panel for each HUD line with text that fits a picture of this size, in HUD order.
std::vector<HudPanel> HudPanels(int width, int height);

// The current boxes, then the panels; width is also the row length.
void DrawHud(uint32_t* pixels, int width, int height);

}  // namespace port
