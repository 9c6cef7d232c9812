// The test cartridge as the build writes it, for tests that run the whole board on it: a
// fixture that loads the set (and skips when it is not built) and the picture's hash.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "runtime/board/machine.h"
#include "shared/rom_set.h"
#include "shared/trvn_roms.h"

namespace velcor::testing {

inline const std::string kCartridgeDir = std::string(TRVN_BINARY_DIR) + "/cartridge";

inline uint64_t Fnv(const void* data, size_t size, uint64_t h = 0xCBF29CE484222325ull) {
  const auto* p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 0x100000001B3ull;
  return h;
}

inline uint64_t PictureHash(const Machine& m) {
  return Fnv(m.picture.data(), size_t(m.rowWidth) * Machine::kPictureHeight * 4);
}

class CartridgeSet : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string zip = kCartridgeDir + "/trvnu.zip";
    if (!std::filesystem::exists(zip)) GTEST_SKIP() << "no cartridge at " << zip;
    std::string error;
    ASSERT_TRUE(LoadRomSet(zip, trvn::ParsedRomLists(), set, error)) << error;
  }
  RomSet set;
};

}  // namespace velcor::testing
