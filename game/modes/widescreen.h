// Widescreen play: a wider picture, with the camera and the walls of the stage moved out.
#pragma once

#include <cstdint>

namespace velcor {

class Machine;

void RegisterWidescreen();
void WidescreenBeforeFrame(Machine& machine);
// Around a spare machine's frame: the spare plays at the board's own width.
void WideForSpare(Machine& machine);
void WideForPort(Machine& machine);

// The registry's picture_width: 512 with widescreen on, else 384.
int WidescreenWidth();
// Forgets the layout and the previous frame's values (tests).
void ResetWidescreen();

// Wide fight with the walls moved out.
bool WidePlay();
// 64 in wide play, else 0.
int WideMargin();
// How far the current picture is widened on each side: 0 or 64.
int WideSide();
// Where the board's 384-pixel view starts in the wide picture.
int WideStage();

// Sets the video up for this frame from the camera x now (cur) and at the previous frame, and
// the two layer x values the picture is drawn with.
void WideLayout(Machine& machine, int16_t cur, int16_t prev, int16_t layer1, int16_t layer3);

// The video's callbacks: each object's x shift, and the first layer's tiles in the margins.
int WideObjectShift(uint32_t tile, uint16_t attributes, int entry);
bool WideTiles(int layer, int column, int row, int x, uint16_t* tile, uint16_t* attributes);
// One 8 x 8 tile of the first layer's stage plan at stage pixel (x, y); false without one.
bool StagePlanTile(int x, int y, uint16_t* tile, uint16_t* attributes);

// The plan against the board's first-layer map around the view: places looked at, places
// that differ.
struct PlanCheck {
  int tiles = 0;
  int differ = 0;
};
PlanCheck CheckPlan(const Machine& machine);

}  // namespace velcor
