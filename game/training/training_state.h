// What training mode keeps between frames, shared by its parts: the snapshot of the round's
// start, the fight flags, the start sequence, the character choice handed to player 2 and the
// boxes waiting for the next picture.
#pragma once

#include <cstdint>
#include <vector>

#include "port/registry/frontend_services.h"

namespace velcor {

class Machine;

struct TrainingRecord {
  std::vector<uint8_t> snapshot;  // the board as the current round began; empty before one
  bool round_fought = false;      // at the last frame
  bool fight_seen = false;        // at the last frame
  bool joining = false;           // pressing coin and start until both players are in
  int32_t join_count = 0;
  bool fast_forward = false;      // training switched fast-forward on
  uint16_t held_mask = 0;         // player 1's buttons held as the choice passed to player 2
  bool held_valid = false;
  bool computer = false;          // player 2 handed to the game at the last frame
  bool mash_toggle = false;
  std::vector<HudBox> boxes;      // made after the last frame, shown with the next
};

TrainingRecord& Training();

// Frame data, input history, combo counter and the dummy back to their start of a fight.
void ResetReadouts();

}  // namespace velcor
