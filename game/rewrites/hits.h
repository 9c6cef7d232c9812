// Rewrites of the guard range, hit reactions, frame registers and throws.
#pragma once

namespace velcor {

void RegisterGuard();
void RegisterInput();
void RegisterHit();
void RegisterThrows();

}  // namespace velcor
