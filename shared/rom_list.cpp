/*
 * Cuts white-space separated texts into lists of ROM files, with a null text giving an empty list.
 */
#include "shared/rom_list.h"

#include "shared/hex_digit.h"

namespace velcor {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::vector<RomFile> ParseFiles(const char* text) {
  std::vector<RomFile> files;
  if (!text) return files;
  const char* p = text;
  for (;;) {
    while (*p && IsSpace(*p)) ++p;
    if (!*p) break;
    const char* start = p;
    while (*p && !IsSpace(*p)) ++p;
    std::string token(start, p);
    RomFile file;
    size_t colon = token.find(':');
    file.name = token.substr(0, colon);
    if (colon != std::string::npos) {
      // Reading stops at the first character that is no hex digit: "a.bin:1F" gives 1 * 16 + 15 =
      // 31, and "a.bin:" keeps crc 0.
      for (size_t i = colon + 1; i < token.size() && HexDigit(token[i]) >= 0; ++i)
        file.crc = file.crc * 16 + uint32_t(HexDigit(token[i]));
    }
    files.push_back(std::move(file));
  }
  return files;
}

}  // namespace

RomList ParseRomList(const char* program, const char* graphics, const char* sound,
                     const char* samples, const char* set, const char* parent) {
  RomList list;
  if (graphics && *graphics == '@') {
    ++graphics;
    // Leaves graphics at the first character after the digits, where ParseFiles goes on: "@100
    // a.bin" gives offset 256 and one file.
    for (int d; (d = HexDigit(*graphics)) >= 0; ++graphics)
      list.graphics_offset = list.graphics_offset * 16 + uint64_t(d);
  }
  list.program_files = ParseFiles(program);
  list.graphics_files = ParseFiles(graphics);
  list.sound_files = ParseFiles(sound);
  list.sample_files = ParseFiles(samples);
  list.set_name = set ? set : "";
  list.parent_name = parent ? parent : "";
  return list;
}

}  // namespace velcor
