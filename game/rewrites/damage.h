// Rewrites of the game's damage and round-flow routines.
#pragma once

namespace velcor {

void RegisterDamage();
void RegisterFight();

struct M68K;

// Each does the work of the game's routine on the live processor.
void TakeDamage(M68K& m);
void RoundFighting(M68K& m);
void RoundFrame(M68K& m);
bool ThrowDamage(M68K& m);  // lets the game go on

}  // namespace velcor
