// Widescreen play: a wider picture, with the camera and the walls of the stage moved out.
#pragma once

namespace velcor {

class Machine;

void RegisterWidescreen();
void WidescreenBeforeFrame(Machine& machine);
// Around a spare machine's frame: the spare plays at the board's own width.
void WideForSpare(Machine& machine);
void WideForPort(Machine& machine);

}  // namespace velcor
