#include "game/rewrites/player_states.h"

namespace velcor {

// Not built yet: registers nothing.
void RegisterPlayer() {}

}  // namespace velcor
