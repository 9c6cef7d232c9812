/*
 * Finds listed ROM files in zips or a folder and brings their content into memory.
 * GatherRomSources has ReadZipDirectory parse each candidate zip and keeps only the directory
 * entries, so no file stays open between calls. FindRomFile searches the zips in the order
 * gathered, then the folder, and has Fits compare the stated size with the limits before
 * UnpackZipEntry or ReadWhole allocates for it. Reads go through InputFile, which checks offsets
 * and sizes against the file's real length.
 */
#include "shared/rom_sources.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <new>
#include <string_view>
#include <sys/types.h>

namespace velcor {
namespace {

constexpr uint32_t kEndSignature = 0x06054B50;
constexpr uint32_t kDirectorySignature = 0x02014B50;
constexpr uint32_t kLocalSignature = 0x04034B50;
constexpr uint64_t kEndRecordSize = 22;
constexpr uint64_t kLongestEndRecord = kEndRecordSize + 65535 + 1;  // record, comment, slack
constexpr uint64_t kDirectoryEntrySize = 46;
constexpr uint64_t kLocalHeaderSize = 30;

uint16_t Get16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
// The casts come before the shifts because a top byte of 0x80 or more, shifted by 24 as an int,
// would run into the sign bit.
uint32_t Get32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// A file opened for binary reading, closed when it goes out of scope. Only regular files open.
class InputFile {
 public:
  explicit InputFile(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return;
    file_ = std::fopen(path.c_str(), "rb");
    if (!file_ || fseeko(file_, 0, SEEK_END) != 0) return;
    off_t end = ftello(file_);
    if (end >= 0) length_ = uint64_t(end), open_ = true;
  }
  ~InputFile() {
    if (file_) std::fclose(file_);
  }
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  bool open() const { return open_; }
  uint64_t length() const { return length_; }

  // Reads exactly n bytes at offset; false when any of them lies past the end.
  bool ReadAt(uint64_t offset, uint64_t n, uint8_t* to) {
    // Written as a subtraction so that offset + n cannot wrap. In a file of 100 bytes, 20 bytes at
    // 90 are refused because only 10 are left.
    if (offset > length_ || n > length_ - offset) return false;
    if (n == 0) return true;
    if (fseeko(file_, off_t(offset), SEEK_SET) != 0) return false;
    return std::fread(to, 1, n, file_) == n;
  }

 private:
  FILE* file_ = nullptr;
  // Stays 0 unless opening succeeded, so ReadAt on an unopened file returns before it touches
  // file_.
  uint64_t length_ = 0;
  bool open_ = false;
};

// Reads the whole of an open file into bytes; false when it cannot.
bool ReadWhole(InputFile& file, std::vector<uint8_t>& bytes) {
  if (!file.open()) return false;
  try {
    bytes.resize(file.length());
  } catch (const std::bad_alloc&) {
    return false;
  }
  return file.ReadAt(0, bytes.size(), bytes.data());
}

// Inflates a raw deflate stream that must produce exactly size bytes. The buffer grows with
// the output, so a false size never allocates more than the stream really gives.
bool InflateExactly(const uint8_t* in, uint32_t in_size, uint32_t size, std::vector<uint8_t>& out) {
  z_stream zs{};
  // Negative window bits select raw deflate, as zip entries hold it, without the zlib header and
  // checksum; 15 allows the full 32 KiB window.
  if (inflateInit2(&zs, -15) != Z_OK) return false;
  zs.next_in = const_cast<Bytef*>(in);
  zs.avail_in = in_size;
  // For 1000 packed bytes that claim 1000000, the buffer starts at 73536 and doubles while the
  // stream fills it, with the last step capped at 1000000.
  uint64_t capacity = std::min<uint64_t>(size, uint64_t(in_size) * 8 + 65536);
  out.resize(capacity);
  uint8_t spare = 0;
  bool ok = false;
  for (;;) {
    uint64_t produced = zs.total_out;
    // Set anew each round because resize may have moved the buffer. An entry of size 0 has no
    // buffer, and inflate refuses a null output pointer, so it gets spare with no room to write.
    zs.next_out = capacity ? out.data() + produced : &spare;
    zs.avail_out = uInt(capacity - produced);
    int rc = inflate(&zs, Z_FINISH);
    if (rc == Z_STREAM_END) {
      ok = zs.total_out == size;
      break;
    }
    // Another round helps only if the output ran full below size. Room left over means the input
    // ended early; a full buffer at size without the stream's end means the data is too long or
    // cut off.
    if ((rc != Z_OK && rc != Z_BUF_ERROR) || zs.avail_out != 0 || capacity == size) break;
    capacity = std::min<uint64_t>(size, capacity * 2);
    out.resize(capacity);
  }
  inflateEnd(&zs);
  return ok;
}

uint32_t Crc32(const std::vector<uint8_t>& bytes) {
  return uint32_t(crc32_z(0, bytes.data(), bytes.size()));
}

// The view points into name, which must outlive it. For "trvnu/kx7.01a" it is "kx7.01a".
std::string_view BaseName(const std::string& name) {
  size_t slash = name.rfind('/');
  return slash == std::string::npos ? std::string_view(name) : std::string_view(name).substr(slash + 1);
}

}  // namespace

bool ReadZipDirectory(const std::string& path, ZipFile& zip) {
  zip.path = path;
  zip.entries.clear();
  InputFile file(path);
  if (!file.open() || file.length() < kEndRecordSize) return false;

  uint64_t tail_size = std::min(file.length(), kLongestEndRecord);
  std::vector<uint8_t> tail(tail_size);
  if (!file.ReadAt(file.length() - tail_size, tail_size, tail.data())) return false;
  const uint8_t* end = nullptr;
  // Searches backwards because a comment may follow the end record. The start is one too high
  // since the condition decrements before the body runs: a tail of 22 bytes starts at 1 and tests
  // position 0.
  for (uint64_t at = tail_size - kEndRecordSize + 1; at-- > 0;) {
    if (Get32(&tail[at]) == kEndSignature) {
      end = &tail[at];
      break;
    }
  }
  if (!end) return false;

  uint16_t total = Get16(end + 10);
  uint32_t directory_size = Get32(end + 12);
  uint32_t directory_offset = Get32(end + 16);
  std::vector<uint8_t> directory;
  // The sum is taken in 64 bits so that it cannot wrap, and is checked before the resize so that a
  // false size allocates no more than the file's length.
  if (uint64_t(directory_offset) + directory_size > file.length()) return false;
  directory.resize(directory_size);
  if (!file.ReadAt(directory_offset, directory_size, directory.data())) return false;

  zip.entries.reserve(std::min<uint64_t>(total, directory_size / kDirectoryEntrySize));
  uint64_t at = 0;
  for (uint32_t i = 0; i < total; ++i) {
    // The step at the end of the loop may carry at past the directory, so that is tested before
    // the subtraction, which would wrap. Entries read before a break are kept.
    if (at > directory_size || directory_size - at < kDirectoryEntrySize) break;
    const uint8_t* p = &directory[at];
    if (Get32(p) != kDirectorySignature) break;
    uint16_t name_length = Get16(p + 28);
    if (kDirectoryEntrySize + name_length > directory_size - at) break;
    ZipEntry entry;
    entry.method = Get16(p + 10);
    entry.crc = Get32(p + 16);
    entry.compressed_size = Get32(p + 20);
    entry.size = Get32(p + 24);
    entry.local_header_offset = Get32(p + 42);
    entry.name.assign(reinterpret_cast<const char*>(p + kDirectoryEntrySize), name_length);
    zip.entries.push_back(std::move(entry));
    at += kDirectoryEntrySize + name_length + Get16(p + 30) + Get16(p + 32);
  }
  return true;
}

namespace {

// No ROM file the board can use deflates to twice the largest: packed data beyond is damage.
constexpr uint64_t kLargestPacked = 2 * kLargestRomFile;

bool Unpack(const ZipFile& zip, const ZipEntry& entry, std::vector<uint8_t>& bytes) {
  InputFile file(zip.path);
  if (!file.open()) return false;
  uint8_t header[kLocalHeaderSize];
  if (!file.ReadAt(entry.local_header_offset, kLocalHeaderSize, header) ||
      Get32(header) != kLocalSignature)
    return false;
  // The name and extra field lengths come from the local header, since its extra field may differ
  // from the directory's. A header at 1000 with a name of 7 bytes and no extra field puts the data
  // at 1037.
  uint64_t data = uint64_t(entry.local_header_offset) + kLocalHeaderSize + Get16(header + 26) +
                  Get16(header + 28);
  if (data > file.length() || entry.compressed_size > file.length() - data) return false;

  if (entry.method == 0) {
    if (entry.compressed_size != entry.size) return false;
    bytes.resize(entry.size);
    return file.ReadAt(data, entry.size, bytes.data());
  }
  if (entry.method == 8) {
    // FindRomFile limits only the unpacked size, so the packed size needs its own limit before the
    // buffer is allocated.
    if (entry.compressed_size > kLargestPacked) return false;
    std::vector<uint8_t> packed(entry.compressed_size);
    if (!file.ReadAt(data, packed.size(), packed.data())) return false;
    return InflateExactly(packed.data(), entry.compressed_size, entry.size, bytes);
  }
  return false;
}

}  // namespace

bool UnpackZipEntry(const ZipFile& zip, const ZipEntry& entry, std::vector<uint8_t>& bytes) {
  try {
    return Unpack(zip, entry, bytes);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool GatherRomSources(const std::string& path, const std::string& set_name,
                      const std::string& parent_name, RomSources& sources, std::string& error) {
  sources = RomSources{};
  std::vector<std::string> candidates;
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    sources.folder = path;
    for (const std::string* name : {&set_name, &parent_name})
      if (!name->empty()) candidates.push_back(path + "/" + *name + ".zip");
  } else {
    size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
    candidates.push_back(path);
    for (const std::string* name : {&set_name, &parent_name}) {
      if (name->empty()) continue;
      std::string beside = dir + "/" + *name + ".zip";
      if (beside != path) candidates.push_back(beside);
    }
  }
  for (size_t i = 0; i < candidates.size(); ++i) {
    ZipFile zip;
    // Only a path that is itself a file must be a zip. The set's and parent's zips may be absent
    // and are then skipped; a file they would have held is reported by FindRomFile.
    if (ReadZipDirectory(candidates[i], zip)) {
      sources.zips.push_back(std::move(zip));
    } else if (i == 0 && sources.folder.empty()) {
      error = path + " is not a zip file";
      return false;
    }
  }
  return true;
}

namespace {

// Refuses a file of size bytes larger than any ROM file or than room; where names it.
bool Fits(uint64_t size, const RomRoom& room, const std::string& where, std::string& error) {
  static const RomRoom kAnyFile;
  for (const RomRoom* limit : {&kAnyFile, &room}) {
    if (size > limit->bytes) {
      error = where + " is " + std::to_string(size) + " bytes, " + limit->why;
      return false;
    }
  }
  return true;
}

}  // namespace

bool FindRomFile(const RomSources& sources, const RomFile& file, std::vector<uint8_t>& bytes,
                 std::string& error, const RomRoom& room) {
  for (const ZipFile& zip : sources.zips) {
    for (const ZipEntry& entry : zip.entries) {
      // With a CRC the name is ignored, so a renamed file is still found; without one the name
      // must match exactly, folders aside. The first match decides, and if it fails no later zip
      // is tried.
      bool match = file.crc != 0 ? entry.crc == file.crc : BaseName(entry.name) == file.name;
      if (!match) continue;
      if (!Fits(entry.size, room, entry.name + " in " + zip.path, error)) return false;
      // The match rested on the CRC the directory states, so the unpacked bytes are checked
      // against it too.
      if (UnpackZipEntry(zip, entry, bytes) && (file.crc == 0 || Crc32(bytes) == file.crc))
        return true;
      error = "could not unpack " + entry.name + " from " + zip.path;
      return false;
    }
  }
  if (sources.folder.empty()) {
    error = "the set has no " + file.name +
            " (it may be in the parent set's zip, which should be beside this one)";
    return false;
  }
  std::string path = sources.folder + "/" + file.name;
  InputFile loose(path);
  if (loose.open() && !Fits(loose.length(), room, path, error)) return false;
  if (!ReadWhole(loose, bytes)) {
    error = "missing file: " + path;
    return false;
  }
  // Without a listed CRC both sides are 0, and the comparison below passes.
  uint32_t crc = file.crc != 0 ? Crc32(bytes) : 0;
  if (crc != file.crc) {
    char message[160];
    std::snprintf(message, sizeof message,
                  "%s is not the file this port is made from (CRC32 %08x, expected %08x)",
                  file.name.c_str(), crc, file.crc);
    error = message;
    return false;
  }
  return true;
}

}  // namespace velcor
