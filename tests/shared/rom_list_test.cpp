/*
 * Checks how the ROM list texts are split into file names with hexadecimal CRCs, and that the
 * built-in lists of this game parse to the expected files. The same token rules are tried on the
 * program, sound and sample lists, while graphics has its own test because its text may start with
 * an offset.
 */
#include "shared/rom_list.h"

#include <gtest/gtest.h>

#include "shared/trvn_roms.h"

namespace velcor {
namespace {

struct FileCase {
  const char* text;
  // A CRC of 0 stands for a token that gave none.
  std::vector<std::pair<std::string, uint32_t>> files;
};

TEST(ParseRomList, TokensGiveNamesAndCrcs) {
  // The name ends at the first colon and the digits at the next character that is not hexadecimal,
  // so "a:b:c" gives "a" with 0xB.
  const FileCase cases[] = {
      {"a.bin:1F b.bin", {{"a.bin", 0x1F}, {"b.bin", 0}}},
      {"  \t\n", {}},
      {"x:123456789", {{"x", 0x23456789}}},    // cut to 32 bits
      {"x:1fq y:zz z:", {{"x", 0x1F}, {"y", 0}, {"z", 0}}},  // digits up to the first other
      {"a:b:c\td.bin:DEADBEEF\r\n", {{"a", 0xB}, {"d.bin", 0xDEADBEEF}}},
      {"@10 a", {{"@10", 0}, {"a", 0}}},  // the offset form belongs to the graphics list only
  };
  for (const FileCase& c : cases) {
    RomList list = ParseRomList(c.text, "", c.text, c.text, "s", "p");
    for (const auto* files : {&list.program_files, &list.sound_files, &list.sample_files}) {
      // Stops before the loop below could index past a shorter list.
      ASSERT_EQ(files->size(), c.files.size()) << c.text;
      for (size_t i = 0; i < c.files.size(); ++i) {
        EXPECT_EQ((*files)[i].name, c.files[i].first) << c.text;
        EXPECT_EQ((*files)[i].crc, c.files[i].second) << c.text;
      }
    }
    EXPECT_EQ(list.graphics_offset, 0u);
  }
}

TEST(ParseRomList, GraphicsOffset) {
  RomList list = ParseRomList("", "@400000 g1 g2:2 g3 g4", "", "", "trvnu", "");
  EXPECT_EQ(list.graphics_offset, 0x400000u);
  // Five tokens give four files: the offset is not counted as one.
  ASSERT_EQ(list.graphics_files.size(), 4u);
  EXPECT_EQ(list.graphics_files[0].name, "g1");
  EXPECT_EQ(list.graphics_files[1].crc, 2u);
  EXPECT_EQ(list.set_name, "trvnu");
  EXPECT_EQ(list.parent_name, "");
}

TEST(ParseRomList, ThisGamesLists) {
  RomList list = trvn::ParsedRomLists();
  EXPECT_EQ(list.program_files.size(), 6u);
  EXPECT_EQ(list.graphics_files.size(), 8u);
  EXPECT_EQ(list.sound_files.size(), 2u);
  EXPECT_EQ(list.sample_files.size(), 2u);
  EXPECT_EQ(list.program_files.front().name, "kx7u.03a");
  EXPECT_EQ(list.graphics_files[4].name, "kx7.14m");
  EXPECT_EQ(list.sample_files.back().name, "kx7.12m");
  EXPECT_EQ(list.set_name, "trvnu");
  EXPECT_EQ(list.parent_name, "trvn");
  EXPECT_EQ(list.graphics_offset, 0u);
  for (const auto* files : {&list.program_files, &list.graphics_files, &list.sound_files, &list.sample_files})
    for (const RomFile& f : *files) EXPECT_EQ(f.crc, 0u) << f.name;
}

}  // namespace
}  // namespace velcor
