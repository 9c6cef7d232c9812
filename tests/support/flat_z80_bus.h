// A Z80 on 64 KiB of flat memory, with ports answered from a table.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "runtime/z80/z80.h"

namespace velcor::testing {

struct FlatZ80Bus : Z80Bus {
  std::vector<uint8_t> memory = std::vector<uint8_t>(0x10000);
  uint8_t Read(uint16_t address) override { return memory[address]; }
  void Write(uint16_t address, uint8_t value) override { memory[address] = value; }
  void Load(uint16_t address, const uint8_t* bytes, size_t size) {
    std::memcpy(memory.data() + address, bytes, size);
  }
  void Attach(Z80& z) {
    z.bus = this;
    z.Reset();
  }
};

}  // namespace velcor::testing
