// This game's ROM lists: the file names of the trvnu set, in the order the images are built.
// The CRC-32 of each file is not known here, so every file carries 0: it is found by name and
// its content is not checked.
#pragma once

#include "shared/rom_list.h"

namespace trvn {

struct RomListText {
  const char* program;
  const char* graphics;
  const char* sound;
  const char* samples;
  const char* set;
  const char* parent;
};

inline const RomListText& RomLists() {
  static constexpr RomListText kText = {
      "kx7u.03a kx7u.04a kx7u.05a kx7u.06 kx7u.07 kx7u.08",
      "kx7.13m kx7.15m kx7.17m kx7.19m kx7.14m kx7.16m kx7.18m kx7.20m",
      "kx7.01a kx7.02a",
      "kx7.11m kx7.12m",
      "trvnu",
      "trvn",
  };
  return kText;
}

// The set's region and release date, the words that name its version to the player.
inline constexpr const char* kSetVersion = "USA 950605";

// The lists above, parsed.
inline velcor::RomList ParsedRomLists() {
  const RomListText& t = RomLists();
  return velcor::ParseRomList(t.program, t.graphics, t.sound, t.samples, t.set, t.parent);
}

}  // namespace trvn
