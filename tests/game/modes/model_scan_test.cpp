// The scan for the colour editor: object pieces counted by colour line, and the character's
// animations played through in a spare machine without disturbing the live board.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/modes/model_scan.h"
#include "game/modes/model_viewer.h"
#include "game/spare_machines.h"
#include "game/work_ram.h"
#include "model_fixture.h"
#include "port/registry/game_memory.h"
#include "runtime/state/archive.h"
#include "tests/runtime/board/machine_fixture.h"

namespace velcor {
namespace {

using testing::ModelImage;
using testing::TinyBoard;

struct Entry {
  uint16_t x, y, tile, attributes;
};

std::vector<uint8_t> ObjectList(const std::vector<Entry>& entries) {
  std::vector<uint8_t> bytes(8192);
  size_t at = 0;
  for (const Entry& e : entries)
    for (uint16_t w : {e.x, e.y, e.tile, e.attributes}) {
      bytes[at++] = uint8_t(w >> 8);
      bytes[at++] = uint8_t(w);
    }
  return bytes;
}

TEST(CountPieces, ByColourLineUpToTheListsEnd) {
  struct Case {
    std::vector<Entry> entries;
    int64_t first;
    std::vector<int> counts;
  };
  const Case cases[] = {
      {{{0, 0, 1, 10}, {0, 0, 1, 0x20A}, {0, 0, 1, 14}, {0, 0, 1, 15}, {0, 0, 1, 9}}, 10,
       {2, 0, 0, 0, 1}},
      {{{0, 0, 1, 10}, {0, 0x8000, 1, 10}, {0, 0, 1, 10}}, 10, {1, 0, 0, 0, 0}},  // y bit 15
      {{{0, 0, 1, 11}, {0, 0, 1, 0xFF0B}, {0, 0, 1, 11}}, 10, {0, 1, 0, 0, 0}},   // 0xFF high
      {{{0, 0, 1, 0}, {0, 0, 1, 3}, {0, 0x8000, 0, 0}}, -2, {0, 0, 1, 0, 0}},
      {{{0, 0, 1, 31}}, -0x1000000, {0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> list = ObjectList(c.entries);
    int counts[kColourLines];
    CountPieces(list.data(), c.first, counts);
    EXPECT_EQ(std::vector<int>(counts, counts + kColourLines), c.counts);
  }
  // With no end, all 1024 entries count.
  std::vector<uint8_t> list(8192);
  int counts[kColourLines];
  CountPieces(list.data(), 0, counts);
  EXPECT_EQ(counts[0], 1024);
}

class ModelScan : public ::testing::Test {
 protected:
  void SetUp() override {
    SetRam(board->workRam.data());
    // A0: ten records of one frame, the last the end; A1: one record.
    for (uint32_t i = 0; i < 10; ++i) image.Record(0x100000 + 24 * i, i == 9 ? 0x0FFF : 1);
    image.Record(0x100400, 2);
    image.List(0, 0, 0x0F8000, {0x100000, 0x100400});
    // Player 1 coloured from palette 10: three pieces in line 0, two in line 2.
    const std::vector<uint8_t> list = ObjectList({{0, 0, 1, 10}, {0, 0, 1, 10}, {0, 0, 1, 10},
                                                  {0, 0, 1, 12}, {0, 0, 1, 12}, {0, 0x8000, 0, 0}});
    std::copy(list.begin(), list.end(), board->objectRam.begin());
    SetRamWord(0xFF84D0, 0x0090);
    SetRamWord(0xFF84D2, 0xC000 + 10 * 32);
  }
  void TearDown() override {
    SetSpareKeeping({});
    SetRam(nullptr);
  }
  std::vector<uint8_t> State() {
    std::vector<uint8_t> bytes;
    Archive saving = Archive::Saving(bytes);
    board->Serialize(saving);
    return bytes;
  }

  TinyBoard board;
  ModelImage image;
};

TEST_F(ModelScan, FindsTheLinesShownAndLeavesTheLiveBoardAlone) {
  Machine& m = *board;
  EXPECT_EQ(ModelAnimationForLine(m, 2), -2);
  const std::vector<uint8_t> before = State();
  ScanStep(m, 0);  // eight records of A0
  EXPECT_EQ(ModelAnimationForLine(m, 2), -2);
  EXPECT_EQ(State(), before);
  ScanStep(m, 0);  // the rest of A0, then A1, and round to A0: done
  struct Case {
    int line, answer;
  };
  for (const Case& c : {Case{0, 0}, Case{-3, 0}, Case{1, -1}, Case{2, 1}, Case{4, -1},
                        Case{5, -1}})
    EXPECT_EQ(ModelAnimationForLine(m, c.line), c.answer) << c.line;
  EXPECT_EQ(State(), before);
  // Another character starts over.
  ScanStep(m, 1);
  EXPECT_EQ(ModelAnimationForLine(m, 2), -2);
}

}  // namespace
}  // namespace velcor
