/*
 * Checks where ROM files are looked for and how each is fetched. Gathering turns a zip path or a
 * folder into an ordered list of readable zips, plus the folder itself for loose files; finding
 * then takes one file from those sources, by CRC if it has one and by name if not. Most tests
 * build archives in a temporary folder, some with false header fields, and compare the bytes or
 * the exact message. A broken directory shows up while gathering, but a damaged entry only when
 * that file is asked for.
 */
#include "shared/rom_sources.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/shared/rom_test_files.h"

namespace velcor {
namespace {

using test::Crc;
using test::Pattern;
using test::TempFolder;
using test::ZipItem;

const std::string kNoFile = " (it may be in the parent set's zip, which should be beside this one)";

// Gathers with this game's set and parent names unless told otherwise. A failure is recorded
// without stopping the test, since a function that returns a value cannot use ASSERT; callers
// therefore check the number of zips before they index them.
RomSources Gather(const std::string& path, std::string set = "trvnu", std::string parent = "trvn") {
  RomSources sources;
  std::string error;
  EXPECT_TRUE(GatherRomSources(path, set, parent, sources, error)) << error;
  return sources;
}

// Empties both outputs first, so nothing left by an earlier lookup can pass for the result of this
// one.
bool Find(const RomSources& sources, const RomFile& file, std::vector<uint8_t>& bytes, std::string& error) {
  bytes.clear();
  error.clear();
  return FindRomFile(sources, file, bytes, error);
}

TEST(FindRomFile, StoredAndDeflatedEntries) {
  TempFolder dir;
  // The second pattern is longer than the 32 KiB window of deflate. The empty one is added both
  // deflated and stored, because a deflated empty file still has packed bytes while a stored one
  // has none.
  auto a = Pattern(1000, 1), b = Pattern(70000, 2), empty = std::vector<uint8_t>{};
  std::string zip = dir.WriteZip("trvnu.zip", {{"a.bin", a}, {"b.bin", b, true}, {"e.bin", empty, true}, {"s.bin", empty}});
  RomSources sources = Gather(zip);
  ASSERT_EQ(sources.zips.size(), 1u);
  ASSERT_EQ(sources.zips[0].entries.size(), 4u);
  // Method 8 is deflate, which proves that the entry was really packed.
  EXPECT_EQ(sources.zips[0].entries[1].method, 8);
  std::vector<uint8_t> bytes;
  std::string error;
  EXPECT_TRUE(Find(sources, {"a.bin", 0}, bytes, error)) << error;
  EXPECT_EQ(bytes, a);
  EXPECT_TRUE(Find(sources, {"b.bin", Crc(b)}, bytes, error)) << error;
  EXPECT_EQ(bytes, b);
  EXPECT_TRUE(Find(sources, {"e.bin", 0}, bytes, error)) << error;
  EXPECT_TRUE(bytes.empty());
  EXPECT_TRUE(Find(sources, {"s.bin", 0}, bytes, error)) << error;
  EXPECT_FALSE(Find(sources, {"c.bin", 0}, bytes, error));
  EXPECT_EQ(error, "the set has no c.bin" + kNoFile);
}

TEST(FindRomFile, ByCrcUnderAnyNameByNameOnlyAfterTheLastSlash) {
  TempFolder dir;
  // Both have the same size, so only their contents and CRCs tell them apart.
  auto a = Pattern(300, 1), b = Pattern(300, 2);
  std::string zip = dir.WriteZip("trvnu.zip", {{"other.rom", a, true}, {"sub/dir/b.bin", b}});
  RomSources sources = Gather(zip);
  std::vector<uint8_t> bytes;
  std::string error;
  EXPECT_TRUE(Find(sources, {"a.bin", Crc(a)}, bytes, error)) << error;
  EXPECT_EQ(bytes, a);
  // The entry is called b.bin and lies in a subfolder; with a CRC neither matters.
  EXPECT_TRUE(Find(sources, {"wanted.bin", Crc(b)}, bytes, error)) << error;
  EXPECT_EQ(bytes, b);
  EXPECT_TRUE(Find(sources, {"b.bin", 0}, bytes, error)) << error;
  EXPECT_EQ(bytes, b);
  // By name the match must be exact, and a file with a CRC is never found by name.
  EXPECT_FALSE(Find(sources, {"B.BIN", 0}, bytes, error));
  EXPECT_FALSE(Find(sources, {"dir/b.bin", 0}, bytes, error));
  EXPECT_FALSE(Find(sources, {"b.bin", 0x12345678}, bytes, error));
  EXPECT_EQ(error, "the set has no b.bin" + kNoFile);
}

TEST(FindRomFile, LongestArchiveComment) {
  TempFolder dir;
  auto a = Pattern(5000, 3);
  // The comment's length is a 16-bit field, so 65535 is the most it can hold. It puts the end
  // record 22 + 65535 bytes before the end of the file, the farthest that a search from the back
  // has to go.
  std::string comment(65535, 'c');
  // Differs from the end record's signature in its last byte only. A search from the back meets it
  // before the real record and must go on.
  comment.replace(100, 4, "PK\x05\x07");  // almost a signature
  std::string zip = dir.WriteZip("trvnu.zip", {{"a.bin", a, true}}, comment);
  RomSources sources = Gather(zip);
  std::vector<uint8_t> bytes;
  std::string error;
  EXPECT_TRUE(Find(sources, {"a.bin", Crc(a)}, bytes, error)) << error;
  EXPECT_EQ(bytes, a);
}

TEST(FindRomFile, DamagedEntriesCannotBeUnpacked) {
  auto good = Pattern(4096, 7);
  auto other = Pattern(4096, 8);
  uint32_t crc = Crc(good);
  auto garbage = Pattern(200, 9);
  struct Case {
    const char* what;
    // After the name, data and deflate flag come optional values that replace the true ones in the
    // headers: CRC, packed size, unpacked size and local header offset. Each case falsifies or
    // damages something different while the CRC still matches the one asked for.
    ZipItem item;
  };
  const Case cases[] = {
      {"other content under the listed CRC", {"a.bin", other, true, crc}},
      {"stored, other content under the listed CRC", {"a.bin", other, false, crc}},
      {"inflates to less than it claims", {"a.bin", good, true, crc, std::nullopt, 4097}},
      {"inflates to more than it claims", {"a.bin", good, true, crc, std::nullopt, 4095}},
      {"stored size differs from packed size", {"a.bin", good, false, crc, std::nullopt, 4000}},
      {"packed size past the end of the file", {"a.bin", good, true, crc, 0xFFFFFFF0}},
      {"packed size a little past the end", {"a.bin", good, false, crc, 4096 + 200, 4096 + 200}},
      {"truncated deflate stream", {"a.bin", good, true, crc, 100}},
      {"local header past the end of the file", {"a.bin", good, true, crc, std::nullopt, std::nullopt, 0xFFFFFF00}},
      {"local header offset not at a header", {"a.bin", good, true, crc, std::nullopt, std::nullopt, 1}},
      {"not a deflate stream", {"a.bin", garbage, true, crc, std::nullopt, 4096}},
  };
  for (const Case& c : cases) {
    TempFolder dir;
    std::string zip = dir.WriteZip("trvnu.zip", {c.item});
    // A good copy in the parent's zip is not tried.
    dir.WriteZip("trvn.zip", {{"a.bin", good}});
    RomSources sources = Gather(zip);
    // Both archives are accepted, so the damage has not been noticed yet. The lookup below picks
    // the entry by its listed CRC, and a failure to unpack it ends the search.
    ASSERT_EQ(sources.zips.size(), 2u);
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_FALSE(Find(sources, {"a.bin", crc}, bytes, error)) << c.what;
    EXPECT_EQ(error, "could not unpack a.bin from " + zip) << c.what;
  }
}

// A raw deflate stream of `mib` MiB of zeros: one deflated MiB repeated, then an empty last
// block.
std::vector<uint8_t> DeflatedZeros(size_t mib) {
  const std::vector<uint8_t> zeros(size_t(1) << 20);
  // A full flush ends the piece on a byte border and forgets earlier data, so copies of it can be
  // joined into one valid stream without deflating the whole size.
  const std::vector<uint8_t> piece = test::Deflate(zeros, 9, Z_FULL_FLUSH);
  std::vector<uint8_t> stream;
  for (size_t i = 0; i < mib; ++i) stream.insert(stream.end(), piece.begin(), piece.end());
  // The flushed pieces contain no last-block mark; without one the stream would never end for the
  // inflater.
  stream.push_back(0x03);
  stream.push_back(0x00);
  return stream;
}

// A file larger than any the board can use is refused by its stated size, before it is read
// or inflated, with a message that names it.
TEST(FindRomFile, FilesLargerThanTheBoardCanUseAreRefusedBeforeTheyAreRead) {
  // One byte over the limit, 67108865, which still fits a 32-bit size field.
  const uint32_t over = uint32_t(kLargestRomFile + 1);
  const std::string why = ", larger than any ROM file of this board (at most 67108864 bytes)";
  // An entry whose data is taken as deflated as it stands, under a stated size.
  auto deflated = [](std::vector<uint8_t> data, uint32_t size) {
    // Added as stored so the data is not deflated a second time; the method is then set to 8 by
    // hand.
    ZipItem item("a.bin", std::move(data), false, std::nullopt, std::nullopt, size);
    item.method = 8;
    return item;
  };
  struct Case {
    const char* what;
    ZipItem item;
    uint64_t size;  // stated
  };
  // The first case is a valid stream, so only its size can be the reason to refuse it. The second
  // could not be inflated at all, and getting the size message instead of the unpacking one shows
  // that the size is checked first.
  const Case cases[] = {
      {"65 MiB of deflated zeros", deflated(DeflatedZeros(65), 65u << 20), 65u << 20},
      {"1 GiB stated over data that is no deflate stream", deflated(Pattern(200, 9), 1u << 30),
       1u << 30},
      {"4 GiB stated", {"a.bin", Pattern(4096, 7), true, std::nullopt, std::nullopt, 0xFFFFFFFF},
       0xFFFFFFFF},
      {"stored, one byte over the limit, both sizes stated",
       {"a.bin", Pattern(200, 9), false, std::nullopt, over, over}, over},
  };
  for (const Case& c : cases) {
    TempFolder dir;
    std::string zip = dir.WriteZip("trvnu.zip", {c.item});
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_FALSE(Find(Gather(zip), {"a.bin", 0}, bytes, error)) << c.what;
    EXPECT_EQ(error, "a.bin in " + zip + " is " + std::to_string(c.size) + " bytes" + why) << c.what;
    // Nothing may have been handed out before the refusal.
    EXPECT_TRUE(bytes.empty()) << c.what;
  }
  // The limit itself is taken.
  {
    TempFolder dir;
    // Exactly 64 MiB, 67108864 bytes, so the limit is inclusive.
    std::string zip = dir.WriteZip("trvnu.zip", {deflated(DeflatedZeros(64), 64u << 20)});
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(Find(Gather(zip), {"a.bin", 0}, bytes, error)) << error;
    EXPECT_EQ(bytes.size(), kLargestRomFile);
  }
  // Loose files by the size the file system gives; these are sparse, never written out.
  TempFolder dir;
  dir.Write("big.bin", std::vector<uint8_t>{});
  // Growing an empty file sets its size without writing data, so a test of 1 GiB stays quick.
  std::filesystem::resize_file(dir.Path("big.bin"), uint64_t(1) << 30);
  dir.Write("over.bin", std::vector<uint8_t>{});
  std::filesystem::resize_file(dir.Path("over.bin"), over);
  RomSources sources = Gather(dir.path());
  std::vector<uint8_t> bytes;
  std::string error;
  EXPECT_FALSE(Find(sources, {"big.bin", 0}, bytes, error));
  EXPECT_EQ(error, dir.Path("big.bin") + " is 1073741824 bytes" + why);
  EXPECT_FALSE(Find(sources, {"over.bin", 0}, bytes, error));
  EXPECT_EQ(error, dir.Path("over.bin") + " is " + std::to_string(over) + " bytes" + why);
  EXPECT_TRUE(bytes.empty());
}

TEST(FindRomFile, UnknownMethodCannotBeUnpacked) {
  TempFolder dir;
  auto zip_bytes = test::MakeZip({{"a.bin", Pattern(64, 1)}});
  // Method field of the directory entry (right after the local header, name and data).
  size_t directory = 30 + 5 + 64;
  // The method is at offset 10 of a directory entry, low byte first; its high byte is already 0.
  // The archive still opens, and only taking the file out fails.
  zip_bytes[directory + 10] = 12;
  std::string zip = dir.Write("trvnu.zip", zip_bytes);
  std::vector<uint8_t> bytes;
  std::string error;
  EXPECT_FALSE(Find(Gather(zip), {"a.bin", 0}, bytes, error));
  EXPECT_EQ(error, "could not unpack a.bin from " + zip);
}

TEST(GatherRomSources, DamagedDirectories) {
  auto a = Pattern(100, 1), b = Pattern(100, 2);
  auto zip = test::MakeZip({{"a.bin", a}, {"b.bin", b}});
  // The end record is 22 bytes when the archive has no comment.
  size_t end = zip.size() - 22;
  // Two stored entries of 135 bytes each put the directory at 270. Each of its entries takes 46 +
  // 5 = 51 bytes, so the second starts at directory + 51.
  size_t directory = 2 * (30 + 5 + 100);
  // Takes the archive by value and returns the changed copy, so each case starts from the intact
  // one. Values are written low byte first, as zip fields are.
  auto patch32 = [](std::vector<uint8_t> z, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) z[at + i] = uint8_t(v >> (8 * i));
    return z;
  };
  auto patch16 = [](std::vector<uint8_t> z, size_t at, uint16_t v) {
    z[at] = uint8_t(v), z[at + 1] = uint8_t(v >> 8);
    return z;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    // Reading stops at the first bad entry and keeps those before it. A claim of 9 entries gives
    // 2, and a second name that overruns leaves 1. The first entry survives an overlong comment
    // because its own name still fits, but nothing after it can be reached. The directory is 102
    // bytes and the end record 22, so a stated size of 125 goes one byte past the file.
    int entries;  // -1: not a zip
  };
  const Case cases[] = {
      {"intact", zip, 2},
      {"directory offset past the end", patch32(zip, end + 16, 0xFFFFFF00), -1},
      {"directory size past the end", patch32(zip, end + 12, 0x7FFFFFFF), -1},
      {"directory one byte past the end", patch32(zip, end + 12, 2 * (46 + 5) + 23), -1},
      {"more entries claimed than present", patch16(zip, end + 10, 9), 2},
      {"fewer entries claimed", patch16(zip, end + 10, 1), 1},
      {"no entries", patch16(zip, end + 10, 0), 0},
      {"second name runs past the directory", patch16(zip, directory + 51 + 28, 0xFFFF), 1},
      {"first comment runs past the directory", patch16(zip, directory + 32, 0xFFFF), 1},
      {"second signature broken", patch32(zip, directory + 51, 0x12345678), 1},
      {"end record cut short", std::vector<uint8_t>(zip.begin(), zip.end() - 1), -1},
      {"only the end record's signature", {0x50, 0x4B, 0x05, 0x06}, -1},
      {"empty file", {}, -1},
  };
  for (const Case& c : cases) {
    TempFolder dir;
    std::string path = dir.Write("set.zip", c.bytes);
    RomSources sources;
    std::string error;
    bool ok = GatherRomSources(path, "trvnu", "trvn", sources, error);
    if (c.entries < 0) {
      EXPECT_FALSE(ok) << c.what;
      EXPECT_EQ(error, path + " is not a zip file") << c.what;
      // A refused file has no sources to look at.
      continue;
    }
    ASSERT_TRUE(ok) << c.what << ": " << error;
    ASSERT_EQ(sources.zips.size(), 1u) << c.what;
    EXPECT_EQ(sources.zips[0].entries.size(), size_t(c.entries)) << c.what;
    std::vector<uint8_t> bytes;
    // Whatever was wrong further on, the first entry must still unpack.
    if (c.entries >= 1) {
      EXPECT_TRUE(Find(sources, {"a.bin", Crc(a)}, bytes, error)) << c.what << ": " << error;
      EXPECT_EQ(bytes, a) << c.what;
    }
  }
}

TEST(GatherRomSources, ZipsBesideTheGivenZip) {
  TempFolder dir;
  auto a = Pattern(100, 1), p = Pattern(100, 2);
  std::string set = dir.WriteZip("my set.zip", {{"a.bin", a}});
  dir.WriteZip("trvnu.zip", {{"u.bin", a}});
  dir.WriteZip("trvn.zip", {{"p.bin", p, true}});
  dir.Write("trvnu/p.bin", p);  // a folder of the set's name is not a source of a zip path

  RomSources sources = Gather(set);
  // The order is the order of search: the given zip, the set's, then the parent's. The given one
  // need not carry the set's name.
  ASSERT_EQ(sources.zips.size(), 3u);
  EXPECT_EQ(sources.zips[0].path, set);
  EXPECT_EQ(sources.zips[1].path, dir.Path("trvnu.zip"));
  EXPECT_EQ(sources.zips[2].path, dir.Path("trvn.zip"));
  EXPECT_TRUE(sources.folder.empty());

  // The set's own zip given by its path is not opened twice.
  sources = Gather(dir.Path("trvnu.zip"));
  ASSERT_EQ(sources.zips.size(), 2u);
  EXPECT_EQ(sources.zips[1].path, dir.Path("trvn.zip"));
  std::vector<uint8_t> bytes;
  std::string error;
  EXPECT_TRUE(Find(sources, {"p.bin", Crc(p)}, bytes, error)) << error;
  EXPECT_EQ(bytes, p);

  // Without a parent name only the set's zip is looked for; a missing parent zip is no error.
  EXPECT_EQ(Gather(set, "trvnu", "").zips.size(), 2u);
  // There is no none.zip here, so only the given zip is left; a missing set zip is no error
  // either.
  EXPECT_EQ(Gather(set, "none", "").zips.size(), 1u);
}

TEST(GatherRomSources, PathWithoutSlash) {
  TempFolder dir;
  dir.WriteZip("trvnu.zip", {{"a.bin", Pattern(10, 1)}});
  dir.WriteZip("trvn.zip", {{"b.bin", Pattern(10, 2)}});
  // The current folder belongs to the whole process, so it is restored before the ASSERT, which
  // could return early, and before the temporary folder is removed.
  std::string was = std::filesystem::current_path().string();
  std::filesystem::current_path(dir.path());
  RomSources sources = Gather("trvnu.zip");
  std::filesystem::current_path(was);
  // The given name and its "./" form lead to the same file but differ as text, so both are listed.
  ASSERT_EQ(sources.zips.size(), 3u);
  EXPECT_EQ(sources.zips[0].path, "trvnu.zip");
  EXPECT_EQ(sources.zips[1].path, "./trvnu.zip");
  EXPECT_EQ(sources.zips[2].path, "./trvn.zip");
}

TEST(GatherRomSources, FolderTakesItsZipsBeforeItsLooseFiles) {
  TempFolder dir;
  // Same size but different contents, so the bytes show which source was used.
  auto zipped = Pattern(64, 1), loose = Pattern(64, 2);
  dir.WriteZip("trvn.zip", {{"a.bin", zipped}});
  dir.Write("a.bin", loose);
  dir.Write("b.bin", loose);
  RomSources sources = Gather(dir.path());
  EXPECT_EQ(sources.folder, dir.path());
  // The set's own zip is absent, and the parent's alone is enough.
  ASSERT_EQ(sources.zips.size(), 1u);
  EXPECT_EQ(sources.zips[0].path, dir.Path("trvn.zip"));
  std::vector<uint8_t> bytes;
  std::string error;
  EXPECT_TRUE(Find(sources, {"a.bin", 0}, bytes, error)) << error;
  EXPECT_EQ(bytes, zipped);
  // Not in the zip, so the search goes on to the folder.
  EXPECT_TRUE(Find(sources, {"b.bin", Crc(loose)}, bytes, error)) << error;
  EXPECT_EQ(bytes, loose);
}

TEST(GatherRomSources, PlainFilesAreNotZips) {
  TempFolder dir;
  // The first text is shorter than an end record. The second is long enough but ends with the
  // first two bytes of a zip signature, so a search must not read on past the end.
  const std::vector<std::string> texts = {"just some text\n", std::string(100, 'x').append("PK")};
  for (const std::string& text : texts) {
    std::string path = dir.Write("notes.txt", text);
    RomSources sources;
    std::string error;
    EXPECT_FALSE(GatherRomSources(path, "trvnu", "trvn", sources, error));
    EXPECT_EQ(error, path + " is not a zip file");
  }
  // Unreadable zips beside it are left out without a message.
  dir.Write("trvn.zip", std::string("not a zip"));
  std::string set = dir.WriteZip("trvnu.zip", {});
  // An archive without entries still counts as a source, so the 1 is the set's own zip and the
  // broken parent is the one left out.
  EXPECT_EQ(Gather(set).zips.size(), 1u);
}

TEST(FindRomFile, LooseFiles) {
  TempFolder dir;
  auto a = Pattern(10, 1);
  dir.Write("a.bin", a);
  // A folder under the wanted name must be reported as missing, not read.
  std::filesystem::create_directories(dir.Path("d.bin"));
  RomSources sources = Gather(dir.path());
  std::vector<uint8_t> bytes;
  std::string error;
  EXPECT_TRUE(Find(sources, {"a.bin", Crc(a)}, bytes, error)) << error;
  EXPECT_EQ(bytes, a);
  EXPECT_FALSE(Find(sources, {"c.bin", 0}, bytes, error));
  EXPECT_EQ(error, "missing file: " + dir.Path("c.bin"));
  EXPECT_FALSE(Find(sources, {"d.bin", 0}, bytes, error));
  EXPECT_EQ(error, "missing file: " + dir.Path("d.bin"));
  // A loose file is found by its name even when a CRC is given; the CRC is then checked against
  // its contents.
  EXPECT_FALSE(Find(sources, {"a.bin", 0xABCDEF}, bytes, error));
  char expected[160];
  std::snprintf(expected, sizeof expected,
                "a.bin is not the file this port is made from (CRC32 %08x, expected 00abcdef)", Crc(a));
  EXPECT_EQ(error, expected);
  // A very long name is cut to fit the message.
  std::string long_name(200, 'n');
  dir.Write(long_name, a);
  EXPECT_FALSE(Find(sources, {long_name, 1}, bytes, error));
  // The message begins with the name, so after the cut to 159 characters only part of the name is
  // left: 160 with the closing zero.
  EXPECT_EQ(error, long_name.substr(0, 159));
}

}  // namespace
}  // namespace velcor
