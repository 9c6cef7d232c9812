// A fresh folder for one test, removed when the test ends.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/shared/zip_writer.h"

namespace velcor::test {

// Gives a test its own directory under the system's temporary path and fills it with files and
// zips. The directory's name joins the running test's suite and name with the process id, so
// processes running side by side don't collide. Text and zip writes both end in the byte-vector
// Write, which makes missing parent folders and returns the full path. Pattern and Crc supply
// repeatable contents and their checksum.
class TempFolder {
 public:
  TempFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("trvn_") + (info ? info->test_suite_name() : "test") + "_" +
                       (info ? info->name() : "") + "_" + std::to_string(getpid());
    // Parameterized tests have slashes in their names; kept, they would nest folders, and the
    // destructor would remove just the innermost.
    for (char& c : name)
      if (c == '/') c = '_';
    path_ = (std::filesystem::temp_directory_path() / name).string();
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string Path(const std::string& name) const { return path_ + "/" + name; }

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

 private:
  std::string path_;
};

// Bytes that differ from file to file: seed, seed + 1, ... with a little mixing.
inline std::vector<uint8_t> Pattern(size_t size, uint32_t seed) {
  std::vector<uint8_t> bytes(size);
  // Seed 0 starts x at 1; the first round makes it 0x42021, so the first byte is 0x04.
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
