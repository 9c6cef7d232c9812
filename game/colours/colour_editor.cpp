#include "game/colours/colour_editor.h"

namespace velcor::colours {

// Not built yet: the editor never runs.
void EndEditor() {}
void EditorCheck(Machine&) {}
void EditorBeforeFrame(Machine&) {}
void EditorFrame(Machine&) {}
const char* EditorAnimation() { return nullptr; }
int EditorShift() { return 0; }

}  // namespace velcor::colours
