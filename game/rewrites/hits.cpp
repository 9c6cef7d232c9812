#include "game/rewrites/hits.h"

namespace velcor {

// Not built yet: register nothing.
void RegisterGuard() {}
void RegisterInput() {}
void RegisterHit() {}
void RegisterThrows() {}

}  // namespace velcor
