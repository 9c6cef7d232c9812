/*
 * Writes 16-bit stereo samples as a WAV file: a 44-byte header built in memory, then the samples
 * in 64 KiB blocks, so that a long dump needs no second full copy. A failed write stops the loop,
 * but the file is still closed.
 */
#include "port/outputs/files.h"

#include <cstdio>

#include "shared/output_files.h"

namespace port {

namespace {

void Put(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; i++) out.push_back(uint8_t(v >> (8 * i)));
}

void Text(std::vector<uint8_t>& out, const char* four) { out.insert(out.end(), four, four + 4); }

}  // namespace

bool WriteWav(const std::string& path, const std::vector<int16_t>& samples) {
  uint64_t bytes = uint64_t(samples.size()) * 2;
  // The sizes are 32-bit fields; a dump that would not fit is cut to whole stereo samples.
  if (bytes > 0xFFFFFFFFull - 36) bytes = (0xFFFFFFFFull - 36) & ~3ull;
  uint32_t data = uint32_t(bytes);
  std::vector<uint8_t> header;
  Text(header, "RIFF");
  // The size of all that follows this field: 36 more header bytes and the data.
  Put(header, data + 36, 4);
  Text(header, "WAVE");
  Text(header, "fmt ");
  Put(header, 16, 4);
  // Format 1 is PCM, with two channels; a stereo pair takes 4 bytes, hence the rate times 4 below.
  Put(header, 1, 2);
  Put(header, 2, 2);
  Put(header, kSampleRate, 4);
  Put(header, kSampleRate * 4, 4);
  Put(header, 4, 2);
  Put(header, 16, 2);
  Text(header, "data");
  Put(header, data, 4);

  std::FILE* f = recomp::OpenOutput(path, "wb");
  if (!f) return false;
  bool ok = std::fwrite(header.data(), 1, header.size(), f) == header.size();
  // Samples go out in the file's byte order (low byte first).
  std::vector<uint8_t> block;
  block.reserve(1 << 16);
  for (size_t i = 0; ok && i < data / 2; i++) {
    uint16_t s = uint16_t(samples[i]);
    block.push_back(uint8_t(s));
    block.push_back(uint8_t(s >> 8));
    // Bytes go in by twos, so the block reaches exactly 65536 and never outgrows its reserve.
    if (block.size() >= (1 << 16)) {
      ok = std::fwrite(block.data(), 1, block.size(), f) == block.size();
      block.clear();
    }
  }
  if (ok && !block.empty()) ok = std::fwrite(block.data(), 1, block.size(), f) == block.size();
  ok = std::fclose(f) == 0 && ok;
  return ok;
}

}  // namespace port
