/*
 * Feeds the game's samples to an SDL stream and keeps its queue near the wanted length. Put
 * measures what is still waiting, lets AudioRate decide on a ratio or a clear-out, and only then
 * queues the new frame. Without an open stream, Put and SetMuted do nothing.
 */
#if TRVN_HAS_SDL
#include "port/window/audio_output.h"

#include <algorithm>
#include <cstdio>

#include <SDL3/SDL_error.h>

#include "port/window/pacing.h"

namespace port {

bool AudioOutput::Open(bool log) {
  // Reopening starts afresh: the old stream goes and the mute flag and counters are reset.
  Close();
  log_ = log;
  SDL_AudioSpec spec{SDL_AUDIO_S16LE, 2, kAudioRate};
  stream_ = SDL_OpenAudioDeviceStream(SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK, &spec, nullptr, nullptr);
  if (!stream_) {
    std::fprintf(stderr, "Audio: %s\n", SDL_GetError());
    return false;
  }
  // SDL opens such a stream paused.
  SDL_ResumeAudioStreamDevice(stream_);
  if (log_) {
    SDL_AudioSpec device{};
    int frames = 0;
    SDL_GetAudioDeviceFormat(SDL_GetAudioStreamDevice(stream_), &device, &frames);
    const char* driver = SDL_GetCurrentAudioDriver();
    std::fprintf(stderr, "audio: device %d Hz, %d channels, %d frames a buffer (%s)\n",
                 device.freq, device.channels, frames, driver ? driver : "none");
  }
  return true;
}

void AudioOutput::Close() {
  if (stream_) SDL_DestroyAudioStream(stream_);
  stream_ = nullptr;
  muted_ = false;
  thrown_ = 0;
  least_ = 1;
}

void AudioOutput::SetMuted(bool muted) {
  if (!stream_ || muted == muted_) return;
  // Only the gain changes, so the queue goes on draining while muted.
  SDL_SetAudioStreamGain(stream_, muted ? 0.0f : 1.0f);
  muted_ = muted;
}

void AudioOutput::Put(const std::vector<int16_t>& samples, int slow, uint64_t frame) {
  if (!stream_ || samples.empty()) return;
  AudioStep step = AudioRate(SDL_GetAudioStreamQueued(stream_), slow);
  if (step.clear) {
    SDL_ClearAudioStream(stream_);
    ++thrown_;
  }
  SDL_SetAudioStreamFrequencyRatio(stream_, step.ratio);
  // Tracks the shortest queue since the last report; starting at 1 second lets a lower reading
  // replace it.
  least_ = std::min(least_, step.latency);
  if (log_ && frame % 60 == 0) {
    std::fprintf(stderr, "audio: frame %llu, %.0f ms waiting (least %.0f), ratio %.4f, thrown away %d times\n",
                 static_cast<unsigned long long>(frame), step.latency * 1000, least_ * 1000,
                 step.ratio, thrown_);
    least_ = 1;
  }
  SDL_PutAudioStreamData(stream_, samples.data(), int(samples.size() * sizeof(int16_t)) & ~1);
}

}  // namespace port
#endif
