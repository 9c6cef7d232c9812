// A small zip writer for tests and benchmarks: stored or deflated entries, an archive comment,
// and directory fields that can be set to false values to make damaged zips.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velcor::test {

struct ZipItem {
  ZipItem(std::string name, std::vector<uint8_t> data, bool deflate = false,
          std::optional<uint32_t> crc = {}, std::optional<uint32_t> compressed_size = {},
          std::optional<uint32_t> size = {}, std::optional<uint32_t> local_header_offset = {})
      : name(std::move(name)), data(std::move(data)), deflate(deflate), crc(crc),
        compressed_size(compressed_size), size(size), local_header_offset(local_header_offset) {}

  std::string name;
  std::vector<uint8_t> data;
  bool deflate = false;
  // False values for the central directory, to damage the zip.
  std::optional<uint32_t> crc, compressed_size, size, local_header_offset;
  // The central directory's method; 8 with deflate off says that data is already deflated.
  std::optional<uint32_t> method;
};

inline void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}

inline void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// A raw deflate stream of data; with Z_FULL_FLUSH it has no last block and can be repeated.
inline std::vector<uint8_t> Deflate(const std::vector<uint8_t>& data, int level = Z_DEFAULT_COMPRESSION,
                                    int flush = Z_FINISH) {
  z_stream zs{};
  deflateInit2(&zs, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  std::vector<uint8_t> out(deflateBound(&zs, uLong(data.size())));
  zs.next_in = const_cast<Bytef*>(data.data());
  zs.avail_in = uInt(data.size());
  zs.next_out = out.data();
  zs.avail_out = uInt(out.size());
  deflate(&zs, flush);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

inline std::vector<uint8_t> MakeZip(const std::vector<ZipItem>& items, const std::string& comment = "",
                                    int level = Z_DEFAULT_COMPRESSION) {
  std::vector<uint8_t> zip, directory;
  for (const ZipItem& item : items) {
    std::vector<uint8_t> packed = item.deflate ? Deflate(item.data, level) : item.data;
    uint32_t crc = uint32_t(crc32_z(0, item.data.data(), item.data.size()));
    uint32_t method = item.deflate ? 8 : 0;
    uint32_t offset = uint32_t(zip.size());

    Put32(zip, 0x04034B50);
    Put16(zip, 20);  // version needed
    Put16(zip, 0);   // flags
    Put16(zip, method);
    Put32(zip, 0);  // time and date
    Put32(zip, crc);
    Put32(zip, uint32_t(packed.size()));
    Put32(zip, uint32_t(item.data.size()));
    Put16(zip, uint32_t(item.name.size()));
    Put16(zip, 0);
    zip.insert(zip.end(), item.name.begin(), item.name.end());
    zip.insert(zip.end(), packed.begin(), packed.end());

    Put32(directory, 0x02014B50);
    Put16(directory, 20);  // version made by
    Put16(directory, 20);
    Put16(directory, 0);
    Put16(directory, item.method.value_or(method));
    Put32(directory, 0);
    Put32(directory, item.crc.value_or(crc));
    Put32(directory, item.compressed_size.value_or(uint32_t(packed.size())));
    Put32(directory, item.size.value_or(uint32_t(item.data.size())));
    Put16(directory, uint32_t(item.name.size()));
    Put16(directory, 0);  // extra
    Put16(directory, 0);  // comment
    Put16(directory, 0);  // disk
    Put16(directory, 0);  // internal attributes
    Put32(directory, 0);  // external attributes
    Put32(directory, item.local_header_offset.value_or(offset));
    directory.insert(directory.end(), item.name.begin(), item.name.end());
  }
  uint32_t directory_offset = uint32_t(zip.size());
  zip.insert(zip.end(), directory.begin(), directory.end());
  Put32(zip, 0x06054B50);
  Put16(zip, 0);
  Put16(zip, 0);
  Put16(zip, uint32_t(items.size()));
  Put16(zip, uint32_t(items.size()));
  Put32(zip, uint32_t(directory.size()));
  Put32(zip, directory_offset);
  Put16(zip, uint32_t(comment.size()));
  zip.insert(zip.end(), comment.begin(), comment.end());
  return zip;
}

inline bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace velcor::test
