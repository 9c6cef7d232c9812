/*
 * Registers the alternative modes' menu entries and runs attract mode and the stage viewer, of
 * which at most one is active. The shared Modes object holds a record whose mode field decides
 * where each frame goes. A start function ends whatever else runs, fills the record and resets the
 * board; after that ModesBeforeFrame handles the inputs before a frame and ModesFrame steers the
 * game after it. EndModes returns everything to normal, whether a player, the game or another
 * mode's start calls for it.
 */
#include "game/modes/attract_mode.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "game/game_state.h"
#include "game/modes/battle_modes.h"
#include "game/modes/mode_record.h"
#include "game/modes/model_viewer.h"
#include "game/names.h"
#include "game/player_input.h"
#include "game/skip_intro.h"
#include "game/training/training_mode.h"
#include "game/work_ram.h"
#include "port/registry/feature_values.h"
#include "port/registry/frontend_services.h"
#include "port/registry/game_registry.h"
#include "runtime/board/machine.h"

namespace velcor {

namespace {

constexpr uint16_t kStartOrCoin = input_bits::kStart | input_bits::kCoin;
// Compared with the count of frames since the reset.
constexpr int32_t kStartingFrames = 469;      // the board's own start-up before the show
constexpr uint32_t kFightsForced = 0xFF0C68;  // byte, stepped by 2 when a fight is skipped

// attract_show
enum Show : int32_t { kEverything = 0, kIntroOnly = 1, kFightsOnly = 2 };

// Game-mode words of the show.
constexpr uint16_t kIntroFirst = 16, kIntroLast = 18;
constexpr uint16_t kFirstFight = 22;
constexpr uint16_t kSkippedFirst = 27, kSkippedLast = 43;
constexpr uint16_t kSecondFight = 44;
constexpr uint16_t kPastTheFights = 50;

// The order must follow Show, because the option's position is the value AttractFrame reads.
const char* const kAttractShows[] = {"Everything", "The intro only", "The fights only"};
const char* const kScrolls[] = {"With the stick", "Slow", "Medium", "Fast"};

// The game-mode word set, the seven words after it cleared.
void SetShowMode(uint16_t mode) {
  // The words after the mode word hold the progress within it, so they go back to 0 for the new
  // mode to begin at its start.
  SetRamWord(kGameMode, mode);
  for (uint32_t at = kGameMode + 2; at <= kGameMode + 14; at += 2) SetRamWord(at, 0);
}

// Wraps as a byte, so 254 goes to 0.
void StepForcedFights() { SetRamByte(kFightsForced, uint8_t(RamByte(kFightsForced) + 2)); }

// Keeps the game's show to what attract_show asks for.
void SteerShow(int32_t show) {
  const uint16_t mode = RamWord(kGameMode);
  if (show == kIntroOnly) {
    // Modes 16 to 18 run untouched; anything else, such as 19 when the introduction is over, goes
    // back to 16.
    if (mode < kIntroFirst || mode > kIntroLast) SetShowMode(kIntroFirst);
  } else if (show == kFightsOnly) {
    // Modes 22 to 26 and 44 to 49 are left to run. A mode below 22 jumps to the first fight, 27 to
    // 43 jump to the second, and 50 or more goes round to the first again. The last two also step
    // the forced-fights byte, since a stretch of the show was passed over.
    if (mode < kFirstFight) {
      SetShowMode(kFirstFight);
    } else if (mode >= kSkippedFirst && mode <= kSkippedLast) {
      SetShowMode(kSecondFight);
      StepForcedFights();
    } else if (mode >= kPastTheFights) {
      SetShowMode(kFirstFight);
      StepForcedFights();
    }
  }
}

// Everything a mode start does first: no other mode keeps running.
void EndOthers() {
  // Must come before the new mode fills its record, since both this and the next line clear it.
  EndModes();
  TheModes().record = ModeRecord{};  // EndModes leaves a record alone when no mode runs
  EndBattle();
  // The model viewer drives the board too: two modes would fight over it.
  EndModel();
  SetFeature("training_mode", false);
  EndSkipIntro();
}

}  // namespace

Modes& TheModes() {
  static Modes modes;
  return modes;
}

// Tells the frontend only about changes. AttractFrame asks for false on every frame of the show,
// and without this test that would keep overriding a fast forward set elsewhere.
void ModesFastForward(bool on) {
  Modes& s = TheModes();
  if (on == s.fast_forward_set) return;
  s.fast_forward_set = on;
  SetFastForward(on);
}

// Call once: every entry is appended, so a second call would list them twice. The texts that name
// a page must match its title exactly, here and in the entries below.
void RegisterModes() {
  Game& game = TheGame();
  game.pages.push_back({"Alternative modes", "",
                        "Other ways to run the game: training, attract mode, viewers for the "
                        "stages and the characters, the colour editor, survival, endless "
                        "battle, ring out.",
                        true});
  game.pages.push_back({"Training mode", "Alternative modes",
                        "A fight with no clock that nobody loses, and the aids for practising "
                        "in it."});
  game.pages.push_back({"Dummy", "Training mode", "What player 2 does in a training session."});
  game.pages.push_back({"Attract mode", "Alternative modes",
                        "The game's own show on a loop, with no coin in: the introduction, the "
                        "rankings, the title, fights."});
  game.pages.push_back({"Stage viewer", "Alternative modes",
                        "A stage with nobody on it, to look at and listen to."});

  game.actions.push_back({"training_start", "Training mode", "Start",
                          "Straight to the character choice with two players (player 1's "
                          "controls choose both), then a fight with no clock that nobody loses.",
                          StartTraining});
  game.actions.push_back({"attract_start", "Attract mode", "Start",
                          "Starts attract mode: the game's own show, over and over. Start (or a "
                          "coin) ends it.",
                          StartAttract});
  game.features.push_back({"attract_show",
                           "Attract mode",
                           "Shows",
                           "What attract mode plays: everything the board does, the introduction "
                           "over and over, or one demonstration fight after another.",
                           0,
                           {std::begin(kAttractShows), std::end(kAttractShows)}});
  game.actions.push_back({"viewer_start", "Stage viewer", "Start",
                          "Shows the stage chosen below with nobody on it. Left and right scroll "
                          "it, or it scrolls by itself. Reset ends it.",
                          StartStageViewer});

  // Infinite follows the stage names, so its position is the number of names, and StartStageViewer
  // compares that position with kInfinite.
  std::vector<const char*> stages(trvn::kStageNames.begin(), trvn::kStageNames.end());
  stages.push_back("Infinite");
  game.features.push_back({"viewer_stage", "Stage viewer", "Stage",
                           "The stage the viewer shows, or Infinite: every stage in turn, each "
                           "scrolling into the next with its own tune. Changing it while viewing "
                           "goes to the new one.",
                           0, stages});
  game.features.push_back({"viewer_scroll",
                           "Stage viewer",
                           "Scrolling",
                           "How the viewer moves across the stage: with the stick, or by itself "
                           "from one end to the other and back (Infinite: always onwards).",
                           0,
                           {std::begin(kScrolls), std::end(kScrolls)}});
  // The stage's own tune takes position 0, so each stage's tune is one place further on than the
  // stage is in the viewer_stage list.
  std::vector<const char*> tunes = {"The stage's own"};
  tunes.insert(tunes.end(), trvn::kStageNames.begin(), trvn::kStageNames.end());
  tunes.push_back("Character select");
  tunes.push_back("Versus");
  game.features.push_back({"viewer_music", "Stage viewer", "Music",
                           "The tune that plays in the viewer: the stage's own, or another's. "
                           "(Infinite plays each stage's own.)",
                           0, tunes});
}

bool AttractMode() { return TheModes().record.mode == kAttract; }
bool StageViewer() { return TheModes().record.mode == kStageViewer; }

void EndModes() {
  Modes& s = TheModes();
  // With no mode running nothing is touched, so wanted choices made by something else survive.
  if (s.record.mode == kNoMode) return;
  s.record = ModeRecord{};
  s.chosen_stage = -1;
  Wanted() = WantedChoices{};
  s.snapshot.clear();
  s.next_sound.clear();
  s.pending_sound.clear();
  ModesFastForward(false);
}

void ResetModes() { TheModes() = Modes{}; }

void StartAttract(Machine& machine) {
  EndOthers();
  ModeRecord& r = TheModes().record;
  r.mode = kAttract;
  r.starting = 1;
  // The record is filled before the reset, so the first frame after it already belongs to attract
  // mode.
  machine.Reset();
}

void StartStageViewer(Machine& machine) {
  EndOthers();
  Modes& s = TheModes();
  ModeRecord& r = s.record;
  r.mode = kStageViewer;
  r.starting = 1;
  const int32_t v = FeatureValue("viewer_stage");
  s.chosen_stage = v;
  r.infinite = v == kInfinite;
  // The option counts from 0 and stages from 1: option 0 gives stage 1. Infinite and values out of
  // range below 0 or above it start at stage 1, and the min keeps any other value within the
  // stages.
  r.stage = v >= kInfinite || v < 0 ? 1 : std::min(v, kStages - 1) + 1;
  // Wraps after the last stage: stage 1 is followed by 2, and stage kStages by 0 + 1 = 1.
  r.next_stage = r.stage % kStages + 1;
  r.position = r.infinite ? kLeftEnd : kMiddle;
  // Has to follow EndOthers, because EndModes clears the wanted choices when it ends a running
  // mode.
  Wanted().stage = r.stage;
  machine.Reset();
}

void ModesBeforeFrame(Machine& machine) {
  Modes& s = TheModes();
  if (s.filter_due) {
    // Cleared before the call, so one request gives one extra run of the filter.
    s.filter_due = false;
    ViewerFilter(machine);
  }
  if (AttractMode()) AttractBeforeFrame(machine);
  else if (StageViewer()) ViewerBeforeFrame(machine);
}

void ModesFrame(Machine& machine) {
  if (AttractMode()) AttractFrame(machine);
  else if (StageViewer()) ViewerFrame(machine);
  // Runs whatever the mode, so also on the frame in which a mode has just ended.
  ViewerFilter(machine);
}

void AttractBeforeFrame(Machine& machine) {
  // Either player's start or coin counts. Returning here leaves the inputs as they are; on other
  // frames both are cleared, so no other button disturbs the show.
  if ((machine.input1 | machine.input2) & kStartOrCoin) {
    EndModes();  // the press reaches the game
    return;
  }
  machine.input1 = machine.input2 = 0;
}

void AttractFrame(Machine&) {
  ModeRecord& r = TheModes().record;
  int32_t show = FeatureValue("attract_show");
  // A value outside the list plays everything.
  if (show < kEverything || show > kFightsOnly) show = kEverything;
  if (r.starting) {
    const int32_t counted = r.counter;
    r.counter = int32_t(uint32_t(r.counter) + 1);
    // The count is taken before the step, so calls with 0 to 468 wait and the one that finds 469
    // ends the start-up. That same call goes on to the checks below.
    if (counted >= kStartingFrames) {
      r.starting = 0;
      ModesFastForward(false);
    } else {
      // The board's own start-up passes at speed unless the whole show is wanted.
      ModesFastForward(show != kEverything);
    }
  }
  // The game's mode, credits and players are neither checked nor changed until the start-up is
  // over.
  if (r.starting) return;
  // Checked before steering, so a game that has begun is not pushed back into the show.
  if (RamByte(kPlayersIn) != 0 || RamByte(kCredits) != 0) {
    EndModes();  // the game has left its show
    return;
  }
  SteerShow(show);
  ModesFastForward(false);
}

}  // namespace velcor
