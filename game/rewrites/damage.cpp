#include "game/rewrites/damage.h"

namespace velcor {

// Not built yet: register nothing.
void RegisterDamage() {}
void RegisterFight() {}

}  // namespace velcor
