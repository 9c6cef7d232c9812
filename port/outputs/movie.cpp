#include "port/outputs/movie.h"

#include <cstdio>
#include <vector>

#include "port/outputs/files.h"

namespace port {

namespace {

// One line as a 256-byte line buffer takes it: up to 255 characters, through the newline.
void TakeLine(Movie& movie, const char* text, size_t length) {
  if (length == 0 || text[0] == '#') return;
  char line[256];
  std::copy(text, text + length, line);
  line[length] = 0;
  unsigned long long frame = 0;
  unsigned a = 0, b = 0;
  if (std::sscanf(line, "%llu %x %x", &frame, &a, &b) != 3) return;
  movie.entries[frame] = {uint16_t(a), uint16_t(b)};
}

}  // namespace

bool Movie::Load(const std::string& path) {
  std::vector<uint8_t> bytes;
  std::string message;
  if (!ReadWholeFile(path, bytes, message)) return false;
  const char* text = reinterpret_cast<const char*>(bytes.data());
  size_t at = 0;
  while (at < bytes.size()) {
    size_t length = 0;
    while (at + length < bytes.size() && length < 255) {
      if (text[at + length++] == '\n') break;
    }
    // A NUL ends what the line buffer would show of this piece.
    size_t shown = 0;
    while (shown < length && text[at + shown] != 0) shown++;
    TakeLine(*this, text + at, shown);
    at += length;
  }
  return true;
}

bool Movie::Save(const std::string& path) const {
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f) return false;
  std::fputs("# velcor input movie: frame player1 player2 (pressed bits, hex)\n", f);
  for (const auto& [frame, words] : entries)
    std::fprintf(f, "%llu %04x %04x\n", static_cast<unsigned long long>(frame), words.first,
                 words.second);
  std::fclose(f);
  return true;
}

}  // namespace port
