// The 5x7 font's table: its fixed rows, its descenders and the stand-in for other characters.
#include "port/menu/font5x7.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

TEST(Font5x7, FixedRows) {
  struct Row {
    char c;
    std::array<uint8_t, 5> columns;
  };
  const Row rows[] = {
      {' ', {0x00, 0x00, 0x00, 0x00, 0x00}}, {'!', {0x00, 0x00, 0x5F, 0x00, 0x00}},
      {'0', {0x3E, 0x51, 0x49, 0x45, 0x3E}}, {'?', {0x02, 0x01, 0x51, 0x09, 0x06}},
      {'A', {0x7E, 0x11, 0x11, 0x11, 0x7E}}, {'a', {0x20, 0x54, 0x54, 0x54, 0x78}},
      {'g', {0x18, 0xA4, 0xA4, 0xA4, 0x7C}}, {'~', {0x08, 0x04, 0x08, 0x10, 0x08}},
  };
  for (const Row& r : rows)
    for (int c = 0; c < 5; c++) EXPECT_EQ(port::kFont5x7[r.c - 32][c], r.columns[c]) << r.c << c;
}

// Only g, j, p, q and y reach below the cell, and each of them does; every other character
// but the blank shows something, and no two characters look the same.
TEST(Font5x7, GlyphsAreDistinctAndOnlyDescendersUseTheEighthRow) {
  for (int ch = 32; ch <= 126; ch++) {
    const uint8_t* g = port::kFont5x7[ch - 32];
    bool below = false, any = false;
    for (int c = 0; c < 5; c++) {
      below |= (g[c] & 0x80) != 0;
      any |= g[c] != 0;
    }
    EXPECT_EQ(below, std::strchr("gjpqy", ch) != nullptr) << char(ch);
    EXPECT_EQ(any, ch != ' ') << char(ch);
    for (int other = 32; other < ch; other++)
      EXPECT_NE(std::memcmp(g, port::kFont5x7[other - 32], 5), 0) << char(ch) << char(other);
  }
}

TEST(Font5x7, OtherCharactersAreQuestionMarks) {
  const uint8_t* question = port::kFont5x7['?' - 32];
  for (unsigned c : {0u, 9u, 31u, 127u, 0xE9u, 0xFFu}) EXPECT_EQ(port::Glyph(c), question) << c;
  EXPECT_EQ(port::Glyph(' '), port::kFont5x7[0]);
  EXPECT_EQ(port::Glyph('~'), port::kFont5x7[94]);
}

}  // namespace
