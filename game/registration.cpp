// The single entry of the game layer: every extra's registration in its fixed order, and the
// hooks that call each extra's frame and state parts in theirs. Later extras see what earlier
// ones did in the same frame.
#include "game/board_settings.h"
#include "game/cheats.h"
#include "game/colours/colours.h"
#include "game/game_entry.h"
#include "game/game_state.h"
#include "game/modes/attract_mode.h"
#include "game/modes/battle_modes.h"
#include "game/modes/model_viewer.h"
#include "game/modes/widescreen.h"
#include "game/rewrites/collision.h"
#include "game/rewrites/damage.h"
#include "game/rewrites/hits.h"
#include "game/rewrites/player_states.h"
#include "game/skip_intro.h"
#include "game/training/training_mode.h"
#include "port/registry/feature_values.h"
#include "port/registry/game_registry.h"

namespace velcor {

void RegisterGame() {
  RegisterMachines();
  RegisterModes();
  RegisterBattle();
  RegisterModel();
  RegisterBoard();
  RegisterColours();
  RegisterTraining();
  RegisterCheats();
  RegisterGuard();
  RegisterFight();
  RegisterInput();
  RegisterCollision();
  RegisterDamage();
  RegisterHit();
  RegisterThrows();
  RegisterPlayer();
  RegisterWidescreen();
  RegisterTitle();
  TrainingAids({"damage_readout", "stun_readout", "vorlash_readout", "input_display", "hit_boxes",
                "throw_range", "frame_data", "frame_log", "frame_meter", "health_refill",
                "fixed_damage", "dummy_stun_mash", "dummy_computer"});
  Game& game = TheGame();
  game.training_on = GameTrainingOn;
  game.before_frame = GameBeforeFrame;
  game.after_frame = GameFrame;
  game.busy = GameBusy;
  game.state = GameState;
}

bool GameTrainingOn() { return FeatureOn("training_mode"); }

void GameBeforeFrame(Machine& machine) {
  BoardBeforeFrame(machine);
  WidescreenBeforeFrame(machine);
  TrainingBeforeFrame(machine);
  ModesBeforeFrame(machine);
  BattleBeforeFrame(machine);
  colours::BeforeFrame(machine);
  ModelBeforeFrame(machine);
}

void GameFrame(Machine& machine) {
  TrainingFrame(machine);
  ModesFrame(machine);
  BattleFrame(machine);
  ModelFrame(machine);
  TitleFrame(machine);
  CheatsFrame(machine);
}

bool GameBusy() { return AttractMode() || StageViewer() || BattleMode() || ModelViewer(); }

void GameState(Archive& archive) {
  TrainingState(archive);
  ModesState(archive);
  BattleState(archive);
  ModelState(archive);
}

}  // namespace velcor
