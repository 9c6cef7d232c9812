// Reading a file the user handed us whole: regular files only, of a sane size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace port {

// Largest file read whole (states, movies and the EEPROM file are far smaller).
constexpr uint64_t kMaxWholeFile = 256ull << 20;

// Reads the regular file at path into bytes. A missing file, a folder, a FIFO or a device, a
// file above kMaxWholeFile or a short read answers false with "cannot read " and the path;
// bytes is left as it was.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& message);

}  // namespace port
