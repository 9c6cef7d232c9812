// Writing the user's files safely: the settings files, save states and the EEPROM file are
// replaced whole; the run's outputs are opened so that a FIFO or a device never holds them up.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace recomp {

// Replaces the file at path with bytes: written to a temporary file beside it, then renamed
// over it, so the old file stays whole when anything fails and no temporary file is left.
// Through a link, the file it names is replaced and the link kept; the file keeps its
// permission bits. Something there that is not a regular file (a FIFO, a device, a folder) is
// refused. False with "cannot write ", the path and why (the system's reason in words, or that
// it is not a regular file) in message; message is emptied on success. A file there that the
// user may not write is not replaced.
bool ReplaceFile(const std::filesystem::path& path, std::string_view bytes, std::string& message);

// A name for a file beside file: prefix, file's name and suffix, with file's name cut short so
// that the whole fits the folder's longest name.
std::string NameBeside(const std::filesystem::path& file, std::string_view prefix,
                       std::string_view suffix);

// The file a link at path names; path itself when it is no link or the link leads nowhere.
std::filesystem::path LinkTarget(const std::filesystem::path& path);

// True when something is at path and it is not a regular file (a FIFO, a device, a folder).
bool NotARegularFile(const std::filesystem::path& path);

// Opens path for writing, emptied, as std::fopen with mode does; but never waits (a FIFO with
// no reader) and never opens what is not a regular file: null then, as for a path that cannot
// be opened.
std::FILE* OpenOutput(const std::filesystem::path& path, const char* mode);

}  // namespace recomp
