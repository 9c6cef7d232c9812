/*
 * Works out, before each frame, how much wider than the board's the picture is and how far each
 * layer is shifted to stay on the stage. WidescreenBeforeFrame settles the fight and play flags
 * and hands camera and layer positions to WideLayout, which fills the shared Wide state and the
 * video's shifts and callbacks. The camera and wall rewrites read that state through WideMargin,
 * and the tile and object callbacks read it while drawing. A spare's frame borrows the same state,
 * so WideForSpare must come before it and WideForPort after.
 */
#include "game/modes/widescreen.h"

#include <algorithm>
#include <cstdlib>

#include "game/game_state.h"
#include "game/modes/attract_mode.h"
#include "game/modes/wide_state.h"
#include "game/work_ram.h"
#include "port/registry/feature_values.h"
#include "port/registry/frontend_services.h"
#include "port/registry/game_registry.h"
#include "runtime/board/machine.h"
#include "runtime/diagnostics.h"

namespace velcor {

namespace {

constexpr int kWideWidth = kBoardWidth + 2 * kWideSide;
// The camera's range loses 64 pixels at each end, so limits 128 apart would leave it none.
constexpr int kNarrowestStage = 128;           // camera limits this close keep the board's width
constexpr uint64_t kCheckEvery = 200;          // board frames between two plan checks
constexpr uint16_t kFightModes[] = {2, 4, 4};  // the game-mode words of a fight

// The span of stage x that the first layer's (a0, a1) and the third layer's (b0, b1) picture
// covers, by stage; a pair with its end not above its start sets no limit.
struct LayerRanges {
  int16_t a0, a1, b0, b1;
};
// Indexed by the stage word halved: the highest word allowed, 35, gives 17, the last of the 18
// rows.
constexpr LayerRanges kLayerRanges[] = {
    {304, 592, 272, 368}, {0, 0, 280, 616},     {27, 357, 65, 574},   {212, 592, 352, 544},
    {280, 616, 0, 0},     {0, 0, 304, 592},     {273, 622, 352, 544}, {8, 888, 336, 496},
    {308, 587, 308, 587}, {339, 695, 362, 533}, {16, 112, 352, 544},  {337, 558, 305, 334},
    {313, 583, 332, 564}, {358, 538, 403, 493}, {30, 97, 381, 514},   {373, 522, 282, 357},
    {268, 628, 280, 616}, {256, 640, 256, 640},
};
constexpr int kStageWithExtra = 12;
constexpr int kExtraRight = 8;

bool FightOn() {
  for (int i = 0; i < 3; ++i)
    if (RamWord(kGameMode + 4 * uint32_t(i)) != kFightModes[i]) return false;
  return true;
}

bool CheckAsked() {
  static const bool asked = std::getenv("TRVN_WIDE_CHECK") != nullptr;
  return asked;
}

// The shift that keeps a layer's picture (covering stage x from lo to hi + 384) in the view,
// with u the layer's x less the view's offset.
int32_t LayerExtra(int32_t u, int32_t lo, int32_t hi) {
  // With 304 to 592, u = 350 gives -18, putting the wide picture's left edge at 304, and u = 540
  // gives 12 at the other end. A range under 128 cannot fill the picture, so it is centred: 272 to
  // 368 always shows from 256, 16 pixels over at each end.
  if (hi <= lo) return 0;
  if (hi - lo < 2 * kWideSide) return u - kWideSide + (2 * kWideSide - (hi - lo)) / 2 - lo;
  if (u - kWideSide - lo < 0) return u - kWideSide - lo;
  return std::max(0, u + kWideSide - hi);
}

void SetCallbacks(Video& video, int32_t side, bool tiles) {
  video.object_shift = side == kWideSide ? WideObjectShift : nullptr;
  video.tile_source = tiles ? WideTiles : nullptr;
  video.fill_holes = side == kWideSide;
}

}  // namespace

Wide& TheWide() {
  static Wide wide;
  return wide;
}

// Used by both the camera's limit and WideLayout's, which have to agree on where the view stops.
int ExtraRightMargin(uint16_t stageWord) {
  return stageWord <= kLastStageWord && stageWord / 2 == kStageWithExtra ? kExtraRight : 0;
}

void RegisterWidescreen() {
  Game& game = TheGame();
  game.picture_width = WidescreenWidth;
  RegisterCameraRewrites();
  game.features.push_back(
      {"widescreen", "Display", "Widescreen",
       "Fights are shown and played in 16:9, with more of the stage on each side: the players "
       "can go to the wide picture's edges, so they can stand further apart than on the board. "
       "Off unless switched on here, in every preset: it changes how the game plays.",
       recomp::kFeatureLauncherToggle});
  game.features.push_back(
      {"widescreen_walls", "Display", "Invisible walls",
       "With widescreen: fights are still shown in 16:9, but played exactly as on the board. "
       "The players are stopped where the board's picture ends, by walls that are not seen, and "
       "the camera goes as far as the board's; near a stage's end the view stays on the stage, "
       "so the play area is then to one side of the picture. Nothing without widescreen."});
}

void ResetWidescreen() { TheWide() = Wide{}; }

// Follows the switch alone, so the width stays 512 outside fights too, where side is 0.
int WidescreenWidth() { return FeatureOn("widescreen") ? kWideWidth : kBoardWidth; }

void WidescreenBeforeFrame(Machine& machine) {
  Wide& w = TheWide();
  // Frames run ahead start from the shown frame's values and keep their own.
  const bool ahead = RunningAhead();
  Wide::Previous& previous = ahead ? w.ahead : w.shown;
  const Wide::Previous now = {int16_t(RamWord(kCameraX)), int16_t(RamWord(kFirstLayerX)),
                              int16_t(RamWord(kThirdLayerX))};
  // Has to be a copy, since previous refers to one of the two records overwritten next.
  const Wide::Previous before = previous;
  // Written on shown frames as well, so the first frame run ahead finds the shown frame's values
  // as its previous ones.
  w.ahead = now;
  if (!ahead) w.shown = now;

  w.fight = FeatureOn("widescreen") && FightOn() && !StageViewer();
  w.play = w.fight && !FeatureOn("widescreen_walls");
  // Relies on w.fight being set above. The layers' x are the previous frame's, which the picture
  // is drawn with.
  WideLayout(machine, now.camera, before.camera, before.layer1, before.layer3);

  if (CheckAsked() && !ahead && FightOn() && RamByte(kPlanKind) != 0 &&
      machine.frameCounter % kCheckEvery == 0) {
    const PlanCheck check = CheckPlan(machine);
    Print("widescreen: stage %d, %d tiles of the plan against the map, %d differ",
          RamWord(kStageWord) / 2, check.tiles, check.differ);
  }
}

void WideLayout(Machine& machine, int16_t cur, int16_t prev, int16_t layer1, int16_t layer3) {
  Wide& w = TheWide();
  int32_t side = 0, offset = 0;
  const uint16_t stageWord = RamWord(kStageWord);
  const bool stageTables = stageWord <= kLastStageWord;
  if (w.fight) {
    const int32_t left = RamWord(kCameraLeft), right = RamWord(kCameraRight);
    const auto within = [&](int32_t x) { return x >= left && x <= right; };
    // Both cameras must lie within the limits, so a frame where either is outside them keeps the
    // board's width.
    if (right > left + kNarrowestStage && within(cur) && within(prev)) {
      side = kWideSide;
      const int32_t lowest = left + kWideSide;
      const int32_t highest = right - (kWideSide + ExtraRightMargin(stageWord));
      // With a left limit of 0 and the camera at 30, the view is held at 64 and offset is -34, so
      // the picture starts at stage x 0.
      offset = cur - (cur < lowest ? lowest : std::min<int32_t>(cur, highest));
    }
  }
  w.side = side;
  w.offset = offset;
  Video& video = machine.video;
  video.wide = side;
  std::fill(std::begin(video.layer_shift), std::end(video.layer_shift), offset);
  // The stage word is checked here because it indexes the table.
  if (side == kWideSide && stageTables) {
    const LayerRanges& r = kLayerRanges[stageWord / 2];
    video.layer_shift[0] = offset + LayerExtra(layer1 - offset, r.a0, r.a1);
    video.layer_shift[2] = offset + LayerExtra(layer3 - offset, r.b0, r.b1);
  }
  w.layer1 = layer1;
  // WideTiles subtracts this total shift to find which repeat of the layer's 512 pixels a column
  // shows.
  w.shift = video.layer_shift[0];
  w.machine = &machine;
  SetCallbacks(video, side, side == kWideSide && RamByte(kPlanKind) != 0);
}

bool WidePlay() { return TheWide().play; }
int WideMargin() { return TheWide().play ? kWideSide : 0; }
int WideSide() { return TheWide().side; }
int WideStage() { return TheWide().side + TheWide().offset; }

// Panel tiles keep their place on the screen while other objects move with the view.
int WideObjectShift(uint32_t tile, uint16_t attributes, int) {
  return ThePanel(tile, attributes) ? 0 : TheWide().offset;
}

void WideForSpare(Machine& machine) {
  Wide& w = TheWide();
  // Saved first, as WideLayout overwrites all four.
  w.kept = {w.side, w.offset, w.shift, w.layer1};
  const int16_t camera = int16_t(RamWord(kCameraX));
  WideLayout(machine, camera, camera, int16_t(RamWord(kFirstLayerX)),
             int16_t(RamWord(kThirdLayerX)));
  if (w.side == w.kept.side) return;
  // A spare's picture always has the live picture's width.
  w.side = w.kept.side;
  // The spare's own layout was for another width, so its shifts and plan tiles are dropped.
  w.offset = 0;
  Video& video = machine.video;
  video.wide = w.side;
  std::fill(std::begin(video.layer_shift), std::end(video.layer_shift), 0);
  SetCallbacks(video, w.side, false);
}

// Needs an earlier WideForSpare: kept starts as zeros, which would set side to 0.
void WideForPort(Machine&) {
  Wide& w = TheWide();
  w.side = w.kept.side;
  w.offset = w.kept.offset;
  w.layer1 = w.kept.layer1;
  w.shift = w.kept.shift;
}

}  // namespace velcor
