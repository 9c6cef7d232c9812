/*
 * Keeps single sets of colours as numbered text files in a folder for each character. SaveSet
 * writes a temporary file in that folder and then gives it the first free number, so a set already
 * there is not overwritten. SavedSets lists the files by name, and ReadSavedSet and RemoveSavedSet
 * take such a name back, refusing one that could lead out of the folder. Nothing is cached: each
 * call works out the folder again and looks at the disk.
 */
#include "game/colours/saved_sets.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "game/colours/description.h"
#include "game/colours/palette_files.h"
#include "game/colours/palette_text.h"

namespace velcor::colours {

namespace fs = std::filesystem;

namespace {

constexpr int kMostSavedSets = 10000;  // numbers tried for a new saved set's name
// Bounds the rows ReadSavedSet may write into the caller's array, whatever the description says.
constexpr int kMostLines = 8;

bool Digit(char c) { return c >= '0' && c <= '9'; }

// Compares two runs of digits by value, whatever their length: leading zeros dropped, then
// the longer run is the larger, then the digits decide.
int CompareNumbers(std::string_view a, std::string_view b) {
  // A run of zeros finds no other digit, and the min then drops all of it, so "0" and "000"
  // compare equal. No number is ever computed, so a long run cannot overflow: "007" against "12"
  // becomes "7" against "12", and the shorter is less.
  a.remove_prefix(std::min(a.find_first_not_of('0'), a.size()));
  b.remove_prefix(std::min(b.find_first_not_of('0'), b.size()));
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a.compare(b) < 0 ? -1 : a.compare(b) > 0 ? 1 : 0;
}

// A saved set's name never leaves its folder.
bool PlainName(const std::string& name) {
  // The explicit length 3 keeps the NUL in the set of refused characters; without it the string
  // would end before it. A NUL inside a name would cut the path short when it is passed on as a C
  // string.
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

// The ending is appended, not substituted, so a name with a dot survives: "a.b" becomes "a.b.txt",
// and the stem taken in SavedSets gives "a.b" back.
fs::path SetFile(const std::string& folder, const std::string& name) {
  return fs::path(folder) / (name + ".txt");
}

// Puts the written temporary file at target only when nothing is there yet.
bool PlaceNew(const fs::path& temporary, const fs::path& target, bool& taken) {
  taken = false;
  // link fails when the target exists, where rename would silently replace it.
  if (::link(temporary.c_str(), target.c_str()) == 0) return true;
  if (errno == EEXIST) return (taken = true, false);
  // A file system without links: the name is claimed first, then the file renamed over it.
  const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  // O_EXCL makes the claim and the test for an existing file one step, so two programs cannot both
  // win the same name.
  if (fd < 0) return (taken = errno == EEXIST, false);
  ::close(fd);
  if (::rename(temporary.c_str(), target.c_str()) == 0) return true;
  const int error = errno;
  ::unlink(target.c_str());
  // unlink may change errno, and SaveSet reports the errno of the failed rename.
  errno = error;
  return false;
}

}  // namespace

std::string LibraryFolder(int character) {
  const std::string folder = PalettesFolder();
  const std::string name = Name(character);
  if (folder.empty() || name.empty()) return "";
  return folder + "/library/" + name;
}

std::vector<std::string> SavedSets(int character) {
  std::vector<std::string> names;
  const std::string folder = LibraryFolder(character);
  std::error_code error;
  if (folder.empty() || !fs::is_directory(folder, error)) return names;
  fs::directory_iterator entry(folder, error), end;
  // An error while stepping ends the loop, and the names found so far are still returned.
  for (; !error && entry != end; entry.increment(error)) {
    std::error_code kind;
    if (!entry->is_regular_file(kind) || kind) continue;
    const fs::path& path = entry->path();
    // The temporary file of a save in progress has no .txt ending, so it is not listed.
    if (path.extension() == ".txt") names.push_back(path.stem().string());
  }
  std::sort(names.begin(), names.end(), NaturalLess);
  return names;
}

// Walks both names together, taking a whole run of digits as one step when both have a digit
// there, so "a2" comes before "a10".
bool NaturalLess(const std::string& a, const std::string& b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (Digit(a[i]) && Digit(b[j])) {
      size_t ie = i, je = j;
      while (ie < a.size() && Digit(a[ie])) ++ie;
      while (je < b.size() && Digit(b[je])) ++je;
      const int order = CompareNumbers(std::string_view(a).substr(i, ie - i),
                                       std::string_view(b).substr(j, je - j));
      if (order != 0) return order < 0;
      i = ie;
      j = je;
      continue;
    }
    // tolower is undefined for negative values other than EOF, which a plain char above 127 can
    // be; hence the cast.
    const int ca = std::tolower(static_cast<unsigned char>(a[i]));
    const int cb = std::tolower(static_cast<unsigned char>(b[j]));
    if (ca != cb) return ca < cb;
    ++i;
    ++j;
  }
  // One name has run out: the one with nothing left comes first, so "Set" precedes "Set 2".
  if (a.size() - i != b.size() - j) return a.size() - i < b.size() - j;
  // For example "a01" and "a1" tie by value, and the bytes put "a01" first.
  return a < b;  // equal by the rules above: the bytes decide, so the order is total
}

bool SaveSet(int character, int set, std::string& name) {
  std::string why;
  return SaveSet(character, set, name, why);
}

bool SaveSet(int character, int set, std::string& name, std::string& why) {
  why.clear();
  const std::string folder = LibraryFolder(character);
  const Description& d = TheDescription();
  // A set number out of range also returns false with why empty.
  if (folder.empty() || set < 0 || size_t(set) >= d.set_names.size()) return false;
  MakeFolder(folder);

  const std::string who = Name(character);
  std::string text = "# " + who + ": a set of colours saved in the colour editor (" +
                     d.set_names[set] + "), to load into any of the character's sets.\n";
  text += std::string("# ") + CountWord(d.lines_per_set) +
          " lines of 16 colours: the character's own, then its effects'. A colour is #RRGGBB or "
          "#RGB;\n";
  text += "# - keeps the colour of the set it is loaded into.\n";
  for (int line = 0; line < d.lines_per_set; ++line) {
    for (int k = 0; k < 16; ++k) {
      text += ColourWord(Colour(character, set, line, k));
      text += k < 15 ? " " : "\n";
    }
  }

  // The temporary file must be in the library folder itself, because neither link nor rename works
  // across file systems. The process number keeps two running programs off each other's file.
  const fs::path temporary = fs::path(folder) / (".saving-" + std::to_string(::getpid()));
  const std::string failed = "cannot save a set in " + folder + ": ";
  std::string message;
  if (!WriteWholeFile(temporary, text, message)) {
    // The reason, without the temporary file's name.
    const std::string written = "cannot write " + temporary.string() + ": ";
    why = failed + (message.rfind(written, 0) == 0 ? message.substr(written.size()) : message);
    return false;
  }
  bool placed = false, taken = true;
  // taken starts true to let the first try through, and afterwards means that the last number was
  // in use. With 1 and 3 on disk the loop ends at 2; an error other than a taken name ends it at
  // once.
  for (int n = 1; n <= kMostSavedSets && !placed && taken; ++n) {
    const std::string candidate = who + " " + std::to_string(n);
    placed = PlaceNew(temporary, SetFile(folder, candidate), taken);
    if (placed) name = candidate;
    else if (!taken) why = failed + std::strerror(errno);
  }
  if (!placed && taken) why = failed + std::to_string(kMostSavedSets) + " sets are there already";
  ::unlink(temporary.c_str());
  // name is changed only when a file was placed.
  return placed;
}

// The caller's array needs a row for each line of a set, up to eight. It is left untouched when
// the file cannot be read.
bool ReadSavedSet(int character, const std::string& name, uint16_t lines[][16]) {
  const std::string folder = LibraryFolder(character);
  if (folder.empty() || !PlainName(name)) return false;
  std::string text;
  if (ReadWholeFile(SetFile(folder, name), kMostTextBytes, text) != FileRead::kRead) return false;

  const int wanted = std::min(TheDescription().lines_per_set, kMostLines);
  int taken = 0;
  size_t at = 0;
  while (at < text.size() && taken < wanted) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const auto words = SplitLine(std::string_view(text).substr(at, end - at));
    at = end + 1;
    // Blank lines, comments and bracketed headings use up no row.
    if (words.empty() || words[0][0] == '[') continue;
    for (size_t k = 0; k < words.size() && k < 16; ++k) {
      const int colour = ParseColour(words[k]);
      // A word that is no colour, such as -, leaves the caller's entry as it was but still counts
      // as a column. Words past the sixteenth are ignored, and a short line leaves the rest of its
      // row alone.
      if (colour >= 0) lines[taken][k] = uint16_t(colour);
    }
    ++taken;
  }
  return taken > 0;
}

bool RemoveSavedSet(int character, const std::string& name) {
  const std::string folder = LibraryFolder(character);
  if (folder.empty() || !PlainName(name)) return false;
  std::error_code error;
  // False as well when there was no such file.
  return fs::remove(SetFile(folder, name), error);
}

}  // namespace velcor::colours
