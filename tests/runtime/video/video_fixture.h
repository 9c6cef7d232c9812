// A board for the video made of plain buffers, with a synthetic graphics image whose pens
// differ from tile to tile and from row to row.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/video/video.h"

namespace velcor::testing {

// The image is a run of 16-pen rows of 8 bytes; row u holds pens ImagePen(u, 0..15).
// Every row has each pen once, pen 15 (transparent) among them, in an order drawn from u.
inline int ImagePen(uint32_t u, int k) {
  uint32_t h = u * 0x9E3779B1u;
  h ^= h >> 15;
  h *= 0x85EBCA6Bu;
  return int(((h >> 28) + uint32_t(k) * (2 * ((h >> 24) & 7) + 1)) & 15);
}

constexpr uint64_t kImageSize = 16u << 20;

// Row u of the image as the planar layout stores it.
inline void PutImageRow(uint8_t* at, const int pens[16]) {
  for (int half = 0; half < 2; ++half)
    for (int p = 0; p < 4; ++p) {
      uint8_t b = 0;
      for (int k = 0; k < 8; ++k) b = uint8_t(b | ((pens[8 * half + k] >> p) & 1) << (7 - k));
      at[4 * half + p] = b;
    }
}

const std::vector<uint8_t>& SyntheticImage();

// Pen k (0..15) of object tile n, pixel row r.
inline int ObjectPen(uint32_t n, int r, int k) { return ImagePen(n * 16 + uint32_t(r), k); }
// Pen k of a scroll-layer tile: layer 0 (k 0..7, half 0 or 1 by map column), 1 (k 0..15),
// 2 (k 0..31), row fy.
inline int LayerPen(int layer, uint32_t tile, int fy, int k, int half = 0) {
  const uint32_t base = Video::kLayerTiles / 8;
  switch (layer) {
    case 0: return ImagePen(base + tile * 8 + uint32_t(fy), k + 8 * half);
    case 1: return ImagePen(base + tile * 16 + uint32_t(fy), k);
    default: return ImagePen(base + (tile & 0x3FFF) * 64 + uint32_t(fy) * 2 + uint32_t(k / 16), k % 16);
  }
}

// The memory a board shows its video.
struct BoardMemory {
  std::vector<uint8_t> ram = std::vector<uint8_t>(Video::kGraphicsRamSize);
  uint16_t cps_a[CpsA::kCount] = {};
  uint16_t cps_b[CpsB::kCount] = {};
  uint16_t outputs[6] = {};
};

struct Board : BoardMemory {
  Video video;

  Board() { Attach(SyntheticImage().data(), SyntheticImage().size()); }
  // A copy's video shows the copy's memory and the same image.
  Board(const Board& other) : BoardMemory(other), video(other.video) {
    Attach(other.video.graphics, other.video.graphics_size);
  }
  Board& operator=(const Board&) = delete;

  void Attach(const uint8_t* graphics, uint64_t graphics_size) {
    video.Attach({.graphics = graphics,
                  .graphics_size = graphics_size,
                  .graphics_ram = ram.data(),
                  .cps_a = cps_a,
                  .cps_b = cps_b,
                  .outputs = outputs});
  }

  void PutWord(uint32_t offset, uint16_t w) {
    ram[offset] = uint8_t(w >> 8);
    ram[offset + 1] = uint8_t(w);
  }
  void SetObject(int e, uint16_t x, uint16_t y, uint16_t tile, uint16_t attributes) {
    uint16_t* o = video.objects + 4 * e;
    o[0] = x;
    o[1] = y;
    o[2] = tile;
    o[3] = attributes;
  }
  // Colour index i shows as the pixel value i.
  void IdentityPalette() {
    for (int i = 0; i < Video::kColours; ++i) video.palette[i] = uint32_t(i);
  }
};

// One line's colour and cover entries.
struct Line {
  std::vector<uint16_t> colour;
  std::vector<uint8_t> cover;
  explicit Line(int width = Video::kMaxLineWidth)
      : colour(size_t(width), Video::kBlank), cover(size_t(width), 0) {}
};

}  // namespace velcor::testing
