/*
 * Brings the colours in the program image in line with the palettes folder and the custom_colours
 * switch. BeforeFrame decides whether a load is due, and LoadPalettes does it in layers: the kept
 * game bytes first, then the changed ROM file, then the characters' text files, so a later layer
 * wins where two give the same colour. The text files are read line by line, with set headers
 * choosing where the following colours go. What the last load saw and refused stays in file-wide
 * variables, which later frames and LeftAlone consult.
 */
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <set>
#include <string>
#include <string_view>

#include "game/colours/description.h"
#include "game/colours/colour_editor.h"
#include "game/colours/palette_files.h"
#include "game/colours/palette_text.h"
#include "port/registry/feature_values.h"
#include "port/registry/game_memory.h"

namespace velcor::colours {

namespace fs = std::filesystem;

namespace {

bool gLoaded = false;
bool gLoadedOn = false;  // custom_colours as the last load saw it
// Holds the paths as ApplyTextFiles builds them, folder / name.txt; LeftAlone compares plain
// strings, so another spelling of the same path is not found.
std::set<std::string> gLeftAlone;  // the text files the last load refused

const char* Plural(int count) { return count == 1 ? "" : "s"; }

// Ranges are half-open: first belongs to the range, second does not.
bool InColourRange(uint32_t address) {
  for (const Range& r : KeptRanges()) {
    if (address >= r.first && address < r.second) return true;
  }
  return false;
}

// The changed copy of the game's palette ROM file: its colours that differ from the program
// image are taken, anything else it changed is reported and left.
void ApplyRomFile(const std::string& folder) {
  const Description& d = TheDescription();
  const fs::path path = fs::path(folder) / d.rom_file;
  std::error_code error;
  if (!fs::exists(path, error)) return;

  // Summed in 64 bits, so a large place plus size cannot wrap round and pass the test against
  // ProgramSize.
  const uint64_t place = d.rom_place, end = place + d.rom_size;
  // A file of another size, or a description whose file or compared range the image does not
  // hold, is not this set's: nothing is read then.
  const bool fits = end <= ProgramSize() && d.compare_start >= place &&
                    d.compare_start <= d.compare_end && d.compare_end <= end;
  std::string bytes;
  bool ours = false;
  if (fits && fs::is_regular_file(path, error) && fs::file_size(path, error) == d.rom_size &&
      !error) {
    const FileRead read = ReadWholeFile(path, d.rom_size, bytes);
    if (read != FileRead::kRead) return;  // gone, or said why
    // The size is checked again on the bytes read, since the file may have changed after
    // file_size; fileByte relies on it.
    ours = read == FileRead::kRead && bytes.size() == d.rom_size;
  }
  // With swapped bytes, offset ^ 1 exchanges the two of each 16-bit word: offset 0 reads byte 1
  // and offset 1 reads byte 0.
  const size_t swap = d.rom_swapped ? 1 : 0;
  auto fileByte = [&](uint64_t address) { return uint8_t(bytes[size_t((address - place) ^ swap)]); };
  // The compared range must match the image byte for byte, which ties the file to this set before
  // any word is taken. When ours is already false the loop ends at once, so an empty buffer is not
  // indexed.
  for (uint64_t a = d.compare_start; ours && a < d.compare_end; ++a) {
    ours = fileByte(a) == *Program(a);
  }
  if (!ours) {
    std::fprintf(stderr, "%s: not this set's %s (%s), changed or not; left alone\n",
                 path.c_str(), d.rom_file, d.version);
    return;
  }

  int taken = 0, outside = 0;
  uint64_t firstOutside = 0;
  // Works in 16-bit words, a colour each; i + 1 < end keeps the second byte inside the file.
  for (uint64_t i = place; i + 1 < end; i += 2) {
    const uint8_t hi = fileByte(i), lo = fileByte(i + 1);
    if (hi == *Program(i) && lo == *Program(i + 1)) continue;
    // Only words within the kept ranges are written, because those are the bytes LoadPalettes can
    // put back.
    if (InColourRange(uint32_t(i))) {
      *Program(i) = hi;
      *Program(i + 1) = lo;
      ++taken;
    } else if (outside++ == 0) {
      firstOutside = i;
    }
  }
  if (outside > 0) {
    std::fprintf(stderr,
                 "%s: %d word%s changed outside the characters' colours (the first at %06llX) "
                 "left as the game's\n",
                 path.c_str(), outside, Plural(outside), (unsigned long long)firstOutside);
  }
  if (taken > 0) {
    std::fprintf(stderr, "custom colours: %d colour%s from %s/%s\n", taken, Plural(taken),
                 folder.c_str(), d.rom_file);
  }
}

// Compares case exactly; ApplyTextFile passes names in capitals. Answers -1 for an unknown name.
int FindSet(std::string_view name) {
  const Description& d = TheDescription();
  for (size_t s = 0; s < d.set_names.size(); ++s) {
    if (name == d.set_names[s]) return int(s);
  }
  return -1;
}

std::string SetNamesJoined() {
  std::string names;
  for (const char* name : TheDescription().set_names) {
    if (!names.empty()) names += ' ';
    names += name;
  }
  return names;
}

// Applies one character's text file; answers how many set headers it named.
int ApplyTextFile(const Character& c, const fs::path& path, const std::string& text) {
  const Description& d = TheDescription();
  // set is -1 until a known header is met, line counts the colour lines under that header, and
  // number is the file's line, from 1, for the messages.
  int sets = 0, set = -1, line = 0, number = 0;
  auto report = [&](const std::string& problem) {
    std::fprintf(stderr, "%s, line %d: %s\n", path.c_str(), number, problem.c_str());
  };
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::vector<std::string_view> words = SplitLine(std::string_view(text).substr(at, end - at));
    at = end + 1;
    ++number;
    // Blank and comment lines do not advance line, so they can stand between colour lines without
    // shifting them.
    if (words.empty()) continue;

    if (words[0][0] == '[') {
      // "[ab]" has its bracket at 3, so two characters are taken: "ab", then "AB". Without a
      // closing bracket the count is huge and substr takes the rest of the word.
      std::string name(words[0].substr(1, words[0].find(']') - 1));
      for (char& ch : name) ch = char(std::toupper(static_cast<unsigned char>(ch)));
      set = FindSet(name);
      line = 0;
      if (set >= 0) {
        ++sets;
      } else {
        report("not a set's name (" + SetNamesJoined() + ")");
      }
      continue;
    }
    // Lines under an unknown header are skipped; otherwise they would have no set to go to.
    if (set < 0) continue;
    if (line >= d.lines_per_set) {
      report(std::string("a set has ") + CountWord(d.lines_per_set) + " lines of colours");
      continue;
    }
    if (words.size() > 16) report("more than 16 colours: the rest are left out");
    for (size_t k = 0; k < words.size() && k < 16; ++k) {
      // The colour keeps what the earlier layers left there. k still advances, here and after a
      // bad word, so the following words keep their places.
      if (words[k] == "-") continue;
      const int colour = ParseColour(words[k]);
      if (colour < 0) {
        report("not a colour (#RRGGBB, #RGB, or - for the game's own)");
        continue;
      }
      SetColour(c.id, set, line, int(k), uint16_t(colour));
    }
    ++line;
  }
  return sets;
}

void ApplyTextFiles(const std::string& folder) {
  int total = 0, characters = 0;
  for (const Character& c : TheDescription().characters) {
    std::string text;
    fs::path path = fs::path(folder) / (std::string(c.name) + ".txt");
    FileRead read = ReadWholeFile(path, kMostTextBytes, text);
    // The other name is tried only when the first file is absent; a refused first file is not
    // passed over in its favour.
    if (read == FileRead::kAbsent && c.other_name) {
      path = fs::path(folder) / (std::string(c.other_name) + ".txt");
      read = ReadWholeFile(path, kMostTextBytes, text);
    }
    if (read == FileRead::kRefused) gLeftAlone.insert(path.string());
    if (read != FileRead::kRead) continue;
    const int sets = ApplyTextFile(c, path, text);
    total += sets;
    if (sets > 0) ++characters;
  }
  if (characters > 0) {
    std::fprintf(stderr, "custom colours: %d set%s for %d character%s from %s\n", total,
                 Plural(total), characters, Plural(characters), folder.c_str());
  }
}

}  // namespace

// "conf/settings.txt" gives "conf/palettes"; a path without a slash gives "./palettes". Both kinds
// of slash are recognised.
std::string PalettesFolder() {
  const std::string& settings = SettingsPath();
  if (settings.empty()) return "";
  const size_t slash = settings.find_last_of("/\\");
  if (slash == std::string::npos) return "./palettes";
  return settings.substr(0, slash) + "/palettes";
}

void BeforeFrame(Machine& machine) {
  EditorCheck(machine);
  if (gLoaded && FeatureOn("custom_colours") == gLoadedOn) return;
  LoadPalettes();
}

void LoadPalettes() {
  // Edits waiting to be saved go to their file first: the load puts the files' colours over
  // the program image.
  SavePending();
  gLoaded = true;
  // Cleared after SavePending, so that anything saved there still meets the refusals of the
  // previous load.
  gLeftAlone.clear();
  if (!RomAsExpected()) return;
  const std::vector<uint8_t>& kept = Kept();
  if (uint64_t(KeptBase()) + kept.size() > ProgramSize()) return;  // another image since
  // All kept bytes go back before any file is applied, so colours removed from a file, or a switch
  // turned off, return to the game's own.
  std::copy(kept.begin(), kept.end(), Program(KeptBase()));

  gLoadedOn = FeatureOn("custom_colours");
  const std::string folder = PalettesFolder();
  if (!gLoadedOn || folder.empty()) return;
  if (TheDescription().rom_file) ApplyRomFile(folder);
  ApplyTextFiles(folder);
}

void Reload(Machine&) { LoadPalettes(); }

bool PalettesLoaded() { return gLoaded; }

bool LeftAlone(const std::string& path) { return gLeftAlone.contains(path); }

// Leaves the program image as it is; the next BeforeFrame sees gLoaded false and loads again.
void ForgetPaletteLoad() {
  gLoaded = false;
  gLoadedOn = false;
  gLeftAlone.clear();
}

}  // namespace velcor::colours
