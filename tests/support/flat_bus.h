// A 68000 on 16 MiB of flat memory: work RAM is the top 64 KiB of the same memory, and
// instruction fetches read it too.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "runtime/m68k.h"

namespace velcor::testing {

struct FlatBus : M68KBus {
  std::vector<uint8_t> memory = std::vector<uint8_t>(0x1000000);
  std::vector<unsigned> acks;

  uint8_t Read8(uint32_t address) override { return memory[address & 0xFFFFFF]; }
  uint16_t Read16(uint32_t address) override {
    uint32_t a = address & 0xFFFFFE;
    return uint16_t(memory[a] << 8 | memory[a + 1]);
  }
  void Write8(uint32_t address, uint8_t value) override { memory[address & 0xFFFFFF] = value; }
  void Write16(uint32_t address, uint16_t value) override {
    uint32_t a = address & 0xFFFFFE;
    memory[a] = uint8_t(value >> 8);
    memory[a + 1] = uint8_t(value);
  }
  uint16_t Fetch16(uint32_t address) override { return Read16(address); }
  void InterruptAck(unsigned level) override { acks.push_back(level); }

  void Load(uint32_t address, const uint8_t* bytes, size_t size) {
    std::memcpy(memory.data() + address, bytes, size);
  }
  void Words(uint32_t address, std::initializer_list<uint16_t> words) {
    for (uint16_t w : words) {
      Write16(address, w);
      address += 2;
    }
  }
  uint16_t Word(uint32_t address) { return Read16(address); }

  // A 68000 attached to this memory, reset from its vectors.
  void Attach(M68K& m) {
    m.bus = this;
    m.workRam = memory.data() + 0xFF0000;
    m.cycles = 0;
    m.Reset(true);
  }
};

}  // namespace velcor::testing
