// Where a set's files come from: the user's folder or zip and the set's and parent's zips
// beside it. Zips are read with the standard file functions and zlib only (stored and
// deflated entries; no ZIP64, encryption or data descriptors).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shared/rom_list.h"

namespace velcor {

// Largest ROM file taken, far above any the board can use: a larger one is refused by the size
// its zip directory or the file system states, before anything is allocated or inflated.
constexpr uint64_t kLargestRomFile = uint64_t(64) << 20;

struct ZipEntry {
  std::string name;  // as stored, folders included
  uint32_t crc = 0;
  uint32_t compressed_size = 0;
  uint32_t size = 0;
  uint32_t local_header_offset = 0;
  uint16_t method = 0;
};

struct ZipFile {
  std::string path;
  std::vector<ZipEntry> entries;  // central directory order
};

struct RomSources {
  std::vector<ZipFile> zips;  // in the order gathered
  std::string folder;         // empty unless the set is a folder
};

// Reads the central directory of the zip at path; false when it is not a zip.
bool ReadZipDirectory(const std::string& path, ZipFile& zip);

// Unpacks one entry of zip into bytes; false when it is damaged or of an unknown method.
bool UnpackZipEntry(const ZipFile& zip, const ZipEntry& entry, std::vector<uint8_t>& bytes);

// Gathers the zips (and folder) for the set at path. Fails only when path is a file that is
// not a zip.
bool GatherRomSources(const std::string& path, const std::string& set_name,
                      const std::string& parent_name, RomSources& sources, std::string& error);

// The most bytes a file may bring, and what the message says of a larger one after its size.
struct RomRoom {
  uint64_t bytes = kLargestRomFile;
  std::string why = "larger than any ROM file of this board (at most " +
                    std::to_string(kLargestRomFile) + " bytes)";
};

// Finds one listed file and puts its whole content into bytes. A file larger than room or than
// kLargestRomFile, by the size its zip directory or the file system states, is refused before
// anything is read.
bool FindRomFile(const RomSources& sources, const RomFile& file, std::vector<uint8_t>& bytes,
                 std::string& error, const RomRoom& room = {});

}  // namespace velcor
