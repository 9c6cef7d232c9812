/*
 * Adds the frontend's own features to the shared registry and turns their stored numbers back into
 * types the window code can use. A value is a position in the feature's list of choices, so the
 * order of those texts is tied to the enums and to kHeights. RegisterPortFeatures appends without
 * looking for duplicates and is meant to run once.
 */
#include "port/registry/port_features.h"

#include <algorithm>

#include "port/registry/feature_values.h"
#include "port/registry/game_registry.h"

namespace port {

void RegisterPortFeatures() {
  std::vector<velcor::GameFeature>& features = velcor::TheGame().features;
  features.push_back({"run_ahead", "Game", "Run-ahead",
                      "Shows the game a frame or two further on than it is, so that what you press is seen "
                      "sooner than on the board (input lag taken away). The game runs as it does without it; "
                      "it takes two or three times the processor. Off by itself in the game's own modes "
                      "beyond fights and training.",
                      0, {"Off", "1 frame", "2 frames"}});
  features.push_back({"display_scaling", "Display", "Scaling",
                      "Sharp: as large as fits, each pixel a crisp block. Whole pixels: every pixel the same "
                      "whole number of the screen's pixels tall (a border round it). Smooth: softened all "
                      "over.",
                      0, {"Sharp", "Whole pixels", "Smooth"}});
  features.push_back({"display_shape", "Display", "Picture shape",
                      "4:3: as the arcade's monitor showed it. Square pixels: each pixel as wide as it is "
                      "tall, a little wider than 4:3. Fill: the whole window or screen, stretched to it.",
                      0, {"4:3", "Square pixels", "Fill"}});
  // 3x stands first because 0 is what FeatureValue gives when there is no value.
  features.push_back({"window_size", "Display", "Window size",
                      "How large the window opens, in times the board's 224 lines (it can be made any size by "
                      "dragging its edges; full screen is on the launcher's first page and F11).",
                      0, {"3x", "2x", "4x", "5x", "6x"}});
}

// The clamp keeps the cast within the three named enumerators.
Scaling DisplayScaling() { return Scaling(std::clamp(velcor::FeatureValue("display_scaling"), 0, 2)); }

Shape DisplayShape() { return Shape(std::clamp(velcor::FeatureValue("display_shape"), 0, 2)); }

int WindowSize() {
  // In the order of the choices' texts: value 0 gives 3, value 1 gives 2 and value 4 gives 6. The
  // clamp keeps the index inside the five entries.
  static constexpr int kHeights[] = {3, 2, 4, 5, 6};
  return kHeights[std::clamp(velcor::FeatureValue("window_size"), 0, 4)];
}

}  // namespace port
