/*
 * Turns the files a RomList names into the images of a RomSet. LoadRomSet gathers the sources
 * once, then builds program, graphics, sound program and samples in that order, appending files in
 * list order. Room works out how much of an image is still free, and FindRomFile holds the next
 * file to that limit. Program and sample files go in with the bytes of each pair swapped, graphics
 * files are interleaved four at a time and then unshuffled, and sound files are copied unchanged.
 * The first failure ends the load.
 */
#include "shared/rom_set.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "shared/rom_sources.h"

namespace velcor {
namespace {

constexpr size_t kShuffleBlock = 0x200000;
constexpr size_t kShuffleUnits = kShuffleBlock / 8;

// Appends bytes with each pair exchanged (1, 0, 3, 2, ...); a last odd byte is dropped.
void AppendSwapped(std::vector<uint8_t>& image, const std::vector<uint8_t>& bytes) {
  size_t pairs = bytes.size() / 2;
  size_t at = image.size();
  image.resize(at + pairs * 2);
  const uint8_t* from = bytes.data();
  uint8_t* to = image.data() + at;
  for (size_t i = 0; i < pairs; ++i) {
    to[2 * i] = from[2 * i + 1];
    to[2 * i + 1] = from[2 * i];
  }
}

// Appends four equal-sized files interleaved 16 bits at a time: A0 A1 B0 B1 C0 C1 D0 D1 ...
void AppendInterleaved(std::vector<uint8_t>& image, const std::vector<uint8_t> (&files)[4]) {
  // The first file alone sets the count, so the caller must have checked that the other three are
  // as long.
  size_t units = files[0].size() / 2;
  size_t at = image.size();
  image.resize(at + units * 8);
  uint8_t* to = image.data() + at;
  const uint8_t* a = files[0].data();
  const uint8_t* b = files[1].data();
  const uint8_t* c = files[2].data();
  const uint8_t* d = files[3].data();
  for (size_t u = 0; u < units; ++u, to += 8) {
    std::memcpy(to, a + 2 * u, 2);
    std::memcpy(to + 2, b + 2 * u, 2);
    std::memcpy(to + 4, c + 2 * u, 2);
    std::memcpy(to + 6, d + 2 * u, 2);
  }
}

// Room for the next file of an image that already holds taken of the reach bytes the board
// reads of it.
RomRoom Room(const char* image, uint64_t reach, uint64_t taken) {
  // The test keeps the unsigned subtraction from wrapping when taken is past reach. With 0x380000
  // of 0x400000 bytes taken, 0x80000 are left.
  const uint64_t left = taken < reach ? reach - taken : 0;
  return {left, "more than the " + std::string(image) + " image of this board has room for (" +
                    std::to_string(left) + " of " + std::to_string(reach) + " bytes left)"};
}

}  // namespace

void Unshuffle(uint8_t* block, size_t units) {
  if (units <= 2) return;
  // Writing in place would overwrite units still to be read, so the source is a copy. Units 0 1 2
  // 3 4 5 6 7 become 0 2 4 6 1 3 5 7.
  std::vector<uint8_t> copy(block, block + units * 8);
  size_t half = units / 2;
  const uint8_t* from = copy.data();
  for (size_t p = 0; p < half; ++p) {
    std::memcpy(block + 8 * p, from + 16 * p, 8);
    std::memcpy(block + 8 * (half + p), from + 16 * p + 8, 8);
  }
}

bool LoadRomSet(const std::string& path, const RomList& list, RomSet& set, std::string& error) {
  std::error_code ec;
  // Checked first because GatherRomSources would report a missing path as not being a zip file.
  if (!std::filesystem::exists(path, ec)) {
    error = "there is no " + path;
    return false;
  }
  RomSources sources;
  if (!GatherRomSources(path, list.set_name, list.parent_name, sources, error)) return false;

  std::vector<uint8_t> bytes;
  set.program_image.clear();
  for (const RomFile& file : list.program_files) {
    RomRoom room = Room("program", kProgramReach, set.program_image.size());
    if (!FindRomFile(sources, file, bytes, error, room)) return false;
    AppendSwapped(set.program_image, bytes);
  }

  // No decryption key is part of the set's description: the 68000 fetches the program itself.
  set.instruction_image = set.program_image;

  set.graphics_image.assign(list.graphics_offset, 0);
  std::vector<uint8_t> group[4];
  for (size_t first = 0; first + 4 <= list.graphics_files.size(); first += 4) {
    // The four files join the image only once all are found, so the image's size would not count
    // the group's earlier files; this total does.
    uint64_t taken = set.graphics_image.size();
    for (int i = 0; i < 4; ++i) {
      RomRoom room = Room("graphics", kGraphicsReach, taken);
      if (!FindRomFile(sources, list.graphics_files[first + i], group[i], error, room))
        return false;
      taken += group[i].size();
    }
    for (int i = 1; i < 4; ++i) {
      if (group[i].size() != group[0].size()) {
        error = "graphics files of different sizes";
        return false;
      }
    }
    AppendInterleaved(set.graphics_image, group);
  }
  // Blocks count from the start of the image, the graphics_offset bytes included, and may span two
  // groups, so this waits until the groups are in. A tail shorter than a block keeps its order.
  for (size_t at = 0; at + kShuffleBlock <= set.graphics_image.size(); at += kShuffleBlock)
    Unshuffle(set.graphics_image.data() + at, kShuffleUnits);

  set.sound_program.clear();
  for (const RomFile& file : list.sound_files) {
    RomRoom room = Room("sound program", kSoundReach, set.sound_program.size());
    if (!FindRomFile(sources, file, bytes, error, room)) return false;
    set.sound_program.insert(set.sound_program.end(), bytes.begin(), bytes.end());
  }

  set.samples.clear();
  for (const RomFile& file : list.sample_files) {
    RomRoom room = Room("samples", kSamplesReach, set.samples.size());
    if (!FindRomFile(sources, file, bytes, error, room)) return false;
    AppendSwapped(set.samples, bytes);
  }
  return true;
}

}  // namespace velcor
