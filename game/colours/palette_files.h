// The folder palettes beside the settings file: one text file per character and a changed copy
// of the game's palette ROM file, put into the program image at the first frame and whenever
// custom_colours is switched; the editor's colours written back; the game's own written out.
#pragma once

#include <string>

namespace velcor {

class Machine;

namespace colours {

inline constexpr const char* kWriteOriginalsLabel = "Write the game's colours";

// The settings file's folder followed by "/palettes"; empty without a settings file.
std::string PalettesFolder();

// Once a frame: the palettes are applied at the first frame and after each switch of
// custom_colours.
void BeforeFrame(Machine& machine);

// Puts the game's colours back, then applies the folder when custom_colours is on.
void LoadPalettes();
// The action colours_reload.
void Reload(Machine& machine);
// Whether LoadPalettes has run.
bool PalettesLoaded();
// Whether the last load refused the text file at path (too large, not a file, unreadable).
bool LeftAlone(const std::string& path);

// Writes the character's file from the colours now in the program image; a character with
// only the game's colours has none. False when nothing could be written, or when the last load
// left the character's file alone (too large, not a file, unreadable): that one is never
// replaced. Why is filled when the file could not be written or deleted; it stays empty when
// there was nowhere to save (no palettes folder) or the file was left alone.
bool SaveColours(int character, std::string& why);
bool SaveColours(int character);
// Whether the last load left the character's file alone.
bool FileLeftAlone(int character);

// The action colours_write: every character's own colours in palettes/original.
void WriteOriginals(Machine& machine);

// Forgets whether the palettes were loaded and the switch they were loaded with.
void ForgetPaletteLoad();

}  // namespace colours
}  // namespace velcor
