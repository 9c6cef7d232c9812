// The command line of the benchmarks that run a ROM set: NAME --rom PATH [--frames N].
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "shared/rom_set.h"
#include "shared/trvn_roms.h"

namespace bench {

struct CartridgeOptions {
  std::string rom;
  long frames = 0;
};

// False after printing the usage line when the arguments are not as above.
inline bool ReadCartridgeOptions(int argc, char** argv, const char* name, long defaultFrames,
                                 CartridgeOptions& options) {
  options.frames = defaultFrames;
  bool good = true;
  for (int i = 1; i < argc && good; ++i) {
    if (!std::strcmp(argv[i], "--rom") && i + 1 < argc)
      options.rom = argv[++i];
    else if (!std::strcmp(argv[i], "--frames") && i + 1 < argc)
      options.frames = std::strtol(argv[++i], nullptr, 10);
    else
      good = false;
  }
  if (good && !options.rom.empty() && options.frames > 0) return true;
  std::fprintf(stderr, "usage: %s --rom PATH [--frames N]\n", name);
  return false;
}

// False after saying why when the set cannot be loaded.
inline bool LoadCartridge(const char* name, const std::string& rom, velcor::RomSet& set) {
  std::string error;
  if (velcor::LoadRomSet(rom, trvn::ParsedRomLists(), set, error)) return true;
  std::fprintf(stderr, "%s: %s\n", name, error.c_str());
  return false;
}

}  // namespace bench
