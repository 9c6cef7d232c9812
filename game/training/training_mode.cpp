#include "game/training/training_mode.h"

#include "game/modes/attract_mode.h"
#include "game/modes/battle_modes.h"
#include "port/registry/feature_values.h"

namespace velcor {

// Not built yet: registers nothing, runs nothing and keeps no state.
void RegisterTraining() {}
void TrainingBeforeFrame(Machine&) {}
void TrainingFrame(Machine&) {}
void TrainingState(Archive&) {}
void StartTraining(Machine&) {}
void StartOver(Machine&) {}
void HiddenForm(int) {}

bool TrainingMode() { return FeatureOn("training_mode") || StageViewer() || BattleNoKnockOut(); }
void TrainingHit(int, unsigned, bool) {}
void TrainingDamageTaken(int) {}

}  // namespace velcor
