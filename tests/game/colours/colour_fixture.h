// Custom colours' tests: a program image laid out as this game's (3 MiB, the palette ROM file's
// place at 0x200000 and the characters' colours from 0x26D0E0), the game layer registered with
// a settings file in a temporary folder, and the palettes folder beside it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "game/colours/colours.h"
#include "port/registry/feature_values.h"
#include "port/registry/game_memory.h"
#include "tests/game/game_fixture.h"
#include "tests/runtime/board/machine_fixture.h"
#include "tests/temp_folder.h"

namespace velcor::testing {

inline constexpr size_t kImageSize = 0x300000;
inline constexpr uint32_t kRomPlace = 0x200000;
inline constexpr uint32_t kRomSize = 0x80000;
inline constexpr uint32_t kColoursStart = 0x26D0E0;
inline constexpr uint32_t kColoursEnd = 0x275AE0;

// The game's own colour at a program address: brightness 0xF, then 12 bits made from the
// address, so that neighbouring colours differ.
inline uint16_t OwnWord(uint32_t address) {
  return uint16_t(0xF000 | ((address * 7 + (address >> 5)) & 0xFFF));
}

class ColourTest : public ::testing::Test {
 protected:
  void SetUp() override {
    image.assign(kImageSize, 0);
    for (uint32_t a = 0; a < kImageSize; a += 2) {
      const uint16_t word = a >= kColoursStart && a < kColoursEnd ? OwnWord(a) : uint16_t(a >> 3);
      image[a] = uint8_t(word >> 8);
      image[a + 1] = uint8_t(word);
    }
    SetProgram(image.data(), image.size());
    ram.assign(0x10000, 0);
    SetRam(ram.data());
    UseFeatures("custom_colours");
  }
  void TearDown() override {
    ForgetGameLayer();
    SetProgram(nullptr, 0);
    SetRam(nullptr);
  }

  // Registers the game layer afresh with these features and the settings file in the folder.
  void UseFeatures(const std::string& features) {
    ForgetGameLayer();
    RegisterGame();
    LoadFeatures((folder / "settings.ini").string(), features);
  }

  std::filesystem::path Palettes() const { return folder / "palettes"; }
  void Put(const std::string& name, const std::string& text) {
    std::filesystem::create_directories(Palettes());
    testfiles::WriteFile(Palettes() / name, text);
  }

  uint16_t Word(uint32_t address) const { return uint16_t(image[address] << 8 | image[address + 1]); }
  uint32_t At(int character, int set, int line, int index) const {
    return PaletteAddress(character, set) + 32 * line + 2 * index;
  }

  // The palette ROM file as the set holds it: the image's bytes at its place, pairs swapped.
  std::string RomFile() const {
    std::string bytes(reinterpret_cast<const char*>(image.data()) + kRomPlace, kRomSize);
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) std::swap(bytes[i], bytes[i + 1]);
    return bytes;
  }
  static void SetFileWord(std::string& rom, uint32_t address, uint16_t word) {
    rom[address - kRomPlace] = char(word);  // the low byte first
    rom[address - kRomPlace + 1] = char(word >> 8);
  }

  // A board for the operations that are handed one and do not use it.
  TinyBoard board;

  testfiles::TempFolder folder;
  std::vector<uint8_t> image;
  std::vector<uint8_t> ram;
};

}  // namespace velcor::testing
