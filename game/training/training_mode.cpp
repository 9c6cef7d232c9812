#include "game/training/training_mode.h"

#include <cstdlib>

#include "game/hook_points.h"
#include "game/modes/attract_mode.h"
#include "game/modes/battle_modes.h"
#include "game/training/frame_data.h"
#include "game/training/player_step.h"
#include "port/registry/feature_values.h"

namespace velcor {

// Not built yet: registers nothing, runs nothing and keeps no state.
void RegisterTraining() {
  fight::TheFrames().SetLog(std::getenv("TRVN_FRAMES") != nullptr);
  AddGameHook("PlayerStep", PlayerStep);
}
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
