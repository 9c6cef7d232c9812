// Widescreen play: a wider picture, with the camera and the walls of the stage moved out.
#pragma once

namespace velcor {

class Machine;

void RegisterWidescreen();
void WidescreenBeforeFrame(Machine& machine);
// Around a spare machine's frame: the spare plays at the board's own width.
void WideForSpare(Machine& machine);
void WideForPort(Machine& machine);

// Wide fight with the walls moved out.
bool WidePlay();
// 64 in wide play, else 0.
int WideMargin();
// How far the current picture is widened on each side: 0 or 64.
int WideSide();
// Where the board's 384-pixel view starts in the wide picture.
int WideStage();

}  // namespace velcor
