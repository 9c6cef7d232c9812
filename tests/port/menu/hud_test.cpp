// The HUD over the game picture: panel sizes and places, boxes with their outlines and
// clipping, and panels over boxes.
#include "port/menu/hud.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "port/menu/menu_model.h"
#include "port/registry/frontend_services.h"
#include "tests/port/menu/blend_reference.h"

namespace {

using testdraw::BlendByChannel;

class Hud : public ::testing::Test {
 protected:
  void SetUp() override { Clear(); }
  void TearDown() override { Clear(); }
  static void Clear() {
    velcor::SetHud({});
    velcor::SetBoxes({});
  }
};

// c = height / 224 rounded, at least 1: c x 8 rows of text and a margin of 3 x c around it.
TEST_F(Hud, PanelSizes) {
  struct Case {
    int height, width, panelHeight;
  };
  for (const Case& c : {Case{224, 18, 14}, Case{100, 18, 14}, Case{335, 18, 14}, Case{336, 36, 28},
                        Case{672, 54, 42}}) {
    velcor::SetHud({{0, 0, -1, "AB"}});
    std::vector<port::HudPanel> panels = port::HudPanels(1000, c.height);
    ASSERT_EQ(panels.size(), 1u) << c.height;
    EXPECT_EQ(panels[0].width, c.width) << c.height;
    EXPECT_EQ(panels[0].height, c.panelHeight) << c.height;
    EXPECT_EQ(panels[0].pixels.size(), size_t(c.width * c.panelHeight));
  }
}

// "!" at 336 lines (c 2): its column 2 lit in rows 0 to 4 and 6, each a 2 x 2 square, from
// (6, 6); all else is the panel colour.
TEST_F(Hud, PanelPixels) {
  velcor::SetHud({{0, 0, -1, "!"}});
  std::vector<port::HudPanel> panels = port::HudPanels(384, 336);
  ASSERT_EQ(panels.size(), 1u);
  const port::HudPanel& p = panels[0];
  ASSERT_EQ(p.width, 24);
  ASSERT_EQ(p.height, 28);
  for (int y = 0; y < p.height; y++)
    for (int x = 0; x < p.width; x++) {
      int row = (y - 6) / 2;
      bool lit = (x == 10 || x == 11) && y >= 6 && row <= 6 && row != 5;
      EXPECT_EQ(p.pixels[size_t(y * p.width + x)], lit ? recomp::kMenuWhite : recomp::kMenuPanel)
          << x << "," << y;
    }
}

// "AB" makes an 18 x 14 panel in a 384 x 224 picture.
TEST_F(Hud, PanelPlaces) {
  struct Case {
    float x, y;
    int alignment, left, top;
  };
  const Case cases[] = {
      {1.0f, 0, 1, 366, 0},        // right edge on the picture's
      {1.0f, 0, -1, 366, 0},       // pushed back inside
      {0.5f, 0.5f, 0, 183, 112},   // centred
      {0, 0, 1, 0, 0},             // pushed right
      {0.03f, 0.1f, -1, 11, 22},   // 11.52, 22.4
      {0.97f, 1.0f, 1, 354, 210},  // 372.48 - 18; pushed up
      {0.5f, -0.5f, 0, 183, 0},    // pushed down
      {-1.0f, 2.0f, -1, 0, 210},
  };
  for (const Case& c : cases) {
    velcor::SetHud({{c.x, c.y, c.alignment, "AB"}});
    std::vector<port::HudPanel> panels = port::HudPanels(384, 224);
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(panels[0].x, c.left) << c.x << " " << c.alignment;
    EXPECT_EQ(panels[0].y, c.top) << c.y;
  }
}

// Empty texts and panels larger than the picture give none; the rest keep their order.
TEST_F(Hud, LinesThatGiveNoPanel) {
  velcor::SetHud({{0, 0, -1, std::string(63, 'x')},
                  {0, 0, -1, ""},
                  {0, 0, -1, std::string(64, 'x')},
                  {0.5f, 0, -1, "B"}});
  std::vector<port::HudPanel> panels = port::HudPanels(384, 224);
  ASSERT_EQ(panels.size(), 2u);
  EXPECT_EQ(panels[0].width, 384);
  EXPECT_EQ(panels[1].x, 192);
  EXPECT_TRUE(port::HudPanels(384, 13).empty());
  EXPECT_EQ(port::HudPanels(384, 14).size(), 2u);
}

// The boxes, as written: the inside blended, then the outline opaque unless the box is.
std::vector<uint32_t> BoxesByHand(std::vector<uint32_t> pixels, int width, int height,
                                  const std::vector<velcor::HudBox>& boxes) {
  for (const velcor::HudBox& b : boxes) {
    uint32_t colour =
        uint32_t(b.opacity) << 24 | uint32_t(b.blue) << 16 | uint32_t(b.green) << 8 | b.red;
    for (int y = 0; y < height; y++)
      for (int x = 0; x < width; x++) {
        if (x < b.x || x >= b.x + b.width || y < b.y || y >= b.y + b.height) continue;
        bool edge = x == b.x || x == b.x + b.width - 1 || y == b.y || y == b.y + b.height - 1;
        uint32_t& p = pixels[size_t(y * width + x)];
        p = edge && b.opacity != 255 ? colour | 0xFF000000u : BlendByChannel(p, colour);
      }
  }
  return pixels;
}

TEST_F(Hud, Boxes) {
  const int width = 37, height = 23;
  struct Case {
    const char* what;
    velcor::HudBox box;
  };
  const Case cases[] = {
      {"half opaque", {3, 4, 20, 10, 200, 100, 50, 128}},
      {"clear: only the outline shows", {5, 2, 9, 7, 255, 0, 0, 0}},
      {"opaque: no outline", {5, 5, 10, 3, 0, 255, 0, 255}},
      {"clipped left and top", {-5, -3, 12, 9, 10, 20, 30, 90}},
      {"clipped right and bottom", {30, 15, 20, 20, 90, 80, 70, 200}},
      {"over every edge", {-10, -10, 100, 100, 1, 2, 3, 0}},
      {"one pixel", {2, 20, 1, 1, 9, 9, 9, 50}},
      {"one row", {1, 8, 30, 1, 40, 50, 60, 10}},
      {"outside right", {37, 0, 5, 5, 255, 255, 255, 255}},
      {"outside below", {0, 23, 5, 5, 255, 255, 255, 255}},
      {"outside left", {-5, 0, 5, 5, 255, 255, 255, 255}},
      {"outside above", {0, -5, 5, 5, 255, 255, 255, 255}},
      {"no width: not even an outline", {6, 6, 0, 4, 255, 255, 255, 100}},
      {"negative height", {6, 6, 4, -2, 255, 255, 255, 100}},
  };
  std::mt19937 random(11);
  std::vector<velcor::HudBox> all;
  for (const Case& c : cases) {
    std::vector<uint32_t> pixels(size_t(width * height));
    for (uint32_t& p : pixels) p = random() & 0xFFFFFF;
    velcor::SetBoxes({c.box});
    std::vector<uint32_t> want = BoxesByHand(pixels, width, height, {c.box});
    port::DrawHud(pixels.data(), width, height);
    EXPECT_EQ(pixels, want) << c.what;
    all.push_back(c.box);
  }
  std::vector<uint32_t> pixels(size_t(width * height), 0x123456);
  velcor::SetBoxes(all);
  std::vector<uint32_t> want = BoxesByHand(pixels, width, height, all);
  port::DrawHud(pixels.data(), width, height);
  EXPECT_EQ(pixels, want) << "all in order";
}

// Panels cover boxes, and a later line covers an earlier one.
TEST_F(Hud, PanelsOverBoxesInHudOrder) {
  const int width = 64, height = 224;
  velcor::SetBoxes({{0, 0, width, height, 255, 0, 0, 255}});
  velcor::SetHud({{0, 0, -1, "AAAA"}, {0, 0, -1, "!"}});
  std::vector<port::HudPanel> panels = port::HudPanels(width, height);
  ASSERT_EQ(panels.size(), 2u);
  std::vector<uint32_t> pixels(size_t(width * height), 0);
  port::DrawHud(pixels.data(), width, height);
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++) {
      uint32_t want = 0xFF0000FF;
      if (y < 14 && x < 12)
        want = panels[1].pixels[size_t(y * 12 + x)];
      else if (y < 14 && x < 30)
        want = panels[0].pixels[size_t(y * 30 + x)];
      ASSERT_EQ(pixels[size_t(y * width + x)], want) << x << "," << y;
    }
}

}  // namespace
