// The board's Z80 sound processor: one record with its whole state, the member operations that
// the interpreter and the translated sound routines share, and the interpreter itself.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "runtime/always_inline.h"
#include "runtime/state/archive.h"

namespace velcor {

// What the Z80 sees of the board. Port numbers carry A (or B) in the high byte.
class Z80Bus {
 public:
  virtual ~Z80Bus() = default;
  virtual uint8_t Read(uint16_t address) = 0;
  virtual void Write(uint16_t address, uint8_t value) = 0;
  virtual uint8_t In(uint16_t port);
  virtual void Out(uint16_t port, uint8_t value);
  // Bank register access for the board; the Z80 itself never calls these.
  virtual bool IsBankRegister(uint16_t address);
  virtual uint8_t Bank();
  virtual void SetBank(uint8_t bank);
};

// Flag bits of F.
namespace z80flag {
constexpr uint8_t kC = 0x01, kN = 0x02, kP = 0x04, kX = 0x08, kH = 0x10, kY = 0x20, kZ = 0x40,
                  kS = 0x80;
}

// For a byte v: S, bits 5 and 3 from v, Z when v is 0, P/V on even parity.
extern const uint8_t kZ80Szp[256];

struct Z80;

// What a main-page handler answers, in one register: the next PC and the instruction's T-states.
struct Z80Next {
  uint32_t pc;
  uint32_t cycles;
};

// The main page's handlers by index (0 HL, 1 IX, 2 IY) and first opcode byte. Each runs the
// rest of its instruction from pc, the address after the opcode byte, with the PC in a register:
// PC itself is left as it was, except where the bus may look at it.
using Z80Handler = Z80Next (*)(Z80&, uint16_t pc);
extern const std::array<std::array<Z80Handler, 256>, 3> kZ80MainPage;

struct Z80 {
  // The same run modes as the 68000's.
  enum class Mode : uint8_t { Interp = 0, Blocks = 1, Native = 2, Check = 3 };

  // The order is kept for layout and speed, so some groups come twice.
  // ---- Saved in states ----
  // Main set in encoding order; slot 6 is the spare byte that register number 6 reaches.
  union {
    struct {
      uint8_t B, C, D, E, H, L, spare, A;
    };
    uint8_t reg[8] = {};
  };
  uint8_t F = 0;
  // Alternate set, same order.
  union {
    struct {
      uint8_t B2, C2, D2, E2, H2, L2, spare2, A2;
    };
    uint8_t reg2[8] = {};
  };
  uint8_t F2 = 0;
  uint16_t IX = 0, IY = 0, SP = 0, PC = 0;
  uint8_t I = 0, R = 0;
  uint8_t IFF1 = 0, IFF2 = 0;
  uint8_t halted = 0;
  uint8_t interruptMode = 0;
  uint64_t cycles = 0;
  // ---- The interpreter's own ----
  uint64_t target = 0;  // where the current Run stops
  uint32_t nativeDepth = 0;
  // ---- Set by the board ----
  Z80Bus* bus = nullptr;
  // ---- Tooling: --record-entries, the run report ----
  bool recording = false;
  std::vector<uint16_t> recordedEntries;
  uint64_t interpreted = 0;
  // ---- Saved in states ----
  uint8_t interruptLine = 0;  // set by the board
  uint8_t eiDelay = 0;
  // ---- The interpreter's own ----
  uint32_t instructionCycles = 0;
  uint8_t computedFlow = 0;

  void Reset();

  // Bus access. An access to a page that the board has marked as plain memory for it takes or
  // puts the byte straight there; every other access goes through the bus.
  VELCOR_ALWAYS_INLINE uint8_t Rd(uint16_t address) {
    if (const uint8_t* page = readPages[address >> 12]) [[likely]] return page[address & 0xFFF];
    return bus->Read(address);
  }
  VELCOR_ALWAYS_INLINE void Wr(uint16_t address, uint8_t value) {
    if (uint8_t* page = writePages[address >> 12]) [[likely]] {
      page[address & 0xFFF] = value;
      return;
    }
    bus->Write(address, value);
  }
  VELCOR_ALWAYS_INLINE uint8_t Fetch() { return Rd(PC++); }
  VELCOR_ALWAYS_INLINE uint16_t Fetch16() {
    uint16_t pc = PC;
    PC = uint16_t(pc + 2);
    uint8_t lo = Rd(pc);
    return uint16_t(lo | Rd(uint16_t(pc + 1)) << 8);
  }
  // Both bytes of a word inside one plain page take one page look-up.
  VELCOR_ALWAYS_INLINE uint16_t Read16(uint16_t address) {
    const unsigned at = address & 0xFFF;
    const uint8_t* page = readPages[address >> 12];
    if (page && at != 0xFFF) [[likely]] return uint16_t(page[at] | page[at + 1] << 8);
    uint8_t lo = Rd(address);
    return uint16_t(lo | Rd(uint16_t(address + 1)) << 8);
  }
  VELCOR_ALWAYS_INLINE void Write16(uint16_t address, uint16_t value) {
    const unsigned at = address & 0xFFF;
    if (uint8_t* page = writePages[address >> 12]; page && at != 0xFFF) [[likely]] {
      page[at] = uint8_t(value);
      page[at + 1] = uint8_t(value >> 8);
      return;
    }
    Wr(address, uint8_t(value));
    Wr(uint16_t(address + 1), uint8_t(value >> 8));
  }
  VELCOR_ALWAYS_INLINE void Push(uint16_t value) {
    SP = uint16_t(SP - 2);
    Write16(SP, value);
  }
  VELCOR_ALWAYS_INLINE uint16_t Pop() {
    uint16_t v = Read16(SP);
    SP = uint16_t(SP + 2);
    return v;
  }

  // Registers by encoding number. index: 0 HL, 1 IX, 2 IY (r 4 and 5 then mean its halves).
  uint8_t Reg(unsigned r, unsigned index) const;
  void SetReg(unsigned r, unsigned index, uint8_t value);
  VELCOR_ALWAYS_INLINE uint16_t Pair(unsigned p, unsigned index) const {
    switch (p & 3) {
      case 0: return uint16_t(B << 8 | C);
      case 1: return uint16_t(D << 8 | E);
      case 2: return index == 0 ? uint16_t(H << 8 | L) : index == 1 ? IX : IY;
      default: return SP;
    }
  }
  VELCOR_ALWAYS_INLINE void SetPair(unsigned p, unsigned index, uint16_t value) {
    switch (p & 3) {
      case 0: B = uint8_t(value >> 8), C = uint8_t(value); break;
      case 1: D = uint8_t(value >> 8), E = uint8_t(value); break;
      case 2:
        if (index == 0) H = uint8_t(value >> 8), L = uint8_t(value);
        else if (index == 1) IX = value;
        else IY = value;
        break;
      default: SP = value; break;
    }
  }
  // (HL), or (IX+d)/(IY+d) with the displacement fetched and 8 T-states charged.
  VELCOR_ALWAYS_INLINE uint16_t Operand(unsigned index) {
    if (index == 0) return uint16_t(H << 8 | L);
    int8_t d = int8_t(Fetch());
    instructionCycles += 8;
    return uint16_t((index == 1 ? IX : IY) + d);
  }
  VELCOR_ALWAYS_INLINE bool Condition(unsigned cc) const {
    using namespace z80flag;
    static constexpr uint8_t kBit[4] = {kZ, kC, kP, kS};
    bool set = (F & kBit[(cc >> 1) & 3]) != 0;
    return (cc & 1) ? set : !set;
  }

  void ExchangeAF();
  void Exx();

  // Arithmetic and flags.
  VELCOR_ALWAYS_INLINE void Alu(unsigned op, uint8_t v);
  VELCOR_ALWAYS_INLINE uint8_t Inc(uint8_t v);
  VELCOR_ALWAYS_INLINE uint8_t Dec(uint8_t v);
  VELCOR_ALWAYS_INLINE uint8_t Rotate(unsigned op, uint8_t v);
  VELCOR_ALWAYS_INLINE void RotateA(unsigned op);
  VELCOR_ALWAYS_INLINE void Add16(unsigned index, uint16_t v);
  void AdcHL(uint16_t v);
  void SbcHL(uint16_t v);
  void Daa();
  void Cpl();
  void Scf();
  void Ccf();
  void Neg();
  VELCOR_ALWAYS_INLINE void Bit(unsigned bit, uint8_t v, uint8_t undocumented);
  void LoadAFromIR(uint8_t v);
  void Rrd();
  void Rld();
  bool BlockLoad(int step, bool repeat);
  bool BlockCompare(int step, bool repeat);

  // Interpreter.
  uint32_t TakeInterrupt();
  uint32_t Step();
  VELCOR_ALWAYS_INLINE void Execute(uint8_t opcode, unsigned index);
  // The CB and ED pages after their prefix byte; each answers the T-states it adds.
  uint32_t ExecuteCB(unsigned index);
  uint32_t ExecuteED();
  uint32_t Interpret(uint16_t address);

  void Serialize(Archive& ar);

  // Runs until the cycle counter reaches the target.
  void Run(uint64_t target, Mode mode);
  [[noreturn]] void RunChecked(uint64_t target);
  // Offers an address reached where no translated block may begin (--record-entries).
  void Record(uint16_t address);
  // ---- Tooling ----
  size_t recordedCompactAt = 0;  // size at which the record is compacted next
  // ---- Set by the board ----
  // Per 4 KiB page of the address space: the bytes a bus read of that page gives, when they are
  // plain memory with no side effect on reading, else null. Set and cleared by the board.
  const uint8_t* readPages[16] = {};
  // The same for writes: the bytes a bus write of that page stores to, when storing there is all
  // the write does.
  uint8_t* writePages[16] = {};
};

}  // namespace velcor

#include "runtime/z80/z80_ops.h"

inline void velcor::Z80::Execute(uint8_t opcode, unsigned index) {
  const Z80Next next = kZ80MainPage[index < 3 ? index : 2][opcode](*this, PC);
  PC = uint16_t(next.pc);
  instructionCycles += next.cycles;
}

