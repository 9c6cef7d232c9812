// The 68000 and Z80 memory maps, the board registers and the input ports.
#include <gtest/gtest.h>

#include <string>

#include "runtime/diagnostics.h"
#include "tests/runtime/board/machine_fixture.h"

namespace velcor {
namespace {

using testing::TinyBoard;

// One access: size 0 byte, 1 word; writes store value, reads expect it.
struct Access {
  bool write;
  int size;
  uint32_t address;
  uint16_t value;
};

// The steps run in order on one board, so a read can check what earlier writes of the same case
// left behind.
struct MapCase {
  const char* name;
  std::vector<Access> steps;
};

// Plays the steps of one case against the 68000's side of the board. A failed read is reported and
// the remaining steps still run.
void Apply(Machine& m, const MapCase& c) {
  for (size_t i = 0; i < c.steps.size(); ++i) {
    const Access& a = c.steps[i];
    if (a.write) {
      if (a.size == 0) m.Write8(a.address, uint8_t(a.value));
      else m.Write16(a.address, a.value);
    } else {
      uint16_t got = a.size == 0 ? m.Read8(a.address) : m.Read16(a.address);
      // The step number is printed before std::hex takes effect, so it is decimal while the
      // address is hexadecimal.
      EXPECT_EQ(got, a.value) << c.name << ", step " << i << std::hex << " at " << a.address;
    }
  }
}

// These four helpers fill Access in field order (write, size, address, value) and keep the tables
// below short.
Access W8(uint32_t a, uint16_t v) { return {true, 0, a, v}; }
Access W16(uint32_t a, uint16_t v) { return {true, 1, a, v}; }
Access R8(uint32_t a, uint16_t v) { return {false, 0, a, v}; }
Access R16(uint32_t a, uint16_t v) { return {false, 1, a, v}; }

// Some expected values, worked out: 0x1234 * 0x5678 is 0x06260060, whose low word 0x0060 is read
// at 0x800144 and high word 0x0626 at 0x800146. 0x8001 * 0xFFFF is 0x80007FFF, more than a signed
// 32-bit int holds, so the product has to be formed unsigned. Shared RAM has only the low lane:
// the word 0x1234 reads back as 0xFF34, and a byte written to the even address is dropped.
TEST(MachineMap, RegionsReadAndWriteAsMapped) {
  const MapCase cases[] = {
      {"work RAM", {W16(0xFF1234, 0xBEEF), R16(0xFF1234, 0xBEEF), R8(0xFF1234, 0xBE),
                    R8(0xFF1235, 0xEF), W8(0xFF1235, 0x01), R16(0xFF1234, 0xBE01)}},
      {"program image", {R16(0x000100, 0x46FC), R8(0x000101, 0xFC), R16(0x000004, 0x0000)}},
      {"writes to the program are not stored", {W16(0x000100, 0x1234), W8(0x000101, 0x56),
                                                R16(0x000100, 0x46FC)}},
      {"past the program image", {R16(0x001000, 0xFFFF), R8(0x3FFFFF, 0xFF)}},
      {"graphics RAM", {W16(0x900000, 0x1234), W8(0x92FFFF, 0x77), R16(0x900000, 0x1234),
                        R8(0x92FFFF, 0x77), R16(0x92FFFE, 0x0077)}},
      {"output registers", {W16(0x400002, 0xABCD), W8(0x400003, 0x11), R16(0x400002, 0xAB11),
                            W8(0x40000A, 0x22), R16(0x40000A, 0x2200), R8(0x400002, 0xAB)}},
      {"shared RAM sits in the low lane", {W16(0x618000, 0x1234), R16(0x618000, 0xFF34),
                                           W8(0x618000, 0x56), R16(0x618000, 0xFF34),
                                           W8(0x618001, 0x56), R16(0x618000, 0xFF56),
                                           R8(0x618000, 0xFF), R8(0x618001, 0x56)}},
      {"RAM at 0x660000", {W16(0x660000, 0x1234), W8(0x663FFF, 0x99), R16(0x660000, 0x1234),
                           W8(0x660000, 0x56), R16(0x660000, 0x5634), R16(0x663FFE, 0x0099)}},
      {"object RAM, other bank window", {W16(0x708010, 0xCAFE), R16(0x708010, 0xCAFE),
                                         R16(0x70A010, 0xCAFE), R16(0x70E010, 0xCAFE)}},
      {"object RAM, video bank window cannot be read", {W16(0x700010, 0xF00D),
                                                        R16(0x700010, 0xFFFF),
                                                        R16(0x708010, 0x0000)}},
      {"CPS-B multiply", {W16(0x800140, 0x1234), W16(0x800142, 0x5678), R16(0x800144, 0x0060),
                          R16(0x800146, 0x0626), W16(0x800140, 0xFFFF), W16(0x800142, 0xFFFF),
                          R16(0x800144, 0x0001), R16(0x800146, 0xFFFE)}},
      {"CPS-B multiply past the signed 32-bit range", {W16(0x800140, 0x8001),
                                                       W16(0x800142, 0xFFFF),
                                                       R16(0x800144, 0x7FFF),
                                                       R16(0x800146, 0x8000)}},
      {"CPS-B copy window", {W16(0x804140, 3), W16(0x804142, 5), R16(0x800144, 15)}},
      {"CPS-B other registers read as nothing", {W16(0x800150 + 10, 0x1234),
                                                 R16(0x80015A, 0xFFFF)}},
      {"CPS-A registers read as nothing", {R16(0x800102, 0xFFFF), W16(0x800102, 0x1234),
                                           R16(0x800102, 0xFFFF)}},
      {"board constant and quiet addresses", {R16(0x804030, 0xE021), R16(0x8040B0, 0xFFFF),
                                              R16(0x8040B2, 0xFFFF), W16(0x664000, 1),
                                              W16(0x8040A0, 1)}},
      {"nothing there", {R16(0x500000, 0xFFFF), R8(0x500001, 0xFF)}},
  };
  for (const MapCase& c : cases) {
    // A new board for each case, so that no case sees the writes of another.
    TinyBoard b;
    Apply(*b, c);
  }
}

// Byte writes replace one half of a register word and keep the other: an even address is the high
// lane, an odd one the low lane. The fields are checked directly because the CPS-A registers
// cannot be read back over the bus.
TEST(MachineMap, RegisterFilesMergeThroughLanes) {
  TinyBoard b;
  Machine& m = *b;
  EXPECT_EQ(m.cpsA[CpsA::kScroll1Base], 0x9000);
  m.Write16(0x800102, 0x1234);
  m.Write8(0x800103, 0x56);
  EXPECT_EQ(m.cpsA[CpsA::kScroll1Base], 0x1256);
  // 0x804102 reaches the same register as 0x800102, so 0x1256 becomes 0x7856.
  m.Write8(0x804102, 0x78);  // copy window, high lane
  EXPECT_EQ(m.cpsA[CpsA::kScroll1Base], 0x7856);
  // The registers lie one word apart from 0x800140, hence twice the index; the + 1 in the next
  // write picks the low lane.
  m.Write16(0x800140 + 2 * CpsB::kPriorityMask1, 0xAAAA);
  m.Write8(0x800140 + 2 * CpsB::kPriorityMask1 + 1, 0x55);
  EXPECT_EQ(m.cpsB[CpsB::kPriorityMask1], 0xAA55);
  m.Write8(0x400000, 0x12);
  EXPECT_EQ(m.outputs[0], 0x1200);
}

// A write sets the reload value, and with bit 15 set it loads the counter at once as well. Bit 15
// itself is not kept: 0x8020 gives 0x020 in both.
TEST(MachineMap, RasterRegistersSetReloadsAndCounters) {
  TinyBoard b;
  Machine& m = *b;
  m.Write16(0x800150, 0x8020);
  EXPECT_EQ(m.rasterReload[0], 0x020);
  EXPECT_EQ(m.rasterCounter[0], 0x020);
  // Without bit 15 only the reload value changes; the counter keeps 0x020, and the read that
  // follows shows the counter, not the reload value.
  m.Write16(0x800150, 0x0030);
  EXPECT_EQ(m.rasterReload[0], 0x030);
  EXPECT_EQ(m.rasterCounter[0], 0x020);
  EXPECT_EQ(m.Read16(0x800150), 0x020);
  // The low lane alone merges and reloads from the merged word.
  m.Write16(0x800152, 0x0100);
  // The reload value must come from the merged word 0x0105; taken from the written byte alone it
  // would be 0x005. Bit 15 is clear, so the counter stays 0.
  m.Write8(0x800153, 0x05);
  EXPECT_EQ(m.cpsB[CpsB::kRasterCounter2], 0x0105);
  EXPECT_EQ(m.rasterReload[1], 0x105);
  EXPECT_EQ(m.rasterCounter[1], 0);
  // The position is held without bit 0 of the register: 0xA5 >> 1 is 0x52.
  m.Write16(0x80014E, 0x00A5);
  EXPECT_EQ(m.horizontalPosition, 0x52);
}

// The position read back drops by one for every 4 cycles of the 1024-cycle line, wraps at 8 bits
// and sits above bit 0. At 100 cycles it is 0x40 - 25 = 0x27, read as 0x4F.
TEST(MachineMap, HorizontalPositionCountsDownThroughTheLine) {
  TinyBoard b;
  Machine& m = *b;
  m.Write16(0x80014E, 0x0081);  // position 0x40, bit 0 kept
  // No line is run here, so the test sets the line's start position and its end by hand.
  m.rasterPosition = 0x40;
  m.lineEnd = m.m68k.cycles + 1024 - 100;  // 100 cycles into the line
  EXPECT_EQ(m.LineCycles(), 100);
  EXPECT_EQ(m.Read16(0x80014E), uint16_t(((0x40 - 25) & 0xFF) << 1 | 1));
  // 0x200 cycles are 0x80 steps: 0x40 - 0x80 wraps to 0xC0, which reads as 0x181.
  m.lineEnd = m.m68k.cycles + 1024 - 0x200;  // past the position: wraps
  EXPECT_EQ(m.Read16(0x80014E), uint16_t(((0x40 - 0x80) & 0xFF) << 1 | 1));
}

// Object RAM holds two banks of 0x2000 bytes. Writes at 0x700000 go to the bank chosen by
// objectBank, while 0x708000 reaches the other one, so changing the bank swaps what the two
// windows show.
TEST(MachineMap, ObjectBankChoosesTheWindows) {
  TinyBoard b;
  Machine& m = *b;
  m.Write16(0x700010, 0x1111);
  // The high byte of a word is stored first; 0x11 is found at offset 0x10 in bank 0 and, after the
  // switch, 0x22 at 0x2010 in bank 1.
  EXPECT_EQ(m.objectRam[0x10], 0x11);
  m.Write16(0x8040E0, 0x0001);
  EXPECT_EQ(m.objectBank, 1);
  m.Write16(0x700010, 0x2222);
  EXPECT_EQ(m.objectRam[0x2010], 0x22);
  EXPECT_EQ(m.Read16(0x708010), 0x1111);  // the window shows the bank the video does not read
  m.Write8(0x8040E0, 0x00);             // high lane only: no change
  EXPECT_EQ(m.objectBank, 1);
  // Only bit 0 chooses the bank, so 0x02 selects bank 0.
  m.Write8(0x8040E1, 0x02);
  EXPECT_EQ(m.objectBank, 0);
}

// The ports are active low: a bit set in input1 or input2 clears a port bit, and with nothing
// pressed the ports read 0xFFFF.
TEST(MachineMap, InputPorts) {
  TinyBoard b;
  Machine& m = *b;
  EXPECT_EQ(m.Read16(0x804000), 0xFFFF);
  EXPECT_EQ(m.Read16(0x804010), 0xFFFF);
  EXPECT_EQ(m.Read16(0x804020), 0xFFFF);  // the EEPROM's data out idles at 1
  // The EEPROM's output is bit 0 of the third port, not inverted: 0 turns 0xFFFF into 0xFFFE.
  m.eeprom.data_out = 0;
  EXPECT_EQ(m.Read16(0x804020), 0xFFFE);
  m.eeprom.data_out = 1;
  // Player 2's low bits move up by 8 in port 0, so 0x0008 clears bit 11 and gives 0xF7FF. Kicks,
  // bits 7 to 9, go to port 1: 0x0380 from player 1 clears bits 0 to 2, and 0x0180 from player 2
  // clears bits 4 and 5. Player 2's bit 9 is the exception and clears bit 14 of port 2.
  struct Case {
    uint16_t p1, p2;
    uint8_t service, test;
    uint16_t port0, port1, port2;
  } cases[] = {
      {0x0001, 0, 0, 0, 0xFFFE, 0xFFFF, 0xFFFF},  // P1 right
      {0x0040, 0, 0, 0, 0xFFBF, 0xFFFF, 0xFFFF},  // P1 hard punch
      {0, 0x0008, 0, 0, 0xF7FF, 0xFFFF, 0xFFFF},  // P2 up
      {0x0380, 0, 0, 0, 0xFFFF, 0xFFF8, 0xFFFF},  // P1 kicks
      {0, 0x0180, 0, 0, 0xFFFF, 0xFFCF, 0xFFFF},  // P2 light and medium kick
      {0, 0x0200, 0, 0, 0xFFFF, 0xFFFF, 0xBFFF},  // P2 hard kick is on port 2
      {0x0400, 0x0400, 0, 0, 0xFFFF, 0xFFFF, 0xFCFF},
      {0x0800, 0x0800, 0, 0, 0xFFFF, 0xFFFF, 0xCFFF},
      {0, 0, 1, 1, 0xFFFF, 0xFFFF, 0xFFF9},
  };
  // One board serves all the cases; each pass sets all four inputs, so nothing is left over from
  // the one before.
  for (const Case& c : cases) {
    m.input1 = c.p1;
    m.input2 = c.p2;
    m.service = c.service;
    m.test = c.test;
    EXPECT_EQ(m.Read16(0x804000), c.port0) << std::hex << c.p1 << " " << c.p2;
    EXPECT_EQ(m.Read16(0x804010), c.port1) << std::hex << c.p1 << " " << c.p2;
    EXPECT_EQ(m.Read16(0x804020), c.port2) << std::hex << c.p1 << " " << c.p2;
    // A port number outside the three ports answers like port 2.
    EXPECT_EQ(m.Input(7), c.port2);
  }
}

// Bit 3 of the low lane holds or releases the Z80. Only the change from held to running restarts
// it at address 0.
TEST(MachineMap, SoundProcessorResetLine) {
  TinyBoard b;
  Machine& m = *b;
  EXPECT_EQ(m.soundCpuRunning, 0);
  // A PC other than 0 makes the restart visible.
  m.z80.PC = 0x1234;
  m.Write8(0x804041, 0x08);
  EXPECT_EQ(m.soundCpuRunning, 1);
  EXPECT_EQ(m.z80.PC, 0);
  // Writing the same 1 again must not restart a running processor, or the sound program would
  // start over whenever the register is rewritten.
  m.z80.PC = 0x1234;
  m.Write8(0x804041, 0x08);
  EXPECT_EQ(m.z80.PC, 0x1234);
  m.Write8(0x804040, 0x00);  // high lane only: the EEPROM's lines
  EXPECT_EQ(m.soundCpuRunning, 1);
  m.Write8(0x804041, 0x00);
  EXPECT_EQ(m.soundCpuRunning, 0);
}

// Bit 14 is the select line and bit 13 the clock, so 0x6000 raises both. The sound processor's
// reset bit shares this word in the low lane, and a byte write to one lane must not disturb the
// other.
TEST(MachineMap, EepromLinesThroughTheHighLane) {
  TinyBoard b;
  Machine& m = *b;
  m.Write16(0x804040, 0x4000);  // select, clock low
  EXPECT_TRUE(m.eeprom.select);
  EXPECT_FALSE(m.eeprom.clock);
  m.Write16(0x804040, 0x6000);
  EXPECT_TRUE(m.eeprom.clock);
  m.Write8(0x804041, 0x00);  // low lane only: the lines stay
  EXPECT_TRUE(m.eeprom.select);
  m.Write16(0x804040, 0x0000);
  EXPECT_FALSE(m.eeprom.select);
}

TEST(MachineMap, FetchReadsTheInstructionImage) {
  TinyBoard b;
  // The image is changed after the board was built and the fetch still sees it: the machine reads
  // the set in place. A RomSet must therefore outlive its Machine.
  b.set.instruction_image[0x100] = 0x4E;
  b.set.instruction_image[0x101] = 0x71;
  Machine& m = *b;
  EXPECT_EQ(m.Fetch16(0x100), 0x4E71);
  EXPECT_EQ(m.Read16(0x100), 0x46FC);
  // The separate image matters only for program addresses; in work RAM a fetch and a data read
  // give the same word.
  EXPECT_EQ(m.Fetch16(0xFF0010), m.Read16(0xFF0010));
  // The fixture's image is 0x1000 bytes long, so this lies past its end.
  EXPECT_EQ(m.Fetch16(0x2000), 0xFFFF);
}

// The allowance is a global count shared with other tests, so it is saved here and put back at the
// end.
TEST(MachineMap, UnmappedReportsAreRationed) {
  const int saved = gUnmappedReportsLeft;
  ScopedDebugSwitches switches({.unmapped = true});
  gUnmappedReportsLeft = 200;
  TinyBoard b;
  ::testing::internal::CaptureStderr();
  // No instruction runs in this test; the pc is set by hand to give the messages a known value.
  b->m68k.pc = 0x123456;
  // 201 reads and one write make 202 reports due, but the allowance of 200 ends them after 200
  // lines.
  for (int i = 0; i < 201; ++i) b->Read16(0x500000 + 2 * i);
  b->Write8(0x500003, 1);
  std::string out = ::testing::internal::GetCapturedStderr();
  size_t lines = 0;
  for (char c : out) lines += c == '\n';
  EXPECT_EQ(lines, 200u);
  EXPECT_EQ(out.substr(0, out.find('\n') + 1), "read of 500000 (pc 123456): nothing there\n");
  EXPECT_EQ(gUnmappedReportsLeft, 0);

  gUnmappedReportsLeft = 5;
  ::testing::internal::CaptureStderr();
  // A byte access is reported at the address of its word, so 500003 appears as 500002.
  b->Write8(0x500003, 1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "write of 500002 (pc 123456): nothing there\n");

  SetDebugSwitches({});
  ::testing::internal::CaptureStderr();
  b->Read16(0x500000);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  // With the switch off an access prints nothing and uses up no allowance: of the 5, only the
  // write above took one.
  EXPECT_EQ(gUnmappedReportsLeft, 4);
  gUnmappedReportsLeft = saved;
}

TEST(MachineZ80Map, ReadsAndWrites) {
  TinyBoard b;
  Machine& m = *b;
  EXPECT_EQ(m.Read(0x0000), 0x31);
  // The fixture fills the sound program from 0x8000 on with the offset shifted right by 12, so the
  // byte read names its place: 0x8000 gives 0x08.
  EXPECT_EQ(m.Read(0x8000), 0x08);  // bank 0 shows program bytes 0x8000-0xBFFF
  // Bit 5 of the written value is dropped, leaving bank 3. Banks are 0x4000 bytes starting at
  // 0x8000, so bank 3 begins at 0x8000 + 3 * 0x4000 = 0x14000.
  m.Write(0xD003, 0x23);
  EXPECT_EQ(m.z80Bank, 3);
  EXPECT_EQ(m.Bank(), 3);
  EXPECT_EQ(m.Read(0x8000), 0x14);  // program byte 0x14000
  // Bank 7 begins at 0x24000, beyond the 0x20000 bytes of the program.
  m.Write(0xD003, 0x27);
  EXPECT_EQ(m.z80Bank, 7);
  EXPECT_EQ(m.Read(0x8000), 0xFF);  // past the program's end
  EXPECT_EQ(m.Read(0xBFFF), 0xFF);
  EXPECT_EQ(m.Read(0xD003), 0xFF);
  EXPECT_TRUE(m.IsBankRegister(0xD003));
  EXPECT_FALSE(m.IsBankRegister(0xD002));
  // SetBank stores the number as given, unlike a write to 0xD003, which would make 7 of 0x27.
  m.SetBank(0x27);
  EXPECT_EQ(m.z80Bank, 0x27);

  m.Write(0xC010, 0x5A);
  EXPECT_EQ(m.Read(0xC010), 0x5A);
  // Each shared byte takes a whole word on the 68000's side: offset 0x10 here is offset 0x20
  // there, with 0xFF in the high lane.
  EXPECT_EQ(m.Read16(0x618020), 0xFF5A);  // the 68000 sees it on odd bytes
  m.Write(0xCFFE, 0x42);
  m.Write(0xCFFD, 0x41);
  m.Write(0xCFFF, 0x43);
  // The flag alters only what a read of 0xCFFE returns. Its neighbours show that no other byte is
  // covered, and the stored 0x42 is back once the flag is cleared.
  m.soundTest = true;
  EXPECT_EQ(m.Read(0xCFFE), 0);
  EXPECT_EQ(m.Read(0xCFFD), 0x41);
  EXPECT_EQ(m.Read(0xCFFF), 0x43);
  m.soundTest = false;
  EXPECT_EQ(m.Read(0xCFFE), 0x42);

  m.Write(0xF123, 0x99);
  EXPECT_EQ(m.Read(0xF123), 0x99);
  EXPECT_EQ(m.z80Ram[0x123], 0x99);
  m.Write(0xE000, 0x11);  // nothing there
  EXPECT_EQ(m.Read(0xE000), 0xFF);
  EXPECT_EQ(m.Read(0xD000), 0xFF);
  EXPECT_EQ(m.In(0x10), 0xFF);
}

// The running Z80 reads what the map gives, also where the map is not plain memory: the bank
// window after a bank change within the run, past a program that ends inside a page, 0xCFFE
// under the sound test flag, the chip's ports and the empty range.
TEST(MachineZ80Map, RunningZ80ReadsAsTheMap) {
  // 0x8700 and 0x8900 lie on either side of 0x8800, the end of the shorter program, when bank 0 is
  // shown.
  const uint16_t reads[] = {0x8000, 0x8700, 0x8900, 0xCFFE, 0xCFFD, 0xD001, 0xE000, 0x0005, 0xF123};
  for (size_t programSize : {size_t(0x20000), size_t(0x8800)}) {
    for (bool soundTest : {false, true}) {
      RomSet set = testing::TinySet();
      // ld a,3; ld (0xD003),a; then for each address ld a,(address); ld (0xF200 + i),a; then
      // ld a,0; ld (0xD003),a and the same reads again into 0xF210 + i; halt.
      std::vector<uint8_t> code = {0x3E, 0x03, 0x32, 0x03, 0xD0};
      // Appends one load and one store per address, operands low byte first; base separates the
      // results of the two banks, 0xF200 for bank 3 and 0xF210 for bank 0.
      auto readAll = [&](uint8_t base) {
        for (size_t i = 0; i < std::size(reads); ++i) {
          code.insert(code.end(), {0x3A, uint8_t(reads[i]), uint8_t(reads[i] >> 8)});
          code.insert(code.end(), {0x32, uint8_t(base + i), 0xF2});
        }
      };
      readAll(0x00);
      code.insert(code.end(), {0x3E, 0x00, 0x32, 0x03, 0xD0});
      readAll(0x10);
      code.push_back(0x76);
      // The 119 bytes of code also overwrite the fixture's interrupt handler at 0x38. That is
      // allowed because this code never enables interrupts, so nothing calls the handler or ends
      // the final halt.
      std::copy(code.begin(), code.end(), set.sound_program.begin());
      set.sound_program.resize(programSize);
      auto m = std::make_unique<Machine>(set);
      m->Write16(0x804040, 0x0008);  // release the sound processor
      m->soundTest = soundTest;
      m->sharedRam[0xFFE] = 0x42;
      m->sharedRam[0xFFD] = 0x41;
      m->z80Ram[0x123] = 0x99;
      m->RunSound(2000);
      // The results count only if the code reached its end, so the test stops here if it did not.
      ASSERT_TRUE(m->z80.halted);
      for (uint8_t bank : {3, 0}) {
        // Puts the bank back to the one in force when these results were stored, so that Read
        // answers under the same conditions.
        m->z80Bank = bank;
        for (size_t i = 0; i < std::size(reads); ++i) {
          EXPECT_EQ(m->z80Ram[0x200 + (bank ? 0 : 0x10) + i], m->Read(reads[i]))
              << std::hex << reads[i] << " bank " << int(bank) << " size " << programSize
              << " test " << soundTest;
        }
      }
    }
  }
}

// A chip write takes three steps: high data byte, low data byte, then the register number, which
// carries it out. The number has to come last, or the register would get stale data.
TEST(MachineZ80Map, ChipPortsAndStatus) {
  TinyBoard b;
  Machine& m = *b;
  m.Write(0xD000, 0x12);
  m.Write(0xD001, 0x34);
  m.Write(0xD002, 0x06);  // voice 0 volume
  EXPECT_EQ(m.qsound.voices[0].volume, 0x1234);
  // The status reads 0x00 until the chip has made its first few steps, then 0x80 for ready.
  EXPECT_EQ(m.Read(0xD007), 0x00);
  int16_t pair[2];
  for (int i = 0; i < 5; ++i) m.qsound.Step(pair);  // past the chip's silent start
  EXPECT_EQ(m.Read(0xD007), 0x80);
}

// A write to 0xF016 logs the 13 bytes at 0xF100 plus the value held there before: the old 0x10
// selects the bytes at 0xF110. Using the new 0x20 would show the empty bytes at 0xF120.
TEST(MachineZ80Map, CommandLog) {
  TinyBoard b;
  Machine& m = *b;
  for (int i = 0; i < 13; ++i) m.z80Ram[0x110 + i] = uint8_t(i);
  m.z80Ram[0x016] = 0x10;
  m.frameCounter = 7;
  ScopedDebugSwitches switches({.soundCommands = true});
  ::testing::internal::CaptureStderr();
  m.Write(0xF016, 0x20);
  std::string out = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(out, "z80   command 00 01 02 03 04 05 06 07 08 09 0A 0B 0C (frame 7)\n");
  // Logging does not replace the write; the new value is still stored.
  EXPECT_EQ(m.z80Ram[0x016], 0x20);
  SetDebugSwitches({});
  ::testing::internal::CaptureStderr();
  m.Write(0xF016, 0x30);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST(MachineZ80Map, CheckSideWithoutDriverRecordsNothing) {
  TinyBoard b;
  Machine& m = *b;
  ASSERT_FALSE(m.soundDriver);
  // The side is set by hand on a board whose sound program has no driver. The writes below, one
  // complete chip write and two to RAM, must then leave no record.
  m.soundSide = Machine::SoundSide::Check;
  m.Write(0xD000, 0x12);
  m.Write(0xD001, 0x34);
  m.Write(0xD002, 0x05);
  m.Write(0xF002, 0xFF);
  m.Write(0xC00F, 0xFF);
  EXPECT_TRUE(m.z80Record.empty());
}

}  // namespace
}  // namespace velcor
