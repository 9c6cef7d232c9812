// Attract mode (the game's fights watched, one after another) and the stage viewer.
#pragma once

namespace velcor {

class Machine;
struct Archive;

void RegisterModes();
void ModesBeforeFrame(Machine& machine);
void ModesFrame(Machine& machine);
void ModesState(Archive& archive);  // section MODE
bool AttractMode();
bool StageViewer();

}  // namespace velcor
