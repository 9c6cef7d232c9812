/*
 * Keeps a settings file in memory as its lines, looks values up in them and writes them back. load
 * fills the lines or marks the file unreadable, and write refuses while that mark stands, so that
 * such a file is left as it is. set edits the lines at once and also records the change. save
 * writes the lines as they are, while save_changes puts the recorded changes into a fresh reading
 * made under the lock and then takes that reading over as its own state.
 */
#include "shared/ini.h"

#include <algorithm>
#include <fstream>
#include <optional>

#include "shared/file_lock.h"
#include "shared/output_files.h"

namespace recomp {

namespace fs = std::filesystem;

namespace {

// Settings files are a few dozen lines; anything this large is not one.
constexpr std::uintmax_t kMaxFileBytes = 16u << 20;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Missing folders on the way to the file are made; a failure shows when the file is written.
void MakeFolder(const fs::path& file) {
  std::error_code ec;
  if (!file.parent_path().empty()) fs::create_directories(file.parent_path(), ec);
}

// Length of the UTF-8 sequence at the start of text, 0 when it is not a whole, shortest one.
size_t Utf8Length(std::string_view text) {
  const unsigned char c = text[0];
  size_t length;
  char32_t code;
  if (c < 0x80) return 1;
  // 0xC0 and 0xC1 could only begin a longer form than needed, and 0xF5 and up would pass 0x10FFFF,
  // so neither starts a sequence.
  if (c >= 0xC2 && c < 0xE0) length = 2, code = c & 0x1F;
  else if (c >= 0xE0 && c < 0xF0) length = 3, code = c & 0x0F;
  else if (c >= 0xF0 && c < 0xF5) length = 4, code = c & 0x07;
  else return 0;
  if (text.size() < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    const unsigned char next = text[i];
    if ((next & 0xC0) != 0x80) return 0;
    code = code << 6 | (next & 0x3F);
  }
  // Indexed by length: the bytes E0 80 80 give code 0, below the 0x800 that three bytes need, and
  // are refused. Surrogates, 0xD800 to 0xDFFF, are no characters of their own.
  const char32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < shortest[length] || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)) return 0;
  return length;
}

bool SectionLine(std::string_view line, std::string_view& name) {
  std::string_view t = Trimmed(line);
  if (t.size() < 2 || t.front() != '[' || t.back() != ']') return false;
  name = Trimmed(t.substr(1, t.size() - 2));
  return true;
}

// Only the first "=" divides, so "a = b=c" gives key "a" and value "b=c". Both are views into line
// and last only as long as its text does.
bool KeyLine(std::string_view line, std::string_view& key, std::string_view& value) {
  std::string_view t = Trimmed(line);
  if (t.empty() || t.front() == '#' || t.front() == ';') return false;
  size_t eq = t.find('=');
  if (eq == std::string_view::npos) return false;
  key = Trimmed(t.substr(0, eq));
  value = Trimmed(t.substr(eq + 1));
  return true;
}

}  // namespace

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool IsText(std::string_view text, bool lineBreaks) {
  while (!text.empty()) {
    const unsigned char c = text[0];
    const bool breaks = c == '\n' || c == '\r';
    if ((c < 0x20 && c != '\t' && !breaks) || c == 0x7F || (breaks && !lineBreaks)) return false;
    const size_t length = Utf8Length(text);
    if (length == 0) return false;
    text.remove_prefix(length);
  }
  return true;
}

void Ini::load() {
  lines_.clear();
  changes_.clear();
  unreadable_ = notText_ = false;
  std::error_code ec;
  fs::file_status status = fs::status(path_, ec);
  // Tested before ec, which may be set for a missing file too; that case is no error and leaves
  // the file free to be written.
  if (status.type() == fs::file_type::not_found) return;
  if (ec || !fs::is_regular_file(status)) {
    unreadable_ = true;
    return;
  }
  std::uintmax_t size = fs::file_size(path_, ec);
  if (ec || size > kMaxFileBytes) {
    unreadable_ = true;
    return;
  }
  std::ifstream in(path_, std::ios::binary);
  if (!in) {
    unreadable_ = true;
    return;
  }
  std::string text;
  char buffer[8192];
  // The last block is usually short: read then fails, but gcount still tells how many bytes came.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    text.append(buffer, size_t(in.gcount()));
    if (text.size() > kMaxFileBytes) break;
  }
  if (in.bad() || text.size() > kMaxFileBytes) {
    unreadable_ = true;
    return;
  }
  // Something else given as the settings file (a ROM set, an EEPROM file) is neither read nor
  // written over.
  if (!IsText(text, true)) {
    unreadable_ = notText_ = true;
    return;
  }
  size_t start = 0;
  // A final line break adds no empty line: "a\nb\n" gives two lines, and write ends each with "\n"
  // again.
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines_.push_back(std::move(line));
    start = end + 1;
  }
}

bool Ini::save() const {
  std::string message;
  return save(message);
}

bool Ini::save(std::string& message) const {
  // write refuses at once here, before a folder or lock file is made.
  if (unreadable_) return write(message);
  MakeFolder(path_);
  FileLock lock(path_);
  return write(message);
}

bool Ini::write(std::string& message) const {
  if (unreadable_) {
    message = unreadable_why() + ", so it is not written over";
    return false;
  }
  std::string text;
  for (const std::string& line : lines_) {
    text += line;
    text += '\n';
  }
  return ReplaceFile(path_, text, message);
}

std::string Ini::unreadable_why() const {
  if (notText_) return path_.string() + " is not a text file";
  return unreadable_ ? "cannot read " + path_.string() : "";
}

// Lines before the first section line belong to section "". A section may occur in several places;
// the first matching key in file order wins, the same one write_line replaces.
std::optional<std::string> Ini::find(std::string_view section, std::string_view key) const {
  std::string_view current;
  for (const std::string& line : lines_) {
    std::string_view name, k, v;
    if (SectionLine(line, name)) {
      current = name;
    } else if (current == section && KeyLine(line, k, v) && k == key) {
      return std::string(v);
    }
  }
  return std::nullopt;
}

std::string Ini::get(std::string_view section, std::string_view key) const {
  return find(section, key).value_or(std::string());
}

bool Ini::save_changes(std::string& message, const std::function<void(Ini&)>& edit) {
  MakeFolder(path_);
  FileLock lock(path_);
  Ini disk(path_);
  disk.load();
  std::vector<Change> changes = std::move(changes_);
  for (const Change& c : changes) disk.write_line(c.section, c.key, c.value);
  if (edit && !disk.unreadable_) edit(disk);
  const bool saved = disk.write(message);
  disk.changes_.clear();  // written, or lost with the failed write: never written again
  // The lines in disk hold changes that did not reach the file, so they are read afresh before
  // being taken over.
  if (!saved) disk.load();
  *this = std::move(disk);
  return saved;
}

bool Ini::set(std::string_view section, std::string_view key, std::string_view value) {
  if (!IsText(section, false) || !IsText(key, false) || !IsText(value, false)) return false;
  // A missing key differs from every value, even "", so setting it to "" is recorded too.
  if (find(section, key) != value) {
    // A key set again keeps its place, so new keys reach the file in the order they were set.
    auto same = [&](const Change& c) { return c.section == section && c.key == key; };
    auto it = std::find_if(changes_.begin(), changes_.end(), same);
    if (it != changes_.end())
      it->value = value;
    else
      changes_.push_back({std::string(section), std::string(key), std::string(value)});
  }
  write_line(section, key, value);
  return true;
}

// Replaces the first line with this key, else inserts after the section's last line, else right
// below its section line, else adds the section at the end. With "[a]", "x=1", "[b]", a new key y
// in section a finds lastLine 1 and goes in at index 2, before "[b]".
void Ini::write_line(std::string_view section, std::string_view key, std::string_view value) {
  std::string written = std::string(key) + "=" + std::string(value);
  std::string_view current;
  long lastLine = -1;         // last line of the section that is not a section line
  long lastSectionLine = -1;  // last section line naming it
  for (size_t i = 0; i < lines_.size(); ++i) {
    std::string_view name, k, v;
    if (SectionLine(lines_[i], name)) {
      current = name;
      if (current == section) lastSectionLine = long(i);
      continue;
    }
    if (current != section) continue;
    if (KeyLine(lines_[i], k, v) && k == key) {
      lines_[i] = std::move(written);
      return;
    }
    lastLine = long(i);
  }
  if (lastLine >= 0) {
    lines_.insert(lines_.begin() + lastLine + 1, std::move(written));
  } else if (lastSectionLine >= 0) {
    lines_.insert(lines_.begin() + lastSectionLine + 1, std::move(written));
  } else {
    // A blank line sets the new section off, unless there are no lines yet or the last one is
    // already empty.
    if (!lines_.empty() && !lines_.back().empty()) lines_.emplace_back();
    lines_.push_back("[" + std::string(section) + "]");
    lines_.push_back(std::move(written));
  }
}

}  // namespace recomp
