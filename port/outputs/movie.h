// Input movies: the two players' input words over a run, kept as changes only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

namespace port {

struct Movie {
  // From this frame on, until the next entry, the input words of players 1 and 2.
  std::map<uint64_t, std::pair<uint16_t, uint16_t>> entries;

  // Adds the file's entries; lines that are comments or do not read as an entry are skipped.
  // False only when the file cannot be read.
  bool Load(const std::string& path);
  // Writes the comment line and every entry; false only when the file cannot be opened.
  bool Save(const std::string& path) const;
};

}  // namespace port
