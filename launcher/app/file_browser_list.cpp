/*
 * Prepares what a file browser shows, from the starting folder to the sorted entries. A pattern is
 * parsed once into a FileFilter, which list_entries applies to files but not to folders, so the
 * user can still walk through folders without matches. File system queries here use error codes
 * rather than exceptions, so an unreadable place gives a shorter list or a fallback.
 */
#include "launcher/app/file_browser_list.h"

#include <algorithm>
#include <system_error>

namespace fs = std::filesystem;

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

std::string lowered(std::string text) {
  for (char& c : text) c = lower(c);
  return text;
}

}  // namespace

bool entry_before(const BrowserEntry& a, const BrowserEntry& b) {
  if (a.folder != b.folder) return a.folder;
  const size_t common = std::min(a.name.size(), b.name.size());
  for (size_t i = 0; i < common; ++i) {
    // Comparing as unsigned puts bytes above 127 after ASCII, whether or not char is signed on the
    // platform.
    const auto x = static_cast<unsigned char>(lower(a.name[i]));
    const auto y = static_cast<unsigned char>(lower(b.name[i]));
    if (x != y) return x < y;
  }
  // A name that begins another comes first: "rom" before "rom2". Names differing only in letter
  // case count as equal, so their relative order is not fixed.
  return a.name.size() < b.name.size();
}

namespace launcher {

FileFilter file_filter(const char* pattern) {
  const std::string text = lowered(pattern && *pattern ? pattern : "*");
  FileFilter filter;
  filter.all = false;
  size_t start = 0;
  // The bound includes the end of the text so the last piece is handled like the others. "ZIP;"
  // gives "zip" and then an empty piece, which is dropped.
  while (start <= text.size()) {
    size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    std::string piece = text.substr(start, end - start);
    if (piece == "*") {
      filter.all = true;
    } else if (!piece.empty()) {
      filter.extensions.push_back(std::move(piece));
    }
    start = end + 1;
  }
  return filter;
}

bool filter_keeps(const FileFilter& filter, const std::string& name) {
  if (filter.all) return true;
  const std::string extension = fs::path(name).extension().string();
  // A name without an extension has no dot to strip, and substr(1) on an empty string would throw.
  // "set.ZIP" goes on as "zip".
  if (extension.empty()) return false;
  const std::string rest = lowered(extension.substr(1));
  return std::find(filter.extensions.begin(), filter.extensions.end(), rest) !=
         filter.extensions.end();
}

fs::path folder_to_show(const fs::path& folder) {
  fs::path shown = folder.lexically_normal();
  // A trailing separator shows as an empty file name: "/a/b/" becomes "/a/b". The root "/" looks
  // the same but must stay.
  if (shown.filename().empty() && shown.has_parent_path() && shown != shown.root_path()) {
    shown = shown.parent_path();
  }
  return shown;
}

std::vector<BrowserEntry> list_entries(const fs::path& folder, const FileFilter& filter) {
  std::vector<BrowserEntry> entries;
  std::error_code error;
  fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
  for (const fs::directory_iterator end; !error && it != end; it.increment(error)) {
    std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    std::error_code type_error;
    // A failed query gives false, so a broken link is treated as a file and has to pass the
    // filter.
    const bool is_folder = it->is_directory(type_error);  // follows links
    if (!is_folder && !filter_keeps(filter, name)) continue;
    entries.push_back({std::move(name), is_folder});
  }
  std::sort(entries.begin(), entries.end(), entry_before);
  return entries;
}

bool has_way_up(const fs::path& folder) {
  const fs::path parent = folder.parent_path();
  // A root is its own parent, and a single relative name such as "roms" has an empty one; neither
  // offers a way up.
  return !parent.empty() && parent != folder;
}

fs::path browser_start(const std::string& game_file, const char* home) {
  if (!game_file.empty()) {
    // Normalizing first drops a trailing separator, so "/games/set/" gives "/games" rather than
    // the set's own folder.
    const fs::path holder = folder_to_show(game_file).parent_path();
    std::error_code error;
    if (!holder.empty() && fs::is_directory(holder, error)) return holder;
  }
  if (home && *home) return home;
  std::error_code error;
  fs::path current = fs::current_path(error);
  return error ? fs::path(".") : current;
}

}  // namespace launcher
