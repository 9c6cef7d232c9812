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

// The hooks are filled in after the registrations, so the features they ask about are already
// registered when a frame first reaches them.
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

// The feature is looked up at each call, so switching it takes effect without registering again.
bool GameTrainingOn() { return FeatureOn("training_mode"); }

namespace {

// This order differs from the one after the frame. Board settings and widescreen go first, so the
// training, mode and battle parts start from the settings and layout of the same frame.
constexpr FramePart kBeforeFrame[] = {BoardBeforeFrame, WidescreenBeforeFrame, TrainingBeforeFrame,
                                      ModesBeforeFrame, BattleBeforeFrame,     colours::BeforeFrame,
                                      ModelBeforeFrame};
// Cheats go last, so what they write stands over what training, modes and battles wrote after the
// same frame. Title and cheats have no part in the list before the frame.
constexpr FramePart kAfterFrame[] = {TrainingFrame, ModesFrame, BattleFrame,
                                     ModelFrame,    TitleFrame, CheatsFrame};

}  // namespace

// The span points at a constant array that lives as long as the program, so callers may keep it.
std::span<const FramePart> BeforeFrameParts() { return kBeforeFrame; }
std::span<const FramePart> AfterFrameParts() { return kAfterFrame; }

void GameBeforeFrame(Machine& machine) {
  for (FramePart part : kBeforeFrame) part(machine);
}

void GameFrame(Machine& machine) {
  for (FramePart part : kAfterFrame) part(machine);
}

// Training mode does not count as busy; it is reported apart, through GameTrainingOn.
bool GameBusy() { return AttractMode() || StageViewer() || BattleMode() || ModelViewer(); }

// The parts share one archive and are visited in turn, so this order is also the order in which
// their data meets it.
void GameState(Archive& archive) {
  TrainingState(archive);
  ModesState(archive);
  BattleState(archive);
  ModelState(archive);
}

}  // namespace velcor
