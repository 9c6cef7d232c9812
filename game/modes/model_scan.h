// For the colour editor: which of the character's animations shows each of its five colour
// lines best, found by playing them one record at a time in a spare machine.
#pragma once

#include <cstdint>

namespace velcor {

class Machine;

inline constexpr int kColourLines = 5;

// One frame of the scan of the character: a new character starts over from the live board.
void ScanStep(Machine& machine, int character);
// Object pieces per colour line in an object list (1024 entries of x, y, tile and attribute
// words, high byte first), the lines counted from the palette firstPalette.
void CountPieces(const uint8_t* objects, int64_t firstPalette, int counts[kColourLines]);
// Forgets the scan and its spare.
void ForgetScan();

}  // namespace velcor
