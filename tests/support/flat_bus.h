// A 68000 on 16 MiB of flat memory: work RAM is the top 64 KiB of the same memory, and
// instruction fetches read it too. Counts fetches and writes.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "runtime/m68k/m68k.h"

namespace velcor::testing {

class FlatBus : public M68KBus {
 public:
  std::vector<uint8_t> memory = std::vector<uint8_t>(1 << 24);
  int fetches = 0;
  int writes = 0;
  std::vector<unsigned> acks;

  uint8_t Read8(uint32_t a) override { return memory[a & 0xFFFFFF]; }
  uint16_t Read16(uint32_t a) override {
    a &= 0xFFFFFE;
    return uint16_t(memory[a] << 8 | memory[a + 1]);
  }
  void Write8(uint32_t a, uint8_t v) override {
    ++writes;
    memory[a & 0xFFFFFF] = v;
  }
  void Write16(uint32_t a, uint16_t v) override {
    ++writes;
    a &= 0xFFFFFE;
    memory[a] = uint8_t(v >> 8);
    memory[a + 1] = uint8_t(v);
  }
  uint16_t Fetch16(uint32_t a) override {
    ++fetches;
    return Read16(a);
  }
  void InterruptAck(unsigned level) override { acks.push_back(level); }

  void Load(uint32_t address, const uint8_t* bytes, size_t size) {
    std::memcpy(memory.data() + address, bytes, size);
  }
  void Words(uint32_t address, std::initializer_list<uint16_t> words) {
    for (uint16_t w : words) {
      memory[address] = uint8_t(w >> 8);
      memory[address + 1] = uint8_t(w);
      address += 2;
    }
  }
  uint16_t Word(uint32_t address) const {
    return uint16_t(memory[address] << 8 | memory[address + 1]);
  }

  // A 68000 attached to this memory, reset from its vectors.
  void Attach(M68K& m) {
    m.bus = this;
    m.workRam = memory.data() + 0xFF0000;
    m.cycles = 0;
    m.Reset(true);
  }
};

}  // namespace velcor::testing
