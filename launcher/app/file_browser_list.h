// What the in-window file browser lists: the folder it shows, the lines of that folder in order,
// the file filter, the way up and the folder it starts in. No drawing here.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "launcher/app/app.h"

namespace launcher {

// The files a listing keeps: every file, or those whose extension is one of the list.
struct FileFilter {
  bool all = true;
  std::vector<std::string> extensions;  // lower case, without the dot
};

// Extensions without dots separated by ";" (a null or empty text counts as "*"); letter case
// is ignored, and a "*" anywhere lets every file through.
FileFilter file_filter(const char* pattern);

// Whether a file (not a folder) of this name passes the filter.
bool filter_keeps(const FileFilter& filter, const std::string& name);

// The folder made lexically normal, without a trailing separator except on a root.
std::filesystem::path folder_to_show(const std::filesystem::path& folder);

// The folder's visible entries that pass the filter, in browser order. Names beginning with
// "." are left out; links to folders count as folders. A folder that cannot be read gives
// nothing; an error part way keeps what was listed before it.
std::vector<BrowserEntry> list_entries(const std::filesystem::path& folder,
                                       const FileFilter& filter);

// Whether the folder has a parent to go up to (not on a root).
bool has_way_up(const std::filesystem::path& folder);

// Where the browser starts: the folder holding game_file when that is an existing folder,
// else home when given, else the current folder.
std::filesystem::path browser_start(const std::string& game_file, const char* home);

}  // namespace launcher
