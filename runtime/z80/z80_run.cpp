// The Z80 run loop: EI delay, interrupts, HALT, translated sound routines and the interpreter,
// up to a cycle target.
#include "runtime/always_inline.h"
#include "runtime/diagnostics.h"
#include "runtime/dispatch/native_lookup.h"
#include "runtime/z80/z80.h"

namespace velcor {

namespace {

// The run loop keeps the cycle counter in a local and stores it before every instruction, so
// that the bus sees the time at which the instruction began; it is never read back.

// Runs the instruction at PC and answers its T-states.
VELCOR_ALWAYS_INLINE uint32_t InterpretOne(Z80& z, uint64_t cycles) {
  z.cycles = cycles;
  ++z.R;
  const uint8_t opcode = z.Fetch();
  return kZ80MainPage[0][opcode](z);
}

// After an interpreted instruction: a PC loaded from the stack or a register is offered to the
// entry record. computedFlow is 0 between instructions.
VELCOR_ALWAYS_INLINE void AfterFlow(Z80& z) {
  if (z.computedFlow) [[unlikely]] {
    z.computedFlow = 0;
    z.Record(z.PC);
  }
}

// Whether the next turn could do anything but interpret the next instruction: the EI delay, an
// interrupt that TakeInterrupt would take, or HALT.
VELCOR_ALWAYS_INLINE bool TurnHasWork(const Z80& z) {
  return z.eiDelay | (z.interruptLine & z.IFF1) | z.halted;
}

// The turns of Run, made once for each mode so that no turn tests the mode.
template <Z80::Mode kMode>
void RunTurns(Z80& z, uint64_t runTarget, const Z80Lookup& lookup) {
  uint64_t cycles = z.cycles;
  uint64_t interpreted = 0;
  z.computedFlow = 0;
  while (cycles < runTarget) {
    if (z.eiDelay) {
      z.eiDelay = 0;
      cycles += InterpretOne(z, cycles);
      AfterFlow(z);
      continue;
    }
    // TakeInterrupt answers 0 unless the line is raised and IFF1 is set (EI delay is 0 here).
    if (z.interruptLine && z.IFF1) {
      z.cycles = cycles;
      if (uint32_t entry = z.TakeInterrupt()) {
        cycles += entry;
        z.cycles = cycles;
        z.Record(z.PC);
        continue;
      }
    }
    if (z.halted) {
      cycles = runTarget;
      break;
    }
    if constexpr (kMode == Z80::Mode::Interp) {
      // Turn after turn that would only interpret, with no return to the turn's tests until an
      // instruction gives them something to do.
      do {
        cycles += InterpretOne(z, cycles);
        ++interpreted;
        AfterFlow(z);
      } while (cycles < runTarget && !TurnHasWork(z));
      continue;
    }
    if constexpr (kMode == Z80::Mode::Native) {
      if (auto routine = lookup.routines[z.PC]) {
        z.cycles = cycles;
        z.nativeDepth = 0;
        routine(z);
        cycles = z.cycles;
        z.Record(z.PC);
        continue;
      }
    }
    // Blocks, and Native where no routine begins: run on to the next block boundary.
    do {
      cycles += InterpretOne(z, cycles);
      ++interpreted;
      AfterFlow(z);
    } while (!z.halted && lookup.inside[z.PC] && !lookup.routines[z.PC]);
  }
  z.cycles = cycles;
  z.interpreted += interpreted;
}

}  // namespace

void Z80::RunChecked(uint64_t) {
  Fatal(1, "this build cannot check translated code (build the check target)");
}

void Z80::Run(uint64_t runTarget, Mode mode) {
  const Z80Lookup& lookup = BuildZ80Lookup();
  target = runTarget;
  switch (mode) {
    case Mode::Interp: return RunTurns<Mode::Interp>(*this, runTarget, lookup);
    case Mode::Blocks: return RunTurns<Mode::Blocks>(*this, runTarget, lookup);
    case Mode::Native: return RunTurns<Mode::Native>(*this, runTarget, lookup);
    case Mode::Check: RunChecked(runTarget);
  }
}

namespace z80native {

void NotHere(Z80& z, uint16_t routine) {
  Fatal(kAbortCode, "translated sound routine %04X entered at %04X, where it has no block", routine,
        z.PC);
}

}  // namespace z80native

void Z80::Record(uint16_t address) {
  if (address >= 0x8000 || !recording) return;
  if (BuildZ80Lookup().routines[address]) return;
  RecordEntry(recordedEntries, recordedCompactAt, address);
}

}  // namespace velcor
