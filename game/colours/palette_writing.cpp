/*
 * Turns the colours held in memory into palette text files. SaveColours writes a character's edits
 * alone, found by comparing Colour with GameColour, and deletes the file when no difference is
 * left. WriteOriginals writes the game's colours in full, one file for each character in the
 * description. Both build the whole text before handing it to WriteWholeFile, and both stop early
 * without a palettes folder or an accepted image.
 */
#include <cstdio>
#include <string>

#include "game/colours/description.h"
#include "game/colours/palette_files.h"
#include "game/colours/palette_text.h"
#include "port/registry/frontend_services.h"

namespace velcor::colours {

namespace fs = std::filesystem;

namespace {

constexpr int kLineColours = 16;

// Null for a number the description does not list; otherwise a pointer into the description
// itself, which the caller does not own.
const Character* FindCharacter(int character) {
  for (const Character& c : TheDescription().characters) {
    if (c.id == character) return &c;
  }
  return nullptr;
}

// Calls colour with 0 to 15 in order and joins the sixteen words with single spaces.
template <class ColourAt>
std::string LineWords(ColourAt colour) {
  std::string words;
  for (int k = 0; k < kLineColours; ++k) {
    if (k > 0) words += ' ';
    words += ColourWord(colour(k));
  }
  return words + "\n";
}

// The character's text file: its name's, or its other name's when only that one is there.
fs::path CharacterFile(const Character& c, const std::string& folder) {
  std::error_code error;
  fs::path path = fs::path(folder) / (std::string(c.name) + ".txt");
  // With both files there the main name wins, and with neither the main name is kept, so a new
  // file gets it. The error_code forms of exists give false instead of throwing when the check
  // fails.
  if (c.other_name && !fs::exists(path, error)) {
    const fs::path other = fs::path(folder) / (std::string(c.other_name) + ".txt");
    if (fs::exists(other, error)) path = other;
  }
  return path;
}

}  // namespace

bool FileLeftAlone(int character) {
  const Character* c = FindCharacter(character);
  const std::string folder = PalettesFolder();
  return c && !folder.empty() && LeftAlone(CharacterFile(*c, folder).string());
}

bool SaveColours(int character) {
  std::string why;
  return SaveColours(character, why);
}

// False with why empty means that no write or delete was tried; false with a reason means that one
// failed.
bool SaveColours(int character, std::string& why) {
  why.clear();
  const Character* c = FindCharacter(character);
  const std::string folder = PalettesFolder();
  // With the image refused there are no game's colours to tell edits from: the user's file
  // stays as it is.
  if (!c || folder.empty() || !RomAsExpected()) return false;
  const fs::path path = CharacterFile(*c, folder);
  if (LeftAlone(path.string())) return false;

  const Description& d = TheDescription();
  std::string body;
  for (size_t s = 0; s < d.set_names.size(); ++s) {
    std::string lines;
    bool changed = false;
    for (int line = 0; line < d.lines_per_set; ++line) {
      bool own = true;
      for (int k = 0; k < kLineColours && own; ++k) {
        // One differing colour is enough to write the whole line out, so the loop stops there.
        own = Colour(c->id, int(s), line, k) == GameColour(c->id, int(s), line, k);
      }
      changed = changed || !own;
      // Lines carry no number in the file, so an unchanged one must still hold its place: of four
      // lines with only the third edited, the set reads -, -, sixteen colours, -.
      lines += own ? "-\n" : LineWords([&](int k) { return Colour(c->id, int(s), line, k); });
    }
    if (changed) body += std::string("\n[") + d.set_names[s] + "]\n" + lines;
  }
  // No edits are left. Removing a file that is not there sets no error, so saving unedited colours
  // again also succeeds.
  if (body.empty()) {
    std::error_code error;
    fs::remove(path, error);
    // With no folder there, there is no file either.
    if (!error || error == std::errc::not_a_directory) return true;
    why = "cannot delete " + path.string() + ": " + error.message();
    return false;
  }

  MakeFolder(folder);
  const std::string text = std::string("# ") + c->name +
                           ": colours made with the colour editor (the sets and lines that are "
                           "not the game's;\n"
                           "# a line that is - is the game's). The format is in palettes/original, \"" +
                           kWriteOriginalsLabel + "\".\n" + body;
  return WriteWholeFile(path, text, why);
}

void WriteOriginals(Machine&) {
  if (!PalettesLoaded()) LoadPalettes();
  const std::string folder = PalettesFolder();
  if (folder.empty() || !RomAsExpected()) {
    std::fprintf(stderr, "custom colours: no data folder to write to\n");
    return;
  }
  const fs::path original = fs::path(folder) / "original";
  MakeFolder(original);

  const Description& d = TheDescription();
  std::string failed;  // why the first file that could not be written was not
  for (const Character& c : d.characters) {
    std::string text = std::string("# ") + c.name;
    if (c.other_name) text += std::string(" (") + c.other_name + ")";
    text += ": the game's own colours.\n";
    text += d.header;
    for (size_t s = 0; s < d.set_names.size(); ++s) {
      text += std::string("\n[") + d.set_names[s] + "]\n";
      for (int line = 0; line < d.lines_per_set; ++line) {
        text += LineWords([&](int k) { return GameColour(c.id, int(s), line, k); });
      }
    }
    std::string why;
    // The write must stay left of the &&: with failed.empty() first, no file after the first
    // failure would be written.
    if (!WriteWholeFile(original / (std::string(c.name) + ".txt"), text, why) && failed.empty())
      failed = why;
  }
  if (!failed.empty()) {
    SayNotSaved("custom colours: " + failed);
    return;
  }
  std::fprintf(stderr, "custom colours: the game's colours written to %s\n", original.c_str());
}

}  // namespace velcor::colours
