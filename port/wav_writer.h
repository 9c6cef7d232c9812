// The sound of a headless run as a WAV file: 16-bit stereo at 24,038 samples a second.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace port {

constexpr uint32_t kSampleRate = 24038;

// Samples left, right, left, right. False when the file cannot be written.
bool WriteWav(const std::string& path, const std::vector<int16_t>& samples);

}  // namespace port
