// Loading a ROM set from a folder or zip into the images the board reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "shared/rom_list.h"

namespace velcor {

// What the board reads of each image; a set whose files need more than that is refused.
// The 68000's program window, 0x000000-0x3FFFFF.
constexpr uint64_t kProgramReach = 0x400000;
// Object tiles: 18-bit numbers of 128 bytes; a block of up to 16 x 16 tiles runs past the last.
constexpr uint64_t kGraphicsReach = (uint64_t(1) << 18) * 128 + 16 * 16 * 128;
// The Z80: 32 KiB below 0x8000, then its 16 KiB window over 16 banks.
constexpr uint64_t kSoundReach = 0x8000 + 16 * 0x4000;
// The sound chip: a voice's 15-bit bank of 64 KiB.
constexpr uint64_t kSamplesReach = uint64_t(0x8000) << 16;

// Loads the set at path (a folder or a zip, with the set's and parent's zips beside it) and
// checks every file that carries a CRC-32. On failure returns false with the message in error;
// set then holds whatever was built before the failure.
bool LoadRomSet(const std::string& path, const RomList& list, RomSet& set, std::string& error);

// Reorders a block of units of 8 bytes (a power of 2 of at least 2) so that its even-numbered
// units come first, in order, followed by its odd-numbered units.
void Unshuffle(uint8_t* block, size_t units);

}  // namespace velcor
