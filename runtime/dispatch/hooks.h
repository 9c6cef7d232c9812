// The hook table: routines of the game layer that take over at fixed 68000 addresses. A hook
// looks at the live state and answers whether it handled the place; a rewrite replaces the whole
// subroutine that begins there and is charged a fixed cycle count.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/dispatch/run_hook.h"

namespace velcor {

struct M68K;

struct Hook {
  uint32_t address = 0;
  const char* name = "";
  bool (*hook)(M68K&) = nullptr;
  void (*rewrite)(M68K&) = nullptr;
  bool (*when)(M68K&) = nullptr;
  uint32_t may_differ = 0;  // rewrite check: bits 0-7 d0-d7, 8-14 a0-a6, 16 flags, 17 graphics RAM
  uint64_t calls = 0;
  uint64_t differed = 0;
  int differ_reports_left = 5;  // differing calls still to be reported
  uint32_t cycles = 0;  // charged per call; 0 means 100
  int64_t short_min = INT64_MAX;
  int64_t short_max = INT64_MIN;
  int64_t short_total = 0;
};

struct HookTable {
  std::vector<Hook> list;
  std::vector<uint8_t> index;  // per even address: position in list + 1, or 0
  std::vector<std::pair<uint32_t, uint32_t>> scratch;  // work-RAM offsets, end exclusive
  bool check = false;
  bool off = false;
  int comparing = 0;  // rewrites being compared at the moment
};

// The process-wide table, and whether anything was ever registered in it.
HookTable& Hooks();
extern bool gAnyHook;

void AddHook(uint32_t address, const char* name, bool (*hook)(M68K&));
void AddRewrite(uint32_t address, const char* name, void (*rewrite)(M68K&), uint32_t mayDiffer,
                uint32_t cycles);
void RewriteWhen(uint32_t address, bool (*when)(M68K&));
bool HasHook(uint32_t address);
void SetRewrites(bool check, bool off);
void AddScratchMemory(uint32_t begin, uint32_t end);
void Wait(M68K& m, uint64_t cycles, uint32_t flagAddress);
bool ReportRewrites();

// Compares one call of a rewrite with the game's routine (--check-rewrites); leaves the game's
// result in place.
void CompareRewrite(Hook& entry, M68K& m);

// Cycles a rewrite is charged per call.
inline uint64_t RewriteCharge(const Hook& h) { return h.cycles ? h.cycles : 100; }

}  // namespace velcor

namespace velcor {
// Runs the game's subroutine at the address to its return (a guest call).
void Call(M68K& m, uint32_t address);
}  // namespace velcor
