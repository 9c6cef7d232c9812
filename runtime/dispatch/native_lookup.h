// Per-address views of the translator's tables, built once on first use: the routine whose block
// begins at an address, and whether a block covers it.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/dispatch/not_here.h"
#include "translated/native_code.h"

namespace velcor {

struct NativeLookup {
  uint32_t limit = 0;  // above every block address and range end
  std::vector<void (*)(M68K&)> routines;  // index address / 2
  std::vector<uint8_t> inside;            // index address / 2

  void (*RoutineAt(uint32_t address) const)(M68K&) {
    return (address & 1) || address >= limit ? nullptr : routines[address >> 1];
  }
  bool Inside(uint32_t address) const {
    return !(address & 1) && address < limit && inside[address >> 1];
  }
};

struct Z80Lookup {
  void (*routines[0x10000])(Z80&) = {};
  uint8_t inside[0x10000] = {};
};

// Built from the tables given (the program's own on first use of the accessors below).
void FillNativeLookup(NativeLookup& lookup, const NativeCode& code);
void FillZ80Lookup(Z80Lookup& lookup, const Z80Code& code);

const NativeLookup& BuildNativeLookup();
const Z80Lookup& BuildZ80Lookup();

}  // namespace velcor

namespace velcor {
// Appends to an entries record, compacting it (sorted, no duplicates) whenever it has doubled
// since the last time and holds more than 100,000 addresses.
constexpr size_t kCompactAbove = 100000;
template <typename T>
void RecordEntry(std::vector<T>& entries, size_t& compactAt, T address);
}  // namespace velcor
