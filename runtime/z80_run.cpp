// The Z80 run loop: EI delay, interrupts, HALT, translated sound routines and the interpreter,
// up to a cycle target.
#include <cstdio>
#include <cstdlib>

#include "runtime/native_lookup.h"
#include "runtime/z80.h"

namespace velcor {

namespace {

// Both fields are cleared first so that they describe this instruction only: its T-states go to
// cycles, and a computed jump has its destination recorded.
inline void InterpretOne(Z80& z) {
  z.instructionCycles = 0;
  z.computedFlow = 0;
  ++z.R;
  uint8_t opcode = z.Fetch();
  z.Execute(opcode, 0);
  z.cycles += z.instructionCycles;
  if (z.computedFlow) z.Record(z.PC);
}

}  // namespace

void Z80::RunChecked(uint64_t) {
  std::fprintf(stderr, "this build cannot check translated code (build the check target)\n");
  std::exit(1);
}

// The target is tested only between turns, so cycles may end beyond it.
void Z80::Run(uint64_t runTarget, Mode mode) {
  const Z80Lookup& lookup = BuildZ80Lookup();
  target = runTarget;
  if (mode == Mode::Check) RunChecked(runTarget);
  while (cycles < runTarget) {
    if (eiDelay) {
      // Cleared before the instruction runs, so that a delay the instruction itself requests
      // survives into the next turn.
      eiDelay = 0;
      InterpretOne(*this);
      continue;
    }
    if (uint32_t entry = TakeInterrupt()) {
      cycles += entry;
      Record(PC);
      continue;
    }
    if (halted) {
      // Nothing in this loop can wake a halted CPU once TakeInterrupt has declined, so the
      // remaining time is skipped at once.
      cycles = runTarget;
      return;
    }
    if (mode == Mode::Interp) {
      InterpretOne(*this);
      ++interpreted;
      continue;
    }
    if (mode == Mode::Native) {
      if (auto routine = lookup.routines[PC]) {
        nativeDepth = 0;
        routine(*this);
        Record(PC);
        continue;
      }
    }
    // Runs at least one instruction, then continues to the next block boundary even past the
    // target, so that a turn does not stop in the middle of a block.
    do {
      InterpretOne(*this);
      ++interpreted;
    } while (!halted && lookup.inside[PC] && !lookup.routines[PC]);
  }
}

namespace z80native {

void NotHere(Z80& z, uint16_t routine) {
  std::fprintf(stderr, "translated sound routine %04X entered at %04X, where it has no block\n",
               routine, z.PC);
  std::abort();
}

}  // namespace z80native

// Keeps only addresses below 0x8000 that do not already begin a translated routine.
void Z80::Record(uint16_t address) {
  if (address >= 0x8000 || !recording) return;
  if (BuildZ80Lookup().routines[address]) return;
  RecordEntry(recordedEntries, recordedCompactAt, address);
}

}  // namespace velcor
