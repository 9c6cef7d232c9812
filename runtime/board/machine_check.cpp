// The sound check: the Z80's chip writes and the sound driver's, compared write by write.
#include <algorithm>
#include <string>

#include "runtime/board/machine.h"
#include "runtime/board/sound_driver.h"
#include "runtime/diagnostics.h"

namespace velcor {

namespace {

// Pairs the two records by position, so order, register and value must agree while timing is only
// added up. CompareSound takes the length both records have and removes it, leaving one side's
// surplus for the next call; RunSound makes that call after its cycles are done. The first
// mismatch prints both sides' surroundings and ends in Fatal. When soundGaps exists, matched pairs
// add their delays to it, and ReportSoundTimes turns the sums into averages.
constexpr unsigned kEchoLevels = 0xBA;  // voice v's echo level is register 0xBA + v

// One line: the title, then the bytes in groups of 8.
void PrintRam(const char* title, unsigned index, const uint8_t* bytes, unsigned count) {
  std::string line;
  Append(line, "  Z80 %s %u:", title, index);
  for (unsigned i = 0; i < count; ++i) Append(line, "%s%02X", i % 8 ? " " : "  ", bytes[i]);
  Print("%s", line.c_str());
}

}  // namespace

void Machine::CompareSound() {
  const size_t n = std::min(z80Record.size(), driverRecord.size());
  for (size_t i = 0; i < n; ++i) {
    const ChipWrite& z = z80Record[i];
    const ChipWrite& d = driverRecord[i];
    if (z.reg != d.reg || z.value != d.value) {
      // The matching writes of this batch are not in history yet; without them the printed run
      // would stop short of the mismatch.
      history.insert(history.end(), z80Record.begin(), z80Record.begin() + ptrdiff_t(i));
      Print("sound driver differs from the Z80 at chip write %llu (frame %llu)",
            static_cast<unsigned long long>(chipWritesCompared + i),
            static_cast<unsigned long long>(frameCounter));
      std::string line = "  before:";
      for (const ChipWrite& h : history) Append(line, " %02X=%04X@%04X", h.reg, h.value, h.address);
      Print("%s", line.c_str());
      // Up to six writes lead in and ten follow from the mismatch on: i = 20 shows 14 to 29. For i
      // = 2 the start is 0, as i - 6 would wrap.
      const size_t from = i < 6 ? 0 : i - 6;
      line.clear();
      Append(line, "  %-7s", "Z80:");
      for (size_t j = from; j < i + 10 && j < z80Record.size(); ++j) {
        const ChipWrite& w = z80Record[j];
        Append(line, "%s%02X=%04X@%04X", j == i ? " >" : " ", w.reg, w.value, w.address);
      }
      Print("%s", line.c_str());
      line.clear();
      Append(line, "  %-7s", "driver:");
      for (size_t j = from; j < i + 10 && j < driverRecord.size(); ++j) {
        const ChipWrite& w = driverRecord[j];
        Append(line, "%s%02X=%04X", j == i ? " >" : " ", w.reg, w.value);
      }
      Print("%s", line.c_str());
      // The channel: a voice register's voice, an echo level's voice, else the low bits.
      const unsigned e = z.reg >= kEchoLevels && z.reg < kEchoLevels + 16 ? z.reg - kEchoLevels
                         : z.reg & 0x80                                   ? z.reg & 0x0F
                                                                          : z.reg >> 3;
      if (soundDriver) soundDriver->Describe(e);
      // e is at most 15 and blocks are 104 bytes apart: e = 2 gives 0x2D0 here and 0x950 for
      // music. The last music block ends at 0xF00, where the ADPCM blocks start.
      PrintRam("effect", e, z80Ram + 0x200 + e * 104, 104);
      PrintRam("music", e, z80Ram + 0x880 + e * 104, 104);
      for (unsigned k = 0; k < 3; ++k) PrintRam("ADPCM", k, z80Ram + 0xF00 + 24 * k, 24);
      Fatal(3, "  Z80 stereo %02X", z80Ram[0x008]);
    }
    if (soundGaps) {
      // Both delays are filed under the Z80's address, because DriverWrite records none.
      auto& gap = (*soundGaps)[z.address];
      gap[0] += 1;
      gap[1] += z.delay;
      gap[2] += d.delay;
    }
  }
  // Matched writes stay in history, cut to the last 24, since the lead-in to a later mismatch is
  // erased from the records below.
  history.insert(history.end(), z80Record.begin(), z80Record.begin() + ptrdiff_t(n));
  if (history.size() > 24) history.erase(history.begin(), history.end() - 24);
  chipWritesCompared += n;
  z80Record.erase(z80Record.begin(), z80Record.begin() + ptrdiff_t(n));
  driverRecord.erase(driverRecord.begin(), driverRecord.begin() + ptrdiff_t(n));
}

void Machine::ReportSoundTimes() const {
  if (!soundGaps) return;
  uint64_t z80Total = 0, driverTotal = 0;
  for (const auto& [address, gap] : *soundGaps) {
    // A count of zero divides as 1.
    const uint64_t count = gap[0] ? gap[0] : 1;
    Print("  write at %04X: %8llu times, Z80 %6llu cycles on average, driver %6llu", address,
          static_cast<unsigned long long>(gap[0]), static_cast<unsigned long long>(gap[1] / count),
          static_cast<unsigned long long>(gap[2] / count));
    z80Total += gap[1];
    driverTotal += gap[2];
  }
  Print("  in all: Z80 %llu cycles, driver %llu (%.1f%%)", static_cast<unsigned long long>(z80Total),
        static_cast<unsigned long long>(driverTotal),
        driverTotal * 100.0 / double(z80Total ? z80Total : 1));
}

}  // namespace velcor
