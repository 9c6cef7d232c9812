#include "game/skip_intro.h"

#include <cstdint>

#include "game/game_state.h"
#include "game/modes/attract_mode.h"
#include "game/modes/battle_modes.h"
#include "game/modes/model_viewer.h"
#include "game/work_ram.h"
#include "port/registry/feature_values.h"
#include "port/registry/frontend_services.h"
#include "port/registry/game_registry.h"
#include "runtime/board/machine.h"

namespace velcor {

namespace {

constexpr int32_t kMostFrames = 6000;
constexpr uint16_t kPowerOn = 0;
constexpr uint16_t kIntroduction = 8;
constexpr uint16_t kTitleMode = 0x10;
constexpr uint16_t kPastTheTitle = 0x11;

bool gFastForwardSet = false;
bool gSkipping = false;
bool gModeEightSeen = false;
int32_t gFrames = 0;

void FastForwardOff() {
  if (!gFastForwardSet) return;
  gFastForwardSet = false;
  SetFastForward(false);
}

// Whether the title is reached and the skip is over.
bool SkipEnds(uint16_t mode) {
  if (mode == kIntroduction) gModeEightSeen = true;
  if (mode == kTitleMode && RamWord(kGameMode + 4) > 13) return true;
  if (gModeEightSeen && mode != kPowerOn && mode != kIntroduction && RamByte(kCredits) != 0)
    return true;
  return gModeEightSeen && mode >= kPastTheTitle;
}

}  // namespace

void RegisterTitle() {
  TheGame().features.push_back(
      {"skip_intro", "Game", "Straight to the title",
       "When the game starts, and when it is reset, goes straight to the title: the board's "
       "memory test, the notices and the introduction are run unseen, in a second or so."});
}

void TitleFrame(Machine& machine) {
  if (AttractMode() || StageViewer() || BattleMode() || ModelViewer() ||
      FeatureOn("training_mode")) {
    // The running mode owns fast-forward.
    gFastForwardSet = false;
    gSkipping = false;
    return;
  }
  const uint16_t mode = RamWord(kGameMode);
  bool counting = false;
  if (machine.frameCounter < 2 && mode == kPowerOn && !gSkipping) {
    gSkipping = FeatureOn("skip_intro");
    gModeEightSeen = false;
    gFrames = 0;
    counting = gSkipping;
  } else if (gSkipping) {
    counting = !SkipEnds(mode);
    if (!counting) gSkipping = false;
  }
  if (counting) {
    if (gFrames++ >= kMostFrames) {
      gSkipping = false;
    } else {
      if (gSkipping != gFastForwardSet) {
        gFastForwardSet = gSkipping;
        SetFastForward(gSkipping);
      }
      return;
    }
  }
  FastForwardOff();
}

void EndSkipIntro() {
  gSkipping = false;
  FastForwardOff();
}

void ResetTitle() {
  gFastForwardSet = gSkipping = gModeEightSeen = false;
  gFrames = 0;
}

}  // namespace velcor
