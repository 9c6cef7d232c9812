// Rewrites of the player-state routines, the reels and the throw holds.
#pragma once

namespace velcor {

void RegisterPlayer();

}  // namespace velcor
