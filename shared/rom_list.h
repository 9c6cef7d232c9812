// What a ROM set is made of: the listed files of each image, and the images once loaded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velcor {

struct RomFile {
  std::string name;  // name inside the set, without folder
  uint32_t crc = 0;  // expected CRC-32; 0: found by name, content not checked
};

struct RomList {
  std::vector<RomFile> program_files;   // 68000 program, in address order
  std::vector<RomFile> graphics_files;  // in groups of four
  std::vector<RomFile> sound_files;     // Z80 program, in address order
  std::vector<RomFile> sample_files;    // sound chip samples, in address order
  std::string set_name;
  std::string parent_name;  // may be empty
  uint64_t graphics_offset = 0;  // bytes of 0 in front of the graphics image
};

struct RomSet {
  std::vector<uint8_t> program_image;      // byte A is the byte at 68000 address A
  std::vector<uint8_t> instruction_image;  // what the 68000 fetches; same size as the program
  std::vector<uint8_t> graphics_image;
  std::vector<uint8_t> sound_program;
  std::vector<uint8_t> samples;
};

// Each list is white-space separated "name:crc" tokens (crc in hex; a name alone has crc 0).
// The graphics list may begin with "@offset" (hex).
RomList ParseRomList(const char* program, const char* graphics, const char* sound,
                     const char* samples, const char* set, const char* parent);

}  // namespace velcor
