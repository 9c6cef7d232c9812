/*
 * Paints rectangles and 5x7 text into a picture held as one run of 32-bit pixels, and wraps text
 * into lines. PixelOf turns float positions into pixel indexes, and DrawGlyphs makes each lit font
 * pixel a small FillRect or BlendRect. Both go through EachRow, the one place that clips and works
 * out addresses, so positions may lie outside the picture.
 */
#include "port/menu/picture_draw.h"

#include <algorithm>
#include <cmath>

#include "port/menu/font5x7.h"

namespace port {

void Blender::Span(uint32_t* pixels, size_t count) const {
  const Blender blend = *this;  // a copy the pixels cannot alias
  size_t i = 0;
  // Tested as i + 4 because count - 4 would wrap around for fewer than four pixels. Ten pixels
  // make two groups and two single ones.
  for (; i + 4 <= count; i += 4) {
    uint32_t a = blend(pixels[i]), b = blend(pixels[i + 1]);
    uint32_t c = blend(pixels[i + 2]), d = blend(pixels[i + 3]);
    pixels[i] = a;
    pixels[i + 1] = b;
    pixels[i + 2] = c;
    pixels[i + 3] = d;
  }
  for (; i < count; i++) pixels[i] = blend(pixels[i]);
}

int PixelOf(float v) {
  constexpr float kLimit = 1 << 30;
  // Casting a float outside the range of int is undefined, so the limits come before the cast. NaN
  // fails every comparison, hence the negated test.
  if (!(v > -kLimit)) return -(1 << 30);  // also NaN
  if (v > kLimit) return 1 << 30;
  return int(v);
}

namespace {

// Clips the rectangle; false when nothing is left.
bool Clip(int width, int height, int& x0, int& y0, int& x1, int& y1) {
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, width);
  y1 = std::min(y1, height);
  return x0 < x1 && y0 < y1;
}

template <class Row>
void EachRow(uint32_t* pixels, int width, int height, int x0, int y0, int x1, int y1, Row row) {
  if (!pixels || !Clip(width, height, x0, y0, x1, y1)) return;
  // Multiplied as size_t, since y x width can exceed int in a very large picture.
  for (int y = y0; y < y1; y++) row(pixels + size_t(y) * size_t(width) + x0, size_t(x1 - x0));
}

}  // namespace

void FillRect(uint32_t* pixels, int width, int height, int x0, int y0, int x1, int y1,
              uint32_t colour) {
  colour |= 0xFF000000u;
  EachRow(pixels, width, height, x0, y0, x1, y1,
          [colour](uint32_t* p, size_t n) { std::fill(p, p + n, colour); });
}

void BlendRect(uint32_t* pixels, int width, int height, int x0, int y0, int x1, int y1,
               uint32_t colour) {
  Blender blend(colour);
  EachRow(pixels, width, height, x0, y0, x1, y1,
          [&blend](uint32_t* p, size_t n) { blend.Span(p, n); });
}

void DrawGlyphs(uint32_t* pixels, int width, int height, const char* text, size_t length,
                uint32_t colour, float x, float y, float scale, Ink ink) {
  if (!pixels || !text || !(scale > 0)) return;
  for (size_t i = 0; i < length; i++) {
    float gx = x + float(i) * 6 * scale;
    if (PixelOf(gx) >= width) break;
    const uint8_t* glyph = Glyph(static_cast<unsigned char>(text[i]));
    for (int c = 0; c < 5; c++) {
      // The right edge comes from the unrounded position, so neighbouring columns meet: at x 0 and
      // scale 1.5 the first three cover pixels 0, 1 to 2, and 3. Adding a rounded width instead
      // could leave gaps or blend a pixel twice.
      int x0 = PixelOf(gx + float(c) * scale), x1 = PixelOf(gx + float(c) * scale + scale);
      for (int b = 0; b < 8; b++) {
        if (!(glyph[c] >> b & 1)) continue;
        int y0 = PixelOf(y + float(b) * scale), y1 = PixelOf(y + float(b) * scale + scale);
        if (ink == Ink::Overwrite)
          FillRect(pixels, width, height, x0, y0, x1, y1, colour);
        else
          BlendRect(pixels, width, height, x0, y0, x1, y1, colour);
      }
    }
  }
}

std::vector<std::string_view> WrapText(std::string_view text, float innerWidth, float scale) {
  size_t columns = text.size();
  if (innerWidth > 0 && scale > 0) {
    float fit = std::floor(innerWidth / (6 * scale));
    // Compared as floats first, because a very large fit could not be cast to size_t.
    columns = fit >= float(text.size()) ? text.size() : size_t(std::max(fit, 1.0f));
  }
  columns = std::max<size_t>(columns, 1);
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    size_t end = text.size();
    if (text.size() > columns) {
      // The search includes the position just past a full line: with 8 columns "Save the game" has
      // a blank at 8 and gives "Save the" and "game". A blank at 0 is refused, as it would give an
      // empty line.
      size_t blank = text.rfind(' ', columns);
      end = blank != std::string_view::npos && blank > 0 ? blank : columns;
    }
    lines.push_back(text.substr(0, end));
    text.remove_prefix(end);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  }
  return lines;
}

}  // namespace port
