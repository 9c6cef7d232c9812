/*
 * Joins training mode to the frame data, the combo counter and the input history. The counter and
 * the history live here as single objects made at first use, while the frame data comes from
 * TheFrames. The other functions forward to these three with fixed screen positions, so saving,
 * resetting and drawing all act on the same state.
 */
#include "game/training/readouts.h"

#include "game/training/combos.h"
#include "game/training/frame_data.h"
#include "game/training/input_history.h"
#include "game/modes/widescreen.h"
#include "port/registry/feature_values.h"
#include "runtime/state/archive.h"

namespace velcor {

namespace {

constexpr float kComboY = 0.17f;
constexpr float kInputY = 0.36f, kInputStep = 0.052f;
constexpr float kFrameDataY = 0.735f;
constexpr int kMeterY = 190;
constexpr int kPictureWidth = 384;

fight::Combos& TheCombos() {
  static fight::Combos combos;
  return combos;
}

fight::InputHistory& TheInputHistory() {
  static fight::InputHistory history;
  return history;
}

}  // namespace

void SerializeFrameData(Archive& ar) { fight::TheFrames().Serialize(ar); }

// The order fixes the layout of the saved bytes. The history is skipped once the combo counter's
// part has failed.
void SerializeCounters(Archive& ar) {
  TheCombos().Serialize(ar);
  if (ar.ok) TheInputHistory().Serialize(ar);
}

uint8_t PlayerKind(int player) { return fight::TheFrames().Kind(player); }

int32_t StepsSinceHit(int player) { return TheCombos().FramesSinceHit(player); }

// The kind is the one stored at the player's last step, so it tells whether the player was already
// reeling when this hit came. Hit reel (4) and other reel (7) continue a combo; guard reel (5) or
// a guarded hit doesn't.
void ComboHit(int player, unsigned damage, bool guarded) {
  const uint8_t kind = PlayerKind(player);
  const bool continues = !guarded && (kind == fight::kHitReel || kind == fight::kOtherReel);
  TheCombos().Hit(player, damage, continues);
}

void ResetCounters() {
  fight::TheFrames().Reset();
  TheInputHistory().Reset();
  TheCombos().Reset();
}

void CountersFrame() { TheCombos().Frame(); }

void ComboReadout(int player, std::vector<HudLine>& lines, const std::string& stun) {
  TheCombos().Hud(player, lines, kComboY, true, stun);
}

void PushInput(int player, bool facingLeft) {
  // The input word is read at the moment of the call, so one call per frame makes the history's
  // counts frames held.
  TheInputHistory().Push(player, fight::PlayerInput(player), facingLeft);
}

void InputReadout(int player, std::vector<HudLine>& lines) {
  TheInputHistory().Hud(player, lines, kInputY, kInputStep);
}

// The 360 wide meter is centred in the 384 wide picture, starting at 12 plus the offset from
// WideSide.
void FrameDataReadout(std::vector<HudLine>& lines, std::vector<HudBox>& boxes) {
  fight::TheFrames().Hud(FeatureOn("frame_data"), FeatureOn("frame_meter"), lines, boxes,
                         kFrameDataY, kMeterY, kPictureWidth, WideSide());
}

}  // namespace velcor
