// The Z80 run loop: EI delay, interrupts, HALT, translated sound routines and the interpreter,
// up to a cycle target.
#include "runtime/diagnostics.h"
#include "runtime/dispatch/native_lookup.h"
#include "runtime/z80/z80.h"

namespace velcor {

namespace {

inline void InterpretOne(Z80& z) {
  z.instructionCycles = 0;
  z.computedFlow = 0;
  ++z.R;
  uint8_t opcode = z.Fetch();
  z.Execute(opcode, 0);
  z.cycles += z.instructionCycles;
  if (z.computedFlow) z.Record(z.PC);
}

// The turns of Run, made once for each mode so that no turn tests the mode.
template <Z80::Mode kMode>
void RunTurns(Z80& z, uint64_t runTarget, const Z80Lookup& lookup) {
  while (z.cycles < runTarget) {
    if (z.eiDelay) {
      z.eiDelay = 0;
      InterpretOne(z);
      continue;
    }
    // TakeInterrupt answers 0 unless the line is raised and IFF1 is set (EI delay is 0 here).
    if (z.interruptLine && z.IFF1) {
      if (uint32_t entry = z.TakeInterrupt()) {
        z.cycles += entry;
        z.Record(z.PC);
        continue;
      }
    }
    if (z.halted) {
      z.cycles = runTarget;
      return;
    }
    if constexpr (kMode == Z80::Mode::Interp) {
      InterpretOne(z);
      ++z.interpreted;
      continue;
    }
    if constexpr (kMode == Z80::Mode::Native) {
      if (auto routine = lookup.routines[z.PC]) {
        z.nativeDepth = 0;
        routine(z);
        z.Record(z.PC);
        continue;
      }
    }
    // Blocks, and Native where no routine begins: run on to the next block boundary.
    do {
      InterpretOne(z);
      ++z.interpreted;
    } while (!z.halted && lookup.inside[z.PC] && !lookup.routines[z.PC]);
  }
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
