#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace cartridge {

constexpr uint32_t kLayerTiles = 0x800000;  // scroll-layer tiles start here in the image

// The planar graphics image as the video reads it: rows of 4-bit pens, eight pens to a
// group of four bytes, byte p holding bit p of each pen, the leftmost pen in bit 7.
class GraphicsImage {
 public:
  explicit GraphicsImage(size_t size) : bytes_(size, 0xFF) {}  // all pens 15: clear

  // Pen k of the row of 16 or 32 pens that starts at `row`.
  void SetPen(uint32_t row, int k, int pen);
  void ObjectPixel(uint32_t tile, int x, int y, int pen) { SetPen(tile * 128 + y * 8, x, pen); }
  // Layer 1: x 0-15 (the two 8-pixel halves of a code), y 0-7.
  void TextPixel(uint32_t code, int x, int y, int pen) { SetPen(kLayerTiles + code * 64 + y * 8, x, pen); }
  void MiddlePixel(uint32_t tile, int x, int y, int pen) { SetPen(kLayerTiles + tile * 128 + y * 8, x, pen); }
  void BackPixel(uint32_t tile, int x, int y, int pen) {
    SetPen(kLayerTiles + (tile & 0x3FFF) * 512 + y * 16, x, pen);
  }

  std::vector<uint8_t>& bytes() { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

// Draws every picture the cartridge uses (tile numbers in art_ids.h).
void DrawArt(GraphicsImage& image);

}  // namespace cartridge
