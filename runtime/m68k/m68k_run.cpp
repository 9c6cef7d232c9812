// The 68000 run loop: interrupts, idle waits, STOP, translated routines, hooks and the
// interpreter, up to a cycle target.
#include <cstring>

#include "runtime/always_inline.h"
#include "runtime/diagnostics.h"
#include "runtime/dispatch/hooks.h"
#include "runtime/dispatch/native_lookup.h"
#include "runtime/m68k/m68k.h"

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
    if (lookup.RoutineAt(h.address))
      Fatal(1,
            "the hook %s at %06X was added after the game's code was translated: the translated "
            "code must be generated again",
            h.name, h.address);
    if (lookup.Inside(h.address))
      Fatal(1, "the hook %s is at %06X, which is not where a block starts", h.name, h.address);
  }
}

bool gHooksChecked = false;

// The run loop leaves instructionCycles alone: handlers answer their cycles. computedFlow is
// false between instructions.
VELCOR_ALWAYS_INLINE void AfterFlow(M68K& m, uint32_t pc) {
  if (m.computedFlow) [[unlikely]] {
    m.computedFlow = false;
    m.Record(pc);
  }
}

// One interpreted instruction as the run loop runs it; answers its cycles.
VELCOR_ALWAYS_INLINE uint32_t InterpretOne(M68K& m) {
  const interp::Next next = m.Dispatch(m.pc);
  m.cycles += next.cycles;
  ++m.interpreted;
  AfterFlow(m, next.pc);
  return next.cycles;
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
VELCOR_ALWAYS_INLINE bool InterruptDue(const M68K& m) {
  const unsigned level = m.interruptLevel;
  return level == 7 || level > m.mask;
}

// A polling loop of two instructions: a move of a work-RAM operand into a data register, or a
// test of one, at an absolute address (MOVE.B/W/L abs,Dn; TST.B/W/L abs), then a short
// conditional branch back to it (Bcc.S, not BSR). Neither writes memory or calls the bus.
// Answers the length of the first instruction, 0 when no such loop begins at p.
uint32_t PollLoopAt(const M68K& m, uint32_t p) {
  if (p & 1) return 0;
  uint32_t length = 0;
  auto word = [&m](uint32_t at) { return uint16_t(m.instructions[at] << 8 | m.instructions[at + 1]); };
  if (uint64_t(p) + 8 > m.programSize) return 0;
  const uint16_t op = word(p);
  const unsigned mode = op & 0x3F;  // the source field: 0x38 abs.W, 0x39 abs.L
  if (mode != 0x38 && mode != 0x39) return 0;
  const bool move = (op & 0xC1C0) == 0x0000 && (op & 0x3000) != 0;  // MOVE to Dn, any size
  const bool test = (op & 0xFF00) == 0x4A00 && (op & 0xC0) != 0xC0;  // TST.B/W/L
  if (!move && !test) return 0;
  uint32_t address;
  if (mode == 0x38) {
    address = uint32_t(int32_t(int16_t(word(p + 2))));
    length = 4;
  } else {
    if (uint64_t(p) + 10 > m.programSize) return 0;
    address = uint32_t(word(p + 2)) << 16 | word(p + 4);
    length = 6;
  }
  address &= 0xFFFFFF;
  if (address < 0xFF0000 || address > 0xFFFFFC) return 0;
  const uint16_t branch = word(p + length);
  if ((branch & 0xF000) != 0x6000 || (branch & 0x0F00) == 0x0100) return 0;
  const int8_t displacement = int8_t(branch & 0xFF);
  return displacement != 0 && p + length + 2 + uint32_t(int32_t(displacement)) == p ? length : 0;
}

// Where a turn of every mode runs exactly one interpreted instruction: no translated routine
// begins there and no block covers it.
VELCOR_ALWAYS_INLINE bool OutsideCode(const NativeLookup& lookup, uint32_t address) {
  return !lookup.RoutineAt(address) && !lookup.Inside(address);
}

// Whether a turn at the address would offer it to a hook: only where one is registered (a turn
// anywhere else runs the instruction, as without hooks).
VELCOR_ALWAYS_INLINE bool HookAt(const HookTable& hooks, uint32_t address) {
  return gAnyHook && !(address & 1) && address / 2 < hooks.index.size() &&
         hooks.index[address / 2] != 0;
}

// Interprets the instruction at PC, then the ones after it for as long as the next turn would
// do nothing but interpret one instruction (Interp mode, or outside translated code): no
// interrupt due, no wait, no hook at the next PC, no STOP and the target not reached. The PC and the cycle
// counter stay in registers; the counter is stored before each instruction, so that the bus
// sees the time at which the instruction began. Stops after a backward transfer, where the
// turn looks for a polling loop.
template <M68K::Mode kMode>
VELCOR_ALWAYS_INLINE void InterpretTurns(M68K& m, uint64_t runTarget, const NativeLookup& lookup) {
  uint64_t cycles = m.cycles;
  uint32_t pc = m.pc;
  uint64_t count = 0;
  const uint8_t* const image = m.instructions;
  const uint32_t size = m.programSize;
  const HookTable& hooks = Hooks();
  for (;;) {
    m.cycles = cycles;
    const uint32_t at = pc;
    const interp::Next next = m.DispatchIn(image, size, at);
    cycles += next.cycles;
    pc = next.pc;
    ++count;
    AfterFlow(m, pc);
    if (pc < at || cycles >= runTarget || InterruptDue(m) || m.waiting || m.stopped ||
        HookAt(hooks, pc))
      break;
    if (kMode != M68K::Mode::Interp && !OutsideCode(lookup, pc)) break;
  }
  m.cycles = cycles;
  m.interpreted += count;
}

// The registers, flags and states that a pass of a polling loop must leave as it found them.
struct LoopState {
  uint32_t d[8], a[8], otherSp;
  uint8_t c, v, z, n, x, s, t, mask, stopped, level;
  explicit LoopState(const M68K& m)
      : otherSp(m.otherSp), c(m.c), v(m.v), z(m.z), n(m.n), x(m.x), s(m.s), t(m.t), mask(m.mask),
        stopped(m.stopped), level(m.interruptLevel) {
    std::memcpy(d, m.d, sizeof d);
    std::memcpy(a, m.a, sizeof a);
  }
  bool operator==(const LoopState& o) const {
    return std::memcmp(d, o.d, sizeof d) == 0 && std::memcmp(a, o.a, sizeof a) == 0 &&
           otherSp == o.otherSp && c == o.c && v == o.v && z == o.z && n == o.n && x == o.x &&
           s == o.s && t == o.t && mask == o.mask && stopped == o.stopped && level == o.level;
  }
};

// Called between two turns at a PC just reached by a backward transfer. When a
// polling loop begins there, and in Blocks and Native mode both its instructions lie outside
// translated code (so that each turn runs one instruction, as in Interp mode), one pass is run
// turn by turn, exactly as the turns would run it. When that pass comes back to the loop with every register and flag unchanged, each
// later pass does exactly the same: it reads the same memory (nothing in the loop writes, and
// nothing else runs inside Run), takes the same branch and costs the same cycles, and no
// interrupt can become due (the level and the mask are unchanged). So the passes that would
// run in full before the target are counted at once: their cycles and instructions are added.
// Whatever is left of the run (at most the first instruction of one more pass) is left to the
// turns, as is any case where one of these conditions does not hold.
template <M68K::Mode kMode>
void SkipPolls(M68K& m, uint64_t runTarget, const NativeLookup& lookup) {
  const uint32_t p = m.pc;
  const uint32_t length = PollLoopAt(m, p);
  if (length == 0) return;
  if (kMode != M68K::Mode::Interp && !(OutsideCode(lookup, p) && OutsideCode(lookup, p + length)))
    return;
  // Where a hook may take over a turn of the loop, the turns run it.
  const HookTable& hooks = Hooks();
  if (HookAt(hooks, p) || HookAt(hooks, p + length)) return;
  const LoopState before(m);
  uint32_t passCycles[2];
  for (uint32_t& instruction : passCycles) {
    // The turn's checks; when any would act, the turn itself does it.
    if (InterruptDue(m) || m.waiting) return;
    m.target = runTarget;
    if (m.cycles >= runTarget || m.stopped) return;
    instruction = InterpretOne(m);
  }
  if (m.pc != p || !(LoopState(m) == before) || InterruptDue(m) || m.waiting) return;
  const uint64_t pass = uint64_t(passCycles[0]) + passCycles[1];
  // Pass j from here runs in full when its second instruction still starts before the target.
  if (pass == 0 || m.cycles + passCycles[0] >= runTarget) return;
  const uint64_t passes = (runTarget - m.cycles - passCycles[0] - 1) / pass + 1;
  m.cycles += passes * pass;
  m.interpreted += 2 * passes;
}

// The turns of Run, made once for each mode so that no turn tests the mode.
template <M68K::Mode kMode>
void RunTurns(M68K& m, uint64_t runTarget, const NativeLookup& lookup) {
  m.computedFlow = false;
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
    if constexpr (kMode == M68K::Mode::Native) {
      if (auto routine = lookup.RoutineAt(m.pc)) {
        m.nativeDepth = 0;
        routine(m);
        m.Record(m.pc);
        continue;
      }
    }
    if (gAnyHook && RunHook(m, m.pc)) continue;
    InterpretTurns<kMode>(m, runTarget, lookup);
    if constexpr (kMode != M68K::Mode::Interp) {
      // Blocks, and Native where no routine begins: run on to the next block boundary.
      while (!m.stopped && lookup.Inside(m.pc) && !lookup.RoutineAt(m.pc)) InterpretOne(m);
    }
    if (m.instructionAddress > m.pc) [[unlikely]]
      SkipPolls<kMode>(m, runTarget, lookup);
  }
}

}  // namespace

void M68K::RunChecked(uint64_t) {
  Fatal(1, "this build cannot check translated code (build the check target)");
}

void M68K::Run(uint64_t runTarget, Mode mode) {
  const NativeLookup& lookup = BuildNativeLookup();
  target = runTarget;
  if (!gHooksChecked) {
    gHooksChecked = true;
    CheckHooksAgainstCode(lookup, kNativeCode);
  }
  // Without translated code Blocks and Native run exactly as Interp; Interp's loop has no
  // lookups to make.
  if (lookup.limit == 0 && mode != Mode::Check) mode = Mode::Interp;
  switch (mode) {
    case Mode::Interp: return RunTurns<Mode::Interp>(*this, runTarget, lookup);
    case Mode::Blocks: return RunTurns<Mode::Blocks>(*this, runTarget, lookup);
    case Mode::Native: return RunTurns<Mode::Native>(*this, runTarget, lookup);
    case Mode::Check: RunChecked(runTarget);
  }
}

namespace native {

void NotHere(M68K& m, uint32_t routine) {
  Fatal(kAbortCode, "translated routine %06X entered at %06X, where it has no block", routine, m.pc);
}

}  // namespace native

}  // namespace velcor
