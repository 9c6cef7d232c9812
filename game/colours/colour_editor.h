// The colour editor: a character recoloured with player 1's controls while the model viewer
// shows it. Not built yet: it adds its page only and never runs, so it never has edits waiting.
#pragma once

namespace velcor {

class Machine;

namespace colours {

inline constexpr const char* kEditorPage = "Colour editor";

// Adds the editor's page, features and actions; called by Register.
void RegisterEditor();
// Ends the editor; nothing when it does not run.
void EndEditor();
// Once a frame, before the palettes are looked at: ends the editor when the viewer has ended.
void EditorCheck(Machine& machine);
// Saves the edited character's file when edits are waiting.
void SavePending();
// The editor's work for one frame, before the board's.
void EditorBeforeFrame(Machine& machine);
// Draws the editor's panel into the picture.
void EditorFrame(Machine& machine);
// The key of the feature the viewer takes its animation from while the editor runs, else null.
const char* EditorAnimation();
// How many pixels left of its place the viewer draws the character (0 when the editor is off).
int EditorShift();

}  // namespace colours
}  // namespace velcor
