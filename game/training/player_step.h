// The hook where the game steps one player object: it feeds the frame data and the move log.
#pragma once

#include <cstdint>

#include "game/training/frame_data.h"

namespace velcor {

struct M68K;

// Hook at the game's 0x0214C0, object in A6; lets the game go on.
bool PlayerStep(M68K& m);

namespace fight {

// The step of the player object at this address, as the frame data takes it.
StepView StepViewOf(uint32_t object);

}  // namespace fight
}  // namespace velcor
