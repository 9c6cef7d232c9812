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
  m.ExecuteAt(m.pc);
  m.cycles += m.instructionCycles;
  ++m.interpreted;
  if (m.computedFlow) m.Record(m.pc);
}

// The turn's idle-wait step (waits come from rewrites and from loaded states).
inline void IdleWait(M68K& m, uint64_t runTarget) {
  uint64_t room = m.cycles < runTarget ? runTarget - m.cycles : 0;
  uint64_t step = m.waitCycles < room ? m.waitCycles : room;
  bool over = m.waitCycles <= room;
  m.cycles += step;
  m.waitCycles -= step;
  if (over) {
    if (m.waitFlag) m.workRam[m.waitFlag & 0xFFFF] = 0;
    m.waitCycles = 0;
    m.waitFlag = 0;
    m.waiting = false;
  }
}

// TakeInterrupt takes one exactly when the level is 7 or above the mask; the test is made here
// first so that the common case costs no call.
TRVN_ALWAYS_INLINE inline bool InterruptDue(const M68K& m) {
  const unsigned level = m.interruptLevel;
  return level == 7 || level > m.mask;
}

// The turn of Run in Interp mode: every instruction interpreted, one a turn.
void RunInterp(M68K& m, uint64_t runTarget) {
  for (;;) {
    if (InterruptDue(m) && m.TakeInterrupt()) [[unlikely]] {
      m.cycles += 44;
      m.Record(m.pc);
    }
    if (m.waiting && m.pc == m.waitPc && m.a[7] == m.waitSp) [[unlikely]] IdleWait(m, runTarget);
    m.target = runTarget;
    if (m.cycles >= runTarget) return;
    if (m.stopped) [[unlikely]] {
      m.cycles = runTarget;
      return;
    }
    if (gAnyHook && RunHook(m, m.pc)) continue;
    InterpretOne(m);
  }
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
  if (mode == Mode::Interp) {
    RunInterp(*this, runTarget);
    return;
  }

  for (;;) {
    if (InterruptDue(*this) && TakeInterrupt()) {
      cycles += 44;
      Record(pc);
    }
    if (waiting && pc == waitPc && a[7] == waitSp) IdleWait(*this, runTarget);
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
