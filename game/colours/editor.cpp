/*
 * Adds the editor's page and no features or actions; the frame check, the save and the end are
 * empty, so calling them in any order has no effect.
 */
#include "game/colours/editor.h"

#include "port/registry/game_registry.h"

namespace velcor::colours {

void RegisterEditor() {
  TheGame().pages.push_back({kEditorPage, "Alternative modes",
                             "The characters' colours changed while you watch: any set, the "
                             "character's own colours or its effects', 16 levels of red, green "
                             "and blue.",
                             false});
}

void EditorCheck(Machine&) {}
void SavePending() {}
void EndEditor() {}

}  // namespace velcor::colours
