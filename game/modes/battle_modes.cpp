// The battle modes' menu entries, their start and end, and what other extras ask of them.
#include "game/modes/battle_modes.h"

#include <algorithm>
#include <array>
#include <string>

#include "game/game_state.h"
#include "game/modes/attract_mode.h"
#include "game/modes/battle_random.h"
#include "game/modes/model_viewer.h"
#include "game/modes/battle_record.h"
#include "game/modes/widescreen.h"
#include "game/names.h"
#include "game/skip_intro.h"
#include "game/work_ram.h"
#include "port/registry/feature_values.h"
#include "port/registry/frontend_services.h"
#include "port/registry/game_registry.h"
#include "runtime/board/machine.h"

namespace velcor {

namespace {

// One more than the highest count KeepBest stores, 99, so that each stored count has an entry
// whose index is the count itself.
constexpr int32_t kBestChoices = 100;

// "0" to "99", made once for the whole program.
std::vector<const char*> BestChoices() {
  // The menu keeps bare pointers to these texts, so the strings have to outlive it and must not
  // move; a static array gives both.
  static const std::array<std::string, kBestChoices> texts = [] {
    std::array<std::string, kBestChoices> t;
    for (int32_t i = 0; i < kBestChoices; ++i) t[size_t(i)] = std::to_string(i);
    return t;
  }();
  std::vector<const char*> choices;
  for (const std::string& t : texts) choices.push_back(t.c_str());
  return choices;
}

// The order is a contract with FixedFighterOf: "Random" is 0 and character c is choice c + 1.
std::vector<const char*> FighterChoices() {
  std::vector<const char*> choices = {"Random"};
  choices.insert(choices.end(), trvn::kCharacterNames.begin(), trvn::kCharacterNames.begin() + 18);
  return choices;
}

// Two entries come before the stage names, so choice 2 is stage 1 and choice 19 is stage 18.
// EndlessStage and StartEndlessRecord rely on this.
std::vector<const char*> StageChoices() {
  std::vector<const char*> choices = {"Shuffle", "Scroll"};
  choices.insert(choices.end(), trvn::kStageNames.begin(), trvn::kStageNames.end());
  return choices;
}

void StartEndlessRecord(Machine& machine, Battle& b) {
  BattleRecord& r = b.record;
  r.player1 = FixedFighterOf(0);
  r.player2 = FixedFighterOf(1);
  // If both are random, player2 is still -1 here and excludes nobody; the next line then avoids
  // the player1 just drawn. Two fixed fighters may be the same.
  if (r.player1 < 0) r.player1 = OtherCharacter(r.random, r.player2);
  if (r.player2 < 0) r.player2 = OtherCharacter(r.random, r.player1);
  r.gamePlays[0] = r.gamePlays[1] = 1;
  const int32_t stage = FeatureValue("endless_stage");
  // Shuffle and scroll start on a random stage from 1 to 18; a setting of 5 gives stage 4.
  r.stage = stage >= 2 && stage <= 19 ? stage - 1 : int32_t(Draw(r.random) % 18) + 1;
  r.stageKind = stage == 0 ? kShuffle : stage == 1 ? kScroll : kOneStage;
  if (r.stageKind == kOneStage) return machine.Reset();
  r.current = r.stage;
  // Scroll and shuffle draw the stage themselves, so they also need a starting position, widened
  // by the margin, and an empty sound queue.
  r.scroll = WideMargin() * 256 + kStageStart;
  Silence(b.stageSound);
  machine.Reset();
}

}  // namespace

// The one battle shared by the menu actions, the frame hooks and the drawing code, made on first
// use.
Battle& TheBattle() {
  static Battle battle;
  return battle;
}

// Setting frames to 0 matters as much as dropping the state: the frame code ends the mode when a
// spare's count passes kSpareBound.
void EmptySpares(Battle& battle) {
  for (Spare* s : {&battle.nextFight, &battle.stage, &battle.nextStage, &battle.dropStage}) {
    s->state.clear();
    s->ready = false;
    s->frames = 0;
  }
}

// Leaves 32 zeros, 16 left and right pairs, in place of whatever was queued.
void Silence(std::vector<int16_t>& queue) { queue.assign(32, 0); }

// Game words are read unsigned; this makes 0xFFFF -1, which the health and position tests depend
// on.
int32_t Signed(uint32_t address) { return int16_t(RamWord(address)); }

// In 256ths of a pixel per frame, in the order of the "Slow", "Medium", "Fast" choices. A stored
// value out of range is held to the nearest one.
int32_t ScrollSpeed() {
  constexpr int32_t kSpeeds[] = {64, 128, 256};
  return kSpeeds[std::clamp(FeatureValue("endless_scroll"), 0, 2)];
}

// The stage of the next endless fight. Unless one stage is set, it draws a number and so advances
// the battle's random state.
int32_t EndlessStage() {
  const int32_t stage = FeatureValue("endless_stage");
  if (stage >= 2 && stage <= 19) return stage - 1;
  return int32_t(Draw(TheBattle().record.random) % 18) + 1;
}

// Adds the pages, start actions and settings to the menu. The keys are the ones FeatureValue is
// asked for elsewhere, and the code uses choices by index, so renaming a key or reordering a list
// changes behaviour.
void RegisterBattle() {
  Game& game = TheGame();
  game.pages.push_back({"Survival", "Alternative modes",
                        "One opponent after another on the health you have left. How many can "
                        "you beat?",
                        false});
  game.pages.push_back({"Endless battle", "Alternative modes",
                        "Two fighters the game plays, for as long as you like. Touch the "
                        "controls to take one over.",
                        false});
  game.actions.push_back({"survival_start", "Survival", "Start",
                          "Choose a character; then one opponent after another, each on a "
                          "knock-down. Your health is what the fight before left you, and a "
                          "little back. Over the first time you go down.",
                          StartSurvival, 0});
  game.features.push_back({"survival_best", "Survival", "Best",
                           "The most opponents beaten in one survival. (Left puts it back.)", 0,
                           BestChoices()});
  game.pages.push_back({"Ring out", "Alternative modes",
                        "No health: knock your opponent over the end of the stage, and jump "
                        "down to the next.",
                        false});
  game.actions.push_back({"ringout_start", "Ring out", "Start",
                          "Choose a character. Nobody loses health: the ends of a stage are "
                          "open, and a fighter knocked over one falls. Knock your opponent out "
                          "and you jump down to the next stage; over when you fall.",
                          StartRingOut, 0});
  game.features.push_back({"ringout_best", "Ring out", "Best",
                           "The most ring outs in one go. (Left puts it back.)", 0,
                           BestChoices()});
  game.actions.push_back({"endless_start", "Endless battle", "Start",
                          "Two fighters played by the game: no bars, no clock, and the one "
                          "knocked down is replaced. Press anything to take a fighter over; ten "
                          "idle seconds give it back.",
                          StartEndless, 0});
  game.features.push_back({"endless_one", "Endless battle", "Fighter 1",
                           "Who is on player 1's side: someone new each time, or always the "
                           "same.",
                           0, FighterChoices()});
  game.features.push_back({"endless_two", "Endless battle", "Fighter 2",
                           "Who is on player 2's side: someone new each time, or always the "
                           "same.",
                           0, FighterChoices()});
  game.features.push_back({"endless_stage", "Endless battle", "Stage",
                           "Where they fight. Shuffle: a stage that fades into another every so "
                           "often. Scroll: the stages go by, one after another, and the fighters "
                           "are carried along. Or one stage.",
                           0, StageChoices()});
  game.features.push_back({"endless_shuffle", "Endless battle", "Shuffle every",
                           "Shuffle: how long they fight on a stage before it fades into "
                           "another.",
                           0,
                           {"1 minute", "2 minutes", "3 minutes", "5 minutes", "10 minutes"}});
  game.features.push_back({"endless_scroll", "Endless battle", "Scroll speed",
                           "Scroll: how fast the stages go by.", 0, {"Slow", "Medium", "Fast"}});
}

// Ends whatever else may be driving the board, builds a fresh record and resets the machine last,
// so the game starts up with the record complete. Starting then takes it to the first fight.
void StartBattle(Machine& machine, int mode) {
  EndModes();
  EndBattle();
  EndModel();
  EndSkipIntro();
  SetFeature("training_mode", false);
  BattleBoard(&machine);
  Battle& b = TheBattle();
  b.record = BattleRecord{};
  // EndBattle empties the spares only if a battle was running, so they are emptied here for the
  // other case.
  EmptySpares(b);
  BattleRecord& r = b.record;
  r.mode = mode;
  r.state = kStarting;
  // Has to come before any draw below, including those in StartEndlessRecord; a state of 0 would
  // give 0 for each draw.
  r.random = BattleSeed();
  r.choosing = 0;
  if (mode == kEndless) return StartEndlessRecord(machine, b);
  r.player2 = int32_t(Draw(r.random) % 18);
  r.gamePlays[1] = 1;
  // Stage 0 and character -1 stand for no choice, the values EndBattle also puts back. Player 1 is
  // filled in once the user has chosen.
  r.stage = 0;
  r.player1 = -1;
  if (mode != kRingOut) return machine.Reset();
  r.stageKind = kRingOutStages;
  r.current = int32_t(Draw(r.random) % 18) + 1;
  // Drawn to differ from the current stage, so the first drop leads somewhere new.
  r.dropStage = OtherStage(r.random, r.current);
  Silence(b.stageSound);
  machine.Reset();
}

void StartSurvival(Machine& machine) { StartBattle(machine, kSurvival); }
void StartEndless(Machine& machine) { StartBattle(machine, kEndless); }
void StartRingOut(Machine& machine) { StartBattle(machine, kRingOut); }

bool BattleMode() { return TheBattle().record.mode != kNoBattle; }

// Survival is the one mode that keeps the round clock.
bool BattleNoClock() {
  const int32_t mode = TheBattle().record.mode;
  return mode == kEndless || mode == kRingOut;
}

bool BattleNoKnockOut() { return TheBattle().record.mode == kRingOut; }

// Puts back what the modes share with the rest of the program: wanted choices, camera, fast
// forward and on-screen text. Calling it twice does no harm, but a reference to the record then
// shows the cleared one.
void EndBattle() {
  Battle& b = TheBattle();
  if (b.record.mode == kNoBattle) return;
  b.record = BattleRecord{};
  EmptySpares(b);
  b.ringOutFrame = false;
  Wanted() = WantedChoices{0, -1, -1};
  CameraAt() = Camera{-1, -1};
  // Turned off only if a battle mode turned it on, so fast forward set by something else is left
  // as it is.
  if (b.fastForwardSet) {
    SetFastForward(false);
    b.fastForwardSet = false;
  }
  SetHud({});
}

}  // namespace velcor
