// Frame pacing and animated values.
#include <algorithm>
#include <cmath>

#include "launcher/ui/ui_kit.h"

namespace ui {

void begin_frame(float dt) {
  kit::State& s = kit::state();
  // The cap keeps a long pause, such as a minimised window, from making animations jump.
  s.frame_time = std::clamp(dt, 0.0f, 0.1f);
  s.focus_next = false;
  // After request_frames(3) this is true for three calls while the counter falls to 0. animate and
  // set_value can still raise it later in the frame.
  s.animating = s.frames_wanted > 0;
  if (s.frames_wanted > 0) --s.frames_wanted;
}

bool animating() { return kit::state().animating; }

void request_frames(int n) {
  kit::State& s = kit::state();
  // Requests don't add up: ten events asking for 3 frames still give 3.
  s.frames_wanted = std::max(s.frames_wanted, n);
}

float animate(unsigned key, float target, float speed) {
  kit::State& s = kit::state();
  auto [it, added] = s.values.try_emplace(key, target);
  if (added) return target;
  float v = it->second;
  // Exponential approach, independent of the frame rate. At speed 22 and 1/60 s a step covers
  // about 31% of the remaining distance.
  v += (target - v) * (1 - std::exp(-s.frame_time * speed));
  // Snapping to the target when close lets the loop go idle again; the curve alone would only
  // creep nearer.
  if (std::fabs(target - v) < 0.002f)
    v = target;
  else
    s.animating = true;
  it->second = v;
  return v;
}

void set_value(unsigned key, float value) {
  kit::State& s = kit::state();
  s.values[key] = value;
  s.animating = true;
}

float ease_out(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  float u = 1 - t;
  // Fast at first, slow at the end: t = 0.5 gives 1 - 0.125 = 0.875.
  return 1 - u * u * u;
}

}  // namespace ui
