/*
 * Puts training's features, action and hooks into the game's registry and handles the steps
 * outside the frame loop: entering a session, starting the round over, and saving or loading. All
 * of these share the one record behind Training() with the frame code: StartTraining sets joining
 * there and the frame code then presses coin and start; the frame code fills the snapshot and
 * StartOver loads it. TrainingParts fixes a single order of parts for saving, for loading and for
 * undoing a failed load.
 */
#include "game/training/training_mode.h"

#include <cstdlib>

#include "game/hook_points.h"
#include "game/modes/attract_mode.h"
#include "game/modes/battle_modes.h"
#include "game/modes/model_viewer.h"
#include "game/names.h"
#include "game/player_input.h"
#include "game/skip_intro.h"
#include "game/training/dummy.h"
#include "game/training/dummy_moves.h"
#include "game/training/frame_data.h"
#include "game/training/player_step.h"
#include "game/training/readouts.h"
#include "game/training/stage_and_characters.h"
#include "game/training/training_state.h"
#include "game/work_ram.h"
#include "port/registry/feature_values.h"
#include "port/registry/game_registry.h"
#include "runtime/board/machine.h"
#include "runtime/state/archive.h"
#include "shared/feature_list.h"

namespace velcor {

namespace {

using namespace input_bits;

constexpr uint32_t kPlayer1X = 0xFF8410;  // words
constexpr uint32_t kPlayer2X = 0xFF8810;
constexpr uint32_t kCameraX = 0xFF8290;
// StartOver sets all four words to one value, so none of them keeps the camera position from the
// snapshot.
constexpr uint32_t kCameraCopies[] = {0xFF8026, 0xFF82A0, 0xFF82A8, kCameraX};


// restart_at: the column is the value mod 3, values 3 and up swap the sides.
constexpr int32_t kSwapped = 3;
struct Place {
  int16_t left, right;
  int16_t camera;  // below 0: the snapshot's own
};
// In the order of the first three choices of restart_at. The option is an index into this table,
// so the two lists have to change together.
constexpr Place kPlaces[] = {{544, 736, -1}, {280, 380, 256}, {900, 1000, 640}};

// The extra entry at 0 makes the index a stage number counted from 1, with 0 for no choice, which
// is how ChooseStage reads it.
std::vector<const char*> StageChoices() {
  std::vector<const char*> choices = {"The game's choice"};
  for (const char* name : trvn::kStageNames) choices.push_back(name);
  return choices;
}

void AddTrainingFeatures() {
  std::vector<GameFeature>& f = TheGame().features;
  // The index of a choice doubles as the bit mask HiddenForm tests (Player 1 is 1, Player 2 is 2,
  // Both is 3), so the order of the choices cannot change.
  f.push_back({"hidden_forms", "Game", "Hidden characters",
               "Choosing one of the five characters that have a hidden form gives that form "
               "instead: for player 1, player 2 or both.",
               0,
               {"Off", "Player 1", "Player 2", "Both"}});
  // The last three choices repeat the first three with the sides swapped, so 3 added to an
  // unswapped place gives its swapped one.
  f.push_back({"restart_at", "Training mode", "Start over at",
               "Where \"Start over\" puts the players: the middle or a corner, player 1 on the "
               "left or (swapped) on the right.",
               0,
               {"Middle", "Left corner", "Right corner", "Middle, swapped",
                "Left corner, swapped", "Right corner, swapped"}});
  f.push_back({"training_stage", "Training mode", "Stage",
               "Where a training session's fight is: the game's own choice (the stage of one of "
               "the two characters) or a stage named here. Takes effect when the characters are "
               "next chosen.",
               0, StageChoices()});
  f.push_back({"training_mode", "Training mode", "Training session",
               "The fight has no clock and nobody is knocked out. (\"Start\" above switches this "
               "on and takes the game to the character choice; Reset ends it.)",
               recomp::kFeatureSession});
  f.push_back({"damage_readout", "Training mode", "Combo readout",
               "Under the bar of the player hit: what the hit took off; for a combo (hits "
               "landing before the player is free again) the hits and the damage; the round's "
               "best."});
  f.push_back({"stun_readout", "Training mode", "Stun readout",
               "Under each bar: how much stun the player has taken and how much stuns them (it "
               "drains when they are left alone for a while)."});
  f.push_back({"vorlash_readout", "Training mode", "Vorlash time",
               "While a player's Vorlash goes on, how much of its time is left, under that "
               "player's bar."});
  f.push_back({"input_display", "Training mode", "Input display",
               "What each player presses and for how many frames: the stick as a keypad number "
               "from the player's side (6 forward, 4 back, 2 down), then the buttons."});
  f.push_back({"hit_boxes", "Training mode", "Hit boxes",
               "Draws the boxes the game tests: where a player can be hit (blue), attacks (red; "
               "orange for things thrown), and the boxes that keep the players apart (green)."});
  f.push_back({"throw_range", "Training mode", "Throw range",
               "With hit boxes on: the zone in front of each player that the other's push box "
               "edge (the yellow line) has to be in for a throw, as the game tests it (both on "
               "the floor and free to act)."});
  f.push_back({"frame_data", "Training mode", "Frame data",
               "After a move: the step it can first hit on (startup), how many it can hit for "
               "(active) and how many follow before the player can act (recovery). After a hit "
               "or a guarded one: who can act first, by how many steps (+: the attacker)."});
  f.push_back({"frame_log", "Training mode", "Frame data log",
               "Writes every move's frame data to frame_data.csv, beside the settings file: the "
               "character, what was held as it began, startup, active, recovery and the "
               "advantage after a hit or a guarded one."});
  f.push_back({"frame_meter", "Training mode", "Frame meter",
               "A row of cells for each player, one for every step of the game: green before a "
               "move can hit, red while it can, blue after; yellow reeling from a hit, light "
               "blue from a guarded one; grey in the air."});
  f.push_back({"health_refill", "Training mode", "Health refills",
               "A player's health comes back when they have not been hit for a moment."});
}

void AddDummyFeatures() {
  std::vector<GameFeature>& f = TheGame().features;
  f.push_back({"dummy_stun_mash", "Dummy", "Mashes out of stun",
               "Stunned, the dummy works the stick and the buttons as fast as it can, as a "
               "player does to get out sooner."});
  f.push_back({"dummy_computer", "Dummy", "Played by the game",
               "Player 2 is the game's own computer player, as in a one-player game (at the "
               "board's difficulty setting).",
               recomp::kFeatureOneOf});
}

// The place restart_at names after the stick held as Start over is chosen.
int32_t PlaceFromStick(uint16_t stick, int32_t v) {
  // Only what the stick names changes; the rest comes from v. Left or right picks a corner and
  // wins over up for the column, so right with v = 4 (left corner, swapped) gives 5 (right corner,
  // swapped).
  const bool down = stick & kDown, up = stick & kUp;
  int32_t column = v % 3;
  if (stick & kLeft)
    column = 1;
  else if (stick & kRight)
    column = 2;
  else if (up)
    column = 0;
  // Down alone turns the sides round: v = 1 becomes 4, and 4 becomes 1 again. With up held the old
  // side is forgotten, so up gives 0 from any place, and up with down gives 3.
  const bool swapped = up ? down : down != (v >= kSwapped);
  return column + (swapped ? kSwapped : 0);
}

// Inside TRAN: FRAM, DUMY, the snapshot, the two flags, the combo counter, the input history.
void TrainingParts(Archive& ar, std::vector<uint8_t>& snapshot, uint8_t (&flags)[2]) {
  // The same calls save and load, so a part added here stays in step both ways. Each later part
  // runs only while ar.ok holds, so a load stops at the first part that fails.
  SerializeFrameData(ar);
  if (ar.ok) fight::TheDummy().Serialize(ar);
  if (ar.ok) ar.Vector(snapshot);
  if (ar.ok) ar.Raw(flags);
  if (ar.ok) SerializeCounters(ar);
}

}  // namespace

// Built on the first call, so it does not depend on the order in which other files' static objects
// are set up.
TrainingRecord& Training() {
  static TrainingRecord record;
  return record;
}

void RegisterTraining() {
  // The variable only has to exist for the log to be on; its value is not looked at.
  fight::TheFrames().SetLog(std::getenv("TRVN_FRAMES") != nullptr);
  AddGameHook("PlayerStep", PlayerStep);
  AddChoiceHooks();
  TheGame().actions.push_back(
      {"training_restart", "Training mode", "Start over",
       "In a training session: the round as it began, with the players where \"Start over at\" "
       "says. Backspace or a gamepad's left shoulder does this while playing; the stick held as "
       "it is pressed chooses the place (left, right: a corner; down: sides swapped; up: the "
       "middle).",
       StartOver, 1});
  AddTrainingFeatures();
  fight::RegisterDummy(GameDummyOptions());
  AddDummyFeatures();
}

void StartTraining(Machine& machine) {
  // The other modes are ended first, since TrainingFrame returns before taking a snapshot or
  // drawing readouts while the stage viewer or a battle mode is on.
  EndModes();
  EndBattle();
  EndModel();
  SetFeature("training_mode", true);
  machine.Reset();
  TrainingRecord& t = Training();
  // From the next frame TrainingBeforeFrame runs Join. Counting from 0 gives it the full 4000
  // frames and puts a press into its first frame.
  t.joining = true;
  t.join_count = 0;
  EndSkipIntro();
  SetFastForward(true);
  // Remembered so that EndJoining knows to switch fast-forward off again.
  t.fast_forward = true;
}

void StartOver(Machine& machine) {
  TrainingRecord& t = Training();
  // Nothing to go back to before a first round has begun, and nothing to do outside a training
  // session.
  if (t.snapshot.empty() || !FeatureOn("training_mode")) return;
  int32_t v = FeatureValue("restart_at");
  // Anything outside 0 to 5 falls back to the middle; a negative value would otherwise give a
  // negative index into kPlaces.
  if (v < 0 || v >= 2 * kSwapped) v = 0;
  // A direction held now is also stored as the option, so the next Start over without the stick
  // uses the same place.
  if (const uint16_t stick = machine.input1 & kStick) {
    v = PlaceFromStick(stick, v);
    SetFeatureValue("restart_at", v);
  }

  // The board as it is, put back when the snapshot does not load.
  std::vector<uint8_t> before;
  Archive keep = Archive::Saving(before);
  machine.Serialize(keep);
  Archive load = Archive::Loading(t.snapshot, 0);
  machine.Serialize(load);
  if (!load.ok) {
    Archive back = Archive::Loading(before, 0);
    machine.Serialize(back);
    return;
  }

  // For v = 4 the place is 4 % 3 = 1, the left corner, swapped: player 1 stands at 380, player 2
  // at 280, and the camera is at 256.
  const Place& place = kPlaces[v % kSwapped];
  const bool swapped = v >= kSwapped;
  SetRamWord(kPlayer1X, uint16_t(swapped ? place.right : place.left));
  SetRamWord(kPlayer2X, uint16_t(swapped ? place.left : place.right));
  // Read after the snapshot is loaded: the middle has no camera of its own, so the one just
  // restored is written to all the copies.
  const uint16_t camera = place.camera < 0 ? RamWord(kCameraX) : uint16_t(place.camera);
  for (uint32_t word : kCameraCopies) SetRamWord(word, camera);

  // Marks the fight as already seen, so the readouts and the dummy work from the next frame; with
  // false that frame would go to another reset.
  t.fight_seen = true;
  ResetReadouts();
}

void TrainingState(Archive& ar) {
  TrainingRecord& t = Training();
  ar.Tag(MakeTag("TRAN"));
  if (ar.saving) {
    uint8_t flags[2] = {t.round_fought, t.fight_seen};
    TrainingParts(ar, t.snapshot, flags);
    return;
  }
  // A damaged section leaves training as it was: what the parts held is put back.
  std::vector<uint8_t> before, noSnapshot;
  uint8_t beforeFlags[2] = {};
  Archive keep = Archive::Saving(before);
  // The record's own snapshot and flags stay untouched until the load has succeeded, so the undo
  // copy needs only the other parts. An empty snapshot and zero flags fill their places and keep
  // the layout that TrainingParts reads back.
  TrainingParts(keep, noSnapshot, beforeFlags);
  std::vector<uint8_t> snapshot;
  uint8_t flags[2] = {};
  // The tag's result is set aside and ok raised again, because TrainingParts stops after its first
  // part when ok is false.
  const bool tagOk = ar.ok;
  ar.ok = true;
  TrainingParts(ar, snapshot, flags);
  if (!ar.ok || !tagOk) {
    // Set again for the case of a bad tag followed by readable parts, where ok is still true; the
    // caller has to see the section as failed.
    ar.ok = false;
    Archive back = Archive::Loading(before, 0);
    TrainingParts(back, noSnapshot, beforeFlags);
    return;
  }
  // Only now, with every part read, does the record change.
  t.snapshot = std::move(snapshot);
  t.round_fought = flags[0] != 0;
  t.fight_seen = flags[1] != 0;
}

bool TrainingMode() { return FeatureOn("training_mode") || StageViewer() || BattleNoKnockOut(); }

void TrainingHit(int player, unsigned damage, bool guarded) {
  // Other player numbers are dropped before they reach the combo counter.
  if (player < 0 || player > 1) return;
  ComboHit(player, damage, guarded);
}

void TrainingDamageTaken(int) {}

}  // namespace velcor
