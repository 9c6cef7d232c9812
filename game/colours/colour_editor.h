// The colour editor: a character recoloured with player 1's controls while the model viewer
// shows it, with a panel at the right of the picture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velcor {

class Machine;
struct GameFeature;

namespace colours {

inline constexpr const char* kEditorPage = "Colour editor";

// Adds the editor's page, features and actions; called by Register.
void RegisterEditor();
// The action colours_edit: the model viewer started with the editor over it.
void StartEditor(Machine& machine);
// Ends the editor, putting back a tried set and saving waiting edits; nothing when it does not
// run.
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

// The actions on the set or character edited; nothing unless the editor runs on a character.
void ResetSet(Machine& machine);
void RandomSet(Machine& machine);
void ResetCharacter(Machine& machine);

// "Standing", then the viewer's animation names: the choices of colours_animation.
const std::vector<const char*>& AnimationChoices();

// The text, or its first width - 2 characters and "..".
std::string FitText(const std::string& text, int width);
// A saved set's name without the edited character's name in front, fitted to width.
std::string ShortSetName(const std::string& name, int width);
// The first registered feature with this key; null when none.
const GameFeature* FindFeature(const char* key);

// Random colours come from one generator seeded once from the system; a test seeds it itself.
void SeedEditorRandom(uint32_t seed);
// Forgets the editor's state without saving anything.
void ForgetEditor();

}  // namespace colours
}  // namespace velcor
