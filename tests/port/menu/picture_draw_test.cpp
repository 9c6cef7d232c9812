// Blends, rectangles, font text and the word wrap over 0xAABBGGRR pictures.
#include "port/menu/picture_draw.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "tests/port/menu/blend_reference.h"

namespace {

using testdraw::BlendByChannel;

// The three loops make 256 * 256 * 256 blends, about 16.8 million. Every channel is a one-to-one
// mix of c or p, so each one passes through all 256 values while the channels differ from one
// another.
TEST(Blend, EveryOpacityColourAndPixel) {
  for (uint32_t a = 0; a < 256; a++)
    for (uint32_t c = 0; c < 256; c++) {
      uint32_t colour = a << 24 | (c ^ 0x5A) << 16 | (255 - c) << 8 | c;
      // Built once per colour and used for 256 pixels, so a blend must not change what the next
      // one gives.
      port::Blender blend(colour);
      for (uint32_t p = 0; p < 256; p++) {
        // For p = 2 the channels are 0x0E, 0x02, 0xC1 and 0xFD. Multiplying by 7 hits every byte
        // value once because 7 is odd.
        uint32_t pixel = (p * 7 & 0xFF) << 24 | p << 16 | (p ^ 0xC3) << 8 | (255 - p);
        ASSERT_EQ(blend(pixel), BlendByChannel(pixel, colour)) << a << " " << c << " " << p;
      }
    }
}

// Spans of every length and start, four at a time and the rest, on random pixels.
TEST(Blend, SpansEqualThePixelFormula) {
  // The fixed seed gives the same pixels, colours and spans in every run, so a failing round can
  // be repeated.
  std::mt19937 random(7);
  for (int round = 0; round < 200; round++) {
    std::vector<uint32_t> pixels(40);
    for (uint32_t& p : pixels) p = random();
    uint32_t colour = random();
    // The start is at most 7 and the count at most 29, so a span ends by index 36 of 40. A count
    // of 0 occurs too and must change nothing.
    size_t start = random() % 8, count = random() % 30;
    std::vector<uint32_t> want = pixels;
    for (size_t i = start; i < start + count; i++) want[i] = BlendByChannel(want[i], colour);
    port::Blender(colour).Span(pixels.data() + start, count);
    // Compares all 40 pixels, so a write before or after the span fails as well.
    ASSERT_EQ(pixels, want) << start << " " << count;
  }
}

// The four numbers are left, top, right and bottom, with right and bottom left out. From -3,-2 to
// 2,9 the fill covers columns 0 and 1 over the full height; the blend from 4,3 reaches only the
// last pixel.
TEST(Rects, ClippedOnEverySide) {
  std::vector<uint32_t> pixels(5 * 4, 0x11223344);
  port::FillRect(pixels.data(), 5, 4, -3, -2, 2, 9, 0x00ABCDEF);
  port::BlendRect(pixels.data(), 5, 4, 4, 3, 100, 100, 0x80000000);
  port::FillRect(pixels.data(), 5, 4, 3, 0, 3, 4, 0xFF000000);  // empty
  for (int y = 0; y < 4; y++)
    for (int x = 0; x < 5; x++) {
      // A fill stores its colour opaque: 0x00ABCDEF comes out as 0xFFABCDEF.
      uint32_t want = x < 2              ? 0xFFABCDEF
                      : x == 4 && y == 3 ? BlendByChannel(0x11223344, 0x80000000)
                                         : 0x11223344;
      EXPECT_EQ(pixels[size_t(y * 5 + x)], want) << x << "," << y;
    }
}

// The picture as a grid of '#' (pixels of colour) and '.'.
std::string Grid(const std::vector<uint32_t>& pixels, int width, uint32_t colour) {
  // Only an exact match counts as lit, alpha included, so a blended pixel would show as '.'.
  std::string out;
  for (size_t i = 0; i < pixels.size(); i++) {
    out += pixels[i] == colour ? '#' : '.';
    if ((i + 1) % size_t(width) == 0) out += '\n';
  }
  return out;
}

// Font pixels at float positions cover from int(start) up to int(start + scale).
TEST(DrawGlyphs, FloatPositionsAndScale) {
  // The lit font column 2 starts at 0.5 + 2 * 1.5 = 3.5 and ends at 5, so it covers columns 3 and
  // 4. The dot in font row 6 runs from 9.25 to 10.75 and so covers row 9 alone.
  std::vector<uint32_t> pixels(6 * 11, 0);
  port::DrawGlyphs(pixels.data(), 6, 11, "!", 1, 0xFFFFFFFF, 0.5f, 0.25f, 1.5f,
                   port::Ink::Overwrite);
  EXPECT_EQ(Grid(pixels, 6, 0xFFFFFFFF),
            "...##.\n"
            "...##.\n"
            "...##.\n"
            "...##.\n"
            "...##.\n"
            "...##.\n"
            "...##.\n"
            "......\n"
            "......\n"
            "...##.\n"
            "......\n");
}

// Text cut by every edge of the picture draws what a larger picture shows there.
TEST(DrawGlyphs, ClippedLikeACutOfALargerPicture) {
  // The margin is a whole number, so shifting the text by it keeps the fraction of a position such
  // as 2.5 and both pictures should cut font pixels alike.
  const int width = 9, height = 7, margin = 20;
  const int bigWidth = width + 2 * margin, bigHeight = height + 2 * margin;
  struct Case {
    float x, y, scale;
  };
  // The last two cases lie wholly outside the small picture, to the left and to the right, so
  // nothing may be drawn.
  for (const Case& c : {Case{-7, -3, 1}, Case{-13, 2, 2}, Case{5, 4, 1}, Case{2.5f, -6, 2},
                        Case{8, 6, 3}, Case{-40, -40, 1}, Case{30, 1, 1}}) {
    std::vector<uint32_t> small(size_t(width * height), 0), big(size_t(bigWidth * bigHeight), 0);
    const std::string text = "Ag~";
    port::DrawGlyphs(small.data(), width, height, text.data(), text.size(), 0xFF00FF00, c.x, c.y,
                     c.scale, port::Ink::Overwrite);
    port::DrawGlyphs(big.data(), bigWidth, bigHeight, text.data(), text.size(), 0xFF00FF00,
                     c.x + margin, c.y + margin, c.scale, port::Ink::Overwrite);
    for (int y = 0; y < height; y++)
      for (int x = 0; x < width; x++)
        ASSERT_EQ(small[size_t(y * width + x)], big[size_t((y + margin) * bigWidth + x + margin)])
            << c.x << "," << c.y << " at " << x << "," << y;
  }
}

TEST(DrawGlyphs, OtherCharactersDrawAsQuestionMarks) {
  auto draw = [](std::string_view text) {
    // Room for four characters of 6 by 8 pixels at scale 1. Shorter texts leave the rest 0, so
    // pictures of different texts can be compared whole.
    std::vector<uint32_t> pixels(6 * 4 * 8, 0);
    port::DrawGlyphs(pixels.data(), 24, 8, text.data(), text.size(), 0xFFFFFFFF, 0, 0, 1,
                     port::Ink::Overwrite);
    return pixels;
  };
  EXPECT_EQ(draw("a\t\xE9?"), draw("a???"));
  // The length is given because a view made from the literal alone would stop at the zero byte and
  // be empty.
  EXPECT_EQ(draw(std::string_view("\0", 1)), draw("?"));
  // Guards the checks above, which would also pass if every character drew as a question mark.
  EXPECT_NE(draw("a"), draw("?"));
}

// The dash lights all five columns of row 3. The other pixels must keep even their alpha of 0.
TEST(DrawGlyphs, BlendKeepsUnlitPixels) {
  std::vector<uint32_t> pixels(5 * 8, 0x00102030);
  port::DrawGlyphs(pixels.data(), 5, 8, "-", 1, 0x80F0F0F0, 0, 0, 1, port::Ink::Blend);
  for (int y = 0; y < 8; y++)
    for (int x = 0; x < 5; x++)
      EXPECT_EQ(pixels[size_t(y * 5 + x)],
                y == 3 ? BlendByChannel(0x00102030, 0x80F0F0F0) : 0x00102030u);
}

// A column is 6 pixels times the scale and a part column doesn't count. A width of 3 is raised to
// one column, while 0 or less turns wrapping off.
TEST(WrapText, Lines) {
  struct Case {
    std::string text;
    float innerWidth, scale;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"", 60, 1, {}},
      {"short", 60, 1, {"short"}},
      {"abc def ghi", 24, 1, {"abc", "def", "ghi"}},  // 4 columns
      {"abcd efgh", 24, 1, {"abcd", "efgh"}},         // a blank right at the width ends a line
      {"abcdefghij", 24, 1, {"abcd", "efgh", "ij"}},  // no blank: cut hard
      {" abcdef", 24, 1, {" abc", "def"}},            // a blank only first: cut hard
      {"ab    cd", 24, 1, {"ab  ", "cd"}},            // the blanks after a line go
      {"ab cd", 29.9f, 1, {"ab", "cd"}},              // 4.98 columns are 4
      {"ab cd ef", 60, 2, {"ab cd", "ef"}},           // 60 / 12: 5 columns at scale 2
      {"a b", 3, 1, {"a", "b"}},                      // at least one column
      {"one two three", 0, 1, {"one two three"}},     // no room: the whole text
      {"one two three", -5, 1, {"one two three"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> got;
    // The lines are views, so they are copied into strings for the comparison.
    for (std::string_view line : port::WrapText(c.text, c.innerWidth, c.scale))
      got.emplace_back(line);
    EXPECT_EQ(got, c.lines) << '"' << c.text << "\" in " << c.innerWidth;
  }
}

}  // namespace
