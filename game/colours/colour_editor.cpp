#include "game/colours/colour_editor.h"

#include "port/registry/game_registry.h"

namespace velcor::colours {

void RegisterEditor() {
  TheGame().pages.push_back({kEditorPage, "Alternative modes",
                             "The characters' colours changed while you watch: any set, the "
                             "character's own colours or its effects', 16 levels of red, green "
                             "and blue.",
                             false});
}

// Not built yet: the editor never runs.
void EndEditor() {}
void EditorCheck(Machine&) {}
void SavePending() {}
void EditorBeforeFrame(Machine&) {}
void EditorFrame(Machine&) {}
const char* EditorAnimation() { return nullptr; }
int EditorShift() { return 0; }

}  // namespace velcor::colours
