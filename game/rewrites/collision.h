// Rewrites of the game's collision routines.
#pragma once

namespace velcor {

void RegisterCollision();

}  // namespace velcor
