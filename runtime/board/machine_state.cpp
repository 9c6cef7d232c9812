// The machine section of save states. A loaded state is outside input: sizes and values that
// index anything are checked, and timing that would make the board run away fails the load.
#include <algorithm>

#include "runtime/board/machine.h"
#include "runtime/board/sound_driver.h"

namespace velcor {

namespace {

// About a year of sound clock: far beyond any run, well inside the sample arithmetic.
constexpr uint64_t kMaxSoundClock = uint64_t(1) << 48;
// Half a year of 68000 clock at speed 1: far beyond any run, and line ends cannot wrap.
constexpr uint64_t kMaxCpuClock = uint64_t(1) << 48;

}  // namespace

// A RAM block as a byte vector. The processors and the video point into the RAM, so a count
// other than its own size is a failed read, never a resize.
void Machine::SerializeRam(Archive& ar, std::vector<uint8_t>& ram) {
  if (ar.saving) {
    ar.Vector(ram);
    return;
  }
  uint64_t count = 0;
  ar.Raw(count);
  if (!ar.ok) return;
  if (count != ram.size() || ar.Remaining() < count) {
    ar.ok = false;
    return;
  }
  ar.Bytes(ram.data(), count);
}

// The chip-write queue as a vector of its waiting entries.
void Machine::SerializeQueue(Archive& ar) {
  if (ar.saving && queueHead) {
    chipQueue.erase(chipQueue.begin(), chipQueue.begin() + ptrdiff_t(queueHead));
    queueHead = 0;
  }
  ar.Vector(chipQueue);
  if (!ar.saving) {
    queueHead = 0;
    for (ChipWrite& w : chipQueue) w.pad0 = 0, w.address = 0, w.pad1 = 0;
  }
}

// 68000 cycles of one frame at the board's speed.
uint64_t Machine::FrameCycles() const {
  return uint64_t(kLines) * kLineCycles * uint64_t(std::max(speed, 1));
}

// The timing fields as the board leaves them between lines: the 68000 at or past the line's end
// by less than a frame, owing less than a frame of idle wait; the sound clock at or past its
// target with its next interrupt and sample ahead of it.
bool Machine::TimingInRange() const {
  return line >= 0 && line < kLines && m68k.cycles <= kMaxCpuClock && lineEnd <= m68k.cycles &&
         m68k.cycles - lineEnd <= FrameCycles() && m68k.waitCycles <= FrameCycles() &&
         z80.cycles <= kMaxSoundClock &&
         soundTarget <= z80.cycles &&
         nextSoundInterrupt > z80.cycles &&
         nextSoundInterrupt - z80.cycles <= kSoundInterruptCycles &&
         nextSampleTime == SampleTime(sampleIndex) && nextSampleTime > z80.cycles &&
         nextSampleTime - z80.cycles <= SampleTime(1) - SampleTime(0) + 1;
}

void Machine::Serialize(Archive& ar) {
  ar.Tag(MakeTag("MACH"));
  m68k.Serialize(ar);
  z80.Serialize(ar);
  if (soundDriver) soundDriver->Serialize(ar);
  qsound.Serialize(ar);
  video.Serialize(ar);
  eeprom.Serialize(ar);
  SerializeRam(ar, workRam);
  SerializeRam(ar, graphicsRam);
  SerializeRam(ar, objectRam);
  SerializeRam(ar, ram660000);
  ar.Raw(sharedRam);
  ar.Raw(z80Ram);
  ar.Raw(cpsA);
  ar.Raw(cpsB);
  ar.Raw(outputs);
  ar.Raw(frameCounter);
  ar.Raw(line);
  ar.Raw(lineEnd);
  ar.Raw(vblankPending);
  ar.Raw(rasterPending);
  ar.Raw(rasterCounter[0]);
  ar.Raw(rasterCounter[1]);
  ar.Raw(rasterPosition);
  ar.Raw(rasterReload[0]);
  ar.Raw(rasterReload[1]);
  ar.Raw(horizontalPosition);
  ar.Raw(objectBank);
  ar.Raw(soundCpuRunning);
  ar.Raw(z80Bank);
  ar.Raw(soundTarget);
  ar.Raw(nextSoundInterrupt);
  ar.Raw(sampleIndex);
  ar.Raw(nextSampleTime);
  ar.Raw(driverInterruptPending);
  SerializeQueue(ar);
  ar.Raw(headDue);
  ar.Raw(lastWriteTime);
  if (ar.saving) return;

  // The sound check's records belong to the timeline they were made in: a load starts both
  // sides afresh, so that it never shows as a difference.
  z80Record.clear();
  driverRecord.clear();
  history.clear();

  // Values the board itself never holds mark a state it did not write.
  const bool inRange = objectBank <= 1 && z80Bank <= 0xF && vblankPending <= 1 &&
                       rasterPending <= 1 && soundCpuRunning <= 1 && driverInterruptPending <= 1 &&
                       rasterCounter[0] <= 0x1FF && rasterCounter[1] <= 0x1FF &&
                       rasterReload[0] <= 0x1FF && rasterReload[1] <= 0x1FF &&
                       horizontalPosition <= 0xFF && rasterPosition <= 0xFF;
  if (!inRange || !TimingInRange()) ar.ok = false;
  objectBank &= 1;
  z80Bank &= 0xF;
  vblankPending = vblankPending != 0;
  rasterPending = rasterPending != 0;
  soundCpuRunning = soundCpuRunning != 0;
  driverInterruptPending = driverInterruptPending != 0;
  for (uint16_t* r : {&rasterCounter[0], &rasterCounter[1], &rasterReload[0], &rasterReload[1]})
    *r &= 0x1FF;
  horizontalPosition &= 0xFF;
  rasterPosition &= 0xFF;
  if (!TimingInRange()) {
    // Timing that cannot be trusted starts again from the present clocks.
    line = std::clamp(line, 0, kLines - 1);
    if (m68k.cycles > kMaxCpuClock) m68k.cycles = 0;
    if (lineEnd > m68k.cycles || m68k.cycles - lineEnd > FrameCycles()) lineEnd = m68k.cycles;
    m68k.waitCycles = std::min(m68k.waitCycles, FrameCycles());
    if (z80.cycles > kMaxSoundClock) z80.cycles = 0;
    soundTarget = std::min(soundTarget, z80.cycles);
    nextSoundInterrupt = z80.cycles + kSoundInterruptCycles;
    sampleIndex = z80.cycles / kSoundClock * kSampleRate +
                  z80.cycles % kSoundClock * kSampleRate / kSoundClock;
    while (sampleIndex && SampleTime(sampleIndex - 1) > z80.cycles) --sampleIndex;
    while (SampleTime(sampleIndex) <= z80.cycles) ++sampleIndex;
    nextSampleTime = SampleTime(sampleIndex);
  }
}

}  // namespace velcor
