// Steps of the frame data as the step hook would give them, written frame by frame, and the
// saving and loading of the training records.
#pragma once

#include <cstdint>
#include <vector>

#include "game/training/frame_data.h"
#include "runtime/state/archive.h"

namespace velcor::testing {

inline fight::StepView FreeStep() { return {0, true, false, false, false, false}; }
// In a move: the attack live or not, frozen by hit stop or not.
inline fight::StepView MoveStep(bool live, bool frozen = false) {
  return {0, false, frozen, true, false, live};
}
inline fight::StepView AirStep(bool attacking = false) {
  return {0, false, false, attacking, true, false};
}
// Reel 1 (a hit or a guarded hit) or 2 (any other).
inline fight::StepView ReelStep(uint8_t reel = 1) {
  return {reel, false, false, false, false, false};
}

// One frame of both players, player 2 first as the game mostly steps them; a reel of kind 1
// brings its contact first, as the hook does.
inline void StepBoth(fight::Frames& frames, const fight::StepView& p1, const fight::StepView& p2,
                     bool player2First = true, bool guarded = false) {
  auto one = [&](int player, const fight::StepView& v) {
    if (v.reel != 0) frames.Contact(player, v.reel == 1 && guarded);
    frames.Step(player, v);
  };
  if (player2First) {
    one(1, p2);
    one(0, p1);
  } else {
    one(0, p1);
    one(1, p2);
  }
}

// A record's saved bytes, and a load of bytes into one (true when it read cleanly).
template <class Saved>
std::vector<uint8_t> SavedBytes(Saved& record) {
  std::vector<uint8_t> bytes;
  Archive archive = Archive::Saving(bytes);
  record.Serialize(archive);
  return bytes;
}
template <class Saved>
bool LoadBytes(Saved& record, std::vector<uint8_t>& bytes) {
  Archive archive = Archive::Loading(bytes, 0);
  record.Serialize(archive);
  return archive.ok;
}

}  // namespace velcor::testing
