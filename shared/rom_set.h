// Loading a ROM set from a folder or zip into the images the board reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "shared/rom_list.h"

namespace velcor {

// Loads the set at path (a folder or a zip, with the set's and parent's zips beside it) and
// checks every file that carries a CRC-32. On failure returns false with the message in error;
// set then holds whatever was built before the failure.
bool LoadRomSet(const std::string& path, const RomList& list, RomSet& set, std::string& error);

// Reorders a block of units of 8 bytes (a power of 2 of at least 2) so that its even-numbered
// units come first, in order, followed by its odd-numbered units.
void Unshuffle(uint8_t* block, size_t units);

}  // namespace velcor
