// The frontend's own features: run-ahead and the display choices.
#pragma once

namespace port {

enum class Scaling { Sharp = 0, WholePixels = 1, Smooth = 2 };
enum class Shape { FourByThree = 0, SquarePixels = 1, Fill = 2 };

// Appends run_ahead, display_scaling, display_shape and window_size to the registry.
void RegisterPortFeatures();

Scaling DisplayScaling();
Shape DisplayShape();
// The window's height in multiples of 224 lines: 3, 2, 4, 5 or 6.
int WindowSize();

}  // namespace port
