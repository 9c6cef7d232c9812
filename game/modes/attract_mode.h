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
// Ends attract mode or the stage viewer; nothing when neither runs.
void EndModes();
void StartAttract(Machine& machine);
void StartStageViewer(Machine& machine);
// Forgets both modes without touching the board (tests).
void ResetModes();

}  // namespace velcor
