// The 68000 run loop: interrupts, idle waits, STOP, translated routines, hooks and the
// interpreter, up to a cycle target.
#include <cstdio>
#include <cstdlib>

#include "runtime/hooks.h"
#include "runtime/m68k.h"
#include "runtime/native_lookup.h"

namespace velcor {

namespace {

// Every hook must sit where the translated code calls the hook runner, or outside any block.
void CheckHooksAgainstCode(const NativeLookup& lookup, const NativeCode& code) {
  for (const Hook& h : Hooks().list) {
    bool hookPoint = false;
    for (uint32_t point : code.hooks) {
      if (point == h.address) {
        hookPoint = true;
        break;
      }
    }
    if (hookPoint) continue;
    if (lookup.RoutineAt(h.address)) {
      std::fprintf(stderr,
                   "the hook %s at %06X was added after the game's code was translated: the "
                   "translated code must be generated again\n",
                   h.name, h.address);
      std::exit(1);
    }
    if (lookup.Inside(h.address)) {
      std::fprintf(stderr, "the hook %s is at %06X, which is not where a block starts\n", h.name,
                   h.address);
      std::exit(1);
    }
  }
}

bool gHooksChecked = false;

// One interpreted instruction as the run loop runs it.
inline void InterpretOne(M68K& m) {
  m.instructionCycles = 0;
  m.computedFlow = false;
  uint16_t opcode = m.Fetch();
  m.Execute(opcode);
  m.cycles += m.instructionCycles;
  ++m.interpreted;
  if (m.computedFlow) m.Record(m.pc);
}

}  // namespace

void M68K::RunChecked(uint64_t) {
  std::fprintf(stderr, "this build cannot check translated code (build the check target)\n");
  std::exit(1);
}

void M68K::Run(uint64_t runTarget, Mode mode) {
  const NativeLookup& lookup = BuildNativeLookup();
  target = runTarget;
  if (!gHooksChecked) {
    gHooksChecked = true;
    CheckHooksAgainstCode(lookup, kNativeCode);
  }
  if (mode == Mode::Check) RunChecked(runTarget);

  for (;;) {
    if (TakeInterrupt()) {
      cycles += 44;
      Record(pc);
    }
    if (waiting && pc == waitPc && a[7] == waitSp) {
      uint64_t room = cycles < runTarget ? runTarget - cycles : 0;
      uint64_t step = waitCycles < room ? waitCycles : room;
      bool over = waitCycles <= room;
      cycles += step;
      waitCycles -= step;
      if (over) {
        if (waitFlag) workRam[waitFlag & 0xFFFF] = 0;
        waitCycles = 0;
        waitFlag = 0;
        waiting = false;
      }
    }
    target = runTarget;
    if (cycles >= runTarget) return;
    if (stopped) {
      cycles = runTarget;
      return;
    }
    if (mode == Mode::Native) {
      if (auto routine = lookup.RoutineAt(pc)) {
        nativeDepth = 0;
        routine(*this);
        Record(pc);
        continue;
      }
    }
    if (gAnyHook && RunHook(*this, pc)) continue;
    InterpretOne(*this);
    if (mode == Mode::Interp) continue;
    // Blocks, and Native where no routine begins: run on to the next block boundary.
    while (!stopped && lookup.Inside(pc) && !lookup.RoutineAt(pc)) InterpretOne(*this);
  }
}

namespace native {

void NotHere(M68K& m, uint32_t routine) {
  std::fprintf(stderr, "translated routine %06X entered at %06X, where it has no block\n", routine,
               m.pc);
  std::abort();
}

}  // namespace native

}  // namespace velcor
