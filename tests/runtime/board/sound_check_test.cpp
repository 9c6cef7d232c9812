// The board's two sound sides that use the driver: the sound check (comparison, its report and
// its timing table), the Driver side, and how reset and states treat the driver.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "runtime/diagnostics.h"
#include "tests/runtime/board/machine_fixture.h"
#include "tests/runtime/board/sound_rom_fixture.h"

namespace velcor::testing {
namespace {

// The start-up writes of the fixture ROM and SilenceAll, as (register, value).
std::vector<std::pair<uint8_t, uint16_t>> DriverStartWrites() {
  // Three writes of the ROM's start list, four for each of 16 voices and seven at the tail make 3
  // + 64 + 7 = 74. CheckSet's loop count and the passing check further down both rely on that 74.
  std::vector<std::pair<uint8_t, uint16_t>> w = {{0x93, 0x1234}, {0xE2, 1}, {0xE3, 0}};
  for (uint8_t v = 0; v < 16; ++v)
    w.insert(w.end(), {{uint8_t(0xBA + v), 0},
                       {uint8_t(8 * v + 6), 0},
                       {uint8_t(8 * v + 2), 0},
                       {uint8_t(8 * v + 2), 0x1000}});
  w.insert(w.end(),
           {{0xCD, 0}, {0xD6, 1}, {0xD1, 0}, {0xD7, 1}, {0xD5, 0}, {0xD8, 1}, {0xD9, 1370}});
  return w;
}

// A board whose sound program the driver knows. Its Z80 program counts interrupts at 0xF100
// and on the eighth writes the table at 0x200 (high byte, low byte, register) to the chip:
// the very writes the driver makes at start-up.
RomSet CheckSet() {
  RomSet set = TinySet();
  FixtureRom rom;
  // di, stack pointer 0, interrupt mode 1, jump to 0x0100. The first push wraps to the top of
  // memory, and mode 1 sends interrupts to the handler at 0x0038. The program keeps clear of 0x16
  // to 0x32, where the version text lies that the driver is recognised by.
  rom.Put(0x0000, {0xF3, 0x31, 0x00, 0x00, 0xED, 0x56, 0xC3, 0x00, 0x01});
  // Adds one to the counter at 0xF100, keeping af because the waiting loop uses a. The ei takes
  // effect only after the reti behind it, so handlers do not nest.
  rom.Put(0x0038, {0xF5, 0x3A, 0x00, 0xF1, 0x3C, 0x32, 0x00, 0xF1, 0xF1, 0xFB, 0xED, 0x4D});
  // The jump distances are counted by hand and shift with any inserted instruction: 0xF9 is -7,
  // from 0x0108 back to the load at 0x0101, and 0xEF is -17, from 0x011E back to the high-byte
  // load at 0x010D.
  rom.Put(0x0100, {0xFB,                                      // ei
                   0x3A, 0x00, 0xF1, 0xFE, 0x08, 0x38, 0xF9,  // wait for 8 interrupts
                   0x21, 0x00, 0x02, 0x06, 74,                // hl = table, b = 74
                   0x7E, 0x32, 0x00, 0xD0, 0x23,              // high byte
                   0x7E, 0x32, 0x01, 0xD0, 0x23,              // low byte
                   0x7E, 0x32, 0x02, 0xD0, 0x23,              // register
                   0x10, 0xEF,                                // djnz
                   0x18, 0xFE});                              // stay
  // The address the program loads into hl. Entry n lies at 0x200 + 3n, so the 74 entries fill 222
  // bytes up to 0x2DD.
  uint32_t at = 0x200;
  for (auto [reg, value] : DriverStartWrites()) {
    rom.Put(at, {uint8_t(value >> 8), uint8_t(value), reg});
    at += 3;
  }
  set.sound_program = rom.bytes;
  return set;
}

// Members are built in the order they are declared, so set must stay above m, which is constructed
// from it.
struct CheckBoard {
  RomSet set;
  std::unique_ptr<Machine> m;
  explicit CheckBoard(RomSet s = CheckSet())
      : set(std::move(s)), m(std::make_unique<Machine>(set)) {}
  Machine* operator->() { return m.get(); }
  Machine& operator*() { return *m; }
  // Lets the sound side out of reset; with a driver side selected this is also the moment the
  // driver is reset. Tests that release twice put the register back to 0, or reset the board, in
  // between.
  void Release() { m->Write16(0x804040, 0x0008); }
};

// The address is the Z80 program's and stays 0 for driver writes; the delay is in Z80 cycles.
// Neither takes part in the comparison, only in the report and the timing table.
ChipWrite Cw(uint8_t reg, uint16_t value, uint16_t address = 0, uint32_t delay = 0) {
  ChipWrite w;
  w.reg = reg;
  w.value = value;
  w.address = address;
  w.delay = delay;
  return w;
}

TEST(SoundCheck, TheBoardHasADriverOnlyForASoundProgramItKnows) {
  EXPECT_TRUE(CheckBoard()->soundDriver);
  EXPECT_FALSE(TinyBoard()->soundDriver);
}

TEST(SoundCheck, ComparesWhatBothRecordsHoldAndKeepsTheRest) {
  CheckBoard b;
  Machine& m = *b;
  // Five writes against three: the first three pairs are compared and dropped, and the Z80's
  // writes 3 and 4 wait for their partners. Addresses and delays differ on purpose.
  for (uint8_t k = 0; k < 5; ++k) m.z80Record.push_back(Cw(k, k, 0x100 + k, 10));
  for (uint8_t k = 0; k < 3; ++k) m.driverRecord.push_back(Cw(k, k, 0, 20));
  m.CompareSound();
  EXPECT_EQ(m.z80Record.size(), 2u);
  EXPECT_TRUE(m.driverRecord.empty());
  EXPECT_EQ(m.chipWritesCompared, 3u);
  EXPECT_EQ(m.history.size(), 3u);
  // The driver's 3 to 30 meet the waiting 3 and 4 plus the new 5 to 30, so 28 more pairs match and
  // the total is 31.
  for (uint8_t k = 0; k < 28; ++k) m.driverRecord.push_back(Cw(uint8_t(k + 3), uint8_t(k + 3)));
  for (uint8_t k = 5; k < 31; ++k) m.z80Record.push_back(Cw(k, k));
  m.CompareSound();
  EXPECT_EQ(m.chipWritesCompared, 31u);
  // The history keeps the last 24 matched writes: of 0 to 30 the first seven have gone, which
  // leaves 7 at the front.
  ASSERT_EQ(m.history.size(), 24u);
  EXPECT_EQ(m.history.front().reg, 7);
  EXPECT_EQ(m.history.back().reg, 30);
}

// The report's lines for Z80 RAM as the check prints them.
std::string RamLine(const char* title, unsigned index, const uint8_t* bytes, unsigned count) {
  std::string line;
  Append(line, "  Z80 %s %u:", title, index);
  // Two spaces go before every group of eight bytes, the first included, and one space between the
  // others.
  for (unsigned i = 0; i < count; ++i) Append(line, "%s%02X", i % 8 ? " " : "  ", bytes[i]);
  return line + "\n";
}

TEST(SoundCheckDeathTest, ADifferenceIsReportedWithBothSidesAndEndsWith3) {
  CheckBoard b;
  Machine& m = *b;
  m.frameCounter = 7;
  // The reported number is this count plus the index in the records: 40 + 2 = 42.
  m.chipWritesCompared = 40;
  m.history.push_back(Cw(0x55, 0x0505, 0x0F00));
  for (uint8_t k = 0; k < 14; ++k) {
    m.z80Record.push_back(Cw(k, uint16_t(0x100 * k), uint16_t(0x200 + k)));
    m.driverRecord.push_back(Cw(k, uint16_t(0x100 * k)));
  }
  // 0xBA is voice 0's echo level, so 0xBC picks voice 2, and the report shows effect track 2 and
  // music track 2.
  m.z80Record[2] = Cw(0xBC, 0x1234, 0x0202);  // voice 2's echo level
  m.driverRecord[2] = Cw(0xBC, 0x9999);
  // One marked byte in each area, so that a wrong base or stride shows. Z80 tracks are 104 bytes
  // long: 16 effects from 0x200 end at 0x880, where music begins; ADPCM blocks are 24 bytes from
  // 0xF00.
  m.z80Ram[0x200 + 2 * 104] = 0xAB;
  m.z80Ram[0x880 + 2 * 104 + 9] = 0xCD;
  m.z80Ram[0xF00 + 24] = 0xEF;
  m.z80Ram[0x008] = 1;

  std::string want =
      "sound driver differs from the Z80 at chip write 42 (frame 7)\n"
      "  before: 55=0505@0F00 00=0000@0200 01=0100@0201\n"
      "  Z80:    00=0000@0200 01=0100@0201 >BC=1234@0202";
  // The window ends before index 2 + 10 = 12, so the last two of the 14 writes must not appear.
  for (unsigned k = 3; k < 12; ++k) Append(want, " %02X=%04X@%04X", k, 0x100 * k, 0x200 + k);
  want += "\n  driver: 00=0000 01=0100 >BC=9999";
  for (unsigned k = 3; k < 12; ++k) Append(want, " %02X=%04X", k, 0x100 * k);
  want += "\n";
  for (int k = 0; k < 3; ++k)
    Append(want,
           "  driver ADPCM %d: starting 00 repeats 00 priority 00 left 0000 length 0000 volume "
           "0000 bank 00 start 0000 end 0000 pan mode 00 at 0000 step 00 target 00 speed 0000 "
           "0000 delay 0\n",
           k);
  for (const char* kind : {"effect", "music"})
    Append(want,
           "  driver %s 2: state 00 priority 00 time 00000000 gate 00000000 place 000000 flags "
           "00 pan mode 00 at 0000 step 00 target 00 speed 0000 0000 delay 0 envelope 0 "
           "level 0000 volume 0000 stereo 00\n",
           kind);
  want += RamLine("effect", 2, m.z80Ram + 0x200 + 2 * 104, 104);
  want += RamLine("music", 2, m.z80Ram + 0x880 + 2 * 104, 104);
  for (unsigned k = 0; k < 3; ++k) want += RamLine("ADPCM", k, m.z80Ram + 0xF00 + 24 * k, 24);
  want += "  Z80 stereo 01\n";
  // CompareSound exits in a child process, and Eq holds its entire error output against the text,
  // so an extra line fails too.
  EXPECT_EXIT(m.CompareSound(), ::testing::ExitedWithCode(3), ::testing::Eq(want));
}

TEST(SoundCheckDeathTest, TheWindowReachesSixBackAndTenOn) {
  CheckBoard b;
  Machine& m = *b;
  for (uint8_t k = 0; k < 20; ++k) {
    m.z80Record.push_back(Cw(k, k, k));
    m.driverRecord.push_back(Cw(k, k));
  }
  m.driverRecord[0].value = 0xFFFF;  // the first write of the run
  EXPECT_EXIT(m.CompareSound(), ::testing::ExitedWithCode(3),
              ::testing::StartsWith("sound driver differs from the Z80 at chip write 0 (frame 0)\n"
                                    "  before:\n"
                                    "  Z80:    >00=0000@0000 01=0001@0001"));
  // The comparison above ran in a child process, so the records here still hold all 20 pairs and
  // need only this repair.
  m.driverRecord[0].value = 0;
  m.driverRecord[8].value = 0xFFFF;
  std::string z80 = "  Z80:   ";
  // Index 8 gives 8 - 6 = 2 up to, but not including, 8 + 10 = 18. With 20 writes it is the window
  // and not the record that cuts both ends.
  for (unsigned k = 2; k < 18; ++k) Append(z80, "%s%02X=%04X@%04X", k == 8 ? " >" : " ", k, k, k);
  EXPECT_EXIT(m.CompareSound(), ::testing::ExitedWithCode(3), ::testing::HasSubstr(z80 + "\n"));
}

TEST(SoundCheck, TimesTableAveragesPerAddress) {
  CheckBoard b;
  Machine& m = *b;
  ::testing::internal::CaptureStderr();
  m.ReportSoundTimes();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "no table without VELCOR_SOUND_GAPS";

  m.soundGaps = std::make_unique<Machine::SoundGaps>();
  ::testing::internal::CaptureStderr();
  m.ReportSoundTimes();
  // With nothing compared the share must come out as 0.0%, not as a division by zero.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "  in all: Z80 0 cycles, driver 0 (0.0%)\n");

  // The driver's delays are booked under the address of the Z80 write they are paired with. For
  // 0x100 that is (300 + 500) / 2 = 400 against (200 + 400) / 2 = 300; in all 1700 / 1800 = 94.4%.
  // Rows are sorted by address, not by arrival.
  m.z80Record = {Cw(1, 1, 0x200, 1000), Cw(2, 2, 0x100, 300), Cw(3, 3, 0x100, 500)};
  m.driverRecord = {Cw(1, 1, 0, 1100), Cw(2, 2, 0, 200), Cw(3, 3, 0, 400)};
  m.CompareSound();
  ::testing::internal::CaptureStderr();
  m.ReportSoundTimes();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "  write at 0100:        2 times, Z80    400 cycles on average, driver    300\n"
            "  write at 0200:        1 times, Z80   1000 cycles on average, driver   1100\n"
            "  in all: Z80 1800 cycles, driver 1700 (94.4%)\n");
}

TEST(SoundCheckDeathTest, AZ80ProgramThatWritesWhatTheDriverWritesPasses) {
  CheckBoard b;
  Machine& m = *b;
  // Chosen before the release, which resets the driver and makes it paced for this side.
  m.soundSide = Machine::SoundSide::Check;
  b.Release();
  EXPECT_EXIT(
      {
        for (int f = 0; f < 6; ++f) m.RunFrame();
        std::exit(m.chipWritesCompared == 74 && m.z80Record.empty() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(SoundCheckDeathTest, AZ80ProgramThatWritesOneValueOtherwiseFails) {
  RomSet set = CheckSet();
  // Entries are three bytes, so the sixth starts at 3 * 5 and its low byte follows the high one.
  // The report counts from 0 and calls it write 5.
  set.sound_program[0x200 + 3 * 5 + 1] ^= 1;  // the low byte of the sixth write
  CheckBoard b(set);
  Machine& m = *b;
  m.soundSide = Machine::SoundSide::Check;
  b.Release();
  EXPECT_EXIT(
      {
        for (int f = 0; f < 6; ++f) m.RunFrame();
        std::exit(0);
      },
      ::testing::ExitedWithCode(3),
      ::testing::StartsWith("sound driver differs from the Z80 at chip write 5 (frame "));
}

TEST(SoundCheck, AStateLoadClearsTheRecords) {
  CheckBoard b;
  Machine& m = *b;
  const std::vector<uint8_t> state = SaveState(m);
  // Writes left from before the load would be paired with writes made after it and reported as a
  // difference.
  m.z80Record = {Cw(1, 1), Cw(2, 2)};
  m.driverRecord = {Cw(1, 1)};
  m.history = {Cw(3, 3)};
  ASSERT_TRUE(LoadState(m, state));
  EXPECT_TRUE(m.z80Record.empty());
  EXPECT_TRUE(m.driverRecord.empty());
  EXPECT_TRUE(m.history.empty());
}

TEST(SoundDriverSide, ReleaseResetsTheDriverAndABoardResetLeavesIt) {
  CheckBoard b;
  Machine& m = *b;
  m.soundSide = Machine::SoundSide::Driver;
  b.Release();
  EXPECT_EQ(m.sharedRam[0xFFF], 0x77);
  EXPECT_FALSE(m.soundDriver->paced);
  for (int f = 0; f < 3; ++f) m.RunFrame();
  SoundDriver& d = *m.soundDriver;
  EXPECT_EQ(d.state.startupCountdown, 0);
  EXPECT_EQ(m.qsound.echo_feedback, 0x1234) << "the start-up writes reached the chip";
  // A marker: a driver reset brings it back to 0, so its value tells whether one took place.
  d.state.tempoOffset = 5;
  m.Reset();
  EXPECT_EQ(d.state.tempoOffset, 5) << "a board reset leaves the driver";
  EXPECT_EQ(m.sharedRam[0xFFF], 0);
  b.Release();
  EXPECT_EQ(d.state.tempoOffset, 0);
  EXPECT_EQ(d.state.startupCountdown, 2);
  EXPECT_EQ(m.sharedRam[0xFFF], 0x77);

  m.soundSide = Machine::SoundSide::Check;
  m.Write16(0x804040, 0);
  d.state.tempoOffset = 5;
  // Cleared so that a 0x77 found after the release could only have been written by it.
  m.sharedRam[0xFFF] = 0;
  b.Release();
  EXPECT_TRUE(d.paced);
  EXPECT_EQ(d.state.tempoOffset, 0);
  EXPECT_EQ(m.sharedRam[0xFFF], 0) << "a paced driver leaves the handshake to the Z80";

  m.soundSide = Machine::SoundSide::Z80;
  m.Write16(0x804040, 0);
  d.state.tempoOffset = 5;
  b.Release();
  EXPECT_EQ(d.state.tempoOffset, 5) << "the Z80 side never resets the driver";
}

TEST(SoundDriverSide, ABoardWithoutADriverRunsSilentOnEitherDriverSide) {
  // The frontend refuses these sides without a driver; the board still never calls one.
  for (Machine::SoundSide side : {Machine::SoundSide::Driver, Machine::SoundSide::Check}) {
    TinyBoard b;
    b->soundSide = side;
    b.ReleaseSound();
    for (int f = 0; f < 3; ++f) b->RunFrame();
    EXPECT_EQ(b->chipWritesCompared, 0u);
    EXPECT_EQ(b->QueuedWrites(), 0u);
  }
}

TEST(SoundDriverSide, TheStateCarriesTheDriversSection) {
  CheckBoard with;
  TinyBoard without;
  // Four bytes of tag and the 3972 bytes of the driver's state block.
  EXPECT_EQ(SaveState(*with).size(), SaveState(*without).size() + 3976);
  with->soundSide = Machine::SoundSide::Driver;
  with.Release();
  for (int f = 0; f < 3; ++f) with->RunFrame();
  const std::vector<uint8_t> state = SaveState(*with);
  with->soundDriver->state.holdOff = 9;  // a value the driver never holds
  std::vector<uint8_t> damaged = SaveState(*with);
  bool all = false;
  EXPECT_FALSE(LoadState(*with, damaged));
  EXPECT_TRUE(LoadState(*with, state, &all));
  EXPECT_TRUE(all);
  EXPECT_EQ(with->soundDriver->state.holdOff, 0);
}

}  // namespace
}  // namespace velcor::testing
