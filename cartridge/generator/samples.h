#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace cartridge {

// Places of the samples in the sound chip's address space (bank x 65536 + address).
// The Z80 program holds the same numbers in z80/samples.inc.
constexpr uint32_t kSineAt = 0x000000;      // 128 bytes, one wave
constexpr uint32_t kSquareAt = 0x000080;    // 128 bytes, one wave
constexpr uint32_t kTriangleAt = 0x000100;  // 128 bytes, one wave
constexpr uint32_t kDrumAt = 0x100000;      // 4096 bytes of decaying noise, then 64 of silence
constexpr uint32_t kNoiseAt = 0x102000;     // 16384 bytes of noise, looped whole

// The samples image as the sound chip reads it: signed 8-bit values.
std::vector<uint8_t> MakeSamples(size_t size);

}  // namespace cartridge
