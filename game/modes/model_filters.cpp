/*
 * Picks objects by the palette number in their attribute word, compared with the one the fighter's
 * work RAM names at that moment; ThePanel's objects are hidden by both filters.
 */
#include "game/modes/model_filters.h"

#include "game/game_state.h"
#include "game/work_ram.h"

namespace velcor {

namespace {

constexpr uint32_t kPlayer1Palette = 0xFF840D;  // byte: the first of player 1's palettes
constexpr uint32_t kPlayer2Palette = 0xFF880D;
constexpr uint32_t kPaletteMask = 0x1F;
constexpr uint32_t kFighterPalettes = 5;

bool InPalettesOf(uint32_t first, uint16_t attributes) {
  const uint32_t from = RamByte(first) & kPaletteMask;
  // The subtraction is unsigned, so one comparison checks both ends: from 10, palettes 10 to 14
  // pass, while 9 wraps to a huge number and fails.
  return (attributes & kPaletteMask) - from < kFighterPalettes;
}

}  // namespace

bool OnlyTheModel(uint32_t tile, uint16_t attributes) {
  return !InPalettesOf(kPlayer1Palette, attributes) || ThePanel(tile, attributes);
}

bool NotTheOther(uint32_t tile, uint16_t attributes) {
  return InPalettesOf(kPlayer2Palette, attributes) || ThePanel(tile, attributes);
}

}  // namespace velcor
