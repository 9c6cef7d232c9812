// The colour editor: the model viewer's character recoloured with player 1's controls. Not
// built yet: it adds its page only and never runs, so it never has edits waiting.
#pragma once

namespace velcor {

class Machine;

namespace colours {

inline constexpr const char* kEditorPage = "Colour editor";

// Adds the editor's page, features and actions; called by Register.
void RegisterEditor();
// Once a frame, before the palettes are looked at: ends the editor when the viewer has ended.
void EditorCheck(Machine& machine);
// Saves the edited character's file when edits are waiting.
void SavePending();
void EndEditor();

}  // namespace colours
}  // namespace velcor
