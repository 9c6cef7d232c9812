/*
 * Works out when a pass is due and how fast the sound plays, keeping nothing between calls.
 */
#include "port/window/pacing.h"

#include <algorithm>

namespace port {

PaceStep Pace(uint64_t previous, uint64_t now) {
  uint64_t due = previous + kFrameNs;
  if (now < due) return {due, true};
  if (now - due <= kRebaseNs) return {due, false};
  return {now, false};
}

AudioStep AudioRate(int64_t queuedBytes, int slow) {
  slow = std::max(slow, 1);
  AudioStep step{double(std::max<int64_t>(queuedBytes, 0)) / kAudioBytesPerSecond * slow, false,
                 1.0f};
  if (step.latency > kAudioTooLate) {
    step.clear = true;
    step.latency = 0;
  }
  double c = (step.latency - kAudioTarget) * 0.5;
  // At slow 1, a latency of 0.05 gives c = 0.011 and ratio 1.011; corrections stop at 2% either
  // way.
  double ratio = c < -0.02 ? 0.98 : 1 + std::min(c, 0.02);
  step.ratio = float(ratio / slow);
  return step;
}

}  // namespace port
