/*
 * Takes over execution at chosen 68000 addresses, by a hook that may decline or a rewrite that
 * stands in for a whole subroutine. Registration appends to one shared table and marks the address
 * in its byte index, which RunHook reads to find the entry. When RunHook returns false, the caller
 * goes on with the game's own code. Wait only leaves a request in the machine; RunHook acts on it
 * once a rewrite has returned.
 */
#include "runtime/dispatch/hooks.h"

#include <string_view>

#include "runtime/diagnostics.h"
#include "runtime/m68k/m68k.h"

namespace velcor {

bool gAnyHook = false;

HookTable& Hooks() {
  static HookTable table;
  return table;
}

void AddHook(uint32_t address, const char* name, bool (*hook)(M68K&)) {
  HookTable& t = Hooks();
  // The index keeps position + 1 in one byte.
  if (t.list.size() >= 255)
    Fatal(1, "the hook %s at %06X is one more than the hook table can hold (255)", name, address);
  Hook h;
  h.address = address;
  h.name = name;
  h.hook = hook;
  t.list.push_back(h);
  size_t slot = address / 2;
  if (slot >= t.index.size()) t.index.resize(slot + 1, 0);
  t.index[slot] = uint8_t(t.list.size());
  gAnyHook = true;
}

void AddRewrite(uint32_t address, const char* name, void (*rewrite)(M68K&), uint32_t mayDiffer,
                uint32_t cycles) {
  AddHook(address, name, nullptr);
  Hook& h = Hooks().list.back();
  h.rewrite = rewrite;
  h.may_differ = mayDiffer;
  h.cycles = cycles;
}

void RewriteWhen(uint32_t address, bool (*when)(M68K&)) {
  for (Hook& h : Hooks().list) {
    if (h.address == address && h.rewrite) {
      h.when = when;
      return;
    }
  }
  Fatal(1, "RewriteWhen: there is no rewrite at %06X", address);
}

bool HasHook(uint32_t address) {
  const HookTable& t = Hooks();
  return !(address & 1) && address / 2 < t.index.size() && t.index[address / 2] != 0;
}

void SetRewrites(bool check, bool off) {
  Hooks().check = check;
  Hooks().off = off;
}

void AddScratchMemory(uint32_t begin, uint32_t end) {
  // Masking end - 1 keeps an end on a 64 KB boundary exclusive: 0x1000000 becomes 0x10000, where
  // masking end itself would give 0.
  Hooks().scratch.emplace_back(begin & 0xFFFF, ((end - 1) & 0xFFFF) + 1);
}

void Wait(M68K& m, uint64_t cycles, uint32_t flagAddress) {
  m.waitCycles = cycles;
  m.waitFlag = flagAddress;
  if (flagAddress) m.workRam[flagAddress & 0xFFFF] = 1;
}

namespace {

// Whether the name is one of the comma-separated VELCOR_SKIP_REWRITES.
bool Skipped(const char* name) {
  std::string_view rest = Debug().skipRewrites;
  if (rest.empty()) return false;
  for (;;) {
    const size_t comma = rest.find(',');
    if (rest.substr(0, comma) == name) return true;
    if (comma == std::string_view::npos) return false;
    rest.remove_prefix(comma + 1);
  }
}

}  // namespace

bool RunHook(M68K& m, uint32_t address) {
  HookTable& t = Hooks();
  if ((address & 1) || address / 2 >= t.index.size()) return false;
  uint8_t slot = t.index[address / 2];
  if (!slot) return false;
  Hook& h = t.list[slot - 1];
  if (!h.rewrite) return h.hook && h.hook(m);

  if (t.off) return false;
  if (Skipped(h.name)) return false;
  if (h.when && !h.when(m)) return false;
  // Rewrites reached during a comparison run directly instead of starting another one.
  if (t.check && t.comparing == 0) {
    CompareRewrite(h, m);
    return true;
  }
  h.rewrite(m);
  m.cycles += RewriteCharge(h);
  // Stands in for the subroutine's RTS: pops the 4-byte return address and adds 16 cycles.
  m.pc = m.Read(m.a[7], 2);
  m.a[7] += 4;
  m.cycles += 16;
  if (m.waitCycles != 0 && !m.waiting) {
    // Taken after the pop, so the wait is recorded at the address the rewrite returns to.
    m.waitPc = m.pc;
    m.waitSp = m.a[7];
    m.waiting = true;
    m.target = 0;
  }
  return true;
}

}  // namespace velcor
