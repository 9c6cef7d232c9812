// The hook runner, as the run loops, guest calls and translated code at its hook points call it.
#pragma once

#include <cstdint>

namespace velcor {

struct M68K;

// Runs the hook or rewrite registered at the address. True when it handled the place (PC and
// everything else have moved on); false when the game's own code there runs as usual.
bool RunHook(M68K& m, uint32_t address);

}  // namespace velcor
