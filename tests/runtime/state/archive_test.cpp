/*
 * Pins down the byte layout of the state archive and what it does with damaged input. Sample has
 * one Serialize for both directions, so the order of its calls is the stored format. Save makes
 * the bytes, which a test may cut or alter before loading them into another object. Once a read
 * fails, ok stays false, but raw fields are still read from the current position.
 */
#include "runtime/state/archive.h"

#include <gtest/gtest.h>

namespace velcor {
namespace {

constexpr uint32_t kMach = MakeTag("MACH");

struct Sample {
  uint8_t a = 0;
  uint16_t b = 0;
  uint32_t c = 0;
  std::vector<uint16_t> words;
  uint64_t d = 0;

  void Serialize(Archive& ar) {
    ar.Tag(kMach);
    ar.Raw(a);
    ar.Raw(b);
    // Comes before c, unlike the declaration order, so where c and d lie depends on the element
    // count.
    ar.Vector(words);
    ar.Raw(c);
    ar.Raw(d);
  }
};

std::vector<uint8_t> Save(Sample& s) {
  std::vector<uint8_t> bytes;
  auto ar = Archive::Saving(bytes);
  s.Serialize(ar);
  return bytes;
}

TEST(Archive, TagsAreStoredLittleEndian) {
  // The first letter lands in the top byte, so the stored bytes spell the tag backwards.
  EXPECT_EQ(kMach, 0x4D414348u);
  EXPECT_EQ(MakeTag("Z80 "), 0x5A383020u);
  std::vector<uint8_t> bytes;
  auto ar = Archive::Saving(bytes);
  ar.Tag(kMach);
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0x48, 0x43, 0x41, 0x4D}));
}

TEST(Archive, VectorIsCountThenElements) {
  std::vector<uint8_t> bytes;
  auto ar = Archive::Saving(bytes);
  std::vector<uint16_t> words{0x0102, 0x0304, 0x0506};
  ar.Vector(words);
  // The count takes eight bytes whatever the element type, and each element is little-endian.
  EXPECT_EQ(bytes, (std::vector<uint8_t>{3, 0, 0, 0, 0, 0, 0, 0, 2, 1, 4, 3, 6, 5}));
}

TEST(Archive, RoundTripRestoresEveryField) {
  Sample s{0x12, 0x3456, 0x789ABCDE, {1, 2, 0xFFFF}, 0x0102030405060708ull};
  auto bytes = Save(s);
  Sample t;
  // Longer than the saved vector, so loading has to replace the contents, not append to them or
  // overwrite a part.
  t.words = {9, 9, 9, 9, 9};
  auto ar = Archive::Loading(bytes, 0);
  t.Serialize(ar);
  EXPECT_TRUE(ar.ok);
  EXPECT_EQ(ar.position, bytes.size());
  EXPECT_EQ(t.a, s.a);
  EXPECT_EQ(t.b, s.b);
  EXPECT_EQ(t.c, s.c);
  EXPECT_EQ(t.d, s.d);
  EXPECT_EQ(t.words, s.words);
}

TEST(Archive, EmptyDataLeavesEverythingAlone) {
  std::vector<uint8_t> bytes;
  Sample t{1, 2, 3, {4, 5}, 6};
  auto ar = Archive::Loading(bytes, 0);
  t.Serialize(ar);
  EXPECT_FALSE(ar.ok);
  EXPECT_EQ(ar.position, 0u);
  EXPECT_EQ(t.a, 1);
  EXPECT_EQ(t.b, 2);
  EXPECT_EQ(t.c, 3u);
  EXPECT_EQ(t.d, 6u);
  EXPECT_EQ(t.words, (std::vector<uint16_t>{4, 5}));
}

TEST(Archive, WrongTagStillReadsTheFollowingFields) {
  Sample s{7, 8, 9, {10}, 11};
  auto bytes = Save(s);
  bytes[0] ^= 1;
  Sample t;
  auto ar = Archive::Loading(bytes, 0);
  t.Serialize(ar);
  EXPECT_FALSE(ar.ok);
  EXPECT_EQ(t.a, 7);
  EXPECT_EQ(t.b, 8);
  // ok was cleared before the vector: only its count is consumed, and the raw fields after it
  // come from the element bytes.
  EXPECT_TRUE(t.words.empty());
  // Tag, a, b, count, c and d make 27 of the 29 bytes; the last two stay unread.
  EXPECT_EQ(ar.position, 4u + 1 + 2 + 8 + 4 + 8);
}

TEST(Archive, CutInsideAVectorKeepsItsOldContents) {
  std::vector<uint8_t> bytes;
  {
    auto ar = Archive::Saving(bytes);
    std::vector<uint16_t> words{1, 2, 3, 4};
    ar.Vector(words);
  }
  bytes.resize(8 + 5);  // the count and two and a half elements
  std::vector<uint16_t> old{42};
  uint32_t after = 0xDEADBEEF;
  auto ar = Archive::Loading(bytes, 0);
  ar.Vector(old);
  ar.Raw(after);
  EXPECT_FALSE(ar.ok);
  EXPECT_EQ(old, (std::vector<uint16_t>{42}));
  EXPECT_EQ(after, 0x00020001u);  // read from the elements' bytes
  // The vector consumed its 8-byte count and no elements, then the raw field took 4.
  EXPECT_EQ(ar.position, 12u);
}

TEST(Archive, HugeCountFailsWithoutAllocating) {
  struct Entry {
    uint8_t b[12];
  };
  // At 12 bytes an entry, 2^62 entries wrap to 0 bytes in 64-bit arithmetic, so a check that
  // multiplies would pass. The largest count wraps as well, and 2 needs 24 bytes where 12 follow.
  for (uint64_t count : {uint64_t(1) << 62, ~uint64_t(0), uint64_t(2)}) {
    std::vector<uint8_t> bytes(8 + 12);
    std::memcpy(bytes.data(), &count, 8);
    std::vector<Entry> v(1);
    auto ar = Archive::Loading(bytes, 0);
    ar.Vector(v);
    EXPECT_FALSE(ar.ok) << count;
    EXPECT_EQ(v.size(), 1u);
  }
}

TEST(Archive, ShortRawConsumesNothing) {
  std::vector<uint8_t> bytes{1, 2, 3};
  uint32_t value = 5;
  uint8_t small = 0;
  auto ar = Archive::Loading(bytes, 0);
  // Four bytes are wanted and three are left: the value and the position both stay as they were.
  ar.Raw(value);
  EXPECT_FALSE(ar.ok);
  EXPECT_EQ(value, 5u);
  ar.Raw(small);  // still read after ok was cleared
  EXPECT_EQ(small, 1);
  EXPECT_EQ(ar.position, 1u);
}

}  // namespace
}  // namespace velcor
