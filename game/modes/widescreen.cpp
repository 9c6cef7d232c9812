#include "game/modes/widescreen.h"

namespace velcor {

// Not built yet: registers nothing and changes nothing.
void RegisterWidescreen() {}
void WidescreenBeforeFrame(Machine&) {}
void WideForSpare(Machine&) {}
void WideForPort(Machine&) {}

}  // namespace velcor
