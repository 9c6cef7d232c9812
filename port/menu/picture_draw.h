// Drawing over 0xAABBGGRR pictures (red in the low byte, width pixels a row): blends,
// rectangles, text in the 5x7 font and the word wrap of the menu's texts. Every pixel written
// gets 0xFF in its top byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace port {

// Each channel (a x colour + (255 - a) x pixel) / 255, rounded down; a is the colour's top byte.
class Blender {
 public:
  explicit Blender(uint32_t colour)
      : rb_((colour & 0xFF00FF) * (colour >> 24)),
        g_(((colour >> 8) & 0xFF) * (colour >> 24)),
        keep_(255 - (colour >> 24)) {}

  uint32_t operator()(uint32_t pixel) const {
    // Red and blue side by side in 16-bit lanes; x / 255 is (x + (x >> 8) + 1) >> 8 for x up to
    // 255 x 255.
    uint32_t rb = rb_ + (pixel & 0xFF00FF) * keep_;
    uint32_t g = g_ + ((pixel >> 8) & 0xFF) * keep_;
    rb = ((rb + ((rb >> 8) & 0xFF00FF) + 0x10001) >> 8) & 0xFF00FF;
    g = (g + (g >> 8) + 1) >> 8;
    return 0xFF000000u | rb | g << 8;
  }

  // count pixels, four at a time.
  void Span(uint32_t* pixels, size_t count) const;

 private:
  uint32_t rb_, g_, keep_;
};

inline uint32_t Blend(uint32_t pixel, uint32_t colour) { return Blender(colour)(pixel); }

// A float position as a pixel index: truncated toward 0, kept within +-2^30.
int PixelOf(float v);

// The rectangle from (x0, y0) up to, not including, (x1, y1), clipped to the picture.
void FillRect(uint32_t* pixels, int width, int height, int x0, int y0, int x1, int y1,
              uint32_t colour);
void BlendRect(uint32_t* pixels, int width, int height, int x0, int y0, int x1, int y1,
               uint32_t colour);

// The first length characters of text, top left at (x, y), each lit font pixel a scale x scale
// square from (int(x + c x scale), int(y + b x scale)) to (int(x + c x scale + scale), ...),
// clipped; characters advance 6 x scale. Overwrite writes the colour, else it is blended.
enum class Ink { Overwrite, Blend };
void DrawGlyphs(uint32_t* pixels, int width, int height, const char* text, size_t length,
                uint32_t colour, float x, float y, float scale, Ink ink);

// The lines of text wrapped to innerWidth / (6 x scale) characters (at least 1; the whole text
// when innerWidth is not positive): a line too long ends at its last blank at or before that
// width, or is cut there when it has none after its first character; the blanks after a line
// are skipped.
std::vector<std::string_view> WrapText(std::string_view text, float innerWidth, float scale);

}  // namespace port
