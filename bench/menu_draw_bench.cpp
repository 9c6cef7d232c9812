// What drawing the menu over the enlarged picture and the HUD over the game picture costs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "port/menu/hud.h"
#include "port/menu/menu_model.h"
#include "port/registry/frontend_services.h"

namespace {

// Times two painters, each over a fresh copy of a synthetic picture built before the timed loop.
// The menu keeps its state in a local object, while the HUD's boxes and lines go through setters
// that must run before drawing.
std::vector<uint32_t> Picture(int width, int height) {
  std::vector<uint32_t> p(size_t(width) * size_t(height));
  // The product is cut to 32 bits and the mask clears the top byte, so pixel 1 becomes 0x3779B1.
  for (size_t i = 0; i < p.size(); i++) p[i] = uint32_t(i * 2654435761u) & 0xFFFFFF;
  return p;
}

// A scrolled page of 30 rows with values, at 896 x 672.
void MenuDraw(benchmark::State& state) {
  recomp::Menu menu;
  menu.config.features.assign(30, {"Page",
                                   "Dummy guard",
                                   "How the dummy guards.",
                                   {"Never", "After the first hit of a long combo string"}});
  menu.config.get = [](size_t i) { return int(i % 2); };
  menu.page = "Page";
  for (uint32_t i = 0; i < 30; i++) menu.rows.push_back({recomp::MenuRow::Feature, i, "", false});
  menu.selection = 12;
  const std::vector<uint32_t> picture = Picture(896, 672);
  std::vector<uint32_t> pixels;
  for (auto _ : state) {
    // Drawing writes into pixels, so each pass must start from the clean picture; this copy is
    // part of the measured time.
    pixels = picture;
    menu.Draw(pixels.data(), 896, 672);
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(MenuDraw);

// Twelve translucent boxes and six lines at 384 x 224, as training mode shows them.
void DrawHud(benchmark::State& state) {
  std::vector<velcor::HudBox> boxes;
  // The uint8_t cast wraps from the eighth box on: i = 7 gives 280, stored as 24.
  for (int i = 0; i < 12; i++)
    boxes.push_back({20 + 25 * i, 40 + 7 * i, 40, 90, uint8_t(40 * i), 200, 80, 96});
  velcor::SetBoxes(boxes);
  velcor::SetHud({{0.03f, 0.1f, -1, "Startup 5  Active 3"},
                  {0.97f, 0.1f, 1, "Recovery 17"},
                  {0.03f, 0.16f, -1, "Advantage +2"},
                  {0.97f, 0.16f, 1, "Advantage -2"},
                  {0.5f, 0.05f, 0, "Combo 4  Damage 38"},
                  {0.5f, 0.9f, 0, "Dummy: guard after first hit"}});
  const std::vector<uint32_t> picture = Picture(384, 224);
  std::vector<uint32_t> pixels;
  for (auto _ : state) {
    pixels = picture;
    port::DrawHud(pixels.data(), 384, 224);
    benchmark::DoNotOptimize(pixels.data());
  }
  // The boxes and lines outlive this function, so they are emptied for whatever draws next.
  velcor::SetBoxes({});
  velcor::SetHud({});
}
BENCHMARK(DrawHud);

}  // namespace
