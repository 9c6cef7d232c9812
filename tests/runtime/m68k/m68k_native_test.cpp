/*
 * Checks the 68000 helpers for status, arithmetic, shifts, decimal digits, conditions and memory
 * access. The table tests load starting flags into a fresh M68K, call one helper and compare what
 * it returns and the flags it leaves with hand-worked values. Shifts are also run against
 * ShiftBySteps, a slow model that moves one bit per step, with two M68K objects starting from the
 * same flags. The memory test tells the paths apart by the value read and by the bus's write
 * count.
 */
#include "runtime/m68k/m68k_native.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/runtime/m68k/m68k_fixture.h"

namespace velcor {
namespace {

using testing::M68KFixture;

// The tables fill this by position, in the order C V Z N X, so {0, 1, 0, 1, 0} means V and N set.
struct Flags {
  int c, v, z, n, x;
};

Flags Of(const M68K& m) { return {m.c, m.v, m.z, m.n, m.x}; }

void ExpectFlags(const M68K& m, Flags f) {
  EXPECT_EQ(m.c, f.c) << "C";
  EXPECT_EQ(m.v, f.v) << "V";
  EXPECT_EQ(m.z, f.z) << "Z";
  EXPECT_EQ(m.n, f.n) << "N";
  EXPECT_EQ(m.x, f.x) << "X";
}

TEST(M68KStatus, SrPacksEveryFieldAndSetSrTakesItApart) {
  M68K m;
  // Written directly rather than through SetSr, so no stack swap happens and a[7] below is the
  // user stack pointer.
  m.s = 0;
  m.a[7] = 0x1000;
  m.otherSp = 0x2000;
  // Of the 16 bits, T (15), S (13), the mask (10-8) and X N Z V C (4-0) are kept: 0x8000 + 0x2000
  // + 0x0700 + 0x001F = 0xA71F.
  native::SetSr(m, 0xFFFF);
  EXPECT_EQ(native::Sr(m), 0xA71F);  // unused bits read as 0
  EXPECT_EQ(m.a[7], 0x2000u);        // S went to 1: the stacks traded places
  EXPECT_EQ(m.otherSp, 0x1000u);
  native::SetSr(m, 0x2000);
  EXPECT_EQ(m.a[7], 0x2000u);  // S stays: no trade
  ExpectFlags(m, {0, 0, 0, 0, 0});
  EXPECT_EQ(m.mask, 0);
  EXPECT_EQ(m.t, 0);
  native::SetSr(m, 0x0000);
  EXPECT_EQ(m.a[7], 0x1000u);
  EXPECT_EQ(m.otherSp, 0x2000u);
  EXPECT_EQ(m.s, 0);
}

TEST(M68KStatus, SetSrInUserModeSwapsAndBack) {
  M68K m;
  native::SetSr(m, 0x0000);  // from the default supervisor state
  // S is 0 by now, so this is the user stack and otherSp holds the supervisor one until the next
  // change of S.
  m.a[7] = 0x100;
  m.otherSp = 0x200;
  native::SetSr(m, 0x2700);
  EXPECT_EQ(m.a[7], 0x200u);
  EXPECT_EQ(m.s, 1);
  EXPECT_EQ(m.mask, 7);
  native::SetSr(m, 0x0000);
  EXPECT_EQ(m.a[7], 0x100u);
}

struct ArithCase {
  const char* name;
  bool subtract;
  uint32_t a, b;
  // 0, 1 or 2 for byte, word or long.
  unsigned size;
  // With keepZ a zero result leaves Z as it was and a nonzero one clears it, so a multi-word sum
  // can test the whole. setX reaches Subtract alone; Add puts the carry in X whatever the row
  // says.
  bool withX, keepZ, setX;
  uint8_t x0, z0;
  uint32_t result;
  Flags flags;
};

TEST(M68KArith, AddAndSubtract) {
  // The X input counts as one more unit: 5 - 4 - 1 = 0 keeps Z at 1, while 0 - 0 - 1 = 0xFF
  // borrows, setting C, N and X and clearing Z. In "subtract keeps X" the borrow sets C, yet X
  // stays 0.
  const ArithCase cases[] = {
      {"add overflow", false, 0x7F, 0x01, 0, false, false, false, 0, 0, 0x80, {0, 1, 0, 1, 0}},
      {"add carry", false, 0xFF, 0x01, 0, false, false, false, 0, 0, 0x00, {1, 0, 1, 0, 1}},
      {"add masks operands", false, 0x1FF, 0x1, 0, false, false, false, 0, 0, 0x00, {1, 0, 1, 0, 1}},
      {"add with X", false, 0xFFFE, 0x0001, 1, true, false, false, 1, 0, 0x0000, {1, 0, 1, 0, 1}},
      {"keepZ never sets Z", false, 0xFF, 0x01, 0, false, true, false, 0, 0, 0x00, {1, 0, 0, 0, 1}},
      {"keepZ clears Z", false, 0x01, 0x01, 0, false, true, false, 0, 1, 0x02, {0, 0, 0, 0, 0}},
      {"keepZ keeps Z on 0", false, 0x00, 0x00, 2, false, true, false, 0, 1, 0x00, {0, 0, 1, 0, 0}},
      {"subtract borrow", true, 0, 1, 1, false, false, true, 0, 0, 0xFFFF, {1, 0, 0, 1, 1}},
      {"subtract keeps X", true, 0, 1, 1, false, false, false, 0, 0, 0xFFFF, {1, 0, 0, 1, 0}},
      {"subtract overflow", true, 0x80000000, 1, 2, false, false, true, 0, 0, 0x7FFFFFFF, {0, 1, 0, 0, 0}},
      {"subtract with X", true, 5, 4, 0, true, true, true, 1, 1, 0x00, {0, 0, 1, 0, 0}},
      {"negx of 0 with X", true, 0, 0, 0, true, true, true, 1, 1, 0xFF, {1, 0, 0, 1, 1}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    M68K m;
    m.x = k.x0;
    m.z = k.z0;
    uint32_t r = k.subtract ? native::Subtract(m, k.a, k.b, k.size, k.withX, k.keepZ, k.setX)
                            : native::Add(m, k.a, k.b, k.size, k.withX, k.keepZ);
    EXPECT_EQ(r, k.result);
    ExpectFlags(m, k.flags);
  }
}

struct ShiftCase {
  const char* name;
  // 0 arithmetic, 1 logical, 2 rotate through X, 3 plain rotate.
  unsigned kind;
  bool left;
  uint32_t value;
  unsigned count, size;
  uint8_t x0;
  uint32_t result;
  Flags flags;
};

TEST(M68KArith, ShiftEdgeCases) {
  // Counts may reach or pass the width. In "lsl 33 of long" bit 0 leaves on step 32 and step 33
  // pushes out a zero, so C and X end at 0. In "asl sign change kept" 0x40 becomes 0x80, which
  // sets V, and the second step to 0x00 does not take V back.
  const ShiftCase cases[] = {
      {"asl sign change", 0, true, 0x40, 1, 0, 0, 0x80, {0, 1, 0, 1, 0}},
      {"asl sign change kept", 0, true, 0x40, 2, 0, 0, 0x00, {1, 1, 1, 0, 1}},
      {"lsl 33 of long", 1, true, 0x80000001, 33, 2, 1, 0x00, {0, 0, 1, 0, 0}},
      {"lsr by 0", 1, false, 0x01, 0, 0, 1, 0x01, {0, 0, 0, 0, 1}},
      {"roxl by 0 copies X", 2, true, 0x80, 0, 0, 1, 0x80, {1, 0, 0, 1, 1}},
      {"roxl by 1", 2, true, 0x80, 1, 0, 1, 0x01, {1, 0, 0, 0, 1}},
      {"ror by 1", 3, false, 0x01, 1, 0, 0, 0x80, {1, 0, 0, 1, 0}},
      {"ror keeps X", 3, false, 0x01, 1, 0, 1, 0x80, {1, 0, 0, 1, 1}},
      {"asr copies sign", 0, false, 0x8000, 3, 1, 0, 0xF000, {0, 0, 0, 1, 0}},
      {"rol by width", 3, true, 0x8001, 16, 1, 0, 0x8001, {1, 0, 0, 1, 0}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    M68K m;
    m.x = k.x0;
    EXPECT_EQ(native::Shift(m, k.kind, k.left, k.value, k.count, k.size), k.result);
    ExpectFlags(m, k.flags);
  }
}

// The shift rule carried out one bit at a time, as the 68000 is described.
uint32_t ShiftBySteps(M68K& m, unsigned kind, bool left, uint32_t value, unsigned count, unsigned size) {
  const uint32_t mask = native::kSizeMask[size], sign = native::kSizeSign[size];
  uint32_t v = value & mask;
  m.v = 0;
  // Stands only when count is 0: a rotate through X then copies X to C, the other kinds clear C.
  m.c = kind == 2 ? m.x : 0;
  uint32_t out = 0;
  for (unsigned i = 0; i < count; ++i) {
    uint32_t msb = v & sign;
    if (left) {
      out = msb != 0;
      uint32_t in = kind == 2 ? m.x : kind == 3 ? out : 0;
      v = ((v << 1) & mask) | in;
      // Sticky: a later step that restores the sign does not clear V.
      if (kind == 0 && (v & sign) != msb) m.v = 1;
    } else {
      out = v & 1;
      uint32_t in = kind == 0 ? msb : kind == 2 ? (m.x ? sign : 0) : kind == 3 ? (out ? sign : 0) : 0;
      v = (v >> 1) | in;
    }
    // Must happen inside the loop, because the next step shifts this bit back in.
    if (kind == 2) m.x = uint8_t(out);
  }
  if (count) {
    m.c = uint8_t(out);
    // Plain rotates leave X alone, and a count of 0 leaves it alone for every kind.
    if (kind != 3) m.x = uint8_t(out);
  }
  m.n = (v & sign) != 0;
  m.z = v == 0;
  return v;
}

TEST(M68KArith, ShiftMatchesTheStepRuleForEveryCount) {
  std::mt19937 random(68000);
  for (unsigned size = 0; size < 3; ++size)
    for (unsigned kind = 0; kind < 4; ++kind)
      for (int left = 0; left < 2; ++left)
        for (unsigned count = 0; count < 64; ++count)
          for (int trial = 0; trial < 40; ++trial) {
            // Byte values run up to 39 * 7 = 273, past 0xFF, so masking of the operand is
            // exercised too.
            uint32_t value = size == 0 ? uint32_t(trial * 7) : uint32_t(random());
            // The lone sign bit is the value most likely to expose errors in V and in sign
            // copying.
            if (trial == 0) value = native::kSizeSign[size];
            M68K a, b;
            a.x = b.x = trial & 1;
            // Starts set, so a nonzero result has to clear it.
            a.z = b.z = 1;
            uint32_t got = native::Shift(a, kind, left, value, count, size);
            uint32_t want = ShiftBySteps(b, kind, left, value, count, size);
            ASSERT_EQ(got, want) << "kind " << kind << " left " << left << " count " << count << " size " << size
                                 << " value " << value;
            ASSERT_EQ(Of(a).c, Of(b).c);
            ASSERT_EQ(Of(a).v, Of(b).v);
            ASSERT_EQ(Of(a).z, Of(b).z);
            ASSERT_EQ(Of(a).n, Of(b).n);
            ASSERT_EQ(Of(a).x, Of(b).x) << "kind " << kind << " count " << count;
          }
}

TEST(M68KArith, DecimalArithmetic) {
  struct Case {
    const char* name;
    bool add;
    uint8_t source, destination, x0, z0;
    uint8_t result;
    Flags flags;
  } cases[] = {
      {"abcd carry digit", true, 0x09, 0x01, 0, 1, 0x10, {0, 0, 0, 0, 0}},
      {"abcd wraps", true, 0x01, 0x99, 0, 1, 0x00, {1, 0, 1, 0, 1}},
      {"sbcd borrow", false, 0x01, 0x00, 0, 1, 0x99, {1, 0, 0, 1, 1}},
      {"sbcd with X", false, 0x00, 0x10, 1, 0, 0x09, {0, 0, 0, 0, 0}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    M68K m;
    m.x = k.x0;
    m.z = k.z0;
    m.v = 0;
    EXPECT_EQ(native::Bcd(m, k.add, k.source, k.destination), k.result);
    ExpectFlags(m, k.flags);
  }
}

TEST(M68KArith, Conditions) {
  // Flags as C V Z N, and the conditions true for them (bit cc set).
  struct Case {
    Flags f;
    // Condition 0 is the rightmost digit. With C set, bits 2 and 4 (HI, CC) drop and bits 3 and 5
    // (LS, CS) rise.
    uint16_t trueFor;
  } cases[] = {
      {{0, 0, 0, 0, 0}, 0b0101010101010101},  // T HI CC NE VC PL GE GT
      {{1, 0, 0, 0, 0}, 0b0101010101101001},
      {{0, 0, 1, 0, 0}, 0b1001010110011001},
      {{0, 1, 0, 0, 0}, 0b1010011001010101},
      {{0, 0, 0, 1, 0}, 0b1010100101010101},
      {{0, 1, 0, 1, 0}, 0b0101101001010101},
  };
  for (const auto& k : cases) {
    M68K m;
    m.c = k.f.c, m.v = k.f.v, m.z = k.f.z, m.n = k.f.n;
    for (unsigned cc = 0; cc < 16; ++cc) EXPECT_EQ(TestCondition(m, cc), bool(k.trueFor >> cc & 1)) << "cc " << cc;
  }
}

TEST(M68KNative, FastReadsAndWrites) {
  M68KFixture f;
  std::vector<uint8_t> program = {0x12, 0x34, 0x56, 0x78};
  f.m.program = f.m.instructions = program.data();
  // Only addresses 0 to 3 come from the image; 0x1000 lies beyond it and goes to the bus.
  f.m.programSize = 4;
  f.Poke16(0xFF0000, 0xAABB);
  f.Poke16(0xFFFFFE, 0xCCDD);
  f.Poke16(0x001000, 0xEEFF);
  EXPECT_EQ(native::Read16(f.m, 0xFF0001), 0xAABB);  // odd: the word below
  // Addresses use their low 24 bits, so this is 0xFFFFFF, the low byte of 0xCCDD.
  EXPECT_EQ(native::Read8(f.m, 0xFFFFFFFF), 0xDD);
  // The second word's address, 0x1000000, wraps to 0.
  EXPECT_EQ(native::Read32(f.m, 0xFFFFFE), 0xCCDD1234u);  // low word from the program image
  EXPECT_EQ(native::Read16(f.m, 0x1000), 0xEEFF);         // the bus
  EXPECT_EQ(native::ReadProgram8(f.m, 0x0003), 0x78);
  int writes = f.bus.writes;
  native::Write32(f.m, 0xFF0010, 0x01020304);
  EXPECT_EQ(f.bus.writes, writes);  // work RAM directly
  EXPECT_EQ(f.Peek32(0xFF0010), 0x01020304u);
  native::Write16(f.m, 0x0002, 0x9999);  // below the program size: to the bus, never the image
  EXPECT_EQ(f.bus.writes, writes + 1);
  EXPECT_EQ(program[2], 0x56);
}

}  // namespace
}  // namespace velcor
