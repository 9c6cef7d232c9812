// The 5x7 font every text of the game program is drawn with: 95 glyphs for the characters 32
// to 126, five column bytes each, left to right; bit 0 is the top row, bit 7 a row below the
// cell for descenders. A character advances 6 columns, a wrapped line 10 rows.
#pragma once

#include <cstdint>

namespace port {

extern const uint8_t kFont5x7[95][5];

// The glyph of a character; anything outside 32 to 126 is drawn as "?".
inline const uint8_t* Glyph(unsigned char c) {
  return kFont5x7[(c >= 32 && c <= 126 ? c : '?') - 32];
}

}  // namespace port
