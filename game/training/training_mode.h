// Training mode: the dummy, the readouts and the practice tools.
#pragma once

namespace velcor {

class Machine;
struct Archive;

void RegisterTraining();
void TrainingBeforeFrame(Machine& machine);
void TrainingFrame(Machine& machine);
void TrainingState(Archive& archive);  // section TRAN, holding FRAM and DUMY
void StartTraining(Machine& machine);
// The action that starts the fight over from the kept snapshot.
void StartOver(Machine& machine);
// Player 0 or 1 takes the hidden form of its character when chosen.
void HiddenForm(int player);

// True in training, in the stage viewer and in ring out: no clock, no knock-out.
bool TrainingMode();
// A hit on player 0 or 1 as the game would deal it, before the options change it.
void TrainingHit(int player, unsigned damage, bool guarded);
// A throw's damage on the player is settled.
void TrainingDamageTaken(int player);

}  // namespace velcor
