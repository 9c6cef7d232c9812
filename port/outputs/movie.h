// Input movies: the two players' input words over a run, kept as changes only.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace port {

struct Movie {
  // From this frame on, until the next entry, the input words of players 1 and 2.
  struct Entry {
    uint64_t frame;
    std::pair<uint16_t, uint16_t> words;
    bool operator==(const Entry&) const = default;
  };
  // In ascending frame order, at most one a frame.
  std::vector<Entry> entries;

  // The entry of exactly this frame, or null.
  const Entry* Find(uint64_t frame) const;
  // Adds the frame's entry, or replaces the one it has.
  void Set(uint64_t frame, std::pair<uint16_t, uint16_t> words);
  // Adds the file's entries; lines that are comments or do not read as an entry are skipped, and
  // a later line for a frame replaces an earlier one. False only when the file cannot be read.
  bool Load(const std::string& path);
  // Replaces the file with the comment line and every entry (ReplaceFile: the old file stays
  // whole when the new one cannot be written); false with why.
  bool Save(const std::string& path, std::string& message) const;
  bool Save(const std::string& path) const;
};

}  // namespace port
