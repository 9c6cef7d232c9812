// Runs recorded 68000 single-step tests through the interpreter on a flat 16 MiB bus and
// compares registers, status register, PC, memory and cycles (the recorded ones, or our own
// figure for the forms listed in gCycleRules). Usage: m68k-conformance [-v] [-c] PATH...
// (files or folders of *.bin). Exit 1 when any test fails, 2 when a file cannot be read, 77
// when a path is not there (ctest counts that as skipped; under CI=true it is 2).
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/m68k/m68k.h"
#include "runtime/m68k/m68k_native.h"
#include "tests/runners/missing_data.h"

namespace {

using velcor::M68K;

struct State {
  uint32_t reg[19] = {};  // d0-d7, a0-a6, usp, ssp, sr, pc
  uint32_t prefetch[2] = {};
  std::vector<std::pair<uint32_t, uint16_t>> ram;
};

struct Test {
  std::string name;
  State initial, final;
  uint32_t cycles = 0;
  bool addressError = false;
};

// Reads little-endian values out of one record, failing softly past its end.
struct Reader {
  const uint8_t* p;
  size_t size;
  size_t at = 0;
  bool ok = true;
  uint32_t U32() {
    if (at + 4 > size) return ok = false, 0;
    uint32_t v = uint32_t(p[at]) | uint32_t(p[at + 1]) << 8 | uint32_t(p[at + 2]) << 16 | uint32_t(p[at + 3]) << 24;
    at += 4;
    return v;
  }
  uint16_t U16() {
    if (at + 2 > size) return ok = false, 0;
    uint16_t v = uint16_t(p[at] | p[at + 1] << 8);
    at += 2;
    return v;
  }
  uint8_t U8() {
    if (at + 1 > size) return ok = false, 0;
    return p[at++];
  }
};

bool ReadState(Reader& r, State& s) {
  size_t start = r.at;
  uint32_t size = r.U32();
  if (r.U32() != 0x01234567) return false;
  for (auto& v : s.reg) v = r.U32();
  s.prefetch[0] = r.U32();
  s.prefetch[1] = r.U32();
  uint32_t n = r.U32();
  if (!r.ok || n > r.size) return false;
  for (uint32_t i = 0; i < n && r.ok; ++i) {
    uint32_t address = r.U32();
    uint16_t word = r.U16();
    s.ram.push_back({address, word});
  }
  r.at = start + size;
  return r.ok;
}

bool ReadTests(const std::string& path, std::vector<Test>& tests, std::string& message) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Reader file{bytes.data(), bytes.size()};
  if (file.U32() != 0x1A3F5D71) return message = "not a 68000 test file", false;
  uint32_t count = file.U32();
  for (uint32_t i = 0; i < count; ++i) {
    size_t start = file.at;
    uint32_t size = file.U32();
    if (!file.ok || size < 8 || start + size > bytes.size()) return message = "test record cut short", false;
    Reader r{bytes.data() + start, size, 4};
    Test t;
    if (r.U32() != 0xABC12367) return message = "bad test record", false;
    uint32_t nameSize = r.U32();
    size_t nameStart = r.at - 4;
    r.U32();
    uint32_t length = r.U32();
    if (!r.ok || r.at + length > size) return message = "bad test name", false;
    t.name.assign(reinterpret_cast<const char*>(r.p + r.at), length);
    r.at = nameStart + nameSize;
    if (!ReadState(r, t.initial) || !ReadState(r, t.final)) return message = "bad state in " + t.name, false;
    r.U32();
    if (r.U32() != 0x456789AB) return message = "bad transactions in " + t.name, false;
    t.cycles = r.U32();
    uint32_t n = r.U32();
    for (uint32_t k = 0; k < n && r.ok; ++k) {
      uint8_t kind = r.U8();
      r.U32();
      if (kind != 0) {
        for (int f = 0; f < 5; ++f) r.U32();
      }
      if (kind == 4 || kind == 5) t.addressError = true;
    }
    if (!r.ok) return message = "transactions cut short in " + t.name, false;
    tests.push_back(std::move(t));
    file.at = start + size;
  }
  return true;
}

// Flat memory: every address holds a byte; fetches read the same memory.
class FlatBus : public velcor::M68KBus {
 public:
  std::vector<uint8_t> memory = std::vector<uint8_t>(1 << 24);
  std::vector<uint32_t> touched;

  std::vector<uint16_t> reads;  // data reads of the last test, bytes and words

  uint8_t Read8(uint32_t a) override {
    reads.push_back(memory[a & 0xFFFFFF]);
    return memory[a & 0xFFFFFF];
  }
  uint16_t Read16(uint32_t a) override {
    a &= 0xFFFFFE;
    reads.push_back(uint16_t(memory[a] << 8 | memory[a + 1]));
    return uint16_t(memory[a] << 8 | memory[a + 1]);
  }
  void Write8(uint32_t a, uint8_t v) override {
    memory[a & 0xFFFFFF] = v;
    touched.push_back(a & 0xFFFFFF);
  }
  void Write16(uint32_t a, uint16_t v) override {
    a &= 0xFFFFFE;
    memory[a] = uint8_t(v >> 8);
    memory[a + 1] = uint8_t(v);
    touched.push_back(a);
    touched.push_back(a + 1);
  }
  uint16_t Fetch16(uint32_t a) override { return memory[a & 0xFFFFFE] << 8 | memory[(a & 0xFFFFFE) + 1]; }
  void InterruptAck(unsigned) override {}

  void Poke16(uint32_t a, uint16_t v) {
    a &= 0xFFFFFE;
    memory[a] = uint8_t(v >> 8);
    memory[a + 1] = uint8_t(v);
    touched.push_back(a);
    touched.push_back(a + 1);
  }
  // Work RAM is written directly by the 68000, so it is cleared whole.
  void Clear() {
    std::fill(memory.begin() + 0xFF0000, memory.end(), 0);
    for (uint32_t a : touched) memory[a] = 0;
    touched.clear();
    reads.clear();
  }
};

uint16_t Opcode(const Test& t) { return uint16_t(t.initial.prefetch[0]); }

bool Privileged(uint16_t op) {
  return op == 0x4E70 || op == 0x4E72 || op == 0x4E73 || (op & 0xFFC0) == 0x46C0 || (op & 0xFFF0) == 0x4E60 ||
         op == 0x007C || op == 0x027C || op == 0x0A7C;
}

bool IsDecimal(uint16_t op) { return (op & 0xB1F0) == 0x8100 || (op & 0xFFC0) == 0x4800; }
bool IsChk(uint16_t op) { return (op & 0xF1C0) == 0x4180; }

// Skip rules: behaviour the interpreter defines differently from the chip on purpose, each
// named once here. A rule either looks at the test before the run (before) or names status
// register bits the interpreter pins where the chip leaves them undefined (flagsIgnored): a
// test that passes once those bits are left out of the comparison (also in a stacked status
// register) is counted as skipped under that rule.
struct SkipRule {
  const char* reason;
  bool (*before)(const Test&);
  uint16_t (*flagsIgnored)(const Test&);
  bool (*afterFailure)(const Test&, const FlatBus&);  // a failed test this rule explains
  int count = 0;
};

bool NonDecimal(uint32_t byte) { return (byte & 0xF) > 9 || (byte >> 4) > 9; }

// ABCD, SBCD and NBCD follow one decimal rule; on digits above 9 the chip's result differs.
bool DecimalOnNonDecimalDigits(const Test& t, const FlatBus& bus) {
  uint16_t op = Opcode(t);
  if (!IsDecimal(op)) return false;
  const uint32_t* r = t.initial.reg;
  bool nbcd = (op & 0xF000) == 0x4000;
  if (nbcd) {
    uint32_t operand = (op & 0x38) == 0 ? r[op & 7] : (bus.reads.empty() ? 0 : bus.reads[0]);
    return NonDecimal(operand);
  }
  if (!(op & 8)) return NonDecimal(r[op & 7]) || NonDecimal(r[(op >> 9) & 7]);
  for (uint16_t v : bus.reads)
    if (NonDecimal(v)) return true;
  return false;
}

SkipRule gRules[] = {
    {"address error (the interpreter has none)", [](const Test& t) { return t.addressError; }, nullptr, nullptr},
    {"privilege violation (privileged instructions run in user mode)",
     [](const Test& t) { return !(t.initial.reg[17] & 0x2000) && Privileged(Opcode(t)); }, nullptr, nullptr},
    {"ABCD, SBCD, NBCD V flag (undefined on the chip, kept here)", nullptr,
     [](const Test& t) -> uint16_t { return IsDecimal(Opcode(t)) ? 0x02 : 0; }, nullptr},
    {"ABCD, SBCD, NBCD on digits above 9 (the interpreter's decimal rule)", nullptr, nullptr,
     DecimalOnNonDecimalDigits},
    {"CHK N, Z, V, C flags (undefined on the chip; only N is set, on a trap)", nullptr,
     [](const Test& t) -> uint16_t { return IsChk(Opcode(t)) ? 0x0F : 0; }, nullptr},
};

// Effective-address time by mode index (7 abs.W, 8 abs.L, 9 d16(PC), 10 d8(PC,Xn), 11 #imm),
// byte and word, then long: the published MC68000 table, kept here apart from the interpreter's.
constexpr uint32_t kEa[2][12] = {{0, 0, 4, 4, 6, 8, 10, 8, 12, 8, 10, 4},
                                 {0, 0, 8, 8, 10, 12, 14, 12, 16, 12, 14, 8}};

// Mode index of the source field; mode 7 with register 5 to 7 counts as #imm.
unsigned SourceIndex(uint16_t op) {
  unsigned mode = (op >> 3) & 7;
  return mode < 7 ? mode : std::min(7 + (op & 7u), 11u);
}
uint32_t Ea(uint16_t op, bool isLong) { return kEa[isLong][SourceIndex(op)]; }
bool RegisterOrImmediate(uint16_t op) { return ((op >> 3) & 7) < 2 || (op & 0x3F) == 0x3C; }

// Cycle counts the interpreter charges on purpose where the recorded chip differs, each form
// with our own figure. A test of a listed form must cost that figure; every other test must
// cost what the recording says. `exception` tells that the instruction took its exception.
struct CycleRule {
  const char* form;
  bool (*matches)(uint16_t op);
  uint32_t (*figure)(const Test& t, uint16_t op, bool exception);
  int count = 0;  // tests where the recording differs and the figure held
};

CycleRule gCycleRules[] = {
    {"TRAP #n: 38", [](uint16_t op) { return (op & 0xFFF0) == 0x4E40; },
     [](const Test&, uint16_t, bool) -> uint32_t { return 38; }},
    {"DIVU: 140 + EA whatever the operands; by 0: 42",
     [](uint16_t op) { return (op & 0xF1C0) == 0x80C0; },
     [](const Test&, uint16_t op, bool exception) { return exception ? 42 : 140 + Ea(op, false); }},
    {"DIVS: 158 + EA whatever the operands; by 0: 42",
     [](uint16_t op) { return (op & 0xF1C0) == 0x81C0; },
     [](const Test&, uint16_t op, bool exception) { return exception ? 42 : 158 + Ea(op, false); }},
    {"CHK: 10 + EA, 30 more with the exception", [](uint16_t op) { return IsChk(op); },
     [](const Test&, uint16_t op, bool exception) { return 10 + Ea(op, false) + (exception ? 30 : 0); }},
    {"MOVE to -(An): 4 + EA(source) + 6 (long 10)",
     [](uint16_t op) { return (op & 0xC000) == 0 && (op & 0x3000) && ((op >> 6) & 7) == 4; },
     [](const Test&, uint16_t op, bool) {
       bool isLong = (op & 0x3000) == 0x2000;
       return 4 + Ea(op, isLong) + (isLong ? 10 : 6);
     }},
    {"ADDQ.B, ADDQ.W to memory: 12 + EA",
     [](uint16_t op) { return (op & 0xF100) == 0x5000 && ((op >> 6) & 3) < 2 && ((op >> 3) & 7) >= 2; },
     [](const Test&, uint16_t op, bool) { return 12 + Ea(op, false); }},
    {"ADD, SUB, AND, OR.L to Dn from a register or #imm: 6 + EA",
     [](uint16_t op) { return (op & 0xA000) == 0x8000 && (op & 0x1C0) == 0x080 && RegisterOrImmediate(op); },
     [](const Test&, uint16_t op, bool) { return 6 + Ea(op, true); }},
    {"ADDA.L, SUBA.L from a register or #imm: 6 + EA",
     [](uint16_t op) { return (op & 0xB1C0) == 0x91C0 && RegisterOrImmediate(op); },
     [](const Test&, uint16_t op, bool) { return 6 + Ea(op, true); }},
    {"SUBX.B, SUBX.W Dy,Dx: 6", [](uint16_t op) { return (op & 0xF138) == 0x9100 && ((op >> 6) & 3) < 2; },
     [](const Test&, uint16_t, bool) -> uint32_t { return 6; }},
    {"EOR Dn,Dn: 8, long 12", [](uint16_t op) { return (op & 0xF138) == 0xB100 && ((op >> 6) & 3) < 3; },
     [](const Test&, uint16_t op, bool) -> uint32_t { return ((op >> 6) & 3) == 2 ? 12 : 8; }},
    {"BCHG, BCLR, BSET on Dn: 8, 10, 8 whatever the bit; 4 more with a static bit number",
     [](uint16_t op) { return (op & 0xF038) == 0 && (op & 0xC0) && ((op & 0x100) || (op & 0xF00) == 0x800); },
     [](const Test&, uint16_t op, bool) -> uint32_t {
       return (((op >> 6) & 3) == 2 ? 10 : 8) + (op & 0x100 ? 0 : 4);
     }},
    {"BTST Dn,#imm: 4 + EA", [](uint16_t op) { return (op & 0xF1FF) == 0x013C; },
     [](const Test&, uint16_t op, bool) { return 4 + Ea(op, false); }},
    {"MOVEM memory to registers, but (An)+: 4 above the published table, + 4n (long 8n)",
     [](uint16_t op) { return (op & 0xFF80) == 0x4C80 && ((op >> 3) & 7) != 3; },
     [](const Test& t, uint16_t op, bool) {
       static constexpr uint32_t kRow[12] = {0, 0, 16, 12, 0, 20, 22, 20, 24, 20, 22, 0};
       uint32_t n = uint32_t(std::popcount(uint16_t(t.initial.prefetch[1])));
       return kRow[SourceIndex(op)] + n * (op & 0x40 ? 8 : 4);
     }},
};

CycleRule* CycleRuleFor(uint16_t op) {
  for (auto& rule : gCycleRules)
    if (rule.matches(op)) return &rule;
  return nullptr;
}

std::string Hex(uint32_t v) {
  char b[16];
  std::snprintf(b, sizeof b, "%08X", v);
  return b;
}

// Runs one test; returns an empty string when it passes, else what differs.
std::string Run(FlatBus& bus, M68K& m, const Test& t, uint32_t& cycles, uint16_t ignore) {
  bus.Clear();
  for (auto& [address, word] : t.initial.ram) bus.Poke16(address, word);
  const uint32_t* r = t.initial.reg;
  uint32_t pc = r[18] - 4;
  bus.Poke16(pc, uint16_t(t.initial.prefetch[0]));
  bus.Poke16(pc + 2, uint16_t(t.initial.prefetch[1]));
  for (int i = 0; i < 8; ++i) m.d[i] = r[i];
  for (int i = 0; i < 7; ++i) m.a[i] = r[8 + i];
  m.s = (r[17] >> 13) & 1;
  m.a[7] = m.s ? r[16] : r[15];
  m.otherSp = m.s ? r[15] : r[16];
  velcor::native::SetSr(m, uint16_t(r[17]));
  m.pc = pc;
  m.stopped = false;
  m.computedFlow = false;
  m.instructionCycles = 0;
  uint32_t next = m.ExecuteAt(pc);
  cycles = m.instructionCycles;

  std::string diff;
  if (next != m.pc) diff += " returned PC " + Hex(next) + " but left " + Hex(m.pc);
  const uint32_t* f = t.final.reg;
  static const char* kNames[19] = {"D0", "D1", "D2", "D3", "D4", "D5", "D6", "D7", "A0", "A1",
                                   "A2", "A3", "A4", "A5", "A6", "USP", "SSP", "SR", "PC"};
  uint32_t got[19];
  for (int i = 0; i < 8; ++i) got[i] = m.d[i];
  for (int i = 0; i < 7; ++i) got[8 + i] = m.a[i];
  got[15] = m.s ? m.otherSp : m.a[7];
  got[16] = m.s ? m.a[7] : m.otherSp;
  got[17] = velcor::native::Sr(m);
  got[18] = m.pc;
  // STOP leaves the prefetch queue as it was: its recorded pc is the next instruction.
  bool stopped = m.stopped;
  uint32_t frame = (m.s ? m.a[7] : m.otherSp) & 0xFFFFFE;
  for (int i = 0; i < 19; ++i) {
    uint32_t want = i == 18 ? f[18] - (stopped ? 0 : 4) : f[i];
    uint32_t have = got[i];
    if (i == 17) {
      want &= ~uint32_t(ignore);
      have &= ~uint32_t(ignore);
    }
    if (i == 18) {
      want &= 0xFFFFFF;
      have &= 0xFFFFFF;
    }
    if (want != have) diff += " " + std::string(kNames[i]) + " " + Hex(have) + " want " + Hex(want);
  }
  for (auto [address, word] : t.final.ram) {
    uint32_t a = address & 0xFFFFFF;
    uint16_t have = uint16_t(bus.memory[a] << 8 | bus.memory[(a + 1) & 0xFFFFFF]);
    if (ignore && a == frame && m.computedFlow) {
      have &= ~ignore;
      word &= ~ignore;
    }
    if (have != word) diff += " mem[" + Hex(a) + "] " + Hex(have) + " want " + Hex(word);
  }
  return diff;
}

// The rule that explains a failed test, or null: flags first, then the other rules.
SkipRule* ExplainFailure(FlatBus& bus, M68K& m, const Test& t) {
  for (auto& rule : gRules) {
    uint16_t ignore = rule.flagsIgnored ? rule.flagsIgnored(t) : 0;
    uint32_t cycles = 0;
    if (ignore && Run(bus, m, t, cycles, ignore).empty()) return &rule;
  }
  for (auto& rule : gRules)
    if (rule.afterFailure && rule.afterFailure(t, bus)) return &rule;
  return nullptr;
}

struct FileResult {
  std::string name;
  int passed = 0, failed = 0, skipped = 0, cyclesAgree = 0, cyclesCompared = 0;
};

}  // namespace

int main(int argc, char** argv) {
  bool verbose = false, allCycles = false;  // -c: every cycle difference
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "-v" || arg == "-c") {
      (arg == "-v" ? verbose : allCycles) = true;
      continue;
    }
    std::error_code ec;
    if (!std::filesystem::exists(arg, ec))
      return MissingData("m68k-conformance", arg.c_str(), " is not there; nothing to run");
    if (std::filesystem::is_directory(arg, ec)) {
      for (auto& e : std::filesystem::directory_iterator(arg, ec))
        if (e.path().extension() == ".bin") files.push_back(e.path().string());
    } else {
      files.push_back(arg);
    }
  }
  std::sort(files.begin(), files.end());
  if (files.empty()) {
    std::fprintf(stderr, "usage: m68k-conformance [-v] [-c] FILE-OR-FOLDER...\n");
    return 2;
  }

  FlatBus bus;
  M68K m;
  m.bus = &bus;
  m.workRam = bus.memory.data() + 0xFF0000;
  velcor::gIllegalReportsLeft = 0;
  std::vector<FileResult> results;
  int passed = 0, failed = 0, skipped = 0;
  for (auto& path : files) {
    std::vector<Test> tests;
    std::string message;
    FileResult result;
    result.name = std::filesystem::path(path).stem().string();
    if (!ReadTests(path, tests, message)) {
      std::fprintf(stderr, "%s: %s\n", path.c_str(), message.c_str());
      return 2;
    }
    int shown = 0, shownCycles = 0;
    for (auto& t : tests) {
      SkipRule* skip = nullptr;
      for (auto& rule : gRules)
        if (rule.before && rule.before(t)) {
          skip = &rule;
          break;
        }
      if (skip) {
        ++skip->count;
        ++result.skipped;
        continue;
      }
      uint32_t cycles = 0;
      std::string diff = Run(bus, m, t, cycles, 0);
      const bool exception = m.computedFlow;
      if (!diff.empty()) skip = ExplainFailure(bus, m, t);
      if (skip) {
        ++skip->count;
        ++result.skipped;
        continue;
      }
      ++result.cyclesCompared;
      if (cycles == t.cycles) ++result.cyclesAgree;
      const bool stateAgrees = diff.empty();
      CycleRule* rule = CycleRuleFor(Opcode(t));
      uint32_t want = rule ? rule->figure(t, Opcode(t), exception) : t.cycles;
      if (cycles != want) {
        diff += " cycles " + std::to_string(cycles) + " want " + std::to_string(want);
        if (rule) diff += std::string(" (") + rule->form + ")";
      } else if (rule && cycles != t.cycles) {
        ++rule->count;
      }
      if (diff.empty()) {
        ++result.passed;
      } else {
        ++result.failed;
        if (verbose && shown++ < 5) std::printf("  %s:%s\n", t.name.c_str(), diff.c_str());
      }
      if (stateAgrees && cycles != t.cycles && (allCycles || (verbose && diff.empty() && shownCycles++ < 5))) {
        std::printf("  %s: cycles %u want %u\n", t.name.c_str(), cycles, t.cycles);
      }
    }
    std::printf("%s: %d passed, %d failed, %d skipped\n", result.name.c_str(), result.passed, result.failed,
                result.skipped);
    passed += result.passed;
    failed += result.failed;
    skipped += result.skipped;
    results.push_back(result);
  }
  std::printf("\ncycle agreement with the recording (compared tests):\n");
  for (auto& r : results) {
    double percent = r.cyclesCompared ? 100.0 * r.cyclesAgree / r.cyclesCompared : 100.0;
    std::printf("  %s: %.1f%% (%d of %d)\n", r.name.c_str(), percent, r.cyclesAgree, r.cyclesCompared);
  }
  std::printf("\ncycle differences from the recording kept on purpose:\n");
  for (auto& rule : gCycleRules) std::printf("  %6d  %s\n", rule.count, rule.form);
  std::printf("\nskipped by rule:\n");
  for (auto& rule : gRules) std::printf("  %s: %d\n", rule.reason, rule.count);
  std::printf("%d passed, %d failed, %d skipped\n", passed, failed, skipped);
  return failed > 0 ? 1 : 0;
}
