// The characters' colours in the program image, where the game keeps its own: 24 characters,
// six sets each (one per confirming button), five palettes of 16 colours a set.
#pragma once

#include "cartridge/rom_layout.h"

namespace cartridge {

constexpr size_t kCharacterColours = 0x26D0E0;

// Writes the colours into the program image (3 MiB, the program already in place below them).
void AddCharacterColours(Bytes& program);

}  // namespace cartridge
