// Frame pacing of the window loop and the sound queue's rate control: plain arithmetic, so
// that the loop itself only reads clocks and sets what these answer.
#pragma once

#include <cstdint>

namespace port {

constexpr uint64_t kFrameNs = 16'768'000;
constexpr uint64_t kRebaseNs = 100'000'000;  // later than this starts a new schedule

struct PaceStep {
  uint64_t deadline;  // the pass's deadline, the next pass's starting point
  bool wait;          // wait until the deadline first
};

// The next deadline after previous at the present moment now: on time waits for it, a little
// late catches up without waiting, far too late starts again from now.
PaceStep Pace(uint64_t previous, uint64_t now);

constexpr int kAudioRate = 24038;
constexpr int kAudioBytesPerSecond = kAudioRate * 4;  // 16-bit stereo
constexpr double kAudioTarget = 0.028;
constexpr double kAudioTooLate = 0.11;

struct AudioStep {
  double latency;  // seconds of sound waiting, at the playing speed
  bool clear;      // the queue is too long: throw it away
  float ratio;     // the stream's frequency ratio
};

// The rate correction for a queue of queuedBytes while a frame lasts slow passes.
AudioStep AudioRate(int64_t queuedBytes, int slow);

}  // namespace port
