// This game's moves for the training dummy: the Vesker counters while guarding, the throw tech
// and the quick rise, each an input word for a step of player 2's reel.
#pragma once

#include <cstdint>

#include "game/training/dummy.h"

namespace velcor {

uint16_t VeskerCounterPunch(int step, uint16_t forward, uint16_t back);
uint16_t VeskerCounterKick(int step, uint16_t forward, uint16_t back);
uint16_t QuickRise(int step, uint16_t forward, uint16_t back);
uint16_t SoftenThrow(int step, uint16_t forward, uint16_t back);

// The dummy's options as this game has them.
fight::DummyOptions GameDummyOptions();

}  // namespace velcor
