// Rewrites of the game's collision routines: the hit tests of players and thrown objects, the
// box overlap test and the push that keeps the two players apart.
#pragma once

namespace velcor {

struct M68K;

void RegisterCollision();

// Each does the work of the game's routine of the same name on the live processor.
void AllHitTests(M68K& m);
void PlayersAgainstPlayers(M68K& m);
void ThrownAgainstPlayers(M68K& m);
void ThrownAgainstThrown(M68K& m);
void PushApart(M68K& m);
void HitTest(M68K& m);
void BoxesOverlap(M68K& m);
void ClearHit(M68K& m);

}  // namespace velcor
