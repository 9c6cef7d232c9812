// The palette text file's words and colour words, both ways.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/colours/palette_text.h"

namespace velcor::colours {
namespace {

// A # starts a colour if a hexadecimal digit follows it, otherwise a comment that runs to the end
// of the line. So "#F0A" is a word, while "#note" and "#x" end the line there, hiding even a good
// colour after them.
TEST(PaletteText, LinesSplitIntoWordsUpToAComment) {
  struct Case {
    const char* line;
    std::vector<std::string> words;
  } cases[] = {
      {"", {}},
      {"   \t \r", {}},
      {"# a comment", {}},
      {"#", {}},
      {"#note #F0A", {}},
      {"#F0A #abc123 -", {"#F0A", "#abc123", "-"}},
      {"\t#123  #456\r", {"#123", "#456"}},
      {"#123 # the rest #456", {"#123"}},
      {"#123 #x #456", {"#123"}},
      {"[PP] extra words", {"[PP]", "extra", "words"}},
      {"#GGG #123", {}},  // G is no hexadecimal digit: a comment
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<std::string> words;
    // The words are views, so they are copied into strings to be compared.
    for (std::string_view w : SplitLine(c.line)) words.emplace_back(w);
    EXPECT_EQ(words, c.words);
  }
}

// Each two-digit part goes to the nearest multiple of 17: F8 is 248, nearest 255, so F; 08 gives 0
// but 09 gives 1; A0 is 160, nearest 153, so 9. Anything but three or six digits after a # gives
// -1.
TEST(PaletteText, ColourWordsReadAsTwelveBits) {
  struct Case {
    const char* word;
    int colour;
  } cases[] = {
      {"#FFF", 0xFFF},     {"#ffffff", 0xFFF}, {"#F8F8F8", 0xFFF}, {"#777777", 0x777},
      {"#080808", 0x000},  {"#090909", 0x111}, {"#1A2", 0x1A2},    {"#a0b1c2", 0x9AB},
      {"#12", -1},         {"#1234", -1},      {"#12345", -1},     {"#1234567", -1},
      {"FFF", -1},         {"FFFFFFF", -1},    {"#GGG", -1},       {"#12345G", -1},
      {"-", -1},           {"", -1},           {"#-12", -1},       {"# 1 2", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(ParseColour(c.word), c.colour);
  }
}

TEST(PaletteText, EveryColourWrittenReadsBackAsItself) {
  EXPECT_EQ(ColourWord(0x000), "#000000");
  EXPECT_EQ(ColourWord(0x1AF), "#11AAFF");
  EXPECT_EQ(ColourWord(0xF123), "#112233");  // bits above the 12 are no colour
  // All 4096 colours survive because writing doubles each digit, and a doubled digit is an exact
  // multiple of 17.
  for (int colour = 0; colour < 0x1000; ++colour) {
    ASSERT_EQ(ParseColour(ColourWord(uint16_t(colour))), colour);
  }
}

TEST(PaletteText, CountsAsWords) {
  const std::pair<int, const char*> cases[] = {{0, "no"},    {1, "one"},   {5, "five"},
                                               {8, "eight"}, {9, "several"}, {-1, "several"}};
  // Counts outside the named words, negative ones included, become "several".
  for (const auto& [count, word] : cases) EXPECT_STREQ(CountWord(count), word);
}

}  // namespace
}  // namespace velcor::colours
