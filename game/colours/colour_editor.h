// The colour editor: a character recoloured while the model viewer shows it. These are the
// parts the model viewer calls.
#pragma once

namespace velcor {

class Machine;

namespace colours {

// Ends the editor; nothing when it does not run.
void EndEditor();
// Ends the editor when the model viewer no longer runs.
void EditorCheck(Machine& machine);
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
