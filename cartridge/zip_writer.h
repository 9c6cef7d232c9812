// A small zip writer: deflated entries, no folders, no zip64.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace cartridge {

// The bytes are borrowed, not copied: the vector must stay alive and unchanged until BuildZip
// returns.
struct ZipEntry {
  std::string name;
  const std::vector<uint8_t>* bytes;
};

namespace zip_detail {

// Low byte first, as zip stores its numbers: 0x1234 becomes 34 12.
inline void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(v & 0xFF);
  out.push_back((v >> 8) & 0xFF);
}

inline void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// Raw deflate (no zlib header), as zip method 8 wants it.
inline bool Deflate(const std::vector<uint8_t>& in, std::vector<uint8_t>& out) {
  z_stream zs{};
  // The negative window size is what makes zlib leave out its header and checksum.
  if (deflateInit2(&zs, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
  // Room for the worst case, so that the single Z_FINISH call below can take in everything; any
  // result but Z_STREAM_END therefore counts as failure.
  out.resize(deflateBound(&zs, in.size()));
  zs.next_in = const_cast<Bytef*>(in.data());
  zs.avail_in = static_cast<uInt>(in.size());
  zs.next_out = out.data();
  zs.avail_out = static_cast<uInt>(out.size());
  int rc = deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return rc == Z_STREAM_END;
}

}  // namespace zip_detail

// Builds the whole archive in memory.
inline bool BuildZip(const std::vector<ZipEntry>& entries, std::vector<uint8_t>& zip) {
  using namespace zip_detail;
  // A fixed stamp, so that the archive's bytes do not depend on when it is built.
  constexpr uint32_t kTime = 0x0000, kDate = (46 << 9) | (1 << 5) | 1;  // 2026-01-01 00:00
  std::vector<uint8_t> directory;
  zip.clear();
  for (const ZipEntry& e : entries) {
    const std::vector<uint8_t>& data = *e.bytes;
    std::vector<uint8_t> packed;
    // On failure zip keeps the entries written so far but has no directory, so the caller must
    // discard it.
    if (!Deflate(data, packed)) return false;
    // Taken over the unpacked data, which is what a reader checks after inflating.
    uint32_t crc = crc32(0, data.data(), static_cast<uInt>(data.size()));
    // Must be read before the local header is appended: the directory entry points to that
    // header's first byte.
    uint32_t offset = static_cast<uint32_t>(zip.size());
    uint32_t name_size = static_cast<uint32_t>(e.name.size());

    // Local header. CRC and sizes are already known here, so flags stay 0 and no data descriptor
    // follows the data.
    Put32(zip, 0x04034B50);
    Put16(zip, 20);  // version needed
    Put16(zip, 0);   // flags
    Put16(zip, 8);   // deflated
    Put16(zip, kTime);
    Put16(zip, kDate);
    Put32(zip, crc);
    Put32(zip, static_cast<uint32_t>(packed.size()));
    Put32(zip, static_cast<uint32_t>(data.size()));
    Put16(zip, name_size);
    Put16(zip, 0);  // extra
    zip.insert(zip.end(), e.name.begin(), e.name.end());
    zip.insert(zip.end(), packed.begin(), packed.end());

    // The directory entry repeats the local header's values and must agree with them. It is
    // gathered apart because the directory follows the last entry's data.
    Put32(directory, 0x02014B50);
    Put16(directory, 20);  // made by
    Put16(directory, 20);  // version needed
    Put16(directory, 0);
    Put16(directory, 8);
    Put16(directory, kTime);
    Put16(directory, kDate);
    Put32(directory, crc);
    Put32(directory, static_cast<uint32_t>(packed.size()));
    Put32(directory, static_cast<uint32_t>(data.size()));
    Put16(directory, name_size);
    Put16(directory, 0);  // extra
    Put16(directory, 0);  // comment
    Put16(directory, 0);  // disk
    Put16(directory, 0);  // internal attributes
    Put32(directory, 0);  // external attributes
    Put32(directory, offset);
    directory.insert(directory.end(), e.name.begin(), e.name.end());
  }
  // Taken before the directory is appended, so it is the directory's start, which the end record
  // needs.
  uint32_t directory_at = static_cast<uint32_t>(zip.size());
  zip.insert(zip.end(), directory.begin(), directory.end());
  Put32(zip, 0x06054B50);
  Put16(zip, 0);
  Put16(zip, 0);
  // Entries on this disk, then entries in total: the same number, as there is one disk.
  Put16(zip, static_cast<uint32_t>(entries.size()));
  Put16(zip, static_cast<uint32_t>(entries.size()));
  Put32(zip, static_cast<uint32_t>(directory.size()));
  Put32(zip, directory_at);
  Put16(zip, 0);  // comment
  return true;
}

}  // namespace cartridge
