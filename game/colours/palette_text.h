// The palette text file's words and colours, and reading and writing such files whole.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace velcor::colours {

// The largest palette text file read: far above what any character's colours take.
inline constexpr uintmax_t kMostTextBytes = 1u << 20;

// The words of a line up to a comment: a word that is "#" alone, or whose second character is
// no hexadecimal digit, begins one.
std::vector<std::string_view> SplitLine(std::string_view line);

// The 12-bit colour of "#RRGGBB" (each channel (v + 8) / 17) or "#RGB"; -1 for anything else.
int ParseColour(std::string_view word);

// "#RRGGBB" with each channel times 17, in upper case.
std::string ColourWord(uint16_t colour);

// A count as a word: "no", "one" ... "eight", "several" above eight.
const char* CountWord(int count);

enum class FileRead {
  kRead,    // bytes hold the file
  kAbsent,  // not there: no report
  kRefused  // not a regular file, larger than limit or unreadable: one line was printed
};

// Reads a whole file that holds at most limit bytes. Anything else is reported on standard
// error and left unread.
FileRead ReadWholeFile(const std::filesystem::path& path, uintmax_t limit, std::string& bytes);

// Replaces the file with text through a temporary file; false with "cannot write ", the path
// and why when anything failed.
bool WriteWholeFile(const std::filesystem::path& path, const std::string& text,
                    std::string& message);

// Makes a folder with any missing parents; a failure shows later, when its files are written.
void MakeFolder(const std::filesystem::path& folder);

}  // namespace velcor::colours
