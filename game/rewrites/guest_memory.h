// The game's memory as a rewrite reaches it: big-endian bytes, words and longs at 24-bit
// addresses through the 68000's own paths (work RAM and the program image directly, everything
// else through the board), writes watched as the interpreter's are. The program image's own
// reads stay inside it.
#pragma once

#include <cstdint>

#include "port/registry/game_memory.h"
#include "runtime/m68k/m68k.h"
#include "runtime/m68k/m68k_native.h"

namespace velcor {

inline uint8_t ReadByte(M68K& m, uint32_t address) { return native::Read8(m, address); }
inline uint16_t ReadWord(M68K& m, uint32_t address) { return native::Read16(m, address); }
inline uint32_t ReadLong(M68K& m, uint32_t address) { return native::Read32(m, address); }

inline void WriteByte(M68K& m, uint32_t address, uint32_t value) {
  m.Watch(address & 0xFFFFFF, 1, value & 0xFF);
  native::Write8(m, address, uint8_t(value));
}
inline void WriteWord(M68K& m, uint32_t address, uint32_t value) {
  m.Watch(address & 0xFFFFFF, 2, value & 0xFFFF);
  native::Write16(m, address, uint16_t(value));
}
inline void WriteLong(M68K& m, uint32_t address, uint32_t value) {
  m.Watch(address & 0xFFFFFF, 4, value);
  native::Write32(m, address, value);
}

// The program image handed to the game layer, at 24-bit addresses; 0 past its end.
inline uint8_t ProgramByte(uint32_t address) {
  const uint32_t at = address & 0xFFFFFF;
  return at < ProgramSize() ? *Program(at) : 0;
}
inline uint16_t ProgramWord(uint32_t address) {
  return uint16_t(ProgramByte(address) << 8 | ProgramByte(address + 1));
}
inline uint32_t ProgramLong(uint32_t address) {
  return uint32_t(ProgramWord(address)) << 16 | ProgramWord(address + 2);
}

}  // namespace velcor
