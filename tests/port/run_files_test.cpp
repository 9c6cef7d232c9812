// The files a run reads and writes whole: PNG, WAV, movies, entries files, whole-file reading
// and replacing a file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <map>

#include "port/outputs/files.h"
#include "port/outputs/movie.h"
#include "tests/support/full_disk.h"
#include "tests/temp_folder.h"

namespace {

using testfiles::ReadFile;
using testfiles::TempFolder;
using testfiles::WriteFile;

// Each test writes a file into a temporary folder, through the port's writers or by hand, then
// checks the raw bytes or what the port's readers make of them. Be32 picks big-endian fields out
// of PNG files, and Le does the same for the little-endian ones of WAV files. The movie tests hold
// the loaded entries against a std::map, which sorts by frame and keeps the last value given.
// Failures are tested too: folders that do not exist, paths that are no regular file, and a write
// that runs out of room.
uint32_t Be32(const std::string& b, size_t at) {
  return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 |
         uint32_t(uint8_t(b[at + 2])) << 8 | uint32_t(uint8_t(b[at + 3]));
}
// Reads from the highest byte down, so the byte at `at` ends up lowest: E6 5D 00 00 gives 0x5DE6,
// which is 24038. The cast to uint8_t keeps a byte above 0x7F from being sign-extended over the
// rest. The result holds at most four bytes.
uint32_t Le(const std::string& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; i--) v = v << 8 | uint8_t(b[at + i]);
  return v;
}

// ---- PNG

TEST(WritePng, ChunksAndImageBytes) {
  TempFolder folder;
  const uint32_t pixels[6] = {0x00332211, 0xFF000000, 0x00FFFFFF,
                              0x12ABCDEF, 0x00000000, 0x00010203};
  std::string path = (folder / "p.png").string();
  ASSERT_TRUE(port::WritePng(path.c_str(), pixels, 3, 2));
  std::string png = ReadFile(path);
  ASSERT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));

  // Walk the chunks, checking each CRC.
  std::vector<std::pair<std::string, std::string>> chunks;
  size_t at = 8;
  // A chunk takes at least 12 bytes even with no data: length, type and CRC, four bytes each.
  while (at + 12 <= png.size()) {
    uint32_t length = Be32(png, at);
    // Checked before the data is touched, as a wrong length would send the CRC below past the end
    // of the string.
    ASSERT_LE(at + 12 + length, png.size());
    std::string type = png.substr(at + 4, 4), data = png.substr(at + 8, length);
    // The CRC covers the type and the data but not the length field, hence the start at `at + 4`
    // and the four extra bytes.
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(png.data() + at + 4), length + 4);
    EXPECT_EQ(Be32(png, at + 8 + length), uint32_t(crc)) << type;
    chunks.push_back({type, data});
    at += 12 + length;
  }
  // The last chunk must end exactly where the file does; stray bytes after it would leave `at`
  // short.
  EXPECT_EQ(at, png.size());
  ASSERT_EQ(chunks.size(), 3u);
  EXPECT_EQ(chunks[0].first, "IHDR");
  // Width 3, height 2, 8 bits a channel, colour type 2 (RGB without alpha), then zeros for
  // compression, filter and interlace.
  EXPECT_EQ(chunks[0].second, std::string("\0\0\0\3\0\0\0\2\x08\x02\0\0\0", 13));
  EXPECT_EQ(chunks[1].first, "IDAT");
  EXPECT_EQ(chunks[2].first, "IEND");
  EXPECT_EQ(chunks[2].second, "");

  // Each of the 2 rows is a filter byte and 3 pixels of 3 bytes, 20 bytes in all. The 0xEE filling
  // shows up in the comparison if a byte is left unwritten.
  std::string raw(2 * (3 * 3 + 1), '\xEE');
  // Goes in as the room available and comes back as the number of bytes unpacked, so both too much
  // and too little data are caught.
  uLongf rawSize = raw.size();
  ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(raw.data()), &rawSize,
                       reinterpret_cast<const Bytef*>(chunks[1].second.data()),
                       chunks[1].second.size()),
            Z_OK);
  EXPECT_EQ(rawSize, raw.size());
  // Red from the low byte; the top byte is dropped.
  EXPECT_EQ(raw, std::string("\0\x11\x22\x33\0\0\0\xFF\xFF\xFF"
                             "\0\xEF\xCD\xAB\0\0\0\x03\x02\x01",
                             20));
}

TEST(WritePng, BoardPictureSizeAndUnwritablePath) {
  TempFolder folder;
  std::vector<uint32_t> picture(384 * 224, 0x00406080);
  std::string path = (folder / "big.png").string();
  ASSERT_TRUE(port::WritePng(path.c_str(), picture.data(), 384, 224));
  std::string png = ReadFile(path);
  // The signature takes 8 bytes and the first chunk's length and type 8 more, which puts the width
  // at 16 and the height at 20.
  EXPECT_EQ(Be32(png, 16), 384u);
  EXPECT_EQ(Be32(png, 20), 224u);
  EXPECT_FALSE(port::WritePng((folder / "no/such/folder.png").c_str(), picture.data(), 384, 224));
}

// ---- WAV

TEST(WriteWav, HeaderAndSamples) {
  TempFolder folder;
  std::string path = (folder / "s.wav").string();
  ASSERT_TRUE(port::WriteWav(path, {}));
  std::string empty = ReadFile(path);
  // No samples still makes a complete header of 44 bytes. The size at 4 leaves out the 8 bytes up
  // to and including itself, so it is 36.
  ASSERT_EQ(empty.size(), 44u);
  EXPECT_EQ(Le(empty, 4, 4), 36u);
  EXPECT_EQ(Le(empty, 40, 4), 0u);

  // Four samples make two stereo frames, 8 bytes of data: the file is 44 + 8 = 52 bytes and the
  // size at 4 is 52 - 8 = 44.
  ASSERT_TRUE(port::WriteWav(path, {1, -1, 0x1234, -32768}));
  std::string wav = ReadFile(path);
  ASSERT_EQ(wav.size(), 52u);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(Le(wav, 4, 4), 44u);
  EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(Le(wav, 16, 4), 16u);
  EXPECT_EQ(Le(wav, 20, 2), 1u);
  EXPECT_EQ(Le(wav, 22, 2), 2u);
  EXPECT_EQ(Le(wav, 24, 4), 24038u);
  // Bytes per second: 24038 frames of 4 bytes each, two channels of 16 bits.
  EXPECT_EQ(Le(wav, 28, 4), 96152u);
  EXPECT_EQ(Le(wav, 32, 2), 4u);
  EXPECT_EQ(Le(wav, 34, 2), 16u);
  EXPECT_EQ(wav.substr(36, 4), "data");
  EXPECT_EQ(Le(wav, 40, 4), 8u);
  // Samples are stored low byte first: -1 is FF FF, 0x1234 is 34 12 and -32768 is 00 80.
  EXPECT_EQ(wav.substr(44), std::string("\x01\x00\xFF\xFF\x34\x12\x00\x80", 8));

  EXPECT_FALSE(port::WriteWav((folder / "no/such/s.wav").string(), {1, 2}));
}

// ---- Reading whole files

TEST(ReadWholeFile, RegularFilesOnly) {
  TempFolder folder;
  WriteFile(folder / "f.bin", std::string("ab\0c", 4));
  WriteFile(folder / "empty.bin", "");
  // Nobody ever writes to this pipe, so a plain blocking open for reading would hang the test
  // instead of failing it.
  ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0644), 0);

  std::vector<uint8_t> bytes;
  std::string message;
  ASSERT_TRUE(port::ReadWholeFile((folder / "f.bin").string(), bytes, message));
  EXPECT_EQ(bytes, (std::vector<uint8_t>{'a', 'b', 0, 'c'}));
  ASSERT_TRUE(port::ReadWholeFile((folder / "empty.bin").string(), bytes, message));
  // The vector still held the four bytes of the file before, so a successful read must replace the
  // contents, not add to them.
  EXPECT_TRUE(bytes.empty());

  // None of these is a regular file: a missing name, a folder, a pipe, a device that can be read
  // without end, and an empty path.
  for (std::string path : {(folder / "missing").string(), folder.path().string(),
                           (folder / "fifo").string(), std::string("/dev/zero"), std::string("")}) {
    // Marker bytes, to show that a failed read leaves the caller's vector as it was.
    bytes = {9, 9};
    message.clear();
    EXPECT_FALSE(port::ReadWholeFile(path, bytes, message)) << path;
    EXPECT_EQ(message, "cannot read " + path);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{9, 9})) << path;
  }
}

// ---- Replacing a file

TEST(ReplaceFile, ReplacesWholeAndLeavesNoTemporaryFile) {
  TempFolder folder;
  std::string path = (folder / "state1.bin").string();
  WriteFile(path, "old");
  ASSERT_TRUE(port::ReplaceFile(path, {'n', 'e', 'w', '!'}));
  EXPECT_EQ(ReadFile(path), "new!");
  // One name in the folder means that nothing but state1.bin is left after the replacement.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
  EXPECT_FALSE(port::ReplaceFile((folder / "no/such/state.bin").string(), {1}));
}

TEST(ReplaceFile, AFailedWriteKeepsTheOldFile) {
  TempFolder folder;
  std::string path = (folder / "state1.bin").string();
  WriteFile(path, "the state that was there");
  bool ok;
  {
    // The write asks for 5000 bytes against a limit of 1000. The block ends the limit before the
    // checks read the folder again.
    testfiles::FullDisk full(1000);
    ok = port::ReplaceFile(path, std::vector<uint8_t>(5000, 7));
  }
  EXPECT_FALSE(ok);
  EXPECT_EQ(ReadFile(path), "the state that was there");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

// ---- Movies

TEST(Movie, LoadSkipsWhatIsNoEntry) {
  TempFolder folder;
  // Frames are decimal and the two words hexadecimal. Of 12345 the low 16 bits stay, 0x2345, and
  // spaces around the values do no harm.
  std::string text =
      "# velcor input movie: frame player1 player2 (pressed bits, hex)\n"
      "0 0010 0000\n"
      "\n"
      "garbage line\n"
      "5 0001\n"              // too few values
      "7 0002 0003\n"
      "7 0004 0005\n"         // a later line for the same frame counts
      "9 12345 fffff\n"       // cut to 16 bits
      "  11   a b  \n"
      "#12 0001 0001\n"
      "13 zz 0001\n" +
      std::string(250, ' ') + "5 0001 0002\n" +  // too long: two pieces, neither an entry
      "20 0020 0030";                          // no newline at the end
  WriteFile(folder / "m.txt", text);
  port::Movie movie;
  ASSERT_TRUE(movie.Load((folder / "m.txt").string()));
  std::map<uint64_t, std::pair<uint16_t, uint16_t>> expected = {
      {0, {0x10, 0}}, {7, {4, 5}}, {9, {0x2345, 0xFFFF}}, {11, {0xA, 0xB}}, {20, {0x20, 0x30}}};
  std::map<uint64_t, std::pair<uint16_t, uint16_t>> loaded;
  for (const port::Movie::Entry& e : movie.entries) loaded[e.frame] = e.words;
  // The map would hide a frame that is listed twice, so the sizes are compared as well.
  EXPECT_EQ(loaded.size(), movie.entries.size());
  EXPECT_EQ(loaded, expected);
}

// Lines may come in any order and repeat a frame: the entries are kept by frame, the last line
// for a frame counting. A second load adds to the entries, its lines counting over earlier ones.
TEST(Movie, LinesInAnyOrderAndSecondLoads) {
  TempFolder folder;
  const std::string header = "# velcor input movie: frame player1 player2 (pressed bits, hex)\n";
  // Besides being out of order, the file holds the largest 64-bit frame number, which must neither
  // overflow nor sort wrongly.
  WriteFile(folder / "a.txt",
            "30 0003 0000\n"
            "10 0001 0000\n"
            "20 0002 0000\n"
            "10 0011 0000\n"      // replaces the earlier line for frame 10
            "18446744073709551615 ffff ffff\n"
            "0 0000 0001\n"
            "30 0033 0000\n");
  WriteFile(folder / "b.txt", "25 0025 0000\n20 0022 0000\n5 0005 0000\n");
  port::Movie movie;
  ASSERT_TRUE(movie.Load((folder / "a.txt").string()));
  std::string path = (folder / "out.txt").string();
  ASSERT_TRUE(movie.Save(path));
  EXPECT_EQ(ReadFile(path), header +
                                "0 0000 0001\n"
                                "10 0011 0000\n"
                                "20 0002 0000\n"
                                "30 0033 0000\n"
                                "18446744073709551615 ffff ffff\n");
  ASSERT_TRUE(movie.Load((folder / "b.txt").string()));
  ASSERT_TRUE(movie.Save(path));
  // Frame 20 takes its words from the second file, 5 and 25 slip in between the old entries, and
  // the others stay.
  EXPECT_EQ(ReadFile(path), header +
                                "0 0000 0001\n"
                                "5 0005 0000\n"
                                "10 0011 0000\n"
                                "20 0022 0000\n"
                                "25 0025 0000\n"
                                "30 0033 0000\n"
                                "18446744073709551615 ffff ffff\n");
}

// Long files of lines in every kind of order, against the last line for each frame kept by
// frame: in order, backwards, and at random over a few frames and over many, onto entries
// already there.
TEST(Movie, LongFilesInAnyOrderKeepTheLastLineOfEachFrame) {
  TempFolder folder;
  std::string path = (folder / "m.txt").string();
  // A fixed starting value makes the same "random" files on each run. It must not be zero, as the
  // xorshift steps below would then give nothing but zeros.
  uint64_t x = 88172645463325252ull;
  auto next = [&x] {
    x ^= x << 13, x ^= x >> 7, x ^= x << 17;
    return x;
  };
  for (int order = 0; order < 4; order++) {
    port::Movie movie;
    std::map<uint64_t, std::pair<uint16_t, uint16_t>> expected;
    // Entries there before the load. 123456789 is beyond the frames of all four orders and must
    // survive, while 5 is overwritten by the rising and falling files.
    for (uint64_t frame : {5, 50000, 123456789}) {
      movie.Set(frame, {1, 1});
      expected[frame] = {1, 1};
    }
    std::string text;
    for (uint64_t i = 0; i < 30000; i++) {
      // The orders are rising from 0, falling from 30000 to 1, thousands of repeats of frames 0 to
      // 6, and scattered below 60000 with some repeats.
      uint64_t frame = order == 0   ? i
                       : order == 1 ? 30000 - i
                       : order == 2 ? next() % 7
                                    : next() % 60000;
      uint16_t a = uint16_t(next()), b = uint16_t(next());
      char line[64];
      std::snprintf(line, sizeof line, "%llu %x %x\n", static_cast<unsigned long long>(frame), a, b);
      text += line;
      expected[frame] = {a, b};
    }
    WriteFile(folder / "m.txt", text);
    ASSERT_TRUE(movie.Load(path)) << order;
    std::vector<port::Movie::Entry> wanted;
    // The map is walked by rising frame, so the comparison checks the order of the entries as well
    // as their words.
    for (const auto& [frame, words] : expected) wanted.push_back({frame, words});
    EXPECT_EQ(movie.entries, wanted) << order;
    for (const auto& [frame, words] : expected) {
      ASSERT_NE(movie.Find(frame), nullptr) << frame;
      EXPECT_EQ(movie.Find(frame)->words, words) << frame;
    }
    // One below an entry that exists: a search that stops at the nearest frame must still say
    // there is none.
    EXPECT_EQ(movie.Find(123456788), nullptr);
  }
}

TEST(Movie, MissingFileFailsAndEmptyFileLoads) {
  TempFolder folder;
  port::Movie movie;
  EXPECT_FALSE(movie.Load((folder / "none.txt").string()));
  EXPECT_FALSE(movie.Load(folder.path().string()));
  WriteFile(folder / "blank.txt", "nothing here\n");
  // A file without a single usable line is no error; only one that cannot be read is, as with the
  // missing file and the folder above.
  EXPECT_TRUE(movie.Load((folder / "blank.txt").string()));
  EXPECT_TRUE(movie.entries.empty());
}

TEST(Movie, SaveWritesTheCommentAndEveryEntry) {
  TempFolder folder;
  port::Movie movie;
  std::string path = (folder / "m.txt").string();
  ASSERT_TRUE(movie.Save(path));
  EXPECT_EQ(ReadFile(path), "# velcor input movie: frame player1 player2 (pressed bits, hex)\n");
  // Set out of order and with frame 7 given twice: the file must come out as 3, 7, 12, with the
  // later words for 7 and each word padded to four digits.
  movie.Set(12, {0xABC, 1});
  movie.Set(3, {0, 0x800});
  movie.Set(7, {1, 1});
  movie.Set(7, {0x777, 0});
  ASSERT_TRUE(movie.Save(path));
  EXPECT_EQ(ReadFile(path),
            "# velcor input movie: frame player1 player2 (pressed bits, hex)\n"
            "3 0000 0800\n"
            "7 0777 0000\n"
            "12 0abc 0001\n");
  port::Movie again;
  ASSERT_TRUE(again.Load(path));
  EXPECT_EQ(again.entries, movie.entries);
  EXPECT_FALSE(movie.Save((folder / "no/such/m.txt").string()));
}

// ---- Entries files

TEST(MergeEntryFile, AddsNewAddressesAndLeavesAKnownListAlone) {
  TempFolder folder;
  std::string path = (folder / "entries.txt").string();
  const char* header = "# Places the game's code was seen to reach in ways the translator cannot follow\n";

  testing::internal::CaptureStderr();
  // The repeated 0x1234 counts once, hence two new entries, and they are written in rising order.
  port::MergeEntryFile(path, {0x1234, 0x10, 0x1234}, "%06X\n");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "entries: 2 new (2 in " + path + ")\n");
  EXPECT_EQ(ReadFile(path), std::string(header) + "000010\n001234\n");

  // Nothing new: untouched, silent.
  WriteFile(path, std::string(header) + "\n10\n001234\n");
  testing::internal::CaptureStderr();
  // The file says "10", not "000010", so addresses are matched by value. With nothing to add, the
  // blank line and the short form stay as they are.
  port::MergeEntryFile(path, {0x10}, "%06X\n");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(ReadFile(path), std::string(header) + "\n10\n001234\n");

  testing::internal::CaptureStderr();
  port::MergeEntryFile(path, {0xFFFF00}, "%06X\n");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "entries: 1 new (3 in " + path + ")\n");
  // One new address has the whole list written again, which drops the blank line and pads 10 to
  // 000010.
  EXPECT_EQ(ReadFile(path), std::string(header) + "000010\n001234\nFFFF00\n");

  // A list that holds no addresses is written anew even when nothing was reached.
  std::string z80 = path + ".z80";
  WriteFile(z80, header);
  testing::internal::CaptureStderr();
  port::MergeEntryFile(z80, {}, "%04X\n");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "entries: 0 new (0 in " + z80 + ")\n");
  EXPECT_EQ(ReadFile(z80), header);
}

}  // namespace
