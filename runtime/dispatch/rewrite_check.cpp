// --check-rewrites: each rewrite call is compared with the game's own routine run in the
// interpreter from the same state; the game's result is the one that stays.
#include <algorithm>
#include <cinttypes>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "runtime/diagnostics.h"
#include "runtime/dispatch/hooks.h"
#include "runtime/m68k/m68k.h"
#include "runtime/m68k/m68k_native.h"

namespace velcor {

namespace {

struct CheckBuffers {
  std::vector<uint8_t> workBefore = std::vector<uint8_t>(0x10000);
  std::vector<uint8_t> workRewrite = std::vector<uint8_t>(0x10000);
  std::vector<uint8_t> graphicsBefore;
  std::vector<uint8_t> graphicsRewrite;
};

// One set of buffers serves every comparison, so a comparison must not start while another is
// still using them.
CheckBuffers& Buffers() {
  static CheckBuffers buffers;
  return buffers;
}

// Packs the flags in the 68000's CCR order, each being 0 or 1: C and Z set give 0x05.
uint8_t FlagsValue(const M68K& m) {
  return uint8_t(m.c | m.v << 1 | m.z << 2 | m.n << 3 | m.x << 4);
}

bool InScratch(const HookTable& t, uint32_t offset) {
  for (const auto& [begin, end] : t.scratch)
    if (offset >= begin && offset < end) return true;
  return false;
}

}  // namespace

// Needs the return address on top of the stack at entry. The routine has returned when the PC is
// there and a[7] stands 4 above its entry value; the stack test keeps a deeper pass through the
// same address from ending the run early.
void M68K::RunToReturn() {
  uint32_t returnAddress = Read(a[7], 2);
  uint32_t expectedSp = a[7] + 4;
  for (uint32_t n = 0; n < 20000001; ++n) {
    if (pc == returnAddress && a[7] == expectedSp) return;
    instructionCycles = 0;
    ExecuteAt(pc);
    cycles += instructionCycles;
  }
  // The loop tests before each instruction, so the last one it ran still needs this test.
  if (pc == returnAddress && a[7] == expectedSp) return;
  Fatal(1,
        "the routine at %06X did not return (a rewrite's original has to, without waiting for "
        "anything)",
        instructionAddress);
}

// Runs the rewrite, keeps its results aside, puts the saved state back and interprets the game's
// routine from the same address. Both runs need the return address on top of the stack.
void CompareRewrite(Hook& e, M68K& m) {
  HookTable& table = Hooks();
  CheckBuffers& b = Buffers();
  m.pc = e.address;

  // The state before the call.
  uint32_t d[8], a[8];
  std::memcpy(d, m.d, sizeof d);
  std::memcpy(a, m.a, sizeof a);
  uint32_t otherSp = m.otherSp;
  uint16_t sr = native::Sr(m);
  uint64_t cycles = m.cycles;
  std::memcpy(b.workBefore.data(), m.workRam, 0x10000);
  // Unlike the other bits of may_differ, this one asks for a comparison when set: graphics RAM is
  // saved, restored and compared. Otherwise graphicsSize stays 0 and the graphics loop below does
  // nothing.
  bool graphics = (e.may_differ & 0x20000) && m.graphicsRam;
  uint32_t graphicsSize = graphics ? m.graphicsRamSize : 0;
  if (graphics) {
    b.graphicsBefore.assign(m.graphicsRam, m.graphicsRam + graphicsSize);
    b.graphicsRewrite.resize(graphicsSize);
  }

  // The rewrite, with any wait counted at once.
  ++table.comparing;
  e.rewrite(m);
  --table.comparing;
  m.cycles += RewriteCharge(e);
  // The rewrite leaves the return address on the stack, so the RTS is done here for it: pop the PC
  // and charge the instruction's 16 cycles. Without this, PC, a[7] and cycles could not match the
  // interpreted run.
  m.pc = m.Read(m.a[7], 2);
  m.a[7] += 4;
  m.cycles += 16;
  // The wait ends here, before work RAM is copied for the comparison, so its flag byte is already
  // back at 0 in the rewrite's result and no wait is left pending for the second run.
  if (m.waitCycles != 0) {
    m.cycles += m.waitCycles;
    if (m.waitFlag) m.workRam[m.waitFlag & 0xFFFF] = 0;
    m.waitCycles = 0;
    m.waitFlag = 0;
    m.waiting = false;
  }
  uint64_t rewriteEnd = m.cycles;
  uint32_t rd[8], ra[8];
  std::memcpy(rd, m.d, sizeof rd);
  std::memcpy(ra, m.a, sizeof ra);
  uint32_t rpc = m.pc;
  uint8_t rflags = FlagsValue(m);
  std::memcpy(b.workRewrite.data(), m.workRam, 0x10000);

  // Back to the state before, then the game's routine.
  native::SetSr(m, sr);
  std::memcpy(m.d, d, sizeof d);
  std::memcpy(m.a, a, sizeof a);
  m.otherSp = otherSp;
  m.pc = e.address;
  m.cycles = cycles;
  std::memcpy(m.workRam, b.workBefore.data(), 0x10000);
  if (graphics) {
    // The rewrite's graphics have to be copied out before the saved ones overwrite them.
    std::memcpy(b.graphicsRewrite.data(), m.graphicsRam, graphicsSize);
    std::memcpy(m.graphicsRam, b.graphicsBefore.data(), graphicsSize);
  }
  m.RunToReturn();

  std::string text;
  for (int n = 0; n < 8; ++n) {
    if (rd[n] != m.d[n] && !(e.may_differ & (1u << n)))
      Append(text, " d%d %08X (the game's: %08X)", n, rd[n], m.d[n]);
    // Address registers use bits 8 to 14, so a2 is excused by 0x400. A difference in a7 is
    // reported whatever the mask says.
    if (ra[n] != m.a[n] && (n == 7 || !(e.may_differ & (1u << (8 + n)))))
      Append(text, " a%d %08X (the game's: %08X)", n, ra[n], m.a[n]);
  }
  if (rpc != m.pc) Append(text, " pc %06X (the game's: %06X)", rpc, m.pc);
  if (!(e.may_differ & 0x10000) && rflags != FlagsValue(m))
    Append(text, " flags %02X (the game's: %02X)", rflags, FlagsValue(m));

  unsigned counted = 0;
  uint32_t s = m.a[7] & 0xFFFF;
  // The 512 bytes below the final stack pointer hold only leftovers of finished calls and are
  // skipped: with s at 0xF000, that is 0xEE00 to 0xEFFF. Near the bottom of RAM the window is cut
  // at 0.
  uint32_t windowBegin = s < 512 ? 0 : s - 512;
  for (uint32_t offset = 0; offset < 0x10000; ++offset) {
    uint8_t mine = b.workRewrite[offset], game = m.workRam[offset];
    if (mine == game || (offset >= windowBegin && offset < s) || InScratch(table, offset)) continue;
    // Work and graphics RAM share this count. Eight differences are written out; a ninth only
    // brings the "..." in the report.
    if (counted++ < 8)
      Append(text, " [%06X] %02X (the game's: %02X, was %02X)", 0xFF0000 | offset, mine, game,
             b.workBefore[offset]);
  }
  for (uint32_t offset = 0; offset < graphicsSize; ++offset) {
    uint8_t mine = b.graphicsRewrite[offset], game = m.graphicsRam[offset];
    if (mine == game) continue;
    if (counted++ < 8)
      Append(text, " [%06X] %02X (the game's: %02X, was %02X)", 0x900000 + offset, mine, game,
             b.graphicsBefore[offset]);
  }

  // Positive when the game's routine took longer. The unsigned difference turns negative in the
  // cast: 1000 cycles against the rewrite's 1200 gives -200.
  int64_t shortfall = int64_t(m.cycles - rewriteEnd);
  ++e.calls;
  e.short_min = std::min(e.short_min, shortfall);
  e.short_max = std::max(e.short_max, shortfall);
  e.short_total += shortfall;
  if (!text.empty()) {
    ++e.differed;
    Report(e.differ_reports_left, "rewrite %s (%06X), call %llu, differs:%s%s", e.name, e.address,
           (unsigned long long)e.calls, text.c_str(), counted >= 9 ? " ..." : "");
  }
}

// Answers false only if some rewrite's results differed; cycle shortfalls are printed but do not
// count.
bool ReportRewrites() {
  const HookTable& t = Hooks();
  if (!t.check || t.list.empty()) return true;
  bool same = true;
  for (const Hook& h : t.list) {
    if (!h.rewrite) continue;
    std::string line;
    Append(line, "rewrite %-24s %10llu calls, %llu differed", h.name, (unsigned long long)h.calls,
           (unsigned long long)h.differed);
    // Without calls there is no average to divide for. The signed divisor keeps a negative total
    // negative: -300 over 3 calls prints -100.
    if (h.calls)
      Append(line, "; cycles short by %lld to %lld, %lld on average", (long long)h.short_min,
             (long long)h.short_max, (long long)(h.short_total / int64_t(h.calls)));
    Print("%s", line.c_str());
    if (h.differed) same = false;
  }
  return same;
}

}  // namespace velcor
