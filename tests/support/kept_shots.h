// Pictures a test keeps for a person to look at, under the build folder:
// test-shots/<suite>.<test>/ (test-shots/translated_cartridge/... for the variant program).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace testfiles {

// The current test's folder, emptied on first use in a run of the test.
inline std::filesystem::path KeptShotsFolder() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  std::replace(name.begin(), name.end(), '/', '_');
  std::filesystem::path folder = std::filesystem::path(TRVN_BINARY_DIR) / "test-shots";
  const char* variant = std::getenv("TRVN_PROGRAM_DIR");
  if (variant && *variant) folder /= std::filesystem::path(variant).filename();
  folder /= name;
  static std::filesystem::path emptied;
  std::error_code error;
  if (emptied != folder) {
    std::filesystem::remove_all(folder, error);
    emptied = folder;
  }
  std::filesystem::create_directories(folder, error);
  return folder;
}

// Copies a picture the program wrote into the test's folder, as `name`.
inline void KeepShot(const std::filesystem::path& picture, const std::string& name) {
  std::error_code error;
  std::filesystem::copy_file(picture, KeptShotsFolder() / name,
                             std::filesystem::copy_options::overwrite_existing, error);
}

}  // namespace testfiles
