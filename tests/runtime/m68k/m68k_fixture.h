// A 68000 on a flat 16 MiB test bus, with helpers to place code and data.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "runtime/m68k/m68k.h"
#include "support/flat_bus.h"

namespace velcor::testing {

struct M68KFixture {
  FlatBus bus;
  M68K m;

  M68KFixture() {
    m.bus = &bus;
    m.workRam = bus.memory.data() + 0xFF0000;
    m.a[7] = 0x8000;
  }

  void Poke16(uint32_t address, uint16_t word) {
    bus.memory[address & 0xFFFFFF] = uint8_t(word >> 8);
    bus.memory[(address + 1) & 0xFFFFFF] = uint8_t(word);
  }
  void Poke32(uint32_t address, uint32_t value) {
    Poke16(address, uint16_t(value >> 16));
    Poke16(address + 2, uint16_t(value));
  }
  uint16_t Peek16(uint32_t address) const {
    return uint16_t(bus.memory[address & 0xFFFFFF] << 8 | bus.memory[(address + 1) & 0xFFFFFF]);
  }
  uint32_t Peek32(uint32_t address) const { return uint32_t(Peek16(address)) << 16 | Peek16(address + 2); }

  // Places the words at the address and points PC there.
  void Code(uint32_t address, std::initializer_list<uint16_t> words) {
    uint32_t at = address;
    for (uint16_t w : words) {
      Poke16(at, w);
      at += 2;
    }
    m.pc = address;
  }

  // Runs one instruction at PC the way the run loop does; returns its cycles.
  unsigned Run() {
    m.instructionCycles = 0;
    m.computedFlow = false;
    m.Execute(m.Fetch());
    return m.instructionCycles;
  }
};

}  // namespace velcor::testing
