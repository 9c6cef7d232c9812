// Work RAM as the game layer reads and writes it: full 68000 addresses and big-endian words,
// each byte reached on its own so that nothing runs past the 64 KiB. Before the RAM is handed
// over, reads give 0 and writes do nothing.
#pragma once

#include <cstdint>

#include "port/registry/game_memory.h"

namespace velcor {

inline uint8_t RamByte(uint32_t address) {
  const uint8_t* byte = Ram(address);
  return byte ? *byte : 0;
}

inline uint16_t RamWord(uint32_t address) {
  return uint16_t(RamByte(address) << 8 | RamByte(address + 1));
}

inline uint32_t RamLong(uint32_t address) {
  return uint32_t(RamWord(address)) << 16 | RamWord(address + 2);
}

inline void SetRamByte(uint32_t address, uint8_t value) {
  if (uint8_t* byte = Ram(address)) *byte = value;
}

inline void SetRamWord(uint32_t address, uint16_t value) {
  SetRamByte(address, uint8_t(value >> 8));
  SetRamByte(address + 1, uint8_t(value));
}

}  // namespace velcor
