// How the cartridge's images are cut into the ROM files of the set `trvnu`.
//
// The loader builds its images from the files this way:
//   program and samples: files one after the other, each byte pair exchanged;
//   graphics: groups of four files interleaved two bytes at a time (A A B B C C D D),
//             then every whole 2 MiB block reordered so that its even 8-byte units come
//             first and its odd units after them;
//   sound program: files one after the other, as they are.
// The functions here do the opposite, so that the loaded images are the ones we mean.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace cartridge {

using Bytes = std::vector<uint8_t>;

struct RomFile {
  std::string name;
  Bytes bytes;
};

constexpr size_t kShuffleBlock = 0x200000;  // bytes reordered as one block
constexpr size_t kShuffleUnit = 8;          // bytes moved together

// File names and sizes of the set, in list order.
inline const char* const kProgramNames[] = {"kx7u.03a", "kx7u.04a", "kx7u.05a",
                                            "kx7u.06", "kx7u.07", "kx7u.08"};
inline const char* const kGraphicsNames[] = {"kx7.13m", "kx7.15m", "kx7.17m", "kx7.19m",
                                             "kx7.14m", "kx7.16m", "kx7.18m", "kx7.20m"};
inline const char* const kSoundNames[] = {"kx7.01a", "kx7.02a"};
inline const char* const kSampleNames[] = {"kx7.11m", "kx7.12m"};

constexpr size_t kProgramFileSize = 0x80000;    // 6 files: 3 MiB of program
constexpr size_t kGraphicsFileSize = 0x200000;  // 8 files: 16 MiB of graphics
constexpr size_t kSoundFileSize = 0x20000;      // 2 files: 256 KiB of sound program
constexpr size_t kSampleFileSize = 0x100000;    // 2 files: 2 MiB of samples

// Exchanges the bytes of every pair (a last odd byte stays). Its own inverse.
inline void SwapBytePairs(Bytes& bytes) {
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) std::swap(bytes[i], bytes[i + 1]);
}

// Cuts an image into files of `size` bytes each.
inline std::vector<Bytes> SplitFiles(const Bytes& image, size_t count, size_t size) {
  std::vector<Bytes> files(count, Bytes(size, 0));
  for (size_t f = 0; f < count && f * size < image.size(); f++)
    std::memcpy(files[f].data(), image.data() + f * size, std::min(size, image.size() - f * size));
  return files;
}

// Reorders one block of n units (n a power of two) so that the loader's reordering,
// which puts the even units first and the odd ones after them, gives `block` back:
// unit p of the block lands at position ((p << 1) & (n - 1)) | (p >> (log2 n - 1)).
inline void ShuffleBlock(uint8_t* block, size_t units) {
  if (units < 2) return;
  int bits = 0;
  while ((size_t{1} << bits) < units) bits++;
  Bytes copy(block, block + units * kShuffleUnit);
  for (size_t p = 0; p < units; p++) {
    size_t to = ((p << 1) & (units - 1)) | (p >> (bits - 1));
    std::memcpy(block + to * kShuffleUnit, copy.data() + p * kShuffleUnit, kShuffleUnit);
  }
}

// Shuffles every whole 2 MiB block of a graphics image; a shorter tail stays as it is.
inline void ShuffleGraphics(Bytes& image) {
  for (size_t at = 0; at + kShuffleBlock <= image.size(); at += kShuffleBlock)
    ShuffleBlock(image.data() + at, kShuffleBlock / kShuffleUnit);
}

// Splits 4 x size bytes of (shuffled) graphics into the four files of one group:
// every 8 bytes give two to each file, in the order A, B, C, D.
inline std::vector<Bytes> Deinterleave(const uint8_t* group, size_t size) {
  std::vector<Bytes> files(4, Bytes(size, 0));
  for (size_t u = 0; 2 * u + 1 < size; u++)
    for (size_t f = 0; f < 4; f++) std::memcpy(&files[f][2 * u], group + 8 * u + 2 * f, 2);
  return files;
}

// The whole set from the four images as the board should see them.
inline std::vector<RomFile> MakeRomFiles(Bytes program, Bytes graphics, const Bytes& sound,
                                         Bytes samples) {
  std::vector<RomFile> out;
  program.resize(6 * kProgramFileSize, 0xFF);
  SwapBytePairs(program);
  auto files = SplitFiles(program, 6, kProgramFileSize);
  for (size_t i = 0; i < 6; i++) out.push_back({kProgramNames[i], std::move(files[i])});

  graphics.resize(8 * kGraphicsFileSize, 0xFF);
  ShuffleGraphics(graphics);
  for (size_t g = 0; g < 2; g++) {
    auto group = Deinterleave(graphics.data() + g * 4 * kGraphicsFileSize, kGraphicsFileSize);
    for (size_t i = 0; i < 4; i++) out.push_back({kGraphicsNames[4 * g + i], std::move(group[i])});
  }

  files = SplitFiles(sound, 2, kSoundFileSize);
  for (size_t i = 0; i < 2; i++) out.push_back({kSoundNames[i], std::move(files[i])});

  samples.resize(2 * kSampleFileSize, 0);
  SwapBytePairs(samples);
  files = SplitFiles(samples, 2, kSampleFileSize);
  for (size_t i = 0; i < 2; i++) out.push_back({kSampleNames[i], std::move(files[i])});
  return out;
}

}  // namespace cartridge
