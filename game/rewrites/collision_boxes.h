// The collision boxes of the characters and of the thrown objects as the game holds them between
// frames, in stage coordinates, for training mode to draw.
#pragma once

#include <cstdint>
#include <vector>

namespace velcor {

class M68KBus;

namespace fight {

enum BoxKind : uint8_t {
  kHurtBox = 0,
  kAttackBox = 1,
  kPushBox = 2,
  kThrowTarget = 3,  // made by training mode's throw-range view
  kThrowReach = 4,
};

struct StageBox {
  uint8_t kind = kHurtBox;
  int32_t x = 0;  // centre, stage pixels
  int32_t y = 0;
  int32_t half_width = 0;
  int32_t half_height = 0;
  bool thrown = false;  // the attack box of a thrown object
};

}  // namespace fight

// Work RAM through Ram; box records and frame records through the board (the machine), as the
// 68000 reads data. Changes nothing.
std::vector<fight::StageBox> AllBoxes(M68KBus& board);

// A pointer into ROM that the box listing follows: even, 0x001000..0x3FFF00.
inline bool UsableRomPointer(uint32_t pointer) {
  return !(pointer & 1) && pointer >= 0x001000 && pointer <= 0x3FFF00;
}

}  // namespace velcor
