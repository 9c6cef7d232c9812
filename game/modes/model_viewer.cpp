/*
 * Brings the board from a reset to a round with the chosen character, then holds that round and
 * shows the fighter through DrawModel. StartModelViewer sets the wanted choices and resets the
 * machine; ModelBeforeFrame then steers the game through its work RAM ahead of a frame, and
 * ModelFrame redraws the picture after it and notices changed options. Both work on gView, whose
 * starting flag keeps ModelFrame idle until the round is reached. The animation number lives in a
 * feature's value, so the menu, the stick and play-all change the same number.
 */
#include "game/modes/model_viewer.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "game/colours/colour_editor.h"
#include "game/game_state.h"
#include "game/modes/attract_mode.h"
#include "game/modes/battle_modes.h"
#include "game/modes/model_animations.h"
#include "game/modes/model_drawing.h"
#include "game/modes/model_scan.h"
#include "game/names.h"
#include "game/player_input.h"
#include "game/rewrites/guest_memory.h"
#include "game/skip_intro.h"
#include "game/work_ram.h"
#include "port/registry/feature_values.h"
#include "port/registry/frontend_services.h"
#include "port/registry/game_registry.h"
#include "runtime/board/machine.h"
#include "runtime/state/archive.h"

namespace velcor {

namespace {

constexpr const char* kPage = "Model viewer";

// Game work-RAM places.
constexpr uint32_t kClock = 0xFF8109;
constexpr uint32_t kPlayer1Action = 0xFF8406;    // word
constexpr uint32_t kPlayer1X = 0xFF8410;         // word
constexpr uint32_t kPlayer1Y = 0xFF8414;         // word
constexpr uint32_t kPlayer1Duration = 0xFF8432;  // word
constexpr uint32_t kPlayer2X = 0xFF8810;         // word
constexpr uint32_t kPlayer2Parked = 0xFF8867;    // byte
constexpr uint32_t kCameraX = 0xFF8290;          // word
constexpr uint32_t kCameraY = 0xFF8294;          // word

constexpr uint8_t kFullClock = 99;
constexpr uint16_t kStartX = 0x0280;
constexpr uint16_t kOutOfSight = 0x0300;  // player 2 stands this far right of player 1
constexpr uint8_t kParked = 0x80;
constexpr uint16_t kBackToStanding = 1;
constexpr int kMostStartFrames = 9000;
constexpr int kNameFrames = 120;
constexpr int kRepeatFirst = 20;  // a held direction steps again after this many frames
constexpr int kRepeatEvery = 8;   // and then every this many
constexpr int kMostRepeatSeconds = 10;
constexpr int kFramesASecond = 60;
constexpr int kBackgrounds = 20;
constexpr int kSpeeds = 4;
constexpr int kBottomRow = 223;
using input_bits::kLeft;
using input_bits::kRight;

// The default values are the stopped state: EndSteps ends the viewer by assigning a fresh Viewer,
// after which ModelCharacter answers 0.
struct Viewer {
  bool running = false;
  bool starting = false;  // still driving the board to a fought round
  int32_t frames = 0;     // ToRound's count
  int character = 0;
  int background = 0;  // 0..17 a stage, 18 white, 19 black
  int list = 0;        // 0 none, 1..3 the list of the animation playing
  int index = 0;
  uint32_t start = 0;  // the animation's first record
  uint32_t frame = 0;  // the record shown
  int left = 0;        // frames left on it; -1 while holding for model_repeat
  int nameTime = 0;
  int lastDirection = 0;
  int held = 0;
  int hold = 0;
  int screenX = 0;
  int screenRow = 0;
};

Viewer gView;
// Kept outside gView, because EndSteps clears gView first and must still know whether to turn
// fast-forward off.
bool gFastForward = false;  // the viewer turned fast-forward on
// Outlives EndSteps too, which has no machine to clean: the next ModelBeforeFrame does it through
// PutAwayLeftOvers.
bool gLeftOver = false;     // the viewer's object filter or name may still be in place

int Clamped(const char* key, int last) { return std::clamp(int(FeatureValue(key)), 0, last); }

void EndSteps() {
  gView = Viewer{};
  Wanted() = WantedChoices{};
  if (gFastForward) {
    gFastForward = false;
    SetFastForward(false);
  }
  SetSlowMotion(1);
}

// Wanted stages count from 1, so background 5 asks for stage 6. White and black (18 and 19) still
// need a stage to fight on and take stage 1, which DrawModel paints over.
int WantedStage(int background) { return background < kWhiteBackground ? background + 1 : 1; }

// Takes away what the viewer left in the video and the HUD once it no longer draws.
void PutAwayLeftOvers(Machine& machine) {
  if (!gLeftOver) return;
  gLeftOver = false;
  // A different filter found here was set by someone else and stays.
  if (machine.video.object_filter == NotTheStage) machine.video.object_filter = nullptr;
  SetHud({});
}

// Whether a direction held on player 1's stick steps to another animation this frame: once
// when it is pressed, then after 20 frames held and every 8 frames from there.
bool Steps(int direction) {
  if (direction != kRight && direction != kLeft) return false;
  gView.held = direction == gView.lastDirection ? gView.held + 1 : 0;
  // The 4 is 20 mod 8, so the repeats fall on held = 20, 28, 36 and so on. It has to change along
  // with kRepeatFirst or kRepeatEvery.
  return gView.held == 0 || (gView.held >= kRepeatFirst && gView.held % kRepeatEvery == 4);
}

// Stores the animation into its feature; an unchanged value is not written to the settings.
void StoreAnimation(const char* key, int n) {
  if (FeatureValue(key) != n) SetFeatureValue(key, n);
}

// The frame record after the one shown, with the hold for model_repeat.
void NextRecord(int n, bool playAll) {
  // Play has already shown the record once when it set left. With a duration of 3, the next two
  // calls find 3 and 2 and return, and the one after finds 1 and moves on, so the record is shown
  // for exactly 3 frames.
  const int before = gView.left--;
  if (before > 1) return;
  uint32_t next = ProgramWord(gView.frame) == kLastRecord ? gView.start
                                                          : FollowingRecord(gView.frame);
  // A record linked to itself, or to one that cannot be shown, counts as the end of the animation
  // and leads back to its start.
  if (next == gView.frame || !UsableRecord(next)) next = gView.start;
  const int repeat = Clamped("model_repeat", kMostRepeatSeconds);
  // A next record that does not lie further on means the animation has come round. The hold begins
  // only when left has just reached 0; it sets left to -1, so when Play has counted the hold down,
  // the next call finds -2 here and goes on instead of holding again. A repeat of 2 holds for 120
  // frames.
  if (next <= gView.frame && repeat > 0 && gView.left == 0) {
    gView.hold = repeat * kFramesASecond;
    gView.left = -1;
  } else if (playAll && next <= gView.frame) {
    // Only the feature's value changes here. Animate reads it on the next frame, and Play then
    // sees a new animation and starts it.
    StoreAnimation("model_animation", SearchAnimation(gView.character, n, 1));
    gView.left = 0;
  } else {
    gView.frame = next;
    gView.left = RecordFrames(next);
  }
}

// Shows animation n in player 1; false when its first record cannot be shown.
bool Play(Machine& machine, int n, bool playAll) {
  // Number 300 is list 299 / 256 + 1 = 2 and index 299 mod 256 = 43, that is B43. ShowName turns
  // the pair back into the number.
  const int list = (n - 1) / kListLength + 1;
  const int index = (n - 1) % kListLength;
  const uint32_t start = AnimationStart(gView.character, n);
  if (!UsableRecord(start)) return false;
  // The start is compared as well as list and index, so the same number with another first record
  // also begins afresh, with no hold left from before.
  if (list != gView.list || index != gView.index || start != gView.start) {
    gView.list = list;
    gView.index = index;
    gView.start = gView.frame = start;
    gView.left = RecordFrames(start);
    gView.hold = 0;
    gView.nameTime = kNameFrames;
  } else if (gView.hold > 0) {
    --gView.hold;
  } else {
    NextRecord(n, playAll);
  }
  // Forced again on each frame, also during a hold. Clearing the input keeps the stick, which
  // Animate has already read, from moving the fighter as well.
  ForceRecord(gView.frame);
  machine.input1 = 0;
  return true;
}

// Player 1 back to the game's standing, under its own controls.
void Stand() {
  // Done once, on leaving an animation: ForceRecord left a duration that would not run out, and 1
  // lets the game move on from that record. Writing these on every standing frame would override
  // what the player's controls do.
  if (gView.list != 0) {
    SetRamWord(kPlayer1Action, 0);
    SetRamWord(kPlayer1Duration, kBackToStanding);
  }
  gView.list = 0;
  gView.nameTime = 0;
}

void Animate(Machine& machine) {
  const char* editor = colours::EditorAnimation();
  // While the colour editor names a feature of its own, that one is read and stepped, and
  // model_animation keeps its value.
  const char* key = editor ? editor : "model_animation";
  int n = Clamped(key, kAnimationCount);
  // A number the character has not got, perhaps chosen for another one, moves forward to the next
  // it has, or to 0 when it has none, and the menu follows.
  if (n > 0 && !AnimationExists(gView.character, n)) {
    n = SearchAnimation(gView.character, n, 1);
    StoreAnimation(key, n);
  }
  const bool playAll = FeatureOn("model_all") && !editor;
  if (playAll && n == 0) {
    n = SearchAnimation(gView.character, 0, 1);
    StoreAnimation("model_animation", n);
  }
  // Must be read before Play clears input1. Left and right together match neither direction in
  // Steps, so they do not step.
  const int direction = machine.input1 & (kRight | kLeft);
  if (n == 0) {
    // Noted while standing too, so a direction already held when an animation starts counts as
    // held and not as a new press.
    gView.lastDirection = direction;
    return Stand();
  }
  if (Steps(direction)) {
    n = SearchAnimation(gView.character, n, direction == kRight ? 1 : -1);
    StoreAnimation(key, n);
  }
  // Stored after Steps, which compares this frame's direction with the one before.
  gView.lastDirection = direction;
  if (n == 0 || !Play(machine, n, playAll)) Stand();
}

void ShowName() {
  // Play sets nameTime to 120 when an animation starts, so stepping quickly keeps a name on the
  // screen; once the time is up the HUD is emptied on each frame.
  if (gView.list != 0 && gView.nameTime > 0) {
    --gView.nameTime;
    SetHud({{0.5f, 0.04f, 0, AnimationName((gView.list - 1) * kListLength + gView.index + 1)}});
  } else {
    SetHud({});
  }
}

}  // namespace

void RegisterModel() {
  Game& game = TheGame();
  game.pages.push_back({kPage, "Alternative modes",
                        "One character by itself, on a stage or on white or black, at any size, "
                        "standing or going through any of its animations."});
  game.actions.push_back({"model_start", kPage, "Start",
                          "Shows the character chosen below by itself. Player 1's controls move "
                          "it while it stands. Reset ends it.",
                          StartModel});
  game.actions.push_back(
      {"model_reset", kPage, "Reset options",
       "Puts every choice of this page back: the first character and stage, its own size, "
       "standing, full speed, repeating at once, one animation only. (While viewing, the viewer "
       "goes to that character and stage.)",
       ResetModelOptions});
  // The position in this list is the background number: White and Black land on kWhiteBackground
  // and kBlackBackground only if 18 stage names come before them.
  std::vector<const char*> backgrounds(trvn::kStageNames.begin(), trvn::kStageNames.end());
  backgrounds.push_back("White");
  backgrounds.push_back("Black");
  game.features.push_back(
      {"model_character", kPage, "Character",
       "Who is shown. Changing it while viewing goes to the new one.", 0,
       std::vector<const char*>(trvn::kCharacterNames.begin(), trvn::kCharacterNames.end())});
  game.features.push_back({"model_background", kPage, "Background",
                           "What is behind the character: one of the stages, or plain white or "
                           "black. Changing it while viewing goes to the new one.",
                           0, backgrounds});
  game.features.push_back({"model_foreground", kPage, "Stage in front",
                           "What the stage has in front of the fighters: in front of the "
                           "character too, as in a fight, or behind it so that all of it is "
                           "seen. In front only at the character's own size, and not in the "
                           "colour editor.",
                           0, {"In front", "Behind"}});
  // The order of these choices is that of kQuarters in the drawing code, with the sizes below 1x
  // at the end; a new size has to go into both at the same place.
  game.features.push_back({"model_size", kPage, "Size",
                           "How large the character is drawn, from a quarter of its own size to "
                           "25 times.",
                           0,
                           {"1x", "1.5x", "2x", "3x", "4x", "6x", "8x", "12x", "16x", "25x",
                            "0.25x", "0.5x", "0.75x"}});
  // Choice 0 is standing, so the value is the animation number itself, 1 to 768.
  game.features.push_back(
      {"model_animation", kPage, "Animation",
       "What the character does: stands as in a fight, moved with player 1's controls, or goes "
       "through one of its animations over and over. They are named by the game's three lists "
       "of them and a number (A34); the ones a character has not got are passed over. While one "
       "is showing, left and right go to the one before and the one after, and its name is "
       "shown.",
       0, ModelAnimationNames()});
  // The value is used as a shift in ModelBeforeFrame: choice 3 gives 1 << 3 = 8, an eighth of full
  // speed.
  game.features.push_back({"model_speed", kPage, "Speed",
                           "How fast the viewer runs: slow motion for looking at an animation "
                           "frame by frame. (The menu's own speed, and the - and = keys, slow it "
                           "further.)",
                           0, {"Full", "1/2", "1/4", "1/8"}});
  game.features.push_back({"model_repeat", kPage, "Repeat after",
                           "How long an animation's last frame is held before it starts again.",
                           0,
                           {"At once", "1 second", "2 seconds", "3 seconds", "4 seconds",
                            "5 seconds", "6 seconds", "7 seconds", "8 seconds", "9 seconds",
                            "10 seconds"}});
  game.features.push_back(
      {"model_all", kPage, "Play all",
       "Goes through all of the character's animations, one after another: each is shown once "
       "(and its last frame held for \"Repeat after\") and then the next starts, round from the "
       "last to the first. Left and right still step through them."});
}

void StartModel(Machine& machine) {
  // Only this action ends the colour editor. ModelFrame restarts through StartModelViewer
  // directly, without this call.
  colours::EndEditor();
  StartModelViewer(machine);
}

void ResetModelOptions(Machine&) {
  // Only the settings change here; when that alters the character or the background of a running
  // viewer, ModelFrame sees the difference and restarts it.
  for (const char* key : {"model_character", "model_background", "model_size", "model_animation",
                          "model_speed", "model_repeat", "model_all", "model_foreground"})
    SetFeatureValue(key, 0);
}

void StartModelViewer(Machine& machine) {
  // Has to come before the choices are set, since EndSteps clears both gView and Wanted().
  if (gView.running) EndSteps();
  EndModes();
  EndBattle();
  SetFeature("training_mode", false);
  EndSkipIntro();
  gView.running = gView.starting = true;
  gView.character = Clamped("model_character", kModelCharacters - 1);
  gView.background = Clamped("model_background", kBackgrounds - 1);
  Wanted().stage = WantedStage(gView.background);
  Wanted().player1 = gView.character;
  // The opponent is the next character, with 23 going round to 0, so the two fighters always
  // differ.
  Wanted().player2 = (gView.character + 1) % kModelCharacters;
  machine.Reset();
}

void EndModel() {
  if (gView.running) EndSteps();
}

bool ModelViewer() { return gView.running; }

int ModelCharacter() { return gView.character; }

int ModelCharacterNumber(int index) { return index >= 0 && index < kModelCharacters ? index : -1; }

void ModelBeforeFrame(Machine& machine) {
  // Also done while starting, so that a restarted viewer does not hide the fighters or show an old
  // name on the way to the round.
  if (!gView.running || gView.starting) PutAwayLeftOvers(machine);
  if (!gView.running) return;
  Wanted().stage = WantedStage(gView.background);
  if (gView.starting) {
    if (!gFastForward) {
      gFastForward = true;
      SetFastForward(true);
    }
    // ToRound keeps its count in gView.frames. Once the round is reached the viewer's own work
    // begins with the next frame; if it is not reached within 9000 frames, the viewer ends and
    // EndSteps turns fast-forward off.
    if (ToRound(machine, gView.frames, false)) {
      gView.starting = false;
      gFastForward = false;
      SetFastForward(false);
      SetRamWord(kPlayer1X, kStartX);
    } else if (gView.frames > kMostStartFrames) {
      EndSteps();
    }
    return;
  }
  machine.input2 = 0;
  SetRamByte(kPlayer2Parked, kParked);
  // Worked out from player 1's place on each frame, so player 2 keeps its distance of 0x300
  // however far player 1 walks.
  SetRamWord(kPlayer2X, uint16_t(RamWord(kPlayer1X) + kOutOfSight));
  // The scan costs extra frames in the spare machine, so it advances only while the editor names
  // an animation.
  if (colours::EditorAnimation()) ScanStep(machine, gView.character);
  colours::EditorBeforeFrame(machine);
  SetSlowMotion(1 << Clamped("model_speed", kSpeeds - 1));
  SetRamByte(kClock, kFullClock);
  Animate(machine);
}

void ModelFrame(Machine& machine) {
  if (!gView.running || gView.starting) return;
  // The board has been reset or has gone back to its start, so there is no round left to show.
  if (RamWord(kGameMode) == 0) return EndSteps();
  // The stage and the fighters are settled on the way to the round, so a new choice needs a whole
  // restart. The other options are read as they are used and take effect at once.
  if (Clamped("model_character", kModelCharacters - 1) != gView.character ||
      Clamped("model_background", kBackgrounds - 1) != gView.background)
    return StartModelViewer(machine);
  // Takes the fighters out of the machine's own picture, so that DrawModel's copy is the only one
  // seen. DrawModel sets its own filters and then puts this one back.
  machine.video.object_filter = NotTheStage;
  gLeftOver = true;
  ModelLook look;
  look.size = Clamped("model_size", kModelSizes - 1);
  look.background = gView.background;
  look.inFront = FeatureValue("model_foreground") == 0;
  look.shift = colours::EditorShift();
  look.screenX = gView.screenX;
  look.screenRow = gView.screenRow;
  DrawModel(machine, look);
  ShowName();
  colours::EditorFrame(machine);
  // Measured after DrawModel, so a picture is drawn with the place noted one frame earlier. The
  // cast keeps a place left of the camera as a small negative number.
  gView.screenX = int16_t(RamWord(kPlayer1X) - RamWord(kCameraX));
  // Heights grow upwards and rows downwards: with the camera at 0 and the fighter at 40, the row
  // is -40 + 223 = 183. The cast comes before the addition so that a camera word such as 0xFFF0
  // counts as -16, which gives -56 + 223 = 167.
  gView.screenRow = int16_t(RamWord(kCameraY) - RamWord(kPlayer1Y)) + kBottomRow;
}

void ModelState(Archive& archive) {
  // A loaded state replaces the round the viewer was steering, so the viewer ends. Loads made
  // while RunningAhead() holds are let through, or they would stop it too.
  if (!archive.saving && !RunningAhead()) EndModel();
}

}  // namespace velcor
