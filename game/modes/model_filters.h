// The model viewer's object filters (true: not drawn). Each fighter is drawn in five palettes
// from the one its object names.
#pragma once

#include <cstdint>

namespace velcor {

// Everything but player 1's five palettes, and the panel.
bool OnlyTheModel(uint32_t tile, uint16_t attributes);
// The panel and player 2's five palettes.
bool NotTheOther(uint32_t tile, uint16_t attributes);

}  // namespace velcor
