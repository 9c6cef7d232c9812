// The board's 68000: its whole state in one record, the bus it reaches the board through, and
// the interpreter's entry points. The interpreter, the run loop, the translated routines and the
// game layer's rewrites all work on the same record, so its fields are plain data.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "runtime/always_inline.h"
#include "runtime/state/archive.h"

namespace velcor {

struct M68K;
namespace interp {
// What a handler answers, in one register: the next PC (also left in pc) and the instruction's
// cycles.
struct Next {
  uint32_t pc;
  uint32_t cycles;
};
// Runs one instruction: the opcode and the PC after it.
using Handler = Next (*)(M68K&, uint16_t, uint32_t);
extern Handler gTable[65536];  // one handler per opcode
}  // namespace interp

// The 68000's view of the board. Addresses arrive reduced to 24 bits, even for words.
class M68KBus {
 public:
  virtual ~M68KBus() = default;
  virtual uint8_t Read8(uint32_t address) = 0;
  virtual uint16_t Read16(uint32_t address) = 0;
  virtual void Write8(uint32_t address, uint8_t value) = 0;
  virtual void Write16(uint32_t address, uint16_t value) = 0;
  // Instruction fetch and program-relative read; reads the instruction image where it has one.
  virtual uint16_t Fetch16(uint32_t address) = 0;
  // The 68000 has taken an interrupt of this level.
  virtual void InterruptAck(unsigned level) = 0;
};

struct M68K {
  // How the run loop advances: one interpreted instruction a turn, interpreted blocks, translated
  // routines where there are some, or a check build's comparison (refused here).
  enum class Mode : uint8_t { Interp = 0, Blocks = 1, Native = 2, Check = 3 };

  // A located effective address.
  struct Operand {
    enum : uint8_t { kData = 0, kAddress = 1, kMemory = 2, kProgram = 3, kImmediate = 4 };
    uint8_t kind = kData;
    uint32_t value = 0;  // register number, unreduced address or immediate value
  };

  // The order is kept for layout and speed, so some groups come twice.
  // ---- Saved in states ----
  uint32_t d[8] = {};
  uint32_t a[8] = {};      // a[7] is the stack pointer of the current mode
  uint32_t otherSp = 0;    // the other mode's stack pointer
  uint32_t pc = 0;
  uint8_t c = 0, v = 0, z = 0, n = 0, x = 0;
  uint8_t s = 1;
  uint8_t t = 0;           // kept in SR and states; no trace exception is taken
  uint8_t mask = 7;        // interrupt mask
  bool stopped = false;
  uint64_t cycles = 0;
  uint64_t target = 0;     // not saved: the run loop's, where the current Run stops
  // An idle wait that a rewrite asked for.
  uint64_t waitCycles = 0;
  uint32_t waitPc = 0;
  uint32_t waitSp = 0;
  uint32_t waitFlag = 0;   // work-RAM byte held at 1 during a wait (low 16 bits), 0 for none
  bool waiting = false;
  // ---- The interpreter's own ----
  uint32_t nativeDepth = 0;
  // ---- Set by the board ----
  M68KBus* bus = nullptr;
  uint8_t* workRam = nullptr;          // 64 KiB at 0xFF0000, 68000 byte order; must be set
  uint8_t* graphicsRam = nullptr;
  uint32_t graphicsRamSize = 0;
  const uint8_t* program = nullptr;       // read as data
  const uint8_t* instructions = nullptr;  // fetched from
  uint32_t programSize = 0;
  // ---- Tooling: --record-entries, the run report, --watch ----
  bool recording = false;
  std::vector<uint32_t> recordedEntries;
  uint64_t interpreted = 0;
  uint32_t watchFirst = 1, watchLast = 0;  // no range while first > last
  // ---- The interpreter's own ----
  uint32_t instructionAddress = 0;
  uint8_t interruptLevel = 0;  // set by the board and saved in states
  uint32_t instructionCycles = 0;
  bool computedFlow = false;

  void Reset(bool full);

  // Bus access; addresses are reduced here. Writes make the --watch check.
  uint32_t Read(uint32_t address, unsigned size);
  uint32_t ReadProgram(uint32_t address, unsigned size);
  void Write(uint32_t address, unsigned size, uint32_t value);
  // Fetches read the instruction image directly below the program size, as the board maps it.
  VELCOR_ALWAYS_INLINE uint16_t Fetch() {
    uint32_t address = pc & 0xFFFFFE;
    pc += 2;
    if (address < programSize) [[likely]] {
      uint16_t w;
      std::memcpy(&w, instructions + address, 2);
      return __builtin_bswap16(w);
    }
    return bus->Fetch16(address);
  }
  uint32_t Fetch32();
  void Push16(uint16_t value);
  uint16_t Pop16();

  // Reports a write of n bytes at the 24-bit address when it meets the --watch range.
  void Watch(uint32_t address, unsigned bytes, uint32_t value) {
    if (watchFirst <= watchLast) [[unlikely]]
      if (address + bytes - 1 >= watchFirst && address <= watchLast) WatchReport(address, bytes, value);
  }
  [[gnu::cold, gnu::noinline]] void WatchReport(uint32_t address, unsigned bytes, uint32_t value);

  // Effective addresses (mode, register and size fields of an instruction).
  Operand Locate(unsigned mode, unsigned reg, unsigned size);
  uint32_t Load(const Operand& operand, unsigned size);
  void Store(const Operand& operand, unsigned size, uint32_t value);

  // Runs one instruction whose opcode has been fetched; adds its cycles to instructionCycles.
  void Execute(uint16_t opcode) {
    instructionAddress = pc - 2;
    instructionCycles += interp::gTable[opcode](*this, opcode, pc).cycles;
  }
  // Fetch and Execute of the instruction at address (the PC), for loops that keep the PC in a
  // register: answers the next PC, which is also left in pc, and the instruction's cycles. It
  // leaves instructionCycles alone; the caller clears computedFlow first, as for Execute.
  VELCOR_ALWAYS_INLINE interp::Next Dispatch(uint32_t address) {
    return DispatchIn(instructions, programSize, address);
  }
  // Dispatch for loops that hold the instruction image and its size in registers (nothing an
  // instruction does changes them).
  VELCOR_ALWAYS_INLINE interp::Next DispatchIn(const uint8_t* image, uint32_t size,
                                               uint32_t address) {
    const uint32_t a = address & 0xFFFFFE;
    pc = address + 2;
    instructionAddress = address;
    uint16_t opcode;
    if (a < size) [[likely]] {
      std::memcpy(&opcode, image + a, 2);
      opcode = __builtin_bswap16(opcode);
    } else {
      opcode = bus->Fetch16(a);
    }
    return interp::gTable[opcode](*this, opcode, address + 2);
  }
  // The same, adding the cycles to instructionCycles; answers the next PC.
  VELCOR_ALWAYS_INLINE uint32_t ExecuteAt(uint32_t address) {
    const interp::Next next = Dispatch(address);
    instructionCycles += next.cycles;
    return next.pc;
  }
  // Opcodes that are not instructions: report (rationed) and take their exception; answers the
  // cycles.
  unsigned Illegal(uint16_t opcode, uint32_t pc);
  // Exception processing; level 0-7 sets the mask, negative leaves it. Charges no cycles.
  void Exception(unsigned vector, uint32_t pc, int level);
  bool TakeInterrupt();
  unsigned Step();
  unsigned Interpret(uint32_t address);

  void Serialize(Archive& ar);

  // Runs until the cycle counter reaches the target.
  void Run(uint64_t target, Mode mode);
  [[noreturn]] void RunChecked(uint64_t target);
  // Runs a game subroutine to its return, with no cycle target and no interrupts.
  void CallGuest(uint32_t address);
  // Interprets from PC until the subroutine just entered returns (rewrite check).
  void RunToReturn();
  // Offers an address reached where no translated block may begin (--record-entries).
  void Record(uint32_t address);
  // ---- Tooling ----
  size_t recordedCompactAt = 0;  // size at which the record is compacted next
};

void Push32(M68K& m, uint32_t value);
uint32_t Pop32(M68K& m);

// The 68000's sixteen conditions (T, F, HI, LS, CC, CS, NE, EQ, VC, VS, PL, MI, GE, LT, GT, LE).
inline bool TestCondition(const M68K& m, unsigned cc) {
  switch (cc & 15) {
    case 0: return true;
    case 1: return false;
    case 2: return !m.c && !m.z;
    case 3: return m.c || m.z;
    case 4: return !m.c;
    case 5: return m.c;
    case 6: return !m.z;
    case 7: return m.z;
    case 8: return !m.v;
    case 9: return m.v;
    case 10: return !m.n;
    case 11: return m.n;
    case 12: return m.n == m.v;
    case 13: return m.n != m.v;
    case 14: return !m.z && m.n == m.v;
    default: return m.z || m.n != m.v;
  }
}

// Report budgets for the whole run (tests may look at and restore them).
extern int gWatchReportsLeft;     // starts at 2000
extern int gIllegalReportsLeft;   // starts at 8

}  // namespace velcor
