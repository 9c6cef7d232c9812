// Z80 reset, interrupt entry, single steps and the save-state section.
#include <array>

#include "runtime/z80/z80.h"

namespace velcor {

namespace {

// Builds the S, Z, parity and bit 5 and 3 flags for each byte value. P means an even number of
// ones, so 0 gives Z and P together, and 3 gives P alone.
constexpr std::array<uint8_t, 256> MakeSzp() {
  std::array<uint8_t, 256> t{};
  for (unsigned v = 0; v < 256; v++) {
    unsigned ones = 0;
    for (unsigned b = 0; b < 8; b++) ones += (v >> b) & 1;
    t[v] = uint8_t((v & (z80flag::kS | z80flag::kY | z80flag::kX)) | (v ? 0 : z80flag::kZ) |
                   ((ones & 1) ? 0 : z80flag::kP));
  }
  return t;
}

constexpr std::array<uint8_t, 256> kSzp = MakeSzp();

constexpr uint32_t kZ80Tag = MakeTag("Z80 ");

}  // namespace

// Each V16 row covers sixteen consecutive values, so the sixteen rows must stay in ascending order
// for a result byte to index its own flags.
const uint8_t kZ80Szp[256] = {
#define V(i) kSzp[i], kSzp[i + 1], kSzp[i + 2], kSzp[i + 3]
#define V16(i) V(i), V(i + 4), V(i + 8), V(i + 12)
    V16(0),   V16(16),  V16(32),  V16(48),  V16(64),  V16(80),  V16(96),  V16(112),
    V16(128), V16(144), V16(160), V16(176), V16(192), V16(208), V16(224), V16(240),
#undef V16
#undef V
};

uint8_t Z80Bus::In(uint16_t) { return 0xFF; }
void Z80Bus::Out(uint16_t, uint8_t) {}
bool Z80Bus::IsBankRegister(uint16_t) { return false; }
uint8_t Z80Bus::Bank() { return 0; }
void Z80Bus::SetBank(uint8_t) {}

// The cycle counter, IX, IY and the second register set keep their values.
void Z80::Reset() {
  for (uint8_t& r : reg) r = 0xFF;
  F = 0xFF;
  SP = 0xFFFF;
  PC = 0;
  I = R = 0;
  IFF1 = IFF2 = 0;
  halted = 0;
  interruptMode = 0;
  nativeDepth = 0;
  interruptLine = 0;
  eiDelay = 0;
}

uint32_t Z80::TakeInterrupt() {
  if (!interruptLine || !IFF1 || eiDelay) return 0;
  // Taking the interrupt consumes the request, so one raise of the line gives one entry. It also
  // ends HALT.
  interruptLine = 0;
  halted = 0;
  IFF1 = IFF2 = 0;
  R++;
  Push(PC);
  if (interruptMode == 2) {
    // The board leaves 0xFF on the data bus.
    PC = Read16(uint16_t(I << 8 | 0xFF));
    return 19;
  }
  // In mode 0 the 0xFF on the bus is the opcode RST 38h, so modes 0 and 1 share this address.
  PC = 0x38;
  return 13;
}

// The interrupt test comes before eiDelay is cleared, so a pending delay lets one instruction run
// first. The T-states are returned, not added to cycles here as Interpret does.
uint32_t Z80::Step() {
  instructionCycles = 0;
  if (uint32_t t = TakeInterrupt()) return t;
  eiDelay = 0;
  if (halted) return 4;
  R++;
  Execute(Fetch(), 0);
  return instructionCycles;
}

// Runs exactly one instruction without looking at interrupts or HALT; computedFlow afterwards
// speaks for this instruction alone.
uint32_t Z80::Interpret(uint16_t address) {
  PC = address;
  instructionCycles = 0;
  computedFlow = 0;
  R++;
  Execute(Fetch(), 0);
  cycles += instructionCycles;
  return instructionCycles;
}

// The order of these calls is the layout of the section, for saving and loading alike.
void Z80::Serialize(Archive& ar) {
  ar.Tag(kZ80Tag);
  ar.Raw(reg);
  ar.Raw(F);
  ar.Raw(reg2);
  ar.Raw(F2);
  ar.Raw(IX);
  ar.Raw(IY);
  ar.Raw(SP);
  ar.Raw(PC);
  ar.Raw(I);
  ar.Raw(R);
  ar.Raw(IFF1);
  ar.Raw(IFF2);
  ar.Raw(halted);
  ar.Raw(interruptMode);
  ar.Raw(interruptLine);
  ar.Raw(eiDelay);
  ar.Raw(cycles);
  if (!ar.saving) {
    // A damaged state may hold any byte here; keep the flags two-valued and the mode known.
    IFF1 = IFF1 != 0, IFF2 = IFF2 != 0, halted = halted != 0;
    interruptLine = interruptLine != 0, eiDelay = eiDelay != 0;
    if (interruptMode > 2) interruptMode = 0;
  }
}

}  // namespace velcor
