/*
 * Lets callers holding raw bytes use the text-based recomp::ReplaceFile through a view that copies
 * nothing; the shorter overload drops the reason for a failure.
 */
#include "port/outputs/files.h"

#include "shared/output_files.h"

namespace port {

bool ReplaceFile(const std::string& path, const std::vector<uint8_t>& bytes,
                 std::string& message) {
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return recomp::ReplaceFile(path, text, message);
}

bool ReplaceFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::string ignored;
  return ReplaceFile(path, bytes, ignored);
}

}  // namespace port
