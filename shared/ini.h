// A text settings file kept as its lines. Reading and editing keep every other line, comment
// and blank line as it was; a value's line is rewritten only when that value changes.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace recomp {

// The text without blanks, tabs and carriage returns at either end.
std::string_view Trimmed(std::string_view text);

// Whether text is UTF-8 text: no NUL or other control byte but tabs (and line breaks when
// lineBreaks is true).
bool IsText(std::string_view text, bool lineBreaks);

class Ini {
 public:
  explicit Ini(std::filesystem::path path) : path_(std::move(path)) {}

  // Reads the file's lines. A missing file gives no lines. A file that is there but cannot be
  // read, or is not text, also gives no lines, and save then refuses to write over it.
  void load();

  // Replaces the file with the lines, each ended by "\n", through a temporary file beside it,
  // so the old file stays whole when anything fails. Missing folders are made. Holds the
  // file's lock (recomp::FileLock) while it writes.
  bool save() const;
  bool save(std::string& message) const;

  // Writes the values set since the last load or save_changes over the file as it is now, read
  // again under the file's lock, so keys another program wrote meanwhile stay; then edit, when
  // given, changes that reading before it is written, so a change worked out from other values
  // of the file sees them as they are. Afterwards the lines are the file's. On failure the lines
  // are the file's as it was, without the changes.
  bool save_changes(std::string& message, const std::function<void(Ini&)>& edit = {});

  // The value of the first line with this key in the section, or "".
  std::string get(std::string_view section, std::string_view key) const;
  // As get, but nothing when the section has no line with this key.
  std::optional<std::string> find(std::string_view section, std::string_view key) const;

  // Replaces or inserts the line key=value in memory and records it as a change when the value
  // differs. Refuses (false, nothing changed) a section, key or value that is not text on one
  // line (IsText without line breaks).
  bool set(std::string_view section, std::string_view key, std::string_view value);

  const std::filesystem::path& path() const { return path_; }
  const std::vector<std::string>& lines() const { return lines_; }
  // True after a load that found the file but could not read it, or found it is not text.
  bool unreadable() const { return unreadable_; }
  // True after a load that found the file is not text (a ROM set or an EEPROM file given as it).
  bool not_text() const { return notText_; }
  // Why the last load took nothing from a file that is there ("cannot read PATH" or "PATH is
  // not a text file"); "" when it was read or is missing.
  std::string unreadable_why() const;

 private:
  std::filesystem::path path_;
  struct Change {
    std::string section, key, value;
  };
  bool write(std::string& message) const;  // save without the lock
  void write_line(std::string_view section, std::string_view key, std::string_view value);

  std::vector<std::string> lines_;
  std::vector<Change> changes_;  // set since the last load or save_changes, one per key
  bool unreadable_ = false;
  bool notText_ = false;
};

}  // namespace recomp
