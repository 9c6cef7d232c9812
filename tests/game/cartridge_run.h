// The game program run on the test cartridge as a player would, and what a person looks for in
// its pictures: the fighters in their own colours, a HUD line where the frontend draws it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "port/menu/hud.h"
#include "port/registry/frontend_services.h"
#include "runtime/video/video.h"
#include "shared/rom_set.h"
#include "shared/trvn_roms.h"
#include "tests/port/run_program.h"
#include "tests/support/kept_shots.h"
#include "tests/support/read_png.h"
#include "tests/temp_folder.h"

namespace cartridgerun {

using testfiles::Image;

constexpr uint32_t kPlayer1 = 0xFF8400, kPlayer2 = 0xFF8800;
// Work RAM kept after every frame: the game's words up to the end of player 2's object.
constexpr uint32_t kTraceLow = 0xFF8000, kTraceHigh = 0xFF8BFF;
constexpr size_t kTraceBytes = kTraceHigh - kTraceLow + 1;
constexpr int kPens = 7;  // a fighter's body: pens 1 to 7 of its first palette

// One run of trvn in a folder of its own, with work RAM traced after every frame.
class CartridgeRun {
 public:
  // False (with a skip reason in `why`) when the cartridge or the program is not built.
  bool Ready(std::string& why) {
    zip_ = runprogram::CartridgeZip();
    if (zip_.empty() || !std::filesystem::exists(runprogram::TrvnPath())) {
      why = "the test cartridge or the game program is not built";
      return false;
    }
    std::string error;
    if (!velcor::LoadRomSet(zip_, trvn::ParsedRomLists(), set_, error)) {
      why = error;
      return false;
    }
    return true;
  }

  // Runs with the settings file's [features] lines, a movie of input words ("" for none) and
  // the arguments; a picture every `shotEvery` frames.
  runprogram::Result Go(const std::string& features, const std::string& movie, int shotEvery,
                        std::vector<std::string> args) {
    testfiles::WriteFile(folder_ / "settings.ini", "[features]\n" + features);
    args.insert(args.begin(), {"--headless", "--rom", zip_, "--settings", "settings.ini",
                               "--eeprom", "eeprom.bin", "--shot-every",
                               std::to_string(shotEvery) + ":shot_", "--trace", TraceSpec()});
    if (!movie.empty()) {
      testfiles::WriteFile(folder_ / "movie.txt", movie);
      args.insert(args.end(), {"--movie", "movie.txt"});
    }
    const runprogram::Result r = runprogram::RunTrvn(folder_.path(), args);
    const std::string trace = testfiles::ReadFile(folder_ / "trace");
    trace_.assign(trace.begin(), trace.end());
    return r;
  }

  int Frames() const { return int(trace_.size() / kTraceBytes); }
  // Work RAM after frame f (1 the first), inside the traced range.
  uint8_t Byte(int f, uint32_t address) const {
    const size_t at = size_t(f - 1) * kTraceBytes + (address - kTraceLow);
    return f >= 1 && f <= Frames() && address >= kTraceLow && address <= kTraceHigh ? trace_[at]
                                                                                     : 0;
  }
  uint16_t Word(int f, uint32_t address) const {
    return uint16_t(Byte(f, address) << 8 | Byte(f, address + 1));
  }
  uint32_t Long(int f, uint32_t address) const {
    return uint32_t(Word(f, address)) << 16 | Word(f, address + 2);
  }

  // The picture after frame f.
  Image Shot(int f) const {
    Image image;
    EXPECT_TRUE(testfiles::ReadPng(ShotPath(f), image)) << ShotPath(f);
    return image;
  }
  // Keeps the picture after frame f under the build folder for a person to look at.
  void Keep(int f, const std::string& name) const { testfiles::KeepShot(ShotPath(f), name); }

  // The colours of a fighter after frame f as the picture shows them: pens 1-7 of one of its
  // palettes (0 its body, 1 its fist), from the set its object names in the program (+0xCC).
  std::vector<uint32_t> FighterColours(int f, uint32_t object, int line = 0) const {
    const uint32_t from = Long(f, object + 0xCC) + 32 * uint32_t(line);
    std::vector<uint32_t> colours;
    for (int pen = 1; pen <= kPens; ++pen) {
      const size_t at = from + 2 * size_t(pen);
      if (at + 1 >= set_.program_image.size()) break;
      colours.push_back(velcor::ConvertColour(
          uint16_t(set_.program_image[at] << 8 | set_.program_image[at + 1])));
    }
    return colours;
  }
  // How many pixels of the picture after frame f are in the fighter's body colours.
  int FighterPixels(int f, uint32_t object) const { return CountPixels(Shot(f), FighterColours(f, object)); }

  // Whether a picture's pixel has one of the colours.
  static bool OneOf(uint32_t pixel, const std::vector<uint32_t>& colours) {
    for (uint32_t c : colours)
      if ((pixel & 0xFFFFFF) == (c & 0xFFFFFF)) return true;
    return false;
  }
  static int CountPixels(const Image& image, const std::vector<uint32_t>& colours) {
    int count = 0;
    for (uint32_t pixel : image.pixels) count += OneOf(pixel, colours);
    return count;
  }

  const std::filesystem::path& Folder() const { return folder_.path(); }

 private:
  static std::string TraceSpec() {
    char spec[32];
    std::snprintf(spec, sizeof spec, "%04X-%04X:trace", kTraceLow & 0xFFFF, kTraceHigh & 0xFFFF);
    return spec;
  }
  std::string ShotPath(int f) const {
    char name[32];
    std::snprintf(name, sizeof name, "shot_%06d.png", f);
    return (folder_ / name).string();
  }

  testfiles::TempFolder folder_;
  std::string zip_;
  velcor::RomSet set_;
  std::vector<uint8_t> trace_;
};

// Whether the picture shows the HUD line exactly as the frontend draws it (a 384 x 224 game
// picture).
inline bool ShowsLine(const Image& image, const velcor::HudLine& line) {
  velcor::SetHud({line});
  const std::vector<port::HudPanel> panels = port::HudPanels(int(image.width), int(image.height));
  velcor::SetHud({});
  if (panels.size() != 1) return false;
  const port::HudPanel& p = panels[0];
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const uint32_t want = p.pixels[size_t(y * p.width + x)] & 0xFFFFFF;
      if ((image.pixels[size_t((p.y + y) * int(image.width) + p.x + x)] & 0xFFFFFF) != want)
        return false;
    }
  return true;
}

// A movie of input words: each entry from its frame on, player 1's then player 2's.
struct Input {
  int frame;
  uint16_t one, two;
};
inline std::string Movie(const std::vector<Input>& inputs) {
  std::string movie;
  char line[40];
  for (const Input& i : inputs) {
    std::snprintf(line, sizeof line, "%d %04X %04X\n", i.frame, i.one, i.two);
    movie += line;
  }
  return movie;
}

}  // namespace cartridgerun
