// Themes, scale and the launcher's ImGui style.
#include <algorithm>
#include <cmath>

#include "launcher/ui/ui_kit.h"

namespace ui {
namespace {

// Entries stand in the order of the palette indices (kText and the rest), so both tables must
// change together. The top byte is the alpha.
constexpr Palette kDarkPalette = {
    0xFF141212, 0xFF1D1A1A, 0xFF1F1C1C, 0xFFF7F5F5, 0xFFA6A1A1, 0xFF666363,
    0xFF302C2C, 0xFF2A2626, 0xFF353030, 0xFF403A3A, 0xFFF7F5F5, 0xFFFFFFFF,
    0xFF141212, 0xFF9A4FFF, 0x289A4FFF, 0xFF3A45FF, 0xFF58D130, 0x80000000,
};
constexpr Palette kLightPalette = {
    0xFFFFFFFF, 0xFFF7F5F5, 0xFFF7F5F5, 0xFF1F1D1D, 0xFF736E6E, 0xFFB2AEAE,
    0xFFEAE5E5, 0xFFF0EDED, 0xFFE8E3E3, 0xFFDCD6D6, 0xFF1F1D1D, 0xFF3C3A3A,
    0xFFFFFFFF, 0xFF7D28E0, 0x247D28E0, 0xFF1500D7, 0xFF3D8A24, 0x48000000,
};

ImVec4 vec(unsigned colour) { return ImGui::ColorConvertU32ToFloat4(colour); }

}  // namespace

namespace kit {
State& state() {
  // Made on the first call and shared by all later ones.
  static State s;
  return s;
}
}  // namespace kit

// Changes what palette() gives at once, but ImGui's own style keeps its colours until apply_style
// runs again.
void set_dark(bool dark) { kit::state().dark = dark; }
bool dark() { return kit::state().dark; }

const Palette& palette(bool dark) { return dark ? kDarkPalette : kLightPalette; }
const Palette& palette() { return palette(kit::state().dark); }

float scale() { return kit::state().scale; }

float round_half_away(float v) { return std::round(v); }

// Each value is rounded alone, so sums can differ: at scale 1.25 px(36) is 45, but px(18) twice is
// 46.
float px(float v) { return std::round(v * kit::state().scale); }

// Starts from a fresh ImGuiStyle, so a second call does not scale sizes that are already scaled.
// set_dark has to come first for the colours to follow it.
void apply_style(float scale) {
  kit::state().scale = scale;
  const Palette& p = palette();

  ImGuiStyle style;  // ImGui's default sizes and dark colours
  style.WindowPadding = ImVec2(0, 0);
  style.WindowRounding = 0;
  style.WindowBorderSize = 0;
  style.ChildBorderSize = 0;
  style.PopupRounding = 12;
  style.PopupBorderSize = 1;
  style.FramePadding = ImVec2(0, 0);
  style.FrameRounding = 10;
  style.ItemSpacing = ImVec2(0, 0);
  style.ItemInnerSpacing = ImVec2(0, 0);
  style.ScrollbarSize = 10;
  style.ScrollbarRounding = 5;
  style.GrabMinSize = 32;
  // Scales the sizes set above; the font keeps its base of 14 and grows through FontScaleDpi
  // instead.
  style.ScaleAllSizes(scale);
  style.FontSizeBase = 14;
  style._NextFrameFontSizeBase = 14;
  style.FontScaleDpi = scale;

  ImVec4* c = style.Colors;
  c[ImGuiCol_Text] = vec(p[kText]);
  c[ImGuiCol_WindowBg] = vec(p[kBackground]);
  c[ImGuiCol_ChildBg] = ImVec4(0, 0, 0, 0);
  c[ImGuiCol_PopupBg] = vec(dark() ? 0xFF282424 : 0xFFFFFFFF);
  c[ImGuiCol_Border] = vec(p[kLine]);
  c[ImGuiCol_ScrollbarBg] = ImVec4(0, 0, 0, 0);
  c[ImGuiCol_ScrollbarGrab] = vec(fade(p[kTextFaint], 0.55f));
  c[ImGuiCol_ScrollbarGrabHovered] = vec(p[kTextFaint]);
  c[ImGuiCol_ScrollbarGrabActive] = vec(p[kTextDim]);
  c[ImGuiCol_TextSelectedBg] = vec(p[kAccentSoft]);
  c[ImGuiCol_NavCursor] = vec(p[kAccent]);
  c[ImGuiCol_ModalWindowDimBg] = vec(p[kShade]);

  ImGui::GetStyle() = style;
}

unsigned mix(unsigned a, unsigned b, float t) {
  unsigned out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    float from = static_cast<float>((a >> shift) & 0xFF);
    float to = static_cast<float>((b >> shift) & 0xFF);
    // Rounds to the nearest step, 127.5 to 128, and clamps, so a t outside 0 to 1 cannot spill
    // into the next byte. Alpha is mixed like the colours.
    float v = std::clamp(std::round(from + (to - from) * t), 0.0f, 255.0f);
    out |= static_cast<unsigned>(v) << shift;
  }
  return out;
}

unsigned fade(unsigned colour, float f) {
  // Touches alpha alone: 0xFF at 0.4 becomes 102, which is 0x66.
  float alpha = static_cast<float>(colour >> 24) * f;
  alpha = std::clamp(std::round(alpha), 0.0f, 255.0f);
  return (colour & 0x00FFFFFF) | (static_cast<unsigned>(alpha) << 24);
}

}  // namespace ui
