// The emulated CPS2 board: both processors, the video and sound chips, the settings memory, every
// RAM and register file, the line and frame timing, the sound side and the picture and samples
// it produces. The board is the memory of both processors.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "runtime/board/eeprom.h"
#include "runtime/board/qsound.h"
#include "runtime/m68k/m68k.h"
#include "runtime/state/archive.h"
#include "runtime/video/video.h"
#include "runtime/z80/z80.h"
#include "shared/rom_list.h"

namespace velcor {

class SoundDriver;

// One write to the sound chip as the chip-write queue and the sound check keep it. The padding
// is spelt out so that equal writes are equal bytes in a state.
struct ChipWrite {
  uint8_t reg = 0;
  uint8_t pad0 = 0;
  uint16_t value = 0;
  uint16_t address = 0;  // Z80 PC in the check's Z80 record, else 0
  uint16_t pad1 = 0;
  uint32_t delay = 0;    // Z80 cycles since the previous write of the same stream
};
static_assert(sizeof(ChipWrite) == 12);

// Prints one report of an access to nothing while the run's ration lasts (200 reports when
// VELCOR_UNMAPPED is set, none otherwise).
void ReportUnmapped(const char* kind, uint32_t address, uint32_t pc);
// Reports still allowed; starts at 200 (tests may set it back).
extern int gUnmappedReportsLeft;

class Machine : public M68KBus, public Z80Bus {
 public:
  enum class SoundSide : uint8_t { Z80 = 0, Driver = 1, Check = 2 };
  // Per Z80 address of a chip write: count, Z80 cycle sum, driver cycle sum.
  using SoundGaps = std::map<uint16_t, std::array<uint64_t, 3>>;

  static constexpr int kLines = 262;
  static constexpr int kVblankLine = 240;
  static constexpr int kLineCycles = 1024;      // 68000 cycles a line at speed 1
  static constexpr int kSoundLineCycles = 512;  // Z80 cycles a line
  static constexpr uint64_t kSoundInterruptCycles = 32000;
  static constexpr uint64_t kSoundClock = 8000000;
  static constexpr uint64_t kSampleRate = 24038;
  static constexpr uint32_t kWorkRamSize = 0x10000;
  static constexpr uint32_t kGraphicsRamSize = 0x30000;
  static constexpr uint32_t kObjectRamSize = 0x4000;
  static constexpr uint32_t kRam660000Size = 0x4000;
  static constexpr uint32_t kSharedRamSize = 0x1000;
  static constexpr uint32_t kZ80RamSize = 0x1000;
  static constexpr int kPictureWidth = 512;
  static constexpr int kPictureHeight = 224;

  explicit Machine(const RomSet& set);
  ~Machine() override;
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  void Reset();

  // Frame and line timing.
  void RunFrame();
  void RunLine();
  int LineCycles() const {
    return int(uint32_t(m68k.cycles) - uint32_t(lineEnd) + uint32_t(kLineCycles * speed));
  }
  void UpdateInterruptLevel() {
    m68k.interruptLevel = uint8_t(vblankPending * 2 | rasterPending * 4);
  }

  // Sound side.
  void RunSound(int cycles);
  void CompareSound();
  void ReportSoundTimes() const;
  // Where the sound driver's chip writes go.
  void DriverWrite(uint8_t reg, uint16_t value, uint32_t delay);

  // 68000 map.
  uint8_t Read8(uint32_t address) override;
  uint16_t Read16(uint32_t address) override;
  void Write8(uint32_t address, uint8_t value) override;
  void Write16(uint32_t address, uint16_t value) override;
  uint16_t Fetch16(uint32_t address) override;
  void InterruptAck(unsigned level) override;
  uint16_t ReadRegister(uint32_t address);
  void WriteRegister(uint32_t address, uint16_t value, uint16_t mask);
  uint16_t Input(int port) const;

  // Z80 map.
  uint8_t Read(uint16_t address) override;
  void Write(uint16_t address, uint8_t value) override;
  bool IsBankRegister(uint16_t address) override { return address == 0xD003; }
  uint8_t Bank() override { return z80Bank; }
  void SetBank(uint8_t bank) override {
    z80Bank = bank;
    if (z80PagesMapped) MapZ80Pages();
  }

  void Serialize(Archive& ar);

  // Chip-write queue: entries from queueHead on wait, the first of them due at headDue.
  size_t QueuedWrites() const { return chipQueue.size() - queueHead; }

  int32_t speed = 1;
  std::vector<int16_t> samples;
  M68K::Mode m68kMode = M68K::Mode::Interp;
  Z80::Mode z80Mode = Z80::Mode::Interp;
  SoundSide soundSide = SoundSide::Z80;
  std::unique_ptr<SoundDriver> soundDriver;
  uint64_t chipWritesCompared = 0;
  bool soundTest = false;
  uint16_t input1 = 0;
  uint16_t input2 = 0;
  uint8_t service = 0;
  uint8_t test = 0;
  M68K m68k;
  Z80 z80;
  QSound qsound;
  Video video;
  Eeprom eeprom;
  std::vector<uint8_t> workRam;
  std::vector<uint8_t> graphicsRam;
  std::vector<uint8_t> objectRam;
  std::vector<uint8_t> ram660000;
  uint8_t sharedRam[kSharedRamSize] = {};
  uint8_t z80Ram[kZ80RamSize] = {};
  uint16_t cpsA[CpsA::kCount] = {};
  uint16_t cpsB[CpsB::kCount] = {};
  uint16_t outputs[6] = {};
  uint64_t frameCounter = 0;
  const RomSet* romSet = nullptr;
  std::vector<uint32_t> picture;
  int32_t rowWidth = Video::kBoardWidth;
  int32_t line = 0;
  uint64_t lineEnd = 0;
  uint8_t vblankPending = 0;
  uint8_t rasterPending = 0;
  uint16_t rasterCounter[2] = {};
  uint16_t rasterPosition = 0;
  uint16_t rasterReload[2] = {};
  uint16_t horizontalPosition = 0;
  uint8_t objectBank = 0;
  uint8_t soundCpuRunning = 0;
  uint8_t z80Bank = 0;
  uint64_t soundTarget = 0;
  uint64_t nextSoundInterrupt = 0;
  uint64_t sampleIndex = 0;
  uint64_t nextSampleTime = 0;
  std::vector<ChipWrite> chipQueue;
  size_t queueHead = 0;
  uint64_t headDue = 0;
  uint64_t lastWriteTime = 0;
  uint64_t lastRecordedWrite = 0;
  std::vector<ChipWrite> z80Record;
  std::vector<ChipWrite> driverRecord;
  std::vector<ChipWrite> history;
  uint8_t latchCopy[2] = {};  // low byte, high byte
  uint8_t driverInterruptPending = 0;
  std::unique_ptr<SoundGaps> soundGaps;

 private:
  void WriteControl(uint16_t value, uint16_t mask);
  void LogSoundCommand();
  void SerializeRam(Archive& ar, std::vector<uint8_t>& ram);
  void SerializeQueue(Archive& ar);
  bool TimingInRange() const;
  uint64_t FrameCycles() const;
  // The Z80's direct read pages: set while the sound side runs, cleared after it, so that the
  // Z80 reads plain memory without the bus exactly where the map would read that memory.
  void MapZ80Pages();
  void UnmapZ80Pages();

  // The set's images as the maps read them.
  const uint8_t* program = nullptr;
  uint64_t programSize = 0;
  const uint8_t* instructions = nullptr;
  uint64_t instructionsSize = 0;
  const uint8_t* soundProgram = nullptr;
  uint64_t soundProgramSize = 0;
  bool z80PagesMapped = false;
  unsigned z80PagesKey = 0;              // bank and sound test flag the pages were made for
  const uint8_t* z80Pages[16] = {};
};

// Z80 cycle count at which sample index k is made.
inline uint64_t SampleTime(uint64_t k) {
  return (k + 1) * Machine::kSoundClock / Machine::kSampleRate;
}

}  // namespace velcor
