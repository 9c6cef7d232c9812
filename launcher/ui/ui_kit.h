// The widget kit's own state and the pieces its widgets share. Not for callers outside the kit.
#pragma once

#include <unordered_map>

#include "launcher/ui/ui.h"

namespace ui::kit {

struct State {
  bool dark = false;
  float scale = 1;
  ImFont* fonts[2] = {nullptr, nullptr};
  float frame_time = 0;
  int frames_wanted = 0;
  bool animating = false;
  bool focus_next = false;
  std::unordered_map<unsigned, float> values;
};
State& state();

inline unsigned colour(int index) { return palette()[index]; }

struct Behavior {
  bool pressed = false;
  bool hovered = false;
  bool held = false;
  bool visible = false;
};
// Adds bb as an item (reserving its size in the layout when `reserve`), hands it the pending
// focus request when navigable, and runs ImGui's button behaviour when enabled.
Behavior item_behavior(const ImRect& bb, ImGuiID id, bool enabled, bool navigable,
                       bool reserve = true);

// The accent outline around a focused item: outward around bb (gap of px(3)) or inward.
void focus_ring(const ImRect& bb, ImGuiID id, float radius, bool outward, bool navigable = true);

// Draws a label (text up to any "##") in a font at a size, top-left at pos.
void draw_label(ImDrawList* list, ImVec2 pos, const char* label, Font font, float size,
                unsigned colour);
// The size of a label's visible part.
ImVec2 label_size(const char* label, Font font, float size);

}  // namespace ui::kit
