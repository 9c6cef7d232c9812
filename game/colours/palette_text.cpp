/*
 * Converts between palette text and 12-bit colours, and moves whole files in and out of memory.
 * ReadWholeFile supplies the text, SplitLine cuts a line into words, and ParseColour turns a word
 * into a number; ColourWord goes the other way. Problems in reading are printed here, so callers
 * need only look at the FileRead result.
 */
#include "game/colours/palette_text.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>

#include "shared/hex_digit.h"
#include "shared/output_files.h"

namespace velcor::colours {

namespace fs = std::filesystem;

namespace {

// The carriage return counts as blank, so lines ending in CR LF split like the others.
bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// A '#' before a hex digit may be a colour, so "#note" is a comment but "#Best" is a word, which
// ParseColour then rejects. The word must not be empty.
bool BeginsComment(std::string_view word) {
  return word[0] == '#' && (word.size() == 1 || HexDigit(word[1]) < 0);
}

}  // namespace

// The words are views into line and last only as long as its characters do.
std::vector<std::string_view> SplitLine(std::string_view line) {
  std::vector<std::string_view> words;
  size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && Blank(line[at])) ++at;
    size_t end = at;
    while (end < line.size() && !Blank(line[end])) ++end;
    if (end == at) break;
    std::string_view word = line.substr(at, end - at);
    if (BeginsComment(word)) break;
    words.push_back(word);
    at = end;
  }
  return words;
}

int ParseColour(std::string_view word) {
  if ((word.size() != 4 && word.size() != 7) || word[0] != '#') return -1;
  int digits[6];
  for (size_t i = 1; i < word.size(); ++i) {
    digits[i - 1] = HexDigit(word[i]);
    if (digits[i - 1] < 0) return -1;
  }
  int channel[3];
  for (int c = 0; c < 3; ++c) {
    // Six digits are rounded to the nearest multiple of 17: 0x80 gives (128 + 8) / 17 = 8. What
    // ColourWord writes therefore reads back as the same colour.
    channel[c] = word.size() == 4 ? digits[c] : (digits[2 * c] * 16 + digits[2 * c + 1] + 8) / 17;
  }
  return channel[0] << 8 | channel[1] << 4 | channel[2];
}

std::string ColourWord(uint16_t colour) {
  // Exactly '#', six digits and the closing zero.
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", ((colour >> 8) & 0xF) * 17,
                ((colour >> 4) & 0xF) * 17, (colour & 0xF) * 17);
  return text;
}

const char* CountWord(int count) {
  static const char* const kWords[] = {"no",   "one", "two",   "three", "four",
                                       "five", "six", "seven", "eight"};
  return count >= 0 && count <= 8 ? kWords[count] : "several";
}

// bytes is to be used only after kRead: a refusal for growth leaves part of the file in it.
// kAbsent is silent, while each kRefused has printed its reason.
FileRead ReadWholeFile(const fs::path& path, uintmax_t limit, std::string& bytes) {
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (error || !fs::exists(status)) return FileRead::kAbsent;
  if (!fs::is_regular_file(status)) {
    std::fprintf(stderr, "custom colours: %s is not a file; left alone\n", path.c_str());
    return FileRead::kRefused;
  }
  const uintmax_t size = fs::file_size(path, error);
  if (error) return FileRead::kAbsent;
  if (size > limit) {
    std::fprintf(stderr, "custom colours: %s is too large (%ju bytes, at most %ju); left alone\n",
                 path.c_str(), size, limit);
    return FileRead::kRefused;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "custom colours: %s cannot be read; left alone\n", path.c_str());
    return FileRead::kRefused;
  }
  bytes.clear();
  bytes.reserve(size_t(size));
  // At most limit bytes, even when the file grew since its size was taken.
  char buffer[4096];
  // The last read comes up short and ends the loop; gcount tells how much of the buffer is real.
  // Going on at exactly limit bytes is what reveals a file that has more.
  while (in && bytes.size() <= limit) {
    in.read(buffer, sizeof buffer);
    bytes.append(buffer, size_t(in.gcount()));
  }
  if (bytes.size() > limit) {
    std::fprintf(stderr, "custom colours: %s is too large (more than %ju bytes); left alone\n",
                 path.c_str(), limit);
    return FileRead::kRefused;
  }
  return FileRead::kRead;
}

bool WriteWholeFile(const fs::path& path, const std::string& text, std::string& message) {
  return recomp::ReplaceFile(path, text, message);
}

// An existing folder is fine, and a failure is not reported from here.
void MakeFolder(const fs::path& folder) {
  std::error_code error;
  fs::create_directories(folder, error);
}

}  // namespace velcor::colours
