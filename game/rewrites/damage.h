// Rewrites of the game's damage and round-flow routines.
#pragma once

namespace velcor {

void RegisterDamage();
void RegisterFight();

}  // namespace velcor
