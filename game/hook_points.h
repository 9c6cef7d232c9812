// The places in the game's program where the game layer takes over: seven hooks that look and
// let the game go on, and 47 rewrites that each replace a whole routine. Every registration takes
// its address, may-differ mask and cycle charge from this one table.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace velcor {

struct M68K;

struct HookPoint {
  const char* name;
  uint32_t address;
  bool rewrite;
  uint32_t may_differ;  // rewrites: what --check-rewrites lets differ
  uint32_t cycles;      // rewrites: charged per call
};

std::span<const HookPoint> HookPoints();

// The table's entry of that name; a name not in it ends the program (a fault of the build).
const HookPoint& HookPointNamed(std::string_view name);

// Registers at the named place, with the table's address, mask and charge.
void AddGameHook(const char* name, bool (*hook)(M68K&));
void AddGameRewrite(const char* name, void (*rewrite)(M68K&));

}  // namespace velcor
