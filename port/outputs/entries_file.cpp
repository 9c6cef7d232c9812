/*
 * Merges newly seen addresses into a text file of hex lines, using a set so that the result is
 * sorted and free of duplicates.
 */
#include "port/outputs/files.h"

#include <cstdio>
#include <cstdlib>
#include <set>

#include "shared/output_files.h"

namespace port {

void MergeEntryFile(const std::string& path, const std::vector<uint32_t>& addresses,
                    const char* format) {
  std::set<uint32_t> known;
  std::vector<uint8_t> bytes;
  std::string message;
  if (ReadWholeFile(path, bytes, message)) {
    // Whole lines: the header is longer than a short line buffer, and its tail is no address.
    std::string text(bytes.begin(), bytes.end());
    size_t at = 0;
    while (at < text.size()) {
      size_t end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(at, end - at);
      // When the last line has no newline this goes past the end of the text, which ends the loop.
      at = end + 1;
      if (line.empty() || line[0] == '#') continue;
      known.insert(uint32_t(std::strtoul(line.c_str(), nullptr, 16)));
    }
  }
  // Taken before the insertion, so the difference is what this run added: 10 known and 3 given, 2
  // of them known already, print 1 new of 11.
  size_t before = known.size();
  known.insert(addresses.begin(), addresses.end());
  if (before != 0 && known.size() == before) return;
  if (std::FILE* f = recomp::OpenOutput(path, "w")) {
    std::fputs("# Places the game's code was seen to reach in ways the translator cannot follow\n",
               f);
    for (uint32_t a : known) std::fprintf(f, format, a);
    std::fclose(f);
  }
  std::fprintf(stderr, "entries: %zu new (%zu in %s)\n", known.size() - before, known.size(),
               path.c_str());
}

}  // namespace port
