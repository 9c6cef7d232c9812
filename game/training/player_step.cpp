#include "game/training/player_step.h"

namespace velcor {

bool PlayerStep(M68K&) { return false; }

namespace fight {
StepView StepViewOf(M68K&, uint32_t) { return {}; }
}  // namespace fight

}  // namespace velcor
