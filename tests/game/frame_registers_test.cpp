// FrameRegisters on a bus that logs every write to the board's devices, in order, and answers
// the control registers from flat memory.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/rewrites/hits.h"
#include "tests/game/rewrite_fixture.h"

namespace velcor {
namespace {

// Runs the routine at 0x0013CE through the hook table and checks what it sends to the devices and
// what it keeps of the controls. SetUp fills the game's variables, reached from a5, and the
// board's input registers in flat memory; Run makes the call. One test compares the log of device
// writes, the other the game's memory and the data registers afterwards.
constexpr uint32_t kBase = kGameBase;

struct LoggingBus : testing::FlatBus {
  std::vector<std::string> writes;

  // Addresses are cut to the 68000's 24 bits first. Work RAM begins at 0xFF0000 and falls outside,
  // so the game's own variables stay out of the log.
  static bool Device(uint32_t a) {
    a &= 0xFFFFFF;
    return a >= 0x400000 && a < 0xFF0000;
  }
  // The number of digits tells a byte write from a word write: the word 0x8122 at 0x800122 becomes
  // "800122=8122".
  void Note(uint32_t a, uint32_t v, int digits) {
    char text[32];
    std::snprintf(text, sizeof text, "%06X=%0*X", a & 0xFFFFFF, digits, v);
    writes.push_back(text);
  }
  void Write8(uint32_t a, uint8_t v) override {
    if (Device(a)) Note(a, v, 2);
    FlatBus::Write8(a, v);
  }
  void Write16(uint32_t a, uint16_t v) override {
    if (Device(a)) Note(a, v, 4);
    FlatBus::Write16(a, v);
  }
};

class FrameRegistersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::ForgetGameLayer();
    // Has to follow ForgetGameLayer, which empties the hook table that this fills.
    RegisterInput();
    testing::PutLoggingStub(g.bus, 0x0014CC, 0);
    g.SetLong(testing::kCallLogPlace, testing::kCallLog);
    g.m.a[5] = kBase;
    // The game's settings and controls of the last frame.
    g.SetByte(kBase + 0x30, 0x81);
    g.SetByte(kBase + 0x31, 0x22);
    g.SetWord(kBase + 0x32, 0x1234);
    g.SetByte(kBase + 0xD1, 0x40);
    g.SetByte(kBase + 0x88, 0x01);
    g.SetWord(kBase + 0x6A, 0xFFFF);
    // Every byte differs, so a history moved by the wrong amount shows.
    g.SetLong(kBase + 0x60, 0x11223344);
    g.SetLong(kBase + 0x64, 0xAABBCCDD);
    g.SetWord(kBase + 0x58, 0x0102);
    g.SetWord(kBase + 0x5C, 0x0304);
    g.SetByte(kBase + 0x5F68, 0x77);
    g.SetLong(kBase + 0x5F64, 0xFFFFFFFF);
    // The board's registers, active low.
    g.SetWord(0x804030, 0xBEEF);
    g.SetByte(0x804020, 0xBF);
    g.SetByte(0x804021, 0xFE);
    g.SetByte(0x804011, 0xFC);  // extra inputs 0x03
    g.SetByte(0x804001, 0xEE);  // player 1: 0x11 pressed
    g.SetByte(0x804000, 0x7D);  // player 2: 0x82 pressed
    g.SetByte(0x804010, 0x5A);
  }
  void TearDown() override { testing::ForgetGameLayer(); }
  void Run() {
    // Taken before CallAt pushes the return address, so the routine has to pop exactly that long
    // to pass.
    const uint32_t sp = g.m.a[7];
    EXPECT_TRUE(g.CallAt(0x0013CE));
    EXPECT_EQ(g.m.pc, testing::kReturnAddress);
    EXPECT_EQ(g.m.a[7], sp);
  }
  testing::BasicGameBoard<LoggingBus> g;
};

TEST_F(FrameRegistersTest, WritesTheDevicesInOrder) {
  // The bytes at 0x30 and 0x31 go out as one word, and bit 7 may come from either layers or extra:
  // 0x01 with 0x80 gives 0x8122 just as 0x81 does. That bit also decides the value at 0x400002. A
  // held byte other than 0 leaves out the last write.
  struct Case {
    const char* name;
    uint8_t layers, extra, held;
    std::vector<std::string> writes;
  } cases[] = {
      {"bit 7 of the layers",
       0x81,
       0x00,
       0,
       {"800122=8122", "400002=808E", "800166=1234", "804040=7F73"}},
      {"bit 7 from the other byte",
       0x01,
       0x80,
       0,
       {"800122=8122", "400002=808E", "800166=1234", "804040=7F73"}},
      {"no bit 7", 0x01, 0x00, 0, {"800122=0122", "400002=807D", "800166=1234", "804040=7F73"}},
      {"the control port held", 0x01, 0x00, 1, {"800122=0122", "400002=807D", "800166=1234"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g.bus.writes.clear();
    g.SetByte(kBase + 0x30, c.layers);
    g.SetByte(kBase + 0x96, c.extra);
    g.SetByte(kBase + 0x87, c.held);
    Run();
    EXPECT_EQ(g.bus.writes, c.writes);
  }
}

TEST_F(FrameRegistersTest, KeepsTheControlsActiveHigh) {
  Run();
  EXPECT_EQ(g.Word(kBase + 0x68), 0xBEEF);
  // The history moves down one byte and drops its oldest, 0x44. The new top byte is the register
  // inverted, 0xBF becoming 0x40.
  EXPECT_EQ(g.Long(kBase + 0x60), 0x40112233u);
  EXPECT_EQ(g.Long(kBase + 0x64), 0x01AABBCCu);
  EXPECT_EQ(g.Word(kBase + 0x5A), 0x0102);
  EXPECT_EQ(g.Word(kBase + 0x5E), 0x0304);
  // Player 1's 0x11 splits into direction 1 and button 1. The extra inputs 0x03 move up four bits
  // to 0x30, which makes the upper byte 0x31.
  EXPECT_EQ(g.Word(kBase + 0x58), 0x3101);  // buttons with the extra inputs, directions
  EXPECT_EQ(g.Word(kBase + 0x5C), 0x4802);
  EXPECT_EQ(g.Byte(kBase + 0x5F69), 0x77);
  EXPECT_EQ(g.Byte(kBase + 0x5F68), 0x5A);
  EXPECT_EQ(g.Long(kBase + 0x5F64), 0u);
  EXPECT_EQ(g.m.d[0], 0u);
  EXPECT_EQ(g.m.d[1] & 0xFF, 0x48u);
  EXPECT_EQ(g.m.d[3] & 0xFF, 0x30u);
  EXPECT_EQ(g.m.d[4] & 0xFF, 0x40u);
  EXPECT_EQ(g.Long(testing::kCallLogPlace), testing::kCallLog + 1);  // the input routine ran
}

}  // namespace
}  // namespace velcor
