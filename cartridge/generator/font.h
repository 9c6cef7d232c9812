#pragma once

#include <cstdint>

namespace cartridge {

// The 5 x 7 glyph of a character: seven rows, bit 4 the leftmost pixel. False (and blank
// rows) for a character the font lacks; a blank is known.
bool GlyphRows(char ch, uint8_t rows[7]);

}  // namespace cartridge
