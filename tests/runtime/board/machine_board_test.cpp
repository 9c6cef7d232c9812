// Construction and reset of the board.
#include <gtest/gtest.h>

#include <optional>

#include "runtime/diagnostics.h"
#include "tests/runtime/board/machine_fixture.h"

namespace velcor {
namespace {

using testing::TinyBoard;

// The start values of the 68000 come from the fixture's first four program words: stack pointer
// 0x00FFFF00, of which a[7] is checked as 0xFFFF00, and program counter 0x00000100.
TEST(MachineBoard, BuiltInItsPowerOnState) {
  TinyBoard b;
  Machine& m = *b;
  EXPECT_FALSE(m.soundDriver);
  EXPECT_EQ(m.soundSide, Machine::SoundSide::Z80);
  EXPECT_EQ(m.speed, 1);
  EXPECT_EQ(m.rowWidth, 384);
  EXPECT_EQ(m.picture.size(), 512u * 224);
  EXPECT_EQ(m.m68k.pc, 0x100u);
  EXPECT_EQ(m.m68k.a[7], 0xFFFF00u);
  EXPECT_EQ(m.m68k.s, 1);
  EXPECT_EQ(m.m68k.mask, 7);
  EXPECT_EQ(m.m68k.bus, static_cast<M68KBus*>(&m));
  EXPECT_EQ(m.z80.bus, static_cast<Z80Bus*>(&m));
  EXPECT_EQ(m.video.cps_a, m.cpsA);
  EXPECT_EQ(m.video.graphics_ram, m.graphicsRam.data());
  EXPECT_EQ(m.nextSoundInterrupt, 32000u);
  EXPECT_EQ(m.nextSampleTime, 332u);
  EXPECT_EQ(m.rasterReload[0], 0x1FF);
  for (uint16_t w : m.eeprom.words) EXPECT_EQ(w, 0xFFFF);
}

TEST(MachineBoard, ResetKeepsTheEepromAndSettings) {
  TinyBoard b;
  Machine& m = *b;
  // With the sound processor released, the frames below advance its clock too, so the zero cycle
  // count after Reset means something.
  b.ReleaseSound();
  m.Write16(0x800102, 0x1234);
  m.eeprom.words[3] = 0x4242;
  m.speed = 2;
  m.m68kMode = M68K::Mode::Blocks;
  m.input1 = 0x0010;
  m.video.layers = 5;
  for (int f = 0; f < 3; ++f) m.RunFrame();
  // Written after the frames, because RunFrame would draw over it; Reset must leave the last
  // picture alone.
  m.picture[0] = 0x00ABCDEF;
  m.Reset();
  EXPECT_EQ(m.frameCounter, 0u);
  EXPECT_TRUE(m.samples.empty());
  EXPECT_EQ(m.Read16(0x800102), 0xFFFF);  // CPS-A registers read as nothing
  EXPECT_EQ(m.cpsA[CpsA::kScroll1Base], 0x9000);
  EXPECT_EQ(m.cpsA[CpsA::kRowScrollBase], 0x9100);
  EXPECT_EQ(m.eeprom.words[3], 0x4242);
  EXPECT_EQ(m.speed, 2);
  EXPECT_EQ(m.m68kMode, M68K::Mode::Blocks);
  EXPECT_EQ(m.input1, 0x0010);
  EXPECT_EQ(m.video.layers, 5);
  EXPECT_EQ(m.picture[0], 0x00ABCDEFu);
  EXPECT_EQ(m.soundCpuRunning, 0);
  EXPECT_EQ(m.z80.cycles, 0u);
  EXPECT_EQ(m.m68k.cycles, 0u);
  EXPECT_EQ(m.m68k.pc, 0x100u);
  EXPECT_EQ(m.line, 0);
  // ASSERT rather than EXPECT: the first wrong byte ends the test instead of printing a failure
  // for each byte of RAM.
  for (uint8_t v : m.workRam) ASSERT_EQ(v, 0);
}

TEST(MachineBoard, LayerMaskFromTheSwitches) {
  struct Case {
    std::optional<int32_t> layers;
    // A mask of 0 is a real choice that hides the layers, so it must stay distinct from no value,
    // which gives 0xF.
    int mask;
  } cases[] = {{3, 3}, {8, 8}, {0, 0}, {std::nullopt, 0xF}};
  for (const Case& c : cases) {
    // The switches have to be in place before the board is built, since the mask is checked
    // straight after construction.
    ScopedDebugSwitches switches({.layers = c.layers});
    TinyBoard b;
    EXPECT_EQ(b->video.layers, c.mask) << c.layers.value_or(-1);
  }
}

TEST(MachineBoard, SetWithoutAProgram) {
  RomSet set;  // nothing at all: every read is of nothing, and nothing breaks
  Machine m(set);
  // Both words of the start address read as 0xFFFF, which together make 0xFFFFFFFF.
  EXPECT_EQ(m.m68k.pc, 0xFFFFFFFFu);
  EXPECT_EQ(m.Read16(0), 0xFFFF);
  EXPECT_EQ(m.Read(0x0000), 0xFF);
  // Releases the sound processor, so that the frame also runs a Z80 that has no program.
  m.Write16(0x804040, 0x0008);
  m.RunFrame();
  EXPECT_EQ(m.frameCounter, 1u);
}

}  // namespace
}  // namespace velcor
