/*
 * Checks how colour words become pixel values, how the palette is copied from graphics RAM, and
 * how video state is reset, saved and loaded. The palette tests fill RAM with counting words, set
 * the base and page registers, call CopyPalette and trace colours back to their addresses. Save
 * and Load run the same Serialize in opposite directions. The parser for layer mask text is tested
 * last.
 */
#include <gtest/gtest.h>

#include <vector>

#include "runtime/video/video.h"
#include "tests/runtime/video/video_fixture.h"

namespace velcor {
namespace {

using testing::Board;

TEST(VideoPalette, ConvertsColourWords) {
  struct Case {
    uint16_t word;
    uint32_t colour;
  };
  // Each case fits nibble * 17 * (15 + 2 * top nibble) / 45, rounded down, with red in the lowest
  // byte. For 0x1F00 that is 255 * 17 / 45 = 96; a top nibble of 0 still leaves a third of full
  // brightness.
  const Case cases[] = {
      {0xFFFF, 0xFFFFFF}, {0x0FFF, 0x555555}, {0x0F00, 0x000055}, {0xF111, 0x111111},
      {0x1F00, 0x000060},  // red 96
      {0x7ABC, 109u | 120u << 8 | 131u << 16},  // red nibble A, blue nibble C
      {0x0000, 0x000000}, {0x00F0, 0x005500}, {0xF00F, 0xFF0000},
  };
  for (const Case& c : cases) EXPECT_EQ(ConvertColour(c.word), c.colour) << std::hex << c.word;
}

// Graphics RAM word at byte offset o holds o / 2, so a colour tells where it was read.
void FillCountingWords(Board& b) {
  // Values repeat from offset 0x20000 on, where o / 2 no longer fits in 16 bits.
  for (uint32_t o = 0; o < Video::kGraphicsRamSize; o += 2) b.PutWord(o, uint16_t(o / 2));
}

TEST(VideoPalette, EnabledPagesReadConsecutiveKilobytes) {
  struct Case {
    uint16_t enable;
    int32_t source[6];  // byte offset of each page's first colour relative to base, -1 kept
  };
  // Sources count from the lowest enabled page. Disabled pages before it take no room, but later
  // ones still use up a kilobyte: 0x14 reads page 2 at 0 and page 4 at 2048.
  const Case cases[] = {
      {0x3F, {0, 1024, 2048, 3072, 4096, 5120}},
      {0x2A, {-1, 0, -1, 2048, -1, 4096}},
      {0x01, {0, -1, -1, -1, -1, -1}},
      {0x20, {-1, -1, -1, -1, -1, 0}},
      {0x14, {-1, -1, 0, -1, 2048, -1}},
      {0x00, {-1, -1, -1, -1, -1, -1}},
      {0xFFC0, {-1, -1, -1, -1, -1, -1}},  // bits past page 5 do nothing
  };
  for (const Case& c : cases) {
    Board b;
    FillCountingWords(b);
    b.cps_a[CpsA::kPaletteBase] = 0x9140;  // base 0x14000
    b.cps_b[CpsB::kPaletteControl] = c.enable;
    for (uint32_t& colour : b.video.palette) colour = 0xABCDEF;
    b.video.CopyPalette();
    for (int page = 0; page < 6; ++page) {
      for (int k : {0, 1, 511}) {
        const uint32_t got = b.video.palette[page * 512 + k];
        if (c.source[page] < 0) {
          EXPECT_EQ(got, 0xABCDEFu) << "enable " << c.enable << " page " << page;
        } else {
          const uint32_t offset = 0x14000 + uint32_t(c.source[page]) + 2 * uint32_t(k);
          EXPECT_EQ(got, ConvertColour(uint16_t(offset / 2)))
              << "enable " << c.enable << " page " << page << " colour " << k;
        }
      }
    }
  }
}

TEST(VideoPalette, BasePastTheRamReadsZeroAndWraps) {
  Board b;
  FillCountingWords(b);
  // Base 0x3FC00: page 0 past the RAM, page 1 wraps to offset 0.
  b.cps_a[CpsA::kPaletteBase] = 0x93FC;
  b.cps_b[CpsB::kPaletteControl] = 0x03;
  b.video.CopyPalette();
  EXPECT_EQ(b.video.palette[0], ConvertColour(0));
  EXPECT_EQ(b.video.palette[511], ConvertColour(0));
  EXPECT_EQ(b.video.palette[512], ConvertColour(0));  // word 0 of the RAM
  EXPECT_EQ(b.video.palette[513], ConvertColour(1));
  EXPECT_EQ(b.video.palette[1023], ConvertColour(511));

  // The register gives offset 0x2FF00, which is brought down to a multiple of 0x400.
  b.cps_a[CpsA::kPaletteBase] = 0x92FF;  // base 0x2FC00: the last kilobyte, then past the end
  b.cps_b[CpsB::kPaletteControl] = 0x03;
  b.video.CopyPalette();
  EXPECT_EQ(b.video.palette[0], ConvertColour(uint16_t(0x2FC00 / 2)));
  EXPECT_EQ(b.video.palette[511], ConvertColour(uint16_t(0x2FFFE / 2)));
  EXPECT_EQ(b.video.palette[512], ConvertColour(0));
}

TEST(VideoState, ResetClearsStateAndKeepsSettings) {
  Board b;
  b.video.layers = 3;
  b.video.wide = 12;
  b.video.palette[7] = 1;
  b.video.objects[9] = 2;
  b.video.layer_priorities = 0x1234;
  b.video.last_object = 40;
  b.video.Reset();
  EXPECT_EQ(b.video.palette[7], 0u);
  EXPECT_EQ(b.video.objects[9], 0u);
  EXPECT_EQ(b.video.layer_priorities, 0u);
  // -4 is the empty list; 0 would leave entry 0 in it.
  EXPECT_EQ(b.video.last_object, -4);
  EXPECT_EQ(b.video.layers, 3);
  EXPECT_EQ(b.video.wide, 12);
}

TEST(VideoState, DefaultsBeforeTheBoardHandsOverItsViews) {
  Video v;
  EXPECT_EQ(v.layers, 0xF);
  EXPECT_EQ(v.wide, 0);
  EXPECT_EQ(v.last_object, -4);
  // The filler shows where the line ends: without margins, pixel 384 must stay untouched.
  std::vector<uint32_t> row(Video::kMaxLineWidth, 0x12345678);
  v.RenderLine(0, row.data());
  EXPECT_EQ(row[0], 0u);
  EXPECT_EQ(row[383], 0u);
  EXPECT_EQ(row[384], 0x12345678u);
}

std::vector<uint8_t> Save(Video& v) {
  std::vector<uint8_t> bytes;
  auto ar = Archive::Saving(bytes);
  v.Serialize(ar);
  return bytes;
}

// Takes the bytes by value, so the buffer lives until reading is done.
bool Load(Video& v, std::vector<uint8_t> bytes) {
  auto ar = Archive::Loading(bytes, 0);
  v.Serialize(ar);
  return ar.ok;
}

TEST(VideoState, SectionRoundTrip) {
  Board a;
  for (int i = 0; i < Video::kColours; ++i) a.video.palette[i] = uint32_t(i * 2654435761u) & 0xFFFFFF;
  for (int i = 0; i < Video::kObjectWords; ++i) a.video.objects[i] = uint16_t(i * 40503u);
  a.video.layer_priorities = 0x3210;
  a.video.last_object = 1020;
  const std::vector<uint8_t> bytes = Save(a.video);
  // The tag takes 4 bytes, 3072 colours 12288, 4096 object words 8192, the priorities 2 and the
  // last index 4.
  ASSERT_EQ(bytes.size(), 20490u);
  EXPECT_EQ(bytes[0], 0x45);  // "VIDE" as a little-endian 32-bit number
  EXPECT_EQ(bytes[3], 0x56);
  EXPECT_EQ(bytes[4 + 12288 + 8192], 0x10);  // layer priorities, low byte first

  Board c;
  ASSERT_TRUE(Load(c.video, bytes));
  EXPECT_EQ(Save(c.video), bytes);
  // The same picture at once, without a palette copy.
  c.cps_b[CpsB::kLayerControl] = a.cps_b[CpsB::kLayerControl] = 0x390E;
  c.cps_a[CpsA::kVideoControl] = a.cps_a[CpsA::kVideoControl] = 0x0C;
  std::vector<uint32_t> row_a(Video::kMaxLineWidth), row_c(Video::kMaxLineWidth);
  for (int line = 0; line < 224; line += 37) {
    a.video.RenderLine(line, row_a.data());
    c.video.RenderLine(line, row_c.data());
    EXPECT_EQ(row_a, row_c) << "line " << line;
  }
}

TEST(VideoState, DamagedSectionsAreRefused) {
  Board a;
  a.video.last_object = 8;
  a.video.layer_priorities = 0x4321;
  std::vector<uint8_t> good = Save(a.video);

  std::vector<uint8_t> wrong_tag = good;
  wrong_tag[0] ^= 1;
  Board b;
  EXPECT_FALSE(Load(b.video, wrong_tag));

  // A short section keeps the fields it could not read.
  std::vector<uint8_t> shortened(good.begin(), good.end() - 3);
  Board c;
  c.video.last_object = 44;
  EXPECT_FALSE(Load(c.video, shortened));
  EXPECT_EQ(c.video.last_object, 44);
  EXPECT_EQ(c.video.layer_priorities, 0x4321);

  EXPECT_FALSE(Load(c.video, {}));
}

TEST(VideoState, LoadedLastEntryIsBroughtIntoRange) {
  struct Case {
    int32_t stored;
    int32_t loaded;
  };
  // Save writes the number as it stands; Load limits it to -4..4092 and rounds down to a multiple
  // of 4. Such a value is corrected, and the section is still accepted.
  const Case cases[] = {{0x7FFFFFFF, 4092}, {4096, 4092}, {4093, 4092}, {-77, -4},
                        {int32_t(0x80000000), -4}, {-4, -4}, {0, 0}, {6, 4}, {4092, 4092}};
  for (const Case& c : cases) {
    Board a;
    a.video.last_object = c.stored;
    Board b;
    EXPECT_TRUE(Load(b.video, Save(a.video)));
    EXPECT_EQ(b.video.last_object, c.loaded) << c.stored;
  }
}

TEST(VideoSettings, LayerMaskText) {
  struct Case {
    const char* text;
    int32_t mask;
  };
  // A prefix of 0x means hex and a leading 0 octal, so "08" stops at the 8 and gives 0. Parsing
  // ends at the first character that is no digit, a leading space included. Larger numbers keep
  // their low 32 bits: 4294967297 is 2^32 + 1 and gives 1.
  const Case cases[] = {
      {"0x3", 3},       {"010", 8},          {"15", 15},         {"0X1f", 31},
      {"9z", 9},        {"08", 0},           {"", 0},            {"0x", 0},
      {"0xg", 0},       {"4294967297", 1},   {"0x1FFFFFFFF", -1}, {"abc", 0},
      {" 3", 0},        {"0777", 511},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseLayerMask(c.text), c.mask) << '"' << c.text << '"';
}

}  // namespace
}  // namespace velcor
