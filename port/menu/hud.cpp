/*
 * Turns the game layer's boxes and text lines into pixels over a finished picture. DrawHud blends
 * the boxes straight into the picture first, then copies in the panels that HudPanels builds, so
 * text covers boxes. Panels are sized to their text and scaled with the picture height.
 */
#include "port/menu/hud.h"

#include <algorithm>
#include <cstddef>

#include "port/menu/menu_model.h"
#include "port/menu/picture_draw.h"
#include "port/registry/frontend_services.h"

namespace port {

std::vector<HudPanel> HudPanels(int width, int height) {
  std::vector<HudPanel> panels;
  if (width <= 0 || height <= 0) return panels;
  // One font pixel for every 224 rows, rounded to the nearest and at least 1: 335 rows give 1, 336
  // give 2.
  const int c = std::max(1, (height + 112) / 224);
  const int p = 3 * c;
  const int ph = 8 * c + 2 * p;
  for (const velcor::HudLine& line : velcor::Hud()) {
    if (line.text.empty()) continue;
    // Counted in 64 bits, so a very long text is dropped as too wide instead of overflowing.
    const int64_t wide = int64_t(line.text.size()) * 6 * c + 2 * p;
    if (wide > width || ph > height) continue;
    const int pw = int(wide);
    int x = PixelOf(line.x * float(width));
    // Positive alignment makes x the right edge, 0 the centre, negative the left edge.
    if (line.alignment > 0)
      x -= pw;
    else if (line.alignment == 0)
      x -= pw / 2;
    HudPanel panel;
    // The fit test above keeps both upper bounds at 0 or more, which clamp needs.
    panel.x = std::clamp(x, 0, width - pw);
    panel.y = std::clamp(PixelOf(line.y * float(height)), 0, height - ph);
    panel.width = pw;
    panel.height = ph;
    panel.pixels.assign(size_t(pw) * size_t(ph), recomp::kMenuPanel);
    DrawGlyphs(panel.pixels.data(), pw, ph, line.text.data(), line.text.size(), recomp::kMenuWhite,
               float(p), float(p), float(c), Ink::Overwrite);
    panels.push_back(std::move(panel));
  }
  return panels;
}

void DrawHud(uint32_t* pixels, int width, int height) {
  if (!pixels || width <= 0 || height <= 0) return;
  for (const velcor::HudBox& box : velcor::Boxes()) {
    // Boxes without area are skipped: their outline would be drawn outside them.
    if (box.width <= 0 || box.height <= 0) continue;
    const int64_t x1 = int64_t(box.x) + box.width, y1 = int64_t(box.y) + box.height;
    if (box.y >= height || box.x >= width || x1 <= 0 || y1 <= 0) continue;
    const int right = int(std::min<int64_t>(x1, width)),
              bottom = int(std::min<int64_t>(y1, height));
    const uint32_t colour =
        uint32_t(box.opacity) << 24 | uint32_t(box.blue) << 16 | uint32_t(box.green) << 8 | box.red;
    BlendRect(pixels, width, height, box.x, box.y, right, bottom, colour);
    if (box.opacity == 255) continue;
    FillRect(pixels, width, height, box.x, box.y, right, box.y + 1, colour);
    // The bottom and right edges are drawn only where the box really ends; a box cut off by the
    // picture gets no line there.
    if (y1 <= height) FillRect(pixels, width, height, box.x, int(y1) - 1, right, int(y1), colour);
    FillRect(pixels, width, height, box.x, box.y, box.x + 1, bottom, colour);
    if (x1 <= width) FillRect(pixels, width, height, int(x1) - 1, box.y, int(x1), bottom, colour);
  }
  // Rows are copied without clipping because HudPanels keeps each panel inside the picture.
  for (const HudPanel& panel : HudPanels(width, height))
    for (int y = 0; y < panel.height; y++)
      std::copy_n(panel.pixels.data() + size_t(y) * size_t(panel.width), panel.width,
                  pixels + size_t(panel.y + y) * size_t(width) + size_t(panel.x));
}

}  // namespace port
