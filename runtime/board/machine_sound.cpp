// The sound side: the Z80 (or the sound driver) run on the sound clock, the sound interrupt,
// the driver's chip-write queue and one stereo sample at each sample time.
#include <algorithm>

#include "runtime/board/machine.h"
#include "runtime/board/sound_driver.h"

namespace velcor {

// Advances the sound clock to soundTarget, stopping at each interrupt and sample time on the way.
// z80.cycles is that clock even when the Z80 does not run. The direct memory pages are mapped just
// for the duration of the call. DriverWrite feeds the queue that the sample loop empties into the
// chip, or in the check the record that CompareSound reads.
void Machine::RunSound(int cycles) {
  soundTarget += uint64_t(int64_t(cycles));
  MapZ80Pages();
  while (z80.cycles < soundTarget) {
    const uint64_t t = std::min({soundTarget, nextSoundInterrupt, nextSampleTime});
    if (soundCpuRunning && soundSide != SoundSide::Driver) {
      z80.Run(t, z80Mode);
    } else if (driverInterruptPending) {
      driverInterruptPending = 0;
      if (soundDriver) soundDriver->Interrupt();
    }
    // With no Z80 running nothing else moves the clock, and the loop would not end. Cycles run
    // beyond t are kept.
    if (z80.cycles < t) z80.cycles = t;

    while (nextSoundInterrupt <= z80.cycles) {
      nextSoundInterrupt += kSoundInterruptCycles;
      if (!soundCpuRunning) continue;
      if (soundSide == SoundSide::Driver) {
        // Served on the loop's next pass, which may belong to the next call.
        driverInterruptPending = 1;
      } else {
        z80.interruptLine = 1;
        if (soundSide == SoundSide::Check && soundDriver) soundDriver->Interrupt();
      }
    }

    while (nextSampleTime <= z80.cycles) {
      if (queueHead < chipQueue.size() && headDue <= nextSampleTime) {
        const ChipWrite w = chipQueue[queueHead++];
        // The data latch must hold both bytes before port 2 stores it in the register. At most one
        // write goes in per sample, ahead of Step.
        qsound.Write(0, uint8_t(w.value >> 8));
        qsound.Write(1, uint8_t(w.value));
        qsound.Write(2, w.reg);
        lastWriteTime = nextSampleTime;
        if (queueHead == chipQueue.size()) {
          chipQueue.clear();
          queueHead = 0;
        } else {
          // The delay counts from when the previous write was taken, not from when it was due.
          headDue = nextSampleTime + chipQueue[queueHead].delay;
        }
      }
      int16_t pair[2];
      qsound.Step(pair);
      samples.push_back(pair[0]);
      samples.push_back(pair[1]);
      ++sampleIndex;
      nextSampleTime = SampleTime(sampleIndex);
    }
  }
  UnmapZ80Pages();
  if (soundSide == SoundSide::Check) CompareSound();
}

void Machine::DriverWrite(uint8_t reg, uint16_t value, uint32_t delay) {
  ChipWrite w;
  w.reg = reg;
  w.value = value;
  w.delay = delay;
  if (soundSide == SoundSide::Check) {
    driverRecord.push_back(w);
    return;
  }
  if (queueHead == chipQueue.size()) {
    headDue = std::max(z80.cycles, lastWriteTime) + delay;
  } else if (queueHead >= 1024 && queueHead * 2 >= chipQueue.size()) {
    // Drop the writes already taken once they are the larger part.
    chipQueue.erase(chipQueue.begin(), chipQueue.begin() + ptrdiff_t(queueHead));
    queueHead = 0;
  }
  chipQueue.push_back(w);
}

}  // namespace velcor
