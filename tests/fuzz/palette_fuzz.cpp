// A character's palette text file and a saved set, read as custom colours read them: whatever
// the file holds, nothing of the program image outside the characters' colours changes, and a
// saved set gives at most the set's lines.
//
// The input's first byte chooses the file: even, the first character's text file in
// palettes/; odd, a saved set of that character. The rest is the file.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include "game/colours/colours.h"
#include "game/colours/palette_files.h"
#include "game/colours/saved_sets.h"
#include "game/game_entry.h"
#include "port/registry/feature_values.h"
#include "port/registry/game_memory.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

constexpr size_t kImageSize = 0x300000;

struct Setup {
  std::vector<uint8_t> image = std::vector<uint8_t>(kImageSize);
  std::vector<uint8_t> ram = std::vector<uint8_t>(0x10000);
  std::vector<uint8_t> before;
  std::vector<std::pair<size_t, size_t>> others;  // the image outside the characters' colours
  std::filesystem::path palettes = fuzz::Folder() / "palettes";

  Setup() {
    uint32_t s = 0x2468ACE1;
    for (uint8_t& b : image) {
      s ^= s << 13, s ^= s >> 17, s ^= s << 5;
      b = uint8_t(s);
    }
    velcor::SetProgram(image.data(), image.size());
    velcor::SetRam(ram.data());
    velcor::RegisterGame();
    velcor::LoadFeatures((fuzz::Folder() / "settings.ini").string(), "custom_colours");
    std::vector<velcor::colours::Range> ranges = velcor::PaletteRanges();
    std::sort(ranges.begin(), ranges.end());
    size_t from = 0;
    for (const velcor::colours::Range& r : ranges) {
      if (r.first > from) others.emplace_back(from, std::min<size_t>(r.first, kImageSize));
      from = std::max<size_t>(from, r.second);
    }
    if (from < kImageSize) others.emplace_back(from, kImageSize);
    std::filesystem::create_directories(palettes);
    std::filesystem::create_directories(velcor::colours::LibraryFolder(0));
    velcor::colours::LoadPalettes();
    before = image;
  }
};

Setup& TheSetup() {
  static Setup setup;
  return setup;
}

std::string CharacterFile() {
  const velcor::colours::Description& d = velcor::colours::TheDescription();
  return std::string(d.characters.front().name) + ".txt";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Setup& s = TheSetup();
  if (size == 0) return 0;
  const bool savedSet = data[0] & 1;
  ++data, --size;

  if (!savedSet) {
    const std::filesystem::path file = s.palettes / CharacterFile();
    fuzz::WriteFile("palette.txt", data, size);
    std::filesystem::rename(fuzz::Folder() / "palette.txt", file);
    velcor::colours::LoadPalettes();
    for (const auto& [from, to] : s.others)
      FUZZ_CHECK(std::memcmp(s.image.data() + from, s.before.data() + from, to - from) == 0);
    std::filesystem::remove(file);
    return 0;
  }

  const std::string folder = velcor::colours::LibraryFolder(0);
  fuzz::WriteFile("set.txt", data, size);
  std::filesystem::rename(fuzz::Folder() / "set.txt", std::filesystem::path(folder) / "fuzz.txt");
  // One line past what a set may take, to see that nothing is written there.
  constexpr int kLines = 9;
  uint16_t lines[kLines][16];
  std::memset(lines, 0xAB, sizeof lines);
  velcor::colours::ReadSavedSet(0, "fuzz", lines);
  const int taken = std::min(velcor::colours::TheDescription().lines_per_set, kLines - 1);
  for (int line = taken; line < kLines; ++line)
    for (uint16_t word : lines[line]) FUZZ_CHECK(word == 0xABAB);
  for (int line = 0; line < taken; ++line)
    for (uint16_t word : lines[line]) FUZZ_CHECK(word == 0xABAB || word <= 0xFFF);
  return 0;
}
