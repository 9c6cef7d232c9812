// The per-address lookups made from the translator's tables.
#include <gtest/gtest.h>

#include <memory>

#include "runtime/dispatch/native_lookup.h"

namespace velcor {
namespace {

void First(M68K&) {}
void Second(M68K&) {}
void Sound(Z80&) {}

TEST(NativeLookup, RoutinesWhereBlocksBeginAndMarksWhereRangesCover) {
  // Two blocks of one routine, and a block of another inside the first range.
  const NativeEntry blocks[] = {{0x100, First}, {0x102, Second}, {0x108, First}};
  const BlockRange ranges[] = {{0x100, 0x106}, {0x102, 0x104}, {0x108, 0x10C}};
  NativeLookup l;
  FillNativeLookup(l, NativeCode{blocks, ranges, {}});
  EXPECT_EQ(l.limit, 0x10Cu);
  struct Case {
    uint32_t address;
    void (*routine)(M68K&);
    bool inside;
  } cases[] = {{0x100, First, true},   {0x102, Second, true},  {0x104, nullptr, true},
               {0x101, nullptr, false}, {0x106, nullptr, false}, {0x10A, nullptr, true},
               {0x10C, nullptr, false}, {0xFFFFFE, nullptr, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(l.RoutineAt(c.address), c.routine);
    EXPECT_EQ(l.Inside(c.address), c.inside);
  }
}

// Z80 ranges share the 68000's type; one that runs past 0xFFFF marks up to the top and no
// further.
TEST(Z80Lookup, RangesEndAtTheTopOfTheAddressSpace) {
  const Z80Entry blocks[] = {{0xFFF0, Sound}};
  const BlockRange ranges[] = {{0xFFF0, 0x10010}, {0x0000, 0x0002}};
  auto l = std::make_unique<Z80Lookup>();
  FillZ80Lookup(*l, Z80Code{blocks, ranges});
  EXPECT_EQ(l->routines[0xFFF0], Sound);
  EXPECT_EQ(l->inside[0xFFEF], 0);
  EXPECT_EQ(l->inside[0xFFFF], 1);
  EXPECT_EQ(l->inside[0x0001], 1);
  EXPECT_EQ(l->inside[0x0002], 0);
}

}  // namespace
}  // namespace velcor
