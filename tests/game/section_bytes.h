// Saved sections laid out by hand: little-endian fields at their offsets, written into bytes or
// checked in them.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace velcor::testing {

// One field of a saved record: its offset, its width in bytes and its value.
struct FieldAt {
  size_t offset;
  int width;
  uint64_t value;
};

// Writes each field at base + its offset, growing the bytes when needed.
inline void PutFields(std::vector<uint8_t>& bytes, size_t base,
                      std::initializer_list<FieldAt> fields) {
  for (const FieldAt& f : fields) {
    if (bytes.size() < base + f.offset + size_t(f.width))
      bytes.resize(base + f.offset + size_t(f.width));
    for (int i = 0; i < f.width; ++i)
      bytes[base + f.offset + size_t(i)] = uint8_t(f.value >> (8 * i));
  }
}

// Expects each field's value at base + its offset.
inline void ExpectFields(const std::vector<uint8_t>& bytes, size_t base,
                         std::initializer_list<FieldAt> fields) {
  for (const FieldAt& f : fields) {
    ASSERT_LE(base + f.offset + size_t(f.width), bytes.size()) << "offset " << f.offset;
    uint64_t value = 0;
    for (int i = 0; i < f.width; ++i)
      value |= uint64_t(bytes[base + f.offset + size_t(i)]) << (8 * i);
    const uint64_t mask = f.width >= 8 ? ~uint64_t(0) : (uint64_t(1) << (8 * f.width)) - 1;
    EXPECT_EQ(value, f.value & mask) << "offset " << f.offset;
  }
}

}  // namespace velcor::testing
