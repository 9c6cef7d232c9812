// The game's sound through an SDL audio stream: signed 16-bit stereo at 24,038 Hz, its
// frequency ratio nudged to keep about 28 ms of sound waiting.
#pragma once

#if TRVN_HAS_SDL
#include <cstdint>
#include <vector>

#include <SDL3/SDL_audio.h>

namespace port {

class AudioOutput {
 public:
  AudioOutput() = default;
  ~AudioOutput() { Close(); }
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  // Opens the default playback device's stream; prints why when it cannot (the game then
  // runs silent). With log, reports the device and, later, the queue every 60 frames.
  bool Open(bool log);
  void Close();
  bool IsOpen() const { return stream_ != nullptr; }

  // Silences the stream or gives it its sound back, when that changed.
  void SetMuted(bool muted);
  // Queues one frame's samples at the rate control's ratio for a frame lasting slow passes.
  void Put(const std::vector<int16_t>& samples, int slow, uint64_t frame);

 private:
  SDL_AudioStream* stream_ = nullptr;
  bool log_ = false;
  bool muted_ = false;
  int thrown_ = 0;
  double least_ = 1;
};

}  // namespace port
#endif
