#include "shared/rom_set.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>

#include "shared/trvn_roms.h"
#include "tests/shared/rom_test_files.h"

namespace velcor {
namespace {

using test::Crc;
using test::Pattern;
using test::TempFolder;
using test::ZipItem;

// The recursive definition: unshuffle both halves, then exchange the middle quarters.
void UnshuffleByHalves(uint64_t* units, size_t n) {
  if (n == 2) return;
  UnshuffleByHalves(units, n / 2);
  UnshuffleByHalves(units + n / 2, n / 2);
  for (size_t i = 0; i < n / 4; ++i) std::swap(units[n / 4 + i], units[n / 2 + i]);
}

TEST(Unshuffle, MatchesTheRecursiveDefinition) {
  for (size_t n = 2; n <= 1024; n *= 2) {
    std::vector<uint64_t> expected(n);
    std::iota(expected.begin(), expected.end(), 0);
    std::vector<uint64_t> units = expected;
    UnshuffleByHalves(expected.data(), n);
    Unshuffle(reinterpret_cast<uint8_t*>(units.data()), n);
    EXPECT_EQ(units, expected) << n;
  }
}

TEST(Unshuffle, TwoMegabyteBlock) {
  constexpr size_t kUnits = 0x40000;
  std::vector<uint64_t> units(kUnits);
  std::iota(units.begin(), units.end(), 0);
  Unshuffle(reinterpret_cast<uint8_t*>(units.data()), kUnits);
  for (size_t p = 0; p < kUnits / 2; ++p) {
    ASSERT_EQ(units[p], 2 * p) << p;
    ASSERT_EQ(units[kUnits / 2 + p], 2 * p + 1) << p;
  }
}

// A set written as loose files in a folder, with the list naming them.
struct LooseSet {
  TempFolder dir;
  std::vector<std::string> program, graphics, sound, samples;

  std::string Add(std::vector<std::string>& names, const std::string& name, const std::vector<uint8_t>& bytes) {
    dir.Write(name, bytes);
    names.push_back(name);
    return name;
  }
  static std::string Join(const std::vector<std::string>& names, const std::string& front = "") {
    std::string text = front;
    for (const std::string& n : names) text += n + " ";
    return text;
  }
  RomList List(const std::string& graphics_front = "") const {
    return ParseRomList(Join(program).c_str(), Join(graphics, graphics_front).c_str(), Join(sound).c_str(),
                        Join(samples).c_str(), "trvnu", "trvn");
  }
  bool Load(RomSet& set, std::string& error, const std::string& graphics_front = "") const {
    return LoadRomSet(dir.path(), List(graphics_front), set, error);
  }
};

TEST(LoadRomSet, ImagesFromLooseFiles) {
  LooseSet s;
  s.Add(s.program, "p1", {0x12, 0x34, 0x56, 0x78});
  s.Add(s.program, "p2", {0x9A, 0xBC, 0xDE});  // the last odd byte is dropped
  s.Add(s.graphics, "a", {0x00, 0x01, 0x02, 0x03});
  s.Add(s.graphics, "b", {0x10, 0x11, 0x12, 0x13});
  s.Add(s.graphics, "c", {0x20, 0x21, 0x22, 0x23});
  s.Add(s.graphics, "d", {0x30, 0x31, 0x32, 0x33});
  s.graphics.push_back("ninth");  // never looked for: a group of fewer than four is ignored
  s.Add(s.sound, "z1", {1, 2, 3});
  s.Add(s.sound, "z2", {4});
  s.Add(s.samples, "q1", {0xAA, 0xBB, 0xCC, 0xDD});
  s.Add(s.samples, "q2", {0xEE, 0xFF});
  RomSet set;
  std::string error;
  ASSERT_TRUE(s.Load(set, error)) << error;
  EXPECT_EQ(set.program_image, (std::vector<uint8_t>{0x34, 0x12, 0x78, 0x56, 0xBC, 0x9A}));
  EXPECT_EQ(set.instruction_image, set.program_image);
  EXPECT_EQ(set.graphics_image, (std::vector<uint8_t>{0x00, 0x01, 0x10, 0x11, 0x20, 0x21, 0x30, 0x31,
                                                      0x02, 0x03, 0x12, 0x13, 0x22, 0x23, 0x32, 0x33}));
  EXPECT_EQ(set.sound_program, (std::vector<uint8_t>{1, 2, 3, 4}));
  EXPECT_EQ(set.samples, (std::vector<uint8_t>{0xBB, 0xAA, 0xDD, 0xCC, 0xFF, 0xEE}));
}

TEST(LoadRomSet, GraphicsOffsetAndWholeBlocksAreReordered) {
  // 1 MiB of zeros, then 1 MiB of interleaved graphics, then 1 MiB more: one whole block
  // that is reordered and a last block shorter than 2 MiB that is left as it is.
  LooseSet s;
  std::vector<std::vector<uint8_t>> files;
  for (int i = 0; i < 8; ++i) files.push_back(Pattern(0x40000, 10 + i));
  for (int i = 0; i < 8; ++i) s.Add(s.graphics, "g" + std::to_string(i), files[i]);
  RomSet set;
  std::string error;
  ASSERT_TRUE(s.Load(set, error, "@100000 ")) << error;
  ASSERT_EQ(set.graphics_image.size(), 0x300000u);

  auto unit = [&](size_t group, size_t u) {  // unit u of a group, before reordering
    std::vector<uint8_t> bytes;
    for (int f = 0; f < 4; ++f)
      bytes.insert(bytes.end(), &files[group * 4 + f][2 * u], &files[group * 4 + f][2 * u] + 2);
    return bytes;
  };
  auto at = [&](size_t position) {
    return std::vector<uint8_t>(&set.graphics_image[8 * position], &set.graphics_image[8 * position] + 8);
  };
  // In the first block the first group's unit j was unit 0x20000 + j.
  EXPECT_EQ(at(0), std::vector<uint8_t>(8, 0));
  EXPECT_EQ(at(0xFFFF), std::vector<uint8_t>(8, 0));
  EXPECT_EQ(at(0x10000), unit(0, 0));
  EXPECT_EQ(at(0x10001), unit(0, 2));
  EXPECT_EQ(at(0x30000), unit(0, 1));
  EXPECT_EQ(at(0x3FFFF), unit(0, 0x1FFFF));
  EXPECT_EQ(at(0x20000), std::vector<uint8_t>(8, 0));  // odd zero units
  // The short last block keeps the plain interleave.
  EXPECT_EQ(at(0x40000), unit(1, 0));
  EXPECT_EQ(at(0x40001), unit(1, 1));
}

TEST(LoadRomSet, GraphicsOfDifferentSizes) {
  for (int shorter = 0; shorter < 4; ++shorter) {
    LooseSet s;
    for (int i = 0; i < 4; ++i)
      s.Add(s.graphics, "g" + std::to_string(i), Pattern(i == shorter ? 6 : 8, i));
    RomSet set;
    std::string error;
    EXPECT_FALSE(s.Load(set, error));
    EXPECT_EQ(error, "graphics files of different sizes");
  }
}

TEST(LoadRomSet, FailuresCarryTheirMessage) {
  TempFolder dir;
  RomList list = ParseRomList("p", "", "", "", "trvnu", "trvn");
  RomSet set;
  std::string error;
  EXPECT_FALSE(LoadRomSet(dir.Path("nothing.zip"), list, set, error));
  EXPECT_EQ(error, "there is no " + dir.Path("nothing.zip"));
  std::string text = dir.Write("readme.txt", std::string("hello\n"));
  EXPECT_FALSE(LoadRomSet(text, list, set, error));
  EXPECT_EQ(error, text + " is not a zip file");
  EXPECT_FALSE(LoadRomSet(dir.path(), list, set, error));
  EXPECT_EQ(error, "missing file: " + dir.Path("p"));
  std::string zip = dir.WriteZip("trvnu.zip", {});
  EXPECT_FALSE(LoadRomSet(zip, list, set, error));
  EXPECT_EQ(error, "the set has no p (it may be in the parent set's zip, which should be beside this one)");
}

// Each image takes files only up to what the board reads of it; the file that would pass that
// is named. Loose files are sparse here, so nothing large is written.
TEST(LoadRomSet, SetsLargerThanTheBoardCanHoldAreRefused) {
  struct File {
    std::vector<std::string> LooseSet::*list;
    const char* name;
    uint64_t size;
  };
  struct Case {
    const char* what;
    std::vector<File> files;
    std::string refused;  // empty: the set loads
    uint64_t left, reach;
    const char* image;
  };
  const uint64_t MiB = 1 << 20;
  const Case cases[] = {
      {"program of 4 MiB",
       {{&LooseSet::program, "p1", 3 * MiB}, {&LooseSet::program, "p2", MiB}}, "", 0, 0, ""},
      {"program past 4 MiB",
       {{&LooseSet::program, "p1", 3 * MiB}, {&LooseSet::program, "p2", MiB + 2}},
       "p2", MiB, kProgramReach, "program"},
      {"graphics of 4 x 9 MiB",
       {{&LooseSet::graphics, "g0", 9 * MiB}, {&LooseSet::graphics, "g1", 9 * MiB},
        {&LooseSet::graphics, "g2", 9 * MiB}, {&LooseSet::graphics, "g3", 9 * MiB}},
       "g3", kGraphicsReach - 27 * MiB, kGraphicsReach, "graphics"},
      {"sound program of 2 x 192 KiB",
       {{&LooseSet::sound, "z1", 0x30000}, {&LooseSet::sound, "z2", 0x30000}},
       "z2", kSoundReach - 0x30000, kSoundReach, "sound program"},
  };
  for (const Case& c : cases) {
    LooseSet s;
    for (const File& f : c.files) {
      s.Add(s.*f.list, f.name, {});
      std::filesystem::resize_file(s.dir.Path(f.name), f.size);
    }
    RomSet set;
    std::string error;
    if (c.refused.empty()) {
      EXPECT_TRUE(s.Load(set, error)) << c.what << ": " << error;
      continue;
    }
    uint64_t size = 0;
    for (const File& f : c.files)
      if (f.name == c.refused) size = f.size;
    EXPECT_FALSE(s.Load(set, error)) << c.what;
    EXPECT_EQ(error, s.dir.Path(c.refused) + " is " + std::to_string(size) + " bytes, more than the " +
                         c.image + " image of this board has room for (" + std::to_string(c.left) +
                         " of " + std::to_string(c.reach) + " bytes left)")
        << c.what;
  }
}

// A zip whose entry inflates to far more than any ROM file is refused by name, before it is
// inflated.
TEST(LoadRomSet, ZipBombIsRefusedByName) {
  TempFolder dir;
  ZipItem bomb("kx7u.03a", Pattern(1000, 1), false, std::nullopt, std::nullopt, 1u << 30);
  bomb.method = 8;
  std::string zip = dir.WriteZip("trvnu.zip", {bomb});
  RomSet set;
  std::string error;
  EXPECT_FALSE(LoadRomSet(zip, trvn::ParsedRomLists(), set, error));
  EXPECT_EQ(error, "kx7u.03a in " + zip +
                       " is 1073741824 bytes, larger than any ROM file of this board (at most "
                       "67108864 bytes)");
}

// This game's layout in two zips: the set's own files in trvnu.zip, the rest in the parent's,
// every file found by its CRC under another name.
TEST(LoadRomSet, ThisGamesLayoutFromTheSetAndParentZips) {
  TempFolder dir;
  RomList names = trvn::ParsedRomLists();
  RomList list = names;
  std::vector<ZipItem> own, parent;
  uint32_t seed = 100;
  auto add = [&](std::vector<RomFile>& files, size_t size) {
    for (RomFile& f : files) {
      auto bytes = Pattern(size, seed++);
      f.crc = Crc(bytes);
      auto& zip = f.name.find('u') != std::string::npos ? own : parent;
      zip.push_back({"roms/" + f.name + ".bin", bytes, seed % 2 == 0});
    }
  };
  add(list.program_files, 0x1000);
  add(list.graphics_files, 0x400);
  add(list.sound_files, 0x100);
  add(list.sample_files, 0x200);
  ASSERT_FALSE(own.empty());
  ASSERT_FALSE(parent.empty());
  std::string set_zip = dir.WriteZip("trvnu.zip", own);
  dir.WriteZip("trvn.zip", parent);
  RomSet set;
  std::string error;
  ASSERT_TRUE(LoadRomSet(set_zip, list, set, error)) << error;
  EXPECT_EQ(set.program_image.size(), 6u * 0x1000);
  EXPECT_EQ(set.graphics_image.size(), 8u * 0x400);
  EXPECT_EQ(set.sound_program.size(), 2u * 0x100);
  EXPECT_EQ(set.samples.size(), 2u * 0x200);
  // The same set from the folder that holds both zips.
  RomSet again;
  ASSERT_TRUE(LoadRomSet(dir.path(), list, again, error)) << error;
  EXPECT_EQ(again.program_image, set.program_image);
  EXPECT_EQ(again.graphics_image, set.graphics_image);
  // This game's lists carry no CRCs and look the files up by name, which these zips lack.
  EXPECT_FALSE(LoadRomSet(set_zip, names, again, error));
  EXPECT_EQ(error, "the set has no kx7u.03a (it may be in the parent set's zip, which should be beside this one)");
}

}  // namespace
}  // namespace velcor
