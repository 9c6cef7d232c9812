// The board object: construction and reset.
#include "runtime/board/machine.h"

#include <algorithm>

#include "runtime/board/sound_driver.h"
#include "runtime/diagnostics.h"

namespace velcor {

// Wires the chips to the board's memory by raw pointer. The RAM vectors must therefore keep their
// size, and the ROM set must outlive the machine.
Machine::Machine(const RomSet& set)
    : workRam(kWorkRamSize),
      graphicsRam(kGraphicsRamSize),
      objectRam(kObjectRamSize),
      ram660000(kRam660000Size),
      romSet(&set),
      picture(size_t(kPictureWidth) * kPictureHeight) {
  m68k.bus = this;
  m68k.s = 1;
  m68k.mask = 7;
  m68k.workRam = workRam.data();
  m68k.graphicsRam = graphicsRam.data();
  m68k.graphicsRamSize = kGraphicsRamSize;
  m68k.program = set.program_image.data();
  m68k.instructions = set.instruction_image.data();
  // Both images are read below this size.
  m68k.programSize = uint32_t(std::min<size_t>(
      std::min(set.program_image.size(), set.instruction_image.size()), 0x400000));

  program = set.program_image.data();
  programSize = set.program_image.size();
  instructions = set.instruction_image.data();
  instructionsSize = set.instruction_image.size();

  // The cast picks the Z80 side of the two bus interfaces that Machine implements.
  z80.bus = static_cast<Z80Bus*>(this);
  soundProgram = set.sound_program.data();
  soundProgramSize = set.sound_program.size();

  qsound.samples = set.samples.data();
  qsound.samples_size = set.samples.size();
  qsound.Reset();

  video.Attach({.graphics = set.graphics_image.data(),
                .graphics_size = set.graphics_image.size(),
                .graphics_ram = graphicsRam.data(),
                .cps_a = cpsA,
                .cps_b = cpsB,
                .outputs = outputs});
  video.layers = Debug().layers.value_or(video.layers);

  // The native driver exists only for sound programs it knows; otherwise soundDriver stays null.
  // Its callback holds this machine's address.
  if (SoundDriver::Knows(set.sound_program)) {
    soundDriver = std::make_unique<SoundDriver>(
        set.sound_program, sharedRam,
        [this](uint8_t reg, uint16_t value, uint32_t delay) { DriverWrite(reg, value, delay); });
  }
  if (Debug().soundGaps) soundGaps = std::make_unique<SoundGaps>();
  // Comes last, since it also resets the video, the sound chip and both processors, which need
  // their pointers.
  Reset();
}

// Defined here because the header only declares SoundDriver, and the unique_ptr needs the full
// type to delete it.
Machine::~Machine() = default;

// Returns the board to its power-on state. The EEPROM's contents, the speed, the inputs and the
// chosen processor modes are left as they are.
void Machine::Reset() {
  std::fill(workRam.begin(), workRam.end(), 0);
  std::fill(graphicsRam.begin(), graphicsRam.end(), 0);
  std::fill(objectRam.begin(), objectRam.end(), 0);
  std::fill(ram660000.begin(), ram660000.end(), 0);
  std::fill(std::begin(sharedRam), std::end(sharedRam), 0);
  std::fill(std::begin(z80Ram), std::end(z80Ram), 0);
  std::fill(std::begin(cpsA), std::end(cpsA), 0);
  std::fill(std::begin(cpsB), std::end(cpsB), 0);
  std::fill(std::begin(outputs), std::end(outputs), 0);
  cpsA[CpsA::kObjectBase] = 0x9200;
  cpsA[CpsA::kScroll1Base] = 0x9000;
  cpsA[CpsA::kScroll2Base] = 0x9040;
  cpsA[CpsA::kScroll3Base] = 0x9080;
  cpsA[CpsA::kRowScrollBase] = 0x9100;

  m68k.cycles = 0;

  line = 0;
  // With both the cycle count and the line end at 0, LineCycles gives a full line: 1024 cycles at
  // speed 1.
  lineEnd = 0;
  vblankPending = rasterPending = 0;
  rasterCounter[0] = rasterCounter[1] = 0;
  rasterPosition = 0;
  rasterReload[0] = rasterReload[1] = 0x1FF;
  horizontalPosition = 0;
  objectBank = 0;
  soundCpuRunning = 0;
  z80Bank = 0;

  soundTarget = 0;
  nextSoundInterrupt = kSoundInterruptCycles;
  sampleIndex = 0;
  // The first sample is due at Z80 cycle 8000000 / 24038, rounded down to 332.
  nextSampleTime = SampleTime(0);
  chipQueue.clear();
  // Must be cleared together with the queue: QueuedWrites subtracts it from the size, and a stale
  // head would wrap below zero.
  queueHead = 0;
  headDue = 0;
  lastWriteTime = 0;

  z80.cycles = 0;
  frameCounter = 0;
  samples.clear();

  video.Reset();
  qsound.Reset();
  z80.Reset();
  m68k.Reset(true);
}

}  // namespace velcor
