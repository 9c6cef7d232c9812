// What the other extras ask of ring out: whether a player may pass an open end, and the
// object filter that leaves only the fighters in the live picture.
#include "game/game_state.h"
#include "game/modes/battle_modes.h"
#include "game/modes/battle_record.h"
#include "game/modes/widescreen.h"
#include "game/work_ram.h"

namespace velcor {

namespace {

constexpr uint32_t kPaletteMask = 31;
constexpr uint32_t kFirstFighterPalette = 11, kLastFighterPalette = 26;

}  // namespace

bool RingOutLetsOut(uint32_t object) {
  object &= 0xFFFFFF;
  if (!TheBattle().ringOutFrame || (object != kPlayer1 && object != kPlayer2)) return false;
  if (RamByte(object + kReelingByte) == 0) return false;
  const int32_t x = Signed(object + object::kX), h = Signed(object + kHalfWidth);
  const int32_t X = Signed(kCameraX), m = WideMargin();
  return (m + 256 >= X && x - h <= X - m) || (640 - m <= X && x + h >= X + m + 384);
}

bool FightersOnly(uint32_t tile, uint16_t attributes) {
  const uint32_t palette = attributes & kPaletteMask;
  return ThePanel(tile, attributes) || palette < kFirstFighterPalette ||
         palette > kLastFighterPalette;
}

}  // namespace velcor
