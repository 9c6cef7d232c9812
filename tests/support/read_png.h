// The game program's own PNG files read back for tests: 8-bit RGB, rows without filtering.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace testfiles {

// Turns a PNG file into one packed 32-bit value per pixel. ReadPng loads the whole file, walks its
// chunks for the size and the compressed data, then inflates the joined data in one call and
// unpacks it row by row. A false return can leave the image partly filled.
struct Image {
  unsigned width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0x00BBGGRR
};

inline uint32_t BigEndian(const uint8_t* p) { return uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }

// False when the file is missing or not such a file.
inline bool ReadPng(const std::string& path, Image& image) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), {});
  if (file.size() < 33) return false;
  std::vector<uint8_t> packed;
  // Starts past the 8-byte signature. A chunk is its data plus 12 bytes of length, type and
  // checksum, so a 13-byte IHDR moves at from 8 to 33.
  for (size_t at = 8; at + 12 <= file.size();) {
    uint32_t length = BigEndian(&file[at]);
    if (at + 12 + length > file.size()) return false;
    std::string type(reinterpret_cast<const char*>(&file[at + 4]), 4);
    const uint8_t* data = &file[at + 8];
    if (type == "IHDR") {
      image.width = BigEndian(data);
      image.height = BigEndian(data + 4);
      if (data[8] != 8 || data[9] != 2 || image.width > 8192 || image.height > 8192) return false;
    } else if (type == "IDAT") {
      packed.insert(packed.end(), data, data + length);
    }
    at += 12 + length;
  }
  // A filter byte leads each row: a width of 2 gives 7 bytes.
  size_t stride = 1 + 3 * size_t(image.width);
  std::vector<uint8_t> raw(stride * image.height);
  uLongf size = uLongf(raw.size());
  // size goes in as the buffer's capacity and comes back as the inflated length, which must match
  // the header's dimensions exactly.
  if (uncompress(raw.data(), &size, packed.data(), uLong(packed.size())) != Z_OK ||
      size != raw.size())
    return false;
  image.pixels.resize(size_t(image.width) * image.height);
  for (unsigned y = 0; y < image.height; ++y) {
    const uint8_t* row = &raw[y * stride];
    if (row[0] != 0) return false;
    for (unsigned x = 0; x < image.width; ++x)
      image.pixels[y * image.width + x] =
          row[1 + 3 * x] | row[2 + 3 * x] << 8 | uint32_t(row[3 + 3 * x]) << 16;
  }
  return true;
}

}  // namespace testfiles
