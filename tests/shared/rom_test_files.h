// Files for the ROM set tests: a test folder that takes ROM files and zips, and made-up contents.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/shared/zip_writer.h"
#include "tests/temp_folder.h"

namespace velcor::test {

// The test's own folder, with helpers that write ROM files and zips into it.
class TempFolder : public testfiles::TempFolder {
 public:
  std::string path() const { return testfiles::TempFolder::path().string(); }
  std::string Path(const std::string& name) const { return path() + "/" + name; }

  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::string p = Path(name);
    std::filesystem::create_directories(std::filesystem::path(p).parent_path());
    EXPECT_TRUE(WriteBytes(p, bytes)) << p;
    return p;
  }
  std::string Write(const std::string& name, const std::string& text) const {
    return Write(name, std::vector<uint8_t>(text.begin(), text.end()));
  }
  std::string WriteZip(const std::string& name, const std::vector<ZipItem>& items,
                       const std::string& comment = "") const {
    return Write(name, MakeZip(items, comment));
  }
};

// Bytes that differ from file to file: seed, seed + 1, ... with a little mixing.
inline std::vector<uint8_t> Pattern(size_t size, uint32_t seed) {
  std::vector<uint8_t> bytes(size);
  uint32_t x = seed * 2654435761u + 1;
  for (size_t i = 0; i < size; ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    bytes[i] = uint8_t(x >> 3);
  }
  return bytes;
}

inline uint32_t Crc(const std::vector<uint8_t>& bytes) {
  return uint32_t(crc32_z(0, bytes.data(), bytes.size()));
}

}  // namespace velcor::test
