// The sound test's made-up song-table entries and commands.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "port/port.h"
#include "port/sound_test.h"
#include "runtime/board/machine.h"
#include "tests/port/forget_run.h"
#include "tests/port/run_program.h"

namespace {

// Checks the sound test in three stages: the entries it adds to a sound program image, the
// commands it makes up, and when a running port sends them. Image builds a small image whose
// pointers lead to a song table, Slot reads an address back from it, and ExpectEntry checks the
// shape of what was placed. The random state is handed in by the caller, so equal seeds must give
// equal results. SoundTestRun needs the built test cartridge and is skipped without it.
constexpr uint32_t kTable = 0x1000;  // song table
constexpr uint32_t kSwitched = 0x2000;

// A sound program image with a song table of the given slots at 0x1000; a non-zero value
// marks a slot as taken.
std::vector<uint8_t> Image(size_t size, std::vector<uint32_t> slots) {
  // Any byte nobody writes stays 0x55, which later shows where the entries begin.
  std::vector<uint8_t> image(size, 0x55);
  // The two table addresses are stored low byte first, unlike the slot count and the slots, which
  // are high byte first.
  image[0x3FE0] = kTable & 0xFF;
  image[0x3FE1] = kTable >> 8;
  image[0x3FE4] = kSwitched & 0xFF;
  image[0x3FE5] = kSwitched >> 8;
  image[kTable] = uint8_t(slots.size() >> 8);
  image[kTable + 1] = uint8_t(slots.size());
  for (size_t k = 0; k < slots.size(); k++) {
    // Slots are 4 bytes apart but only 3 are written: 0x012345 becomes 01 23 45.
    uint8_t* slot = &image[kTable + 5 + 4 * k];
    slot[0] = uint8_t(slots[k] >> 16);
    slot[1] = uint8_t(slots[k] >> 8);
    slot[2] = uint8_t(slots[k]);
  }
  return image;
}

uint32_t Slot(const std::vector<uint8_t>& image, size_t k) {
  const uint8_t* s = &image[kTable + 5 + 4 * k];
  return uint32_t(s[0]) << 16 | s[1] << 8 | s[2];
}

// Checks the shape of one made-up entry of the given length.
void ExpectEntry(const std::vector<uint8_t>& image, uint32_t at, uint32_t length) {
  uint8_t first = image[at];
  // The two effect kinds are told by first byte and length together; with another length they fall
  // through and fail the checks for a song.
  if (first >= 0x80 && first <= 0x8F && length == 11) return;  // effect A
  if (first >= 0x90 && first <= 0x92 && length == 5) return;   // effect B
  ASSERT_LE(first, 48) << "entry at " << at;
  // A song starts with one byte and 16 track offsets of two bytes, 33 bytes before any track data.
  ASSERT_GE(length, 33u);
  uint32_t last = 0;
  for (unsigned j = 0; j < 16; j++) {
    // Offsets count from the start of the entry, and 0 marks a track that is not there.
    uint32_t offset = image[at + 1 + 2 * j] << 8 | image[at + 2 + 2 * j];
    if (offset == 0) continue;
    EXPECT_GT(offset, last);
    EXPECT_EQ(image[at + offset], 0xC1);
    EXPECT_EQ(image[at + offset + 1], 0x01);
    last = offset;
  }
  if (last != 0) {  // every track ends with CB FF
    EXPECT_EQ(image[at + length - 2], 0xCB);
    EXPECT_EQ(image[at + length - 1], 0xFF);
  }
}

TEST(SoundTestImage, FillsFreeSlotsInTurnAndSwitchesTheTable) {
  std::vector<uint8_t> image = Image(0x40000, {0, 0, 0x012345, 0, 0, 0, 0, 0});
  uint64_t state = 12345;
  port::PrepareSoundImage(image, state);

  for (unsigned k = 0; k < 10; k++) {
    // Ten places 8 bytes apart in each of two runs, the last at 0x191 + 72 = 0x1D9.
    EXPECT_EQ(image[kSwitched + 0x145 + 8 * k], 0);
    EXPECT_EQ(image[kSwitched + 0x191 + 8 * k], 0xD5);
  }
  EXPECT_EQ(Slot(image, 2), 0x012345u);
  std::vector<uint32_t> placed;
  // Slot 2 was taken, so it is left out here and must have kept its address above.
  for (size_t k : {0, 1, 3, 4, 5, 6, 7}) placed.push_back(Slot(image, k));
  EXPECT_EQ(placed[0], 0x30000u);
  for (size_t i = 1; i < placed.size(); i++) {
    ASSERT_GT(placed[i], placed[i - 1]);
    // An entry's length is the distance to the next one, so the last has no length to check and
    // only bounds the one before it.
    ExpectEntry(image, placed[i - 1], placed[i] - placed[i - 1]);
  }
  EXPECT_EQ(image[0x2FFFF], 0x55);
}

TEST(SoundTestImage, SameSeedSameImageAndState) {
  std::vector<uint8_t> a = Image(0x40000, std::vector<uint32_t>(200, 0));
  std::vector<uint8_t> b = a;
  uint64_t sa = 99, sb = 99;
  port::PrepareSoundImage(a, sa);
  port::PrepareSoundImage(b, sb);
  EXPECT_EQ(a, b);
  // The state must match too, or commands made from it afterwards would differ between the two
  // runs.
  EXPECT_EQ(sa, sb);
  EXPECT_NE(Slot(a, 149), 0u);  // 150 entries in 200 free slots
  EXPECT_EQ(Slot(a, 150), 0u);
}

TEST(SoundTestImage, WritesNothingItHasNoRoomFor) {
  struct Case {
    const char* name;
    size_t size;
    std::vector<uint32_t> slots;
  };
  // The second image has 4 bytes from 0x30000 on, less than the shortest entry of 5. The third
  // claims 5000 slots, 20000 bytes, in an image of 0x3FE6.
  const Case cases[] = {
      {"no free slot", 0x40000, {1, 2, 3}},
      {"image ends at the first entry", 0x30004, {0, 0, 0}},
      {"image ends inside the table", 0x3FE6, std::vector<uint32_t>(5000, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> image;
    if (c.size > kTable + 5 + 4 * c.slots.size()) {
      image = Image(c.size, c.slots);
    } else {  // a slot count larger than the image holds
      // Built large enough for the pointers at 0x3FE0 to 0x3FE5, then cut right behind them.
      image = Image(0x4000, {});
      image.resize(c.size);
      image[kTable] = uint8_t(c.slots.size() >> 8);
      image[kTable + 1] = uint8_t(c.slots.size());
      // Zeros make each slot inside the image look free, up to the pointers, which must stay.
      for (size_t i = kTable + 2; i < 0x3FE0; i++) image[i] = 0;
    }
    std::vector<uint8_t> before = image;
    uint64_t state = 5;
    port::PrepareSoundImage(image, state);
    for (size_t i = 0; i < image.size(); i++) {
      // The switch at the second table may be made even when no entry fits, so that range is left
      // out of the comparison.
      bool switched = i >= kSwitched + 0x145 && i < kSwitched + 0x1E0;
      if (!switched) {
        ASSERT_EQ(image[i], before[i]) << "byte " << i;
      }
    }
  }
}

TEST(SoundTestCommands, SongsCountUpAndOtherCommandsUseTheirCodes) {
  const std::set<uint8_t> codes = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 13};
  uint64_t state = 7;
  uint16_t count = 0;
  unsigned songs = 0, others = 0;
  for (int n = 0; n < 400; n++) {
    uint8_t area[16];
    // Filled anew for each command, so that the zeros checked below can only come from the call.
    std::fill(area, area + 16, 0xEE);
    port::MakeSoundCommand(area, state, count);
    EXPECT_EQ(area[15], 0);
    EXPECT_EQ(area[13], 0);
    EXPECT_EQ(area[14], 0);
    if (area[0] == 0xFF) {
      others++;
      EXPECT_TRUE(codes.count(area[1])) << int(area[1]);
      for (int i = 5; i < 13; i++) EXPECT_EQ(area[i], 0);
    } else {
      // The song number stands high byte first and equals the songs made so far; other commands in
      // between must not advance it.
      EXPECT_EQ(area[0] << 8 | area[1], int(songs));
      songs++;
      EXPECT_LT(area[6], 8);
      EXPECT_LT(area[7], 36);
      EXPECT_LT(area[8], 36);
      EXPECT_LT(area[9], 3);
      EXPECT_LT(area[11], 3);
    }
  }
  EXPECT_EQ(count, songs);
  // Of 400 commands about 275 should be songs and 125 others; the bounds leave room on both sides.
  EXPECT_GT(songs, 200u);  // 11 in 16
  EXPECT_GT(others, 80u);

  count = 65535;  // the song number wraps
  uint8_t area[16];
  while (count == 65535) port::MakeSoundCommand(area, state, count);
  // The loop passes over other commands, which leave the count alone, until a song uses 65535 and
  // the count goes to 0.
  EXPECT_EQ(count, 0);
  EXPECT_EQ(area[0] << 8 | area[1], 65535);
}

// ---- On the board

class SoundTestRun : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string zip = runprogram::CartridgeZip();
    if (zip.empty()) GTEST_SKIP() << "the test cartridge is not built";
    port_.options.rom_path = zip;
    port_.options.cpu_mode = "interp";
    std::string message;
    ASSERT_TRUE(port_.Init(message)) << message;
  }
  void TearDown() override { port_testing::ForgetRun(); }
  // The board as the game's running sound program leaves it, at the given frame.
  void At(uint64_t frame, bool running = true) {
    velcor::Machine& m = *port_.machine;
    m.frameCounter = frame;
    m.sharedRam[0xFFD] = running ? 0x88 : 0;
    m.sharedRam[0xFFF] = 0xFF;
  }
  std::vector<uint8_t> Area() const {
    const uint8_t* area = port_.machine->sharedRam;
    return std::vector<uint8_t>(area, area + 16);
  }
  // Frees the command area with marks that a command overwrites.
  void Free() {
    std::fill(port_.machine->sharedRam, port_.machine->sharedRam + 15, 0xEE);
    // Byte 15 is 0xFF while the area is free, and a command sets it to 0.
    port_.machine->sharedRam[0x0F] = 0xFF;
  }

  port::Port port_;
};

TEST_F(SoundTestRun, CommandsOnlyAtTheirFramesWhileTheAreaIsFree) {
  port_.options.sound_test_seed = 6;
  port_.options.sound_test_every = 3;
  struct Step {
    uint64_t frame;
    bool running;
    bool sent;
  };
  const Step steps[] = {
      {399, true, false},  // too early
      {402, false, false}, // the sound program is not running
      {401, true, false},  // not a multiple of 3
      {402, true, true},
      {405, true, false},  // the last command was not taken
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.frame);
    // Before frame 405 the area is left as the command at 402 made it, with byte 15 still 0, so
    // nothing more may be sent.
    if (s.frame != 405) Free();
    At(s.frame, s.running);
    std::vector<uint8_t> before = Area();
    port_.SoundTest();
    std::vector<uint8_t> after = Area();
    EXPECT_EQ(after != before, s.sent);
    if (s.sent) {
      EXPECT_EQ(after[15], 0);
    }
    // The seed is 6, no multiple of four, so the flag stays off whether or not a command was sent.
    EXPECT_FALSE(port_.machine->soundTest);
  }
  EXPECT_NE(port_.sound_test_state, 0u);
}

TEST_F(SoundTestRun, SeedsThatAreMultiplesOfFourQuietTheStatusRead) {
  // The seeds share one port, so 5 must also clear the flag that 4 has set.
  for (uint64_t seed : {4u, 5u, 8u}) {
    port_.options.sound_test_seed = seed;
    // The flag is settled even at frame 10, long before commands are sent.
    At(10);
    port_.SoundTest();
    EXPECT_EQ(port_.machine->soundTest, seed % 4 == 0) << seed;
  }
}

}  // namespace
