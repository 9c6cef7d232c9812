// Rewrites of the guard range, hit reactions, frame registers and throws.
#pragma once

namespace velcor {

void RegisterGuard();
void RegisterInput();
void RegisterHit();
void RegisterThrows();

struct M68K;

// Each does the work of the game's routine of the same name on the live processor.
void GuardRange(M68K& m);
void HitLands(M68K& m);
void FrameRegisters(M68K& m);
void ThrowTest(M68K& m);

}  // namespace velcor
