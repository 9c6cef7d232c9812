/*
 * Builds a whole PNG in memory and then writes it in one go: pixels become RGB rows, zlib packs
 * them, and each chunk is framed with its length and CRC. The output is opened only after
 * compression has succeeded, so a failure there leaves the path untouched.
 */
#include "port/outputs/files.h"

#include <zlib.h>

#include <cstdio>
#include <vector>

#include "shared/output_files.h"

namespace port {

namespace {

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v >> 24));
  out.push_back(uint8_t(v >> 16));
  out.push_back(uint8_t(v >> 8));
  out.push_back(uint8_t(v));
}

// The length counts the data alone, while the CRC covers the four type letters too, so start is
// taken after the length.
void Chunk(std::vector<uint8_t>& out, const char* type, const uint8_t* data, size_t size) {
  Put32(out, uint32_t(size));
  size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  if (size) out.insert(out.end(), data, data + size);
  uLong crc = crc32(0L, Z_NULL, 0);
  crc = crc32(crc, out.data() + start, uInt(out.size() - start));
  Put32(out, uint32_t(crc));
}

}  // namespace

bool WritePng(const char* path, const uint32_t* pixels, unsigned width, unsigned height) {
  size_t stride = size_t(width) * 3 + 1;
  std::vector<uint8_t> raw(stride * height);
  for (unsigned y = 0; y < height; y++) {
    uint8_t* row = raw.data() + y * stride;
    // Filter type 0: the row's bytes are stored as they are.
    row[0] = 0;
    for (unsigned x = 0; x < width; x++) {
      uint32_t p = pixels[size_t(y) * width + x];
      row[1 + 3 * x] = uint8_t(p);
      row[2 + 3 * x] = uint8_t(p >> 8);
      row[3 + 3 * x] = uint8_t(p >> 16);
    }
  }
  uLongf packedSize = compressBound(uLong(raw.size()));
  std::vector<uint8_t> packed(packedSize);
  // packedSize goes in as the buffer's capacity and comes out as the bytes used, which is the size
  // IDAT must take.
  if (compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), 6) != Z_OK)
    return false;

  std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  std::vector<uint8_t> header;
  Put32(header, width);
  Put32(header, height);
  header.insert(header.end(), {8, 2, 0, 0, 0});
  Chunk(file, "IHDR", header.data(), header.size());
  Chunk(file, "IDAT", packed.data(), packedSize);
  Chunk(file, "IEND", nullptr, 0);

  std::FILE* f = recomp::OpenOutput(path, "wb");
  if (!f) return false;
  bool ok = std::fwrite(file.data(), 1, file.size(), f) == file.size();
  // The close comes first in the expression so that it happens even after a short write.
  ok = std::fclose(f) == 0 && ok;
  return ok;
}

}  // namespace port
