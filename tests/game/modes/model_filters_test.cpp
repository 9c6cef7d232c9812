// The model viewer's object filters over tiles and attribute words, with player 1 drawn from
// palette 11 and player 2 from palette 16 (as the bytes of their objects say).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/modes/model_filters.h"
#include "port/registry/game_memory.h"

namespace velcor {
namespace {

struct Case {
  uint32_t tile;
  uint16_t attributes;
  bool hiddenFromModel;  // OnlyTheModel
  bool hiddenFromFront;  // NotTheOther
};

TEST(ModelFilters, PalettesOfEachFighterAndThePanel) {
  std::vector<uint8_t> ram(0x10000);
  SetRam(ram.data());
  ram[0x840D] = 0xEB;  // palette 11; the high bits are not the palette
  ram[0x880D] = 16;
  const Case cases[] = {
      {0x1000, 0x000B, false, false},  // player 1's first palette
      {0x1000, 0x00AF, false, false},  // its fifth, with other attribute bits
      {0x1000, 0x000A, true, false},   // below it
      {0x1000, 0x0010, true, true},    // player 2's first
      {0x1000, 0x0014, true, true},    // player 2's fifth
      {0x1000, 0x0015, true, false},   // past player 2's
      {0x1000, 0x001C, true, false},   // the stage
      {0x1A400, 0x000B, true, true},   // panel tiles, whatever the palette
      {0x26AFF, 0x001C, true, true},
      {0xA400, 0x000B, false, false},  // a panel tile range that palettes 11-25 are not in
      {0xA400, 0x0007, true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OnlyTheModel(c.tile, c.attributes), c.hiddenFromModel)
        << std::hex << c.tile << " " << c.attributes;
    EXPECT_EQ(NotTheOther(c.tile, c.attributes), c.hiddenFromFront)
        << std::hex << c.tile << " " << c.attributes;
  }
  ram[0x840D] = 30;  // five palettes from 30 stop at 31
  EXPECT_FALSE(OnlyTheModel(0x1000, 0x001F));
  EXPECT_TRUE(OnlyTheModel(0x1000, 0x0000));
  SetRam(nullptr);
}

}  // namespace
}  // namespace velcor
