#include "game/modes/widescreen.h"

namespace velcor {

// Not built yet: registers nothing and changes nothing.
void RegisterWidescreen() {}
void WidescreenBeforeFrame(Machine&) {}
void WideForSpare(Machine&) {}
void WideForPort(Machine&) {}
bool WidePlay() { return false; }
int WideMargin() { return 0; }
int WideSide() { return 0; }
int WideStage() { return 0; }

}  // namespace velcor
