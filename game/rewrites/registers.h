// Register writes by the 68000's widths: a byte result changes only the low 8 bits of a data
// register, a word result only the low 16; a word loaded into an address register is
// sign-extended. Whole writes are plain assignments.
#pragma once

#include <cstdint>

namespace velcor {

inline void SetLowByte(uint32_t& reg, uint32_t value) {
  reg = (reg & 0xFFFFFF00u) | (value & 0xFF);
}

inline void SetLowWord(uint32_t& reg, uint32_t value) {
  reg = (reg & 0xFFFF0000u) | (value & 0xFFFF);
}

inline uint8_t LowByte(uint32_t reg) { return uint8_t(reg); }
inline uint16_t LowWord(uint32_t reg) { return uint16_t(reg); }

// As EXT: the value widened to 32 bits with its sign.
inline uint32_t SignedByte(uint32_t value) { return uint32_t(int32_t(int8_t(value))); }
inline uint32_t SignedWord(uint32_t value) { return uint32_t(int32_t(int16_t(value))); }

// A word result read as a signed number.
inline bool WordNegative(uint32_t value) { return (value & 0x8000) != 0; }

// The low word made absolute as SUB, BPL, NEG would leave it (0x8000 stays 0x8000).
inline uint16_t AbsoluteWord(uint32_t value) {
  return WordNegative(value) ? uint16_t(0 - value) : uint16_t(value);
}

// DBRA on the low word: counts it down and answers whether the loop goes on (not past -1).
inline bool CountDown(uint32_t& reg) {
  SetLowWord(reg, reg - 1);
  return LowWord(reg) != 0xFFFF;
}

}  // namespace velcor
