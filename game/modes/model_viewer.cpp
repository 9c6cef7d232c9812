#include "game/modes/model_viewer.h"

namespace velcor {

// Not built yet: registers nothing and runs nothing.
void RegisterModel() {}
void ModelBeforeFrame(Machine&) {}
void ModelFrame(Machine&) {}
void ModelState(Archive&) {}
bool ModelViewer() { return false; }
void StartModelViewer(Machine&) {}
void EndModel() {}
int ModelCharacter() { return 0; }

}  // namespace velcor
