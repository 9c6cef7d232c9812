// The first scroll layer's stage plan, read from the program where the board's tile map has
// nothing for the wide picture's margins, and its check against the map.
#include "game/modes/wide_state.h"
#include "game/modes/widescreen.h"
#include "game/rewrites/guest_memory.h"
#include "game/work_ram.h"
#include "runtime/board/machine.h"

namespace velcor {

namespace {

constexpr uint32_t kWorkRam = 0xFF0000;
constexpr uint32_t kPieceBytes = 64;   // 4 x 4 tiles of 4 bytes
constexpr uint32_t kBlockBytes = 128;  // 8 x 8 piece numbers
constexpr int kTile = 8;

// A word of the plan at an address the game keeps in work RAM: it must lie in the program
// image or in work RAM.
bool PlanWord(uint32_t address, uint16_t& value) {
  const uint32_t at = address & 0xFFFFFE;
  if (at >= kWorkRam) value = RamWord(at);
  else if (at + 2 <= ProgramSize()) value = ProgramWord(at);
  else return false;
  return true;
}

// The plan's block under (x, y) for its kind; false for a kind without a plan.
bool PlanBlock(int x, int y, uint32_t& block) {
  switch (RamByte(kPlanKind)) {
    case 2: block = uint32_t(((x >> 8) & 3) + ((y >> 6) & 4)); return true;  // 4 x 2 blocks
    case 4: block = uint32_t(((x >> 8) & 7) + ((y >> 5) & 8)); return true;  // 8 x 2
    case 6: block = uint32_t(((x >> 8) & 1) + ((y >> 7) & 6)); return true;  // 2 x 4
    default: return false;
  }
}

// The map's word of the first layer in graphics RAM; 0 past the RAM.
uint16_t MapWord(const Machine& machine, uint32_t offset) {
  if (offset + 2 > machine.graphicsRam.size()) return 0;
  return uint16_t(machine.graphicsRam[offset] << 8 | machine.graphicsRam[offset + 1]);
}

}  // namespace

bool StagePlanTile(int x, int y, uint16_t* tile, uint16_t* attributes) {
  uint32_t block = 0;
  if (!PlanBlock(x, y, block)) return false;
  const uint32_t number = RamByte(kPlanBlocks + block);
  const uint32_t pieceAt =
      RamLong(kPlanPieces) +
      (uint32_t((y >> 4) & 0xE) | uint32_t((x >> 1) & 0x70) | number * kBlockBytes);
  uint16_t piece = 0;
  if (!PlanWord(pieceAt, piece)) return false;
  const uint32_t entry = RamLong(kPlanTiles) + piece * kPieceBytes +
                         4 * (uint32_t((y >> 3) & 3) | uint32_t((x >> 1) & 0xC));
  uint16_t t = 0, a = 0;
  if (!PlanWord(entry, t) || !PlanWord(entry + 2, a)) return false;
  *tile = t;
  *attributes = a;
  return true;
}

bool WideTiles(int layer, int column, int row, int x, uint16_t* tile, uint16_t* attributes) {
  const Wide& w = TheWide();
  if (layer != 0 || !w.machine) return false;
  // The stage x of the tile: its column in the layer's 512-pixel space, in the repeat of that
  // space nearest to where the picture shows it.
  const int columnX = column * kTile;
  const int stageX = columnX + ((x + w.layer1 - columnX - w.side - w.shift + 256) & ~0x1FF);
  return StagePlanTile(stageX, row * kTile, tile, attributes);
}

PlanCheck CheckPlan(const Machine& machine) {
  PlanCheck check;
  const int x0 = int16_t(RamWord(kFirstLayerX));
  const int r = (machine.cpsA[CpsA::kScroll1Y] + 16) & 0x1FF;
  const uint32_t map = (uint32_t(machine.cpsA[CpsA::kScroll1Base]) << 8) & 0x3C000;
  for (int x = (x0 & ~7) - 32; x < x0 + 288; x += kTile) {
    for (int y = r & 0x1F8; y < r + 224; y += kTile) {
      uint16_t tile = 0, attributes = 0;
      StagePlanTile(x, y, &tile, &attributes);
      const uint32_t at = map + uint32_t((y >> 3) & 0x1F) * 4 + uint32_t((x >> 3) & 0x3F) * 128 +
                          uint32_t((y >> 3) & 0x20) * 256;
      ++check.tiles;
      if (MapWord(machine, at) != tile || MapWord(machine, at + 2) != attributes) ++check.differ;
    }
  }
  return check;
}

}  // namespace velcor
