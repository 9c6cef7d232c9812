// --record-entries on the 68000 side without translated code.
#include <gtest/gtest.h>

#include <algorithm>

#include "runtime/m68k/m68k.h"

namespace velcor {
namespace {

M68K Recorder(bool on) {
  M68K m;
  m.recording = on;
  m.programSize = 0x400000;
  return m;
}

// programSize is an exclusive bound: 0x3FFFFE is the last even address kept and 0x400000 is
// refused.
TEST(EntriesRecord, KeepsOnlyEvenProgramAddresses) {
  struct Case {
    bool recording;
    uint32_t address;
    bool kept;
  } cases[] = {{true, 0x1234, true},  {false, 0x1234, false}, {true, 0x1235, false},
               {true, 0x3FFFFE, true}, {true, 0x400000, false}, {true, 0xFF0000, false}};
  for (const Case& c : cases) {
    M68K m = Recorder(c.recording);
    m.Record(c.address);
    EXPECT_EQ(m.recordedEntries.size(), c.kept ? 1u : 0u) << std::hex << c.address;
  }
}

TEST(EntriesRecord, CompactsPastOneHundredThousand) {
  M68K m = Recorder(true);
  for (uint32_t i = 0; i < 100000; ++i) m.Record(2 * (i % 10));
  EXPECT_EQ(m.recordedEntries.size(), 100000u);  // unsorted, duplicates kept
  // This call takes the list to 100001 entries, past the limit, so it is sorted and its duplicates
  // dropped, leaving the ten addresses 0 to 18.
  m.Record(2);
  EXPECT_EQ(m.recordedEntries, (std::vector<uint32_t>{0, 2, 4, 6, 8, 10, 12, 14, 16, 18}));
  m.Record(4);
  EXPECT_EQ(m.recordedEntries.size(), 11u);  // appended again until the next time it passes
}

TEST(EntriesRecord, ManyDistinctAddressesStayLinearAndComplete) {
  M68K m = Recorder(true);
  const uint32_t distinct = 300000;
  // 7919 shares no factor with 300000, so each round visits every address once in scrambled order.
  // The largest product, 299999 x 7919, still fits in 32 bits.
  for (uint32_t round = 0; round < 3; ++round)
    for (uint32_t i = 0; i < distinct; ++i) m.Record(2 * ((i * 7919u) % distinct));
  std::vector<uint32_t> v = m.recordedEntries;
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
  ASSERT_EQ(v.size(), distinct);
  EXPECT_EQ(v.front(), 0u);
  EXPECT_EQ(v.back(), 2 * (distinct - 1));
  // Compacting cannot bring 300000 distinct addresses under the limit of 100000, so the list is
  // allowed to reach twice the distinct count plus one.
  EXPECT_LE(m.recordedEntries.size(), 2 * distinct + 1);
}

}  // namespace
}  // namespace velcor
