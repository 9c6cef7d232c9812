// The model viewer: one character's animations shown on their own.
#pragma once

namespace velcor {

class Machine;
struct Archive;

void RegisterModel();
void ModelBeforeFrame(Machine& machine);
void ModelFrame(Machine& machine);
void ModelState(Archive& archive);  // writes nothing
bool ModelViewer();
void StartModelViewer(Machine& machine);
// Ends a running viewer; nothing when none runs.
void EndModel();
// The character shown (0..23).
int ModelCharacter();

}  // namespace velcor
