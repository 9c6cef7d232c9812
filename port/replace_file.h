// Writing a file so that the one it replaces stays whole until the new one is.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace port {

// Writes bytes to a temporary file beside path, then renames it over path. On failure path is
// untouched and no temporary file is left.
bool ReplaceFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace port
