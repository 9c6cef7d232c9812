// The model viewer: one character by itself, on a stage or on white or black, at any of
// thirteen sizes, standing under player 1's control or going through one of its animations.
#pragma once

#include <vector>

namespace velcor {

class Machine;
struct Archive;

void RegisterModel();
void ModelBeforeFrame(Machine& machine);
void ModelFrame(Machine& machine);
void ModelState(Archive& archive);  // writes nothing; a state loaded ends the viewer
bool ModelViewer();
void StartModelViewer(Machine& machine);
// Ends a running viewer; nothing when none runs.
void EndModel();
// The character shown (0..23).
int ModelCharacter();
// The character of choice index of model_character; -1 for none.
int ModelCharacterNumber(int index);
// The next existing animation after current in the direction of step (below 1 backward), or 0
// when there is none or the search wrapped past current.
int ModelAnimationStep(Machine& machine, int current, int step);
// An animation that shows colour line 1..4 of the character shown: 0 for a line below 1, -2
// while the scan is not done, -1 for a line above 4 or one no animation showed.
int ModelAnimationForLine(Machine& machine, int line);
// "Standing (you control it)", then "A0" ... "C255": the choices of model_animation.
const std::vector<const char*>& ModelAnimationNames();

// The two actions of the page.
void StartModel(Machine& machine);
void ResetModelOptions(Machine& machine);

}  // namespace velcor
