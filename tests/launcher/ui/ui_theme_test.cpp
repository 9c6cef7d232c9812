/*
 * Pins the colours of both themes, the arithmetic on packed colours, and the values apply_style()
 * writes into ImGui's style. Colours are 32-bit words with opacity in the top byte, then blue,
 * green and red, as ImGui packs them by default. The palette and colour tests need no ImGui
 * context and use plain TEST; the style tests run on the UiFrame fixture because apply_style()
 * changes the current context's style. The chosen theme is state that outlives a call, so a test
 * that depends on it sets it first.
 */
#include <gtest/gtest.h>

#include "launcher/ui/ui.h"
#include "tests/launcher/ui/ui_frame.h"

namespace {

TEST(UiPalette, BothThemesHoldTheirColours) {
  struct Case {
    int index;
    unsigned dark, light;
  };
  const Case cases[] = {
      {ui::kBackground, 0xFF141212, 0xFFFFFFFF}, {ui::kSidebar, 0xFF1D1A1A, 0xFFF7F5F5},
      {ui::kText, 0xFFF7F5F5, 0xFF1F1D1D},       {ui::kTrack, 0xFF403A3A, 0xFFDCD6D6},
      {ui::kPrimaryHover, 0xFFFFFFFF, 0xFF3C3A3A}, {ui::kAccent, 0xFF9A4FFF, 0xFF7D28E0},
      {ui::kAccentSoft, 0x289A4FFF, 0x247D28E0}, {ui::kError, 0xFF3A45FF, 0xFF1500D7},
      {ui::kSuccess, 0xFF58D130, 0xFF3D8A24},    {ui::kShade, 0x80000000, 0x48000000},
  };
  for (const Case& c : cases) {
    // Passing the theme explicitly reads either table without changing the theme in force.
    EXPECT_EQ(ui::palette(true)[c.index], c.dark) << c.index;
    EXPECT_EQ(ui::palette(false)[c.index], c.light) << c.index;
  }
  for (bool dark : {false, true}) {
    // Main text and the primary button's fill are the same colour; every entry is set.
    EXPECT_EQ(ui::palette(dark)[ui::kText], ui::palette(dark)[ui::kPrimary]);
    // An entry left at zero would have no opacity and fail here, while translucent ones such as
    // kAccentSoft, at 0x28 or 0x24, still pass.
    for (unsigned colour : ui::palette(dark)) EXPECT_NE(colour >> 24, 0u);
  }
}

TEST(UiPalette, FollowsTheTheme) {
  ui::set_dark(true);
  EXPECT_TRUE(ui::dark());
  EXPECT_EQ(ui::palette()[ui::kBackground], 0xFF141212u);
  ui::set_dark(false);
  EXPECT_FALSE(ui::dark());
  EXPECT_EQ(ui::palette()[ui::kBackground], 0xFFFFFFFFu);
}

TEST(UiColours, MixInterpolatesEveryChannel) {
  struct Case {
    unsigned a, b;
    float t;
    unsigned want;
  };
  // In the fourth case blue goes from 255 to 191.25, which rounds to 0xBF, while opacity and red
  // reach 63.75 and round to 0x40.
  const Case cases[] = {
      {0xFF000000, 0xFFFFFFFF, 0, 0xFF000000},
      {0xFF000000, 0xFFFFFFFF, 1, 0xFFFFFFFF},
      {0xFF000000, 0xFFFFFFFF, 0.5f, 0xFF808080},  // 127.5 rounds up
      {0x00FF0000, 0xFF0000FF, 0.25f, 0x40BF0040},  // opacity too
      {0x80102030, 0x80102030, 0.7f, 0x80102030},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ui::mix(c.a, c.b, c.t), c.want) << std::hex << c.a << " " << c.b << " " << c.t;
}

TEST(UiColours, FadeScalesOnlyTheOpacity) {
  // Opacity 255 x 0.4 is 102, or 0x66; the three colour bytes must come through unchanged.
  EXPECT_EQ(ui::fade(0xFF123456, 0.4f), 0x66123456u);
  EXPECT_EQ(ui::fade(0x80FFFFFF, 0.5f), 0x40FFFFFFu);
  EXPECT_EQ(ui::fade(0xFF123456, 0), 0x00123456u);
  EXPECT_EQ(ui::fade(0xFF123456, 1), 0xFF123456u);
}

using UiStyle = UiFrame;

TEST_F(UiStyle, PxRoundsTheScaledLengthHalfAwayFromZero) {
  struct Case {
    float scale, v, want;
  };
  // The ties tell the rounding modes apart: 1.25 x 2 is 2.5 and must give 3, where rounding to
  // even would give 2, and -2.5 must give -3 rather than -2.
  const Case cases[] = {
      {1, 2.5f, 3}, {1, -2.5f, -3}, {1, 1.6f, 2}, {1, 0.4f, 0},   {1.5f, 7, 11},
      {1.5f, 3, 5}, {2, 1.8f, 4},   {1.25f, 2, 3}, {1.25f, -2, -3}, {2, 0, 0},
  };
  for (const Case& c : cases) {
    ui::apply_style(c.scale);
    EXPECT_EQ(ui::scale(), c.scale);
    EXPECT_EQ(ui::px(c.v), c.want) << c.scale << " x " << c.v;
  }
}

TEST_F(UiStyle, ScalesTheLauncherSizesAndSetsItsColours) {
  ui::set_dark(true);
  ui::apply_style(2);
  // This is a reference to the live style, so the checks after the second apply_style() below see
  // the new values without fetching it again.
  const ImGuiStyle& s = ImGui::GetStyle();
  EXPECT_EQ(s.FrameRounding, 20);
  EXPECT_EQ(s.PopupRounding, 24);
  EXPECT_EQ(s.PopupBorderSize, 1);  // ImGui's scaling leaves border sizes alone
  EXPECT_EQ(s.ScrollbarSize, 20);
  EXPECT_EQ(s.GrabMinSize, 64);
  EXPECT_EQ(s.ItemSpacing.x, 0);
  EXPECT_EQ(s.WindowPadding.y, 0);
  // The base font size stays unscaled because FontScaleDpi carries the factor; scaling both would
  // enlarge text twice.
  EXPECT_EQ(s.FontSizeBase, 14);
  EXPECT_EQ(s.FontScaleDpi, 2);

  auto u32 = [&](ImGuiCol c) { return ImGui::ColorConvertFloat4ToU32(s.Colors[c]); };
  EXPECT_EQ(u32(ImGuiCol_WindowBg), 0xFF141212u);
  EXPECT_EQ(u32(ImGuiCol_PopupBg), 0xFF282424u);
  EXPECT_EQ(u32(ImGuiCol_ChildBg) >> 24, 0u);
  EXPECT_EQ(u32(ImGuiCol_ScrollbarGrab), ui::fade(0xFF666363, 0.55f));
  EXPECT_EQ(u32(ImGuiCol_NavCursor), 0xFF9A4FFFu);
  EXPECT_EQ(u32(ImGuiCol_ModalWindowDimBg), 0x80000000u);
  // Colours the launcher does not name stay ImGui's dark defaults.
  ImGuiStyle defaults;
  EXPECT_EQ(u32(ImGuiCol_Button), ImGui::ColorConvertFloat4ToU32(defaults.Colors[ImGuiCol_Button]));

  ui::set_dark(false);
  // Going from scale 2 to 1 must bring the rounding back to 10, so sizes are worked out from
  // unscaled values and do not build up over calls.
  ui::apply_style(1);
  EXPECT_EQ(u32(ImGuiCol_PopupBg), 0xFFFFFFFFu);
  EXPECT_EQ(u32(ImGuiCol_Text), 0xFF1F1D1Du);
  EXPECT_EQ(s.FrameRounding, 10);
}

}  // namespace
