#include "game/training/training_mode.h"

namespace velcor {

// Not built yet: registers nothing, runs nothing and keeps no state.
void RegisterTraining() {}
void TrainingBeforeFrame(Machine&) {}
void TrainingFrame(Machine&) {}
void TrainingState(Archive&) {}

}  // namespace velcor
