// The battle modes' picture and sound arithmetic on plain buffers: pixels are packed 0x00BBGGRR
// (a marked object pixel has bit 31 set and its palette in bits 24 to 28); sounds are signed
// 16-bit values, left and right interleaved. Weights are out of 256.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velcor {

inline constexpr int32_t kPictureRows = 224;

// Per channel (a x (256 - u) + b x u) >> 8; red and blue together, then green.
inline uint32_t MixPixel(uint32_t a, uint32_t b, uint32_t u) {
  const uint32_t v = 256 - u;
  const uint32_t redBlue = ((a & 0xFF00FF) * v + (b & 0xFF00FF) * u) >> 8 & 0xFF00FF;
  const uint32_t green = ((a & 0xFF00) * v + (b & 0xFF00) * u) >> 8 & 0xFF00;
  return redBlue | green;
}

// Every pixel of picture towards other by u.
void CrossFade(std::vector<uint32_t>& picture, const std::vector<uint32_t>& other, int32_t u);
// Every pixel towards black by c (0 to 256).
void Darken(uint32_t* picture, size_t pixels, int32_t c);
// Each row moves left by k pixels; its last k become the first k of next's row.
void ScrollRows(std::vector<uint32_t>& picture, const std::vector<uint32_t>& next, int32_t width,
                int32_t k);
// The picture moves up by r rows; its last r rows become the first r rows of below.
void PanUp(std::vector<uint32_t>& picture, const std::vector<uint32_t>& below, int32_t width,
           int32_t r);

// The live picture's marked pixels laid over the stage at opacity a. With fallen (a first
// palette, -1 none), the pixels of its five palettes go first, drop rows lower.
void BlendFighters(std::vector<uint32_t>& stage, const std::vector<uint32_t>& live, int32_t a,
                   int32_t fallen, int32_t drop);
// The marked pixels of fighters copied over the stage.
void CopyFighters(std::vector<uint32_t>& stage, const std::vector<uint32_t>& fighters);

// Rows the fallen fighter has dropped after n frames of falling: n x n / 5, at most 400.
int32_t DropRows(int64_t n);
// How far a drop has panned after n frames: a smooth step from 0 to 256 over frames 16 to 80.
int32_t PanAmount(int32_t n);

// Adds queue's values x weight / 256 to samples, each sum held to 16 bits; the queue is filled
// with silence first when short and loses the values used.
void AddScaled(std::vector<int16_t>& samples, std::vector<int16_t>& queue, int32_t weight);
// Every value x weight / 256, toward 0.
void Scale(std::vector<int16_t>& samples, int32_t weight);

}  // namespace velcor
