#include "game/rewrites/collision.h"

namespace velcor {

// Not built yet: registers nothing.
void RegisterCollision() {}

}  // namespace velcor
