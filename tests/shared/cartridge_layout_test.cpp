// The cartridge generator cuts its images into ROM files the way the loader puts them
// together again: these tests load the files with a model of the loader's steps
// (byte pairs, four-way interleave, 2 MiB reordering) and compare with the images.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "cartridge/rom_layout.h"
#include "cartridge/zip_writer.h"

namespace cartridge {
namespace {

// The loader's reordering of one block of n 8-byte units, done the recursive way.
void Unshuffle(uint8_t* block, size_t n) {
  // Two units are already in order. n must be a power of two, since every level halves it down to
  // 2.
  if (n == 2) return;
  Unshuffle(block, n / 2);
  Unshuffle(block + n / 2 * 8, n / 2);
  // Each half now has its even units before its odd ones, so exchanging the second quarter with
  // the third brings the evens together: 0 2 1 3 4 6 5 7 becomes 0 2 4 6 1 3 5 7.
  for (size_t i = 0; i < n / 4; i++)
    std::swap_ranges(block + (n / 4 + i) * 8, block + (n / 4 + i + 1) * 8, block + (n / 2 + i) * 8);
}

// The loader's graphics image from groups of four files.
Bytes LoadGraphics(const std::vector<const Bytes*>& files) {
  Bytes image;
  // Only whole groups of four are read, and the files of a group must be as long as its first.
  for (size_t g = 0; g + 4 <= files.size(); g += 4) {
    size_t size = files[g]->size(), at = image.size();
    image.resize(at + 4 * size);
    // Each step takes two bytes from each of the four files, eight in all: pair 1 of file 2 lands
    // at offset 8 + 4 = 12.
    for (size_t u = 0; 2 * u + 1 < size; u++)
      for (size_t f = 0; f < 4; f++) std::memcpy(&image[at + 8 * u + 2 * f], files[g + f]->data() + 2 * u, 2);
  }
  // Blocks of 0x40000 units of 8 bytes, which is 2 MiB, are reordered one by one; a shorter rest
  // at the end stays as it is.
  for (size_t at = 0; at + 0x200000 <= image.size(); at += 0x200000) Unshuffle(image.data() + at, 0x40000);
  return image;
}

// Files one after the other, pairs exchanged or not.
Bytes Join(const std::vector<const Bytes*>& files, bool swap) {
  Bytes image;
  for (const Bytes* f : files) image.insert(image.end(), f->begin(), f->end());
  // Exchanging pairs a second time restores the first order, so the same call undoes the swap.
  if (swap) SwapBytePairs(image);
  return image;
}

// Repeatable filler from a xorshift generator, so that misplaced bytes show up as a difference.
// The seed must not be 0, which would give nothing but zeros.
Bytes Pattern(size_t size, uint32_t seed) {
  Bytes bytes(size);
  for (size_t i = 0; i < size; i += 4) {
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    std::memcpy(&bytes[i], &seed, std::min<size_t>(4, size - i));
  }
  return bytes;
}

// The model is checked by itself first, because the tests below rely on it to judge the generator.
TEST(CartridgeLayout, UnshuffleModelPutsEvenUnitsFirst) {
  std::vector<uint64_t> units(16);
  for (size_t i = 0; i < units.size(); i++) units[i] = i;
  Unshuffle(reinterpret_cast<uint8_t*>(units.data()), units.size());
  EXPECT_EQ(units, (std::vector<uint64_t>{0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15}));
}

TEST(CartridgeLayout, ShuffleBlockUndoesTheReordering) {
  for (size_t units : {size_t{2}, size_t{4}, size_t{64}, size_t{0x40000}}) {
    Bytes original = Pattern(units * 8, static_cast<uint32_t>(units));
    Bytes block = original;
    ShuffleBlock(block.data(), units);
    // Two units come back from Unshuffle untouched, so only larger blocks must differ after
    // shuffling.
    if (units > 2) {
      EXPECT_NE(block, original) << units;
    }
    Unshuffle(block.data(), units);
    EXPECT_EQ(block, original) << units;
  }
}

TEST(CartridgeLayout, DeinterleaveSplitsTwoBytesPerFile) {
  // The high digit of each byte is its file and the low digit its place in that file.
  const Bytes group = {0x00, 0x01, 0x10, 0x11, 0x20, 0x21, 0x30, 0x31,
                       0x02, 0x03, 0x12, 0x13, 0x22, 0x23, 0x32, 0x33};
  // The 4 is the size of one file, so 16 bytes are read from the group.
  std::vector<Bytes> files = Deinterleave(group.data(), 4);
  ASSERT_EQ(files.size(), 4u);
  for (uint8_t f = 0; f < 4; f++)
    EXPECT_EQ(files[f], (Bytes{uint8_t(f * 16), uint8_t(f * 16 + 1), uint8_t(f * 16 + 2), uint8_t(f * 16 + 3)}))
        << "file " << int(f);
}

TEST(CartridgeLayout, ProgramWordsReadAsMeant) {
  // The words 0x1234 and 0x5678 with the low byte first, as the image has them; the file must hold
  // the high byte first.
  Bytes program = {0x34, 0x12, 0x78, 0x56};
  std::vector<RomFile> files = MakeRomFiles(program, Bytes(1), Bytes(1), Bytes(1));
  ASSERT_EQ(files[0].name, "kx7u.03a");
  EXPECT_EQ(Bytes(files[0].bytes.begin(), files[0].bytes.begin() + 4), (Bytes{0x12, 0x34, 0x56, 0x78}));
}

// The whole set: names and sizes in list order, and every image comes back.
TEST(CartridgeLayout, WholeSetLoadsBackToItsImages) {
  // The sizes fill exactly 6, 8, 2 and 2 files, so no padding gets into the comparison, and the
  // seeds differ so that images cannot be mistaken for each other.
  const Bytes program = Pattern(6 * kProgramFileSize, 1);
  const Bytes graphics = Pattern(8 * kGraphicsFileSize, 2);
  const Bytes sound = Pattern(2 * kSoundFileSize, 3);
  const Bytes samples = Pattern(2 * kSampleFileSize, 4);
  std::vector<RomFile> files = MakeRomFiles(program, graphics, sound, samples);

  const char* names[] = {"kx7u.03a", "kx7u.04a", "kx7u.05a", "kx7u.06", "kx7u.07", "kx7u.08",
                         "kx7.13m",  "kx7.15m",  "kx7.17m",  "kx7.19m", "kx7.14m", "kx7.16m",
                         "kx7.18m",  "kx7.20m",  "kx7.01a",  "kx7.02a", "kx7.11m", "kx7.12m"};
  ASSERT_EQ(files.size(), 18u);
  for (size_t i = 0; i < 18; i++) EXPECT_EQ(files[i].name, names[i]);

  // Returns pointers into files, so files must not change while they are in use.
  auto range = [&](size_t first, size_t count) {
    std::vector<const Bytes*> out;
    for (size_t i = first; i < first + count; i++) out.push_back(&files[i].bytes);
    return out;
  };
  // Comparing inside EXPECT_TRUE keeps a failure from printing whole images.
  EXPECT_TRUE(Join(range(0, 6), true) == program);
  EXPECT_TRUE(LoadGraphics(range(6, 8)) == graphics);
  EXPECT_TRUE(Join(range(14, 2), false) == sound);
  EXPECT_TRUE(Join(range(16, 2), true) == samples);
}

TEST(CartridgeLayout, ShortImagesArePadded) {
  std::vector<RomFile> files = MakeRomFiles(Bytes{1, 2}, Bytes{}, Bytes{}, Bytes{});
  const size_t sizes[] = {kProgramFileSize, kGraphicsFileSize, kSoundFileSize, kSampleFileSize};
  // The list positions where the program, graphics, sound and sample files begin.
  const size_t firsts[] = {0, 6, 14, 16};
  for (size_t k = 0; k < 4; k++) EXPECT_EQ(files[firsts[k]].bytes.size(), sizes[k]) << files[firsts[k]].name;
  EXPECT_EQ(files[5].bytes[0], 0xFF);  // unused program space reads as erased
}

// The top byte is widened before the shift, since 0x80 or more shifted by 24 does not fit an int.
uint32_t Le32(const Bytes& b, size_t at) { return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24; }
uint16_t Le16(const Bytes& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }

// The zip read the way the set's loader reads it: end record, central directory, local
// header, raw inflate.
TEST(CartridgeZip, EntriesInflateToTheirBytes) {
  const Bytes a = Pattern(5000, 7), b(100000, 0xFF), empty;
  Bytes zip;
  ASSERT_TRUE(BuildZip({{"one.bin", &a}, {"two.bin", &b}, {"none", &empty}}, zip));

  ASSERT_GE(zip.size(), 22u);
  // An end record without a comment is 22 bytes long, so it must start exactly that far from the
  // end.
  size_t end = zip.size() - 22;
  ASSERT_EQ(Le32(zip, end), 0x06054B50u);
  EXPECT_EQ(Le16(zip, end + 10), 3);
  size_t at = Le32(zip, end + 16);
  // The central directory must run right up to the end record, with nothing between them.
  EXPECT_EQ(at + Le32(zip, end + 12), end);

  const std::pair<const char*, const Bytes*> expected[] = {{"one.bin", &a}, {"two.bin", &b}, {"none", &empty}};
  for (const auto& [name, bytes] : expected) {
    ASSERT_EQ(Le32(zip, at), 0x02014B50u);
    // Method 8 is deflate, used even for the empty entry.
    EXPECT_EQ(Le16(zip, at + 10), 8) << name;
    uint32_t crc = Le32(zip, at + 16), packed = Le32(zip, at + 20), size = Le32(zip, at + 24);
    uint16_t name_size = Le16(zip, at + 28);
    EXPECT_EQ(std::string(zip.begin() + at + 46, zip.begin() + at + 46 + name_size), name);
    EXPECT_EQ(crc, crc32(0, bytes->data(), static_cast<uInt>(bytes->size()))) << name;
    ASSERT_EQ(size, bytes->size()) << name;

    size_t local = Le32(zip, at + 42);
    ASSERT_EQ(Le32(zip, local), 0x04034B50u);
    // The name and extra lengths come from the local header, since the central directory's extra
    // field may have another length.
    size_t data = local + 30 + Le16(zip, local + 26) + Le16(zip, local + 28);
    ASSERT_LE(data + packed, zip.size());
    // One spare byte lets an entry that inflates to too much show in total_out, and gives the
    // empty entry a buffer to point at.
    Bytes out(size + 1);
    z_stream zs{};
    // Negative window bits mean raw deflate data, without a zlib header or checksum.
    ASSERT_EQ(inflateInit2(&zs, -15), Z_OK);
    zs.next_in = zip.data() + data;
    zs.avail_in = packed;
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(inflate(&zs, Z_FINISH), Z_STREAM_END) << name;
    EXPECT_EQ(zs.total_out, size) << name;
    inflateEnd(&zs);
    out.resize(size);
    EXPECT_TRUE(out == *bytes) << name;
    // The next record follows the 46 fixed bytes, the name, the extra field and the comment.
    at += 46 + name_size + Le16(zip, at + 30) + Le16(zip, at + 32);
  }
}

}  // namespace
}  // namespace cartridge
