#include "port/outputs/movie.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "port/outputs/files.h"
#include "shared/output_files.h"

namespace port {

namespace {

bool Earlier(const Movie::Entry& a, const Movie::Entry& b) { return a.frame < b.frame; }

// One line as a 256-byte line buffer takes it: up to 255 characters, through the newline.
// Entries are appended in file order; a line for the frame of the last one replaces it.
void TakeLine(std::vector<Movie::Entry>& entries, const char* text, size_t length) {
  if (length == 0 || text[0] == '#') return;
  char line[256];
  std::copy(text, text + length, line);
  line[length] = 0;
  unsigned long long frame = 0;
  unsigned a = 0, b = 0;
  if (std::sscanf(line, "%llu %x %x", &frame, &a, &b) != 3) return;
  const std::pair<uint16_t, uint16_t> words{uint16_t(a), uint16_t(b)};
  if (!entries.empty() && entries.back().frame == frame)
    entries.back().words = words;
  else
    entries.push_back({frame, words});
}

// Puts entries in frame order, keeping of each frame only its last entry.
void KeepLastOfEachFrame(std::vector<Movie::Entry>& entries) {
  std::stable_sort(entries.begin(), entries.end(), Earlier);
  size_t kept = 0;
  for (size_t i = 0; i < entries.size(); i++) {
    if (i + 1 < entries.size() && entries[i + 1].frame == entries[i].frame) continue;
    entries[kept++] = entries[i];
  }
  entries.resize(kept);
}

bool InOrder(const std::vector<Movie::Entry>& entries, size_t from) {
  for (size_t i = from == 0 ? 1 : from; i < entries.size(); i++)
    if (entries[i].frame <= entries[i - 1].frame) return false;
  return true;
}

}  // namespace

const Movie::Entry* Movie::Find(uint64_t frame) const {
  auto it = std::lower_bound(entries.begin(), entries.end(), Entry{frame, {}}, Earlier);
  return it != entries.end() && it->frame == frame ? &*it : nullptr;
}

void Movie::Set(uint64_t frame, std::pair<uint16_t, uint16_t> words) {
  auto it = std::lower_bound(entries.begin(), entries.end(), Entry{frame, {}}, Earlier);
  if (it != entries.end() && it->frame == frame)
    it->words = words;
  else
    entries.insert(it, {frame, words});
}

bool Movie::Load(const std::string& path) {
  std::vector<uint8_t> bytes;
  std::string message;
  if (!ReadWholeFile(path, bytes, message)) return false;
  // The file's lines go after the entries already there, in file order; a movie written in
  // order needs no more. Out of order lines are sorted in now and then, so that a file of
  // lines going back and forth over a few frames keeps few entries.
  const size_t had = entries.size();
  size_t sorted = had;
  size_t sortAt = std::max<size_t>(2 * had, 4096);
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
    TakeLine(entries, text + at, shown);
    at += length;
    if (entries.size() >= sortAt) {
      if (!InOrder(entries, sorted)) KeepLastOfEachFrame(entries);
      sorted = entries.size();
      sortAt = std::max<size_t>(2 * entries.size(), 4096);
    }
  }
  if (!InOrder(entries, sorted)) KeepLastOfEachFrame(entries);
  return true;
}

bool Movie::Save(const std::string& path, std::string& message) const {
  std::string text = "# velcor input movie: frame player1 player2 (pressed bits, hex)\n";
  for (const Entry& e : entries) {
    char line[40];
    std::snprintf(line, sizeof line, "%llu %04x %04x\n", static_cast<unsigned long long>(e.frame),
                  e.words.first, e.words.second);
    text += line;
  }
  return recomp::ReplaceFile(path, text, message);
}

bool Movie::Save(const std::string& path) const {
  std::string ignored;
  return Save(path, ignored);
}

}  // namespace port
