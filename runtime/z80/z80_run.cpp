// The Z80 run loop: EI delay, interrupts, HALT, translated sound routines and the interpreter,
// up to a cycle target.
#include "runtime/always_inline.h"
#include "runtime/diagnostics.h"
#include "runtime/dispatch/native_lookup.h"
#include "runtime/z80/z80.h"
#include "runtime/z80/z80_main_page.h"

namespace velcor {

namespace {

// The run loop keeps the PC and the cycle counter in registers. It stores the counter before
// every instruction, so that the bus sees the time at which the instruction began, and the PC
// wherever something outside the interpreter may look at it.

// Runs the instruction at pc and answers the next PC and its T-states. kInline: through the
// switch that keeps the handlers inline, for the loops that run most instructions; else
// through the table.
template <bool kInline>
VELCOR_ALWAYS_INLINE Z80Next InterpretOne(Z80& z, uint16_t pc, uint64_t cycles) {
  z.cycles = cycles;
  ++z.R;
  const uint8_t opcode = z.Rd(pc);
  if constexpr (kInline) return z80main::ExecuteMain(z, opcode, uint16_t(pc + 1));
  else return kZ80MainPage[0][opcode](z, uint16_t(pc + 1));
}

// One instruction at pc, with pc and cycles moved on. A PC loaded from the stack or a register
// is offered to the entry record; computedFlow is 0 between instructions.
template <bool kInline>
VELCOR_ALWAYS_INLINE void Interpret(Z80& z, uint16_t& pc, uint64_t& cycles) {
  const Z80Next next = InterpretOne<kInline>(z, pc, cycles);
  pc = uint16_t(next.pc);
  cycles += next.cycles;
  if (z.computedFlow) [[unlikely]] {
    z.computedFlow = 0;
    z.Record(pc);
  }
}

// Whether the next turn could do anything but interpret the next instruction: the EI delay, an
// interrupt that TakeInterrupt would take, or HALT.
VELCOR_ALWAYS_INLINE bool TurnHasWork(const Z80& z) {
  return z.eiDelay | (z.interruptLine & z.IFF1) | z.halted;
}

// The first opcode bytes whose instructions may load the PC from the stack or a register (RET,
// JP (HL), RETN/RETI and what follows a prefix) ...
constexpr bool MayLoadPc(unsigned op) {
  return (op & 0xC7) == 0xC0 || op == 0xC9 || op == 0xE9 || op == 0xED || op == 0xDD ||
         op == 0xFD;
}

// ... and may give the turn's tests something to do (HALT, EI, RETN/RETI and the prefixes) ...
constexpr bool MayChangeTurn(unsigned op) {
  return op == 0x76 || op == 0xFB || op == 0xED || op == 0xDD || op == 0xFD;
}

// ... and may count, read or write R, or show the bus a port (the CB and ED pages, the
// prefixes, IN and OUT).
constexpr bool SeesR(unsigned op) {
  return op == 0xCB || op == 0xED || op == 0xDD || op == 0xFD || op == 0xD3 || op == 0xDB;
}

// The opcode byte at pc, as Rd reads it.
VELCOR_ALWAYS_INLINE uint8_t FetchOpcode(const Z80& z, uint32_t pc) {
  if (const uint8_t* page = z.readPages[(pc >> 12) & 15]) [[likely]] return page[pc & 0xFFF];
  return z.bus->Read(uint16_t(pc));
}

// Where a turn of every mode interprets one instruction: no routine begins there and no block
// covers it.
VELCOR_ALWAYS_INLINE bool OutsideCode(const Z80Lookup& lookup, uint16_t pc) {
  return !lookup.routines[pc] && !lookup.inside[pc];
}

// Turns that would only interpret one instruction each, back to back: from pc, instruction after
// instruction until the target is reached, an instruction gives the turn's tests something to
// do or, in Blocks and Native mode, the next PC lies in translated code; answers how many ran.
// The dispatch is threaded: each opcode's code ends with its own jump to the next opcode's,
// which the processor predicts far better than one shared jump.
template <Z80::Mode kMode>
[[gnu::noinline]] uint64_t InterpretOn(Z80& z, uint16_t& pcInOut, uint64_t& cyclesInOut,
                                      uint64_t runTarget, const Z80Lookup& lookup) {
  uint16_t pc = pcInOut;
  uint64_t cycles = cyclesInOut;
  uint64_t count = 0;
  // R is counted with the instructions: it is rBase + count once an instruction has begun
  // (count + 1 while it runs), stored where an instruction sees it.
  uint8_t rBase = z.R;
#define VELCOR_Z80_LABELS(h)                                                                    \
  &&op_##h##0, &&op_##h##1, &&op_##h##2, &&op_##h##3, &&op_##h##4, &&op_##h##5, &&op_##h##6,    \
      &&op_##h##7, &&op_##h##8, &&op_##h##9, &&op_##h##A, &&op_##h##B, &&op_##h##C, &&op_##h##D, \
      &&op_##h##E, &&op_##h##F
  static void* const kOpcodes[256] = {
      VELCOR_Z80_LABELS(0), VELCOR_Z80_LABELS(1), VELCOR_Z80_LABELS(2), VELCOR_Z80_LABELS(3),
      VELCOR_Z80_LABELS(4), VELCOR_Z80_LABELS(5), VELCOR_Z80_LABELS(6), VELCOR_Z80_LABELS(7),
      VELCOR_Z80_LABELS(8), VELCOR_Z80_LABELS(9), VELCOR_Z80_LABELS(A), VELCOR_Z80_LABELS(B),
      VELCOR_Z80_LABELS(C), VELCOR_Z80_LABELS(D), VELCOR_Z80_LABELS(E), VELCOR_Z80_LABELS(F)};
#undef VELCOR_Z80_LABELS
#define VELCOR_Z80_NEXT()        \
  z.cycles = cycles;             \
  goto* kOpcodes[FetchOpcode(z, pc)]
#define VELCOR_Z80_OPCODE(h, l)                                                       \
  op_##h##l : {                                                                       \
    if (SeesR(0x##h##l)) z.R = uint8_t(rBase + count + 1);                            \
    const Z80Next next = z80main::Handle<0, 0x##h##l>(z, uint16_t(pc + 1));          \
    if (SeesR(0x##h##l)) rBase = uint8_t(z.R - count - 1);                            \
    pc = uint16_t(next.pc);                                                           \
    cycles += next.cycles;                                                            \
    ++count;                                                                          \
    if (MayLoadPc(0x##h##l) && z.computedFlow) [[unlikely]] {                         \
      z.computedFlow = 0;                                                             \
      z.Record(pc);                                                                   \
    }                                                                                 \
    if (cycles >= runTarget || (MayChangeTurn(0x##h##l) && TurnHasWork(z))) goto done; \
    if (kMode != Z80::Mode::Interp && !OutsideCode(lookup, pc)) goto done;            \
    VELCOR_Z80_NEXT();                                                                \
  }
#define VELCOR_Z80_ROW(h)                                                                 \
  VELCOR_Z80_OPCODE(h, 0) VELCOR_Z80_OPCODE(h, 1) VELCOR_Z80_OPCODE(h, 2)                 \
  VELCOR_Z80_OPCODE(h, 3) VELCOR_Z80_OPCODE(h, 4) VELCOR_Z80_OPCODE(h, 5)                 \
  VELCOR_Z80_OPCODE(h, 6) VELCOR_Z80_OPCODE(h, 7) VELCOR_Z80_OPCODE(h, 8)                 \
  VELCOR_Z80_OPCODE(h, 9) VELCOR_Z80_OPCODE(h, A) VELCOR_Z80_OPCODE(h, B)                 \
  VELCOR_Z80_OPCODE(h, C) VELCOR_Z80_OPCODE(h, D) VELCOR_Z80_OPCODE(h, E)                 \
  VELCOR_Z80_OPCODE(h, F)
  VELCOR_Z80_NEXT();
  VELCOR_Z80_ROW(0) VELCOR_Z80_ROW(1) VELCOR_Z80_ROW(2) VELCOR_Z80_ROW(3)
  VELCOR_Z80_ROW(4) VELCOR_Z80_ROW(5) VELCOR_Z80_ROW(6) VELCOR_Z80_ROW(7)
  VELCOR_Z80_ROW(8) VELCOR_Z80_ROW(9) VELCOR_Z80_ROW(A) VELCOR_Z80_ROW(B)
  VELCOR_Z80_ROW(C) VELCOR_Z80_ROW(D) VELCOR_Z80_ROW(E) VELCOR_Z80_ROW(F)
#undef VELCOR_Z80_ROW
#undef VELCOR_Z80_OPCODE
#undef VELCOR_Z80_NEXT
done:
  z.R = uint8_t(rBase + count);
  pcInOut = pc;
  cyclesInOut = cycles;
  return count;
}

// The turns of Run, made once for each mode so that no turn tests the mode.
template <Z80::Mode kMode>
void RunTurns(Z80& z, uint64_t runTarget, const Z80Lookup& lookup) {
  uint64_t cycles = z.cycles;
  uint64_t interpreted = 0;
  uint16_t pc = z.PC;
  z.computedFlow = 0;
  while (cycles < runTarget) {
    if (z.eiDelay) {
      z.eiDelay = 0;
      Interpret<false>(z, pc, cycles);
      continue;
    }
    // TakeInterrupt answers 0 unless the line is raised and IFF1 is set (EI delay is 0 here).
    if (z.interruptLine && z.IFF1) {
      z.cycles = cycles;
      z.PC = pc;
      if (uint32_t entry = z.TakeInterrupt()) {
        cycles += entry;
        pc = z.PC;
        z.Record(pc);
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
      interpreted += InterpretOn<kMode>(z, pc, cycles, runTarget, lookup);
      continue;
    }
    if constexpr (kMode == Z80::Mode::Native) {
      if (auto routine = lookup.routines[pc]) {
        z.cycles = cycles;
        z.PC = pc;
        z.nativeDepth = 0;
        routine(z);
        cycles = z.cycles;
        pc = z.PC;
        z.Record(pc);
        continue;
      }
    }
    // Blocks, and Native where no routine begins: outside translated code as in Interp mode,
    // then, inside a block, run on to the next block boundary.
    auto inBlock = [&] { return !z.halted && lookup.inside[pc] && !lookup.routines[pc]; };
    if (OutsideCode(lookup, pc)) {
      interpreted += InterpretOn<kMode>(z, pc, cycles, runTarget, lookup);
      if (!inBlock()) continue;
    }
    do {
      Interpret<true>(z, pc, cycles);
      ++interpreted;
    } while (inBlock());
  }
  z.cycles = cycles;
  z.PC = pc;
  z.interpreted += interpreted;
}

}  // namespace

void Z80::RunChecked(uint64_t) {
  Fatal(1, "this build cannot check translated code (build the check target)");
}

void Z80::Run(uint64_t runTarget, Mode mode) {
  const Z80Lookup& lookup = BuildZ80Lookup();
  target = runTarget;
  // Without translated code Blocks and Native run exactly as Interp; Interp's loop has no
  // lookups to make.
  if (kZ80Code.blocks.empty() && kZ80Code.ranges.empty() && mode != Mode::Check)
    mode = Mode::Interp;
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
