#include "game/modes/attract_mode.h"

namespace velcor {

// Not built yet: registers nothing, runs nothing and keeps no state.
void RegisterModes() {}
void ModesBeforeFrame(Machine&) {}
void ModesFrame(Machine&) {}
void ModesState(Archive&) {}
bool AttractMode() { return false; }
bool StageViewer() { return false; }
void EndModes() {}
void StartAttract(Machine&) {}
void StartStageViewer(Machine&) {}

}  // namespace velcor
