// Z80 conformance runner.
//   z80-conformance FILE.jsonl.gz...   single-step vectors (gzipped JSON lines)
//   z80-conformance --zex FILE.com     a CP/M instruction exerciser (ZEXDOC, ZEXALL)
// Exit codes: 0 all passed, 1 failures, 2 usage or unreadable input, 77 input file missing
// (2 under CI=true).
#include <zlib.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "runtime/z80/z80.h"
#include "tests/runners/missing_data.h"

namespace {

// ---------------------------------------------------------------------------------------------
// A small JSON reader: enough for the test vectors (objects, arrays, integers, strings, null).

struct JsonMember;

// One value of any kind; kind tells which of the other fields counts. A boolean sits in number as
// 0 or 1. The type holds itself through vectors, which may be declared while their element type is
// still incomplete, as Json and JsonMember both are here.
struct Json {
  enum Kind { kNull, kNumber, kString, kArray, kObject, kBool } kind = kNull;
  long long number = 0;
  std::string text;
  std::vector<Json> items;
  std::vector<JsonMember> members;

  const Json* Find(const char* key) const;
  long long Int(const char* key, long long fallback = 0) const;
};

struct JsonMember {
  std::string key;
  Json value;
};

// Defined after JsonMember because it reads its fields. The first of several equal keys wins, and
// a value that is not an object has no members and so gives null. The pointer aims into this Json
// and lasts only as long as the tree is left unchanged.
const Json* Json::Find(const char* key) const {
  for (const auto& m : members)
    if (m.key == key) return &m.value;
  return nullptr;
}
// Gives the fallback for an absent key and also for a value of another kind, so null, a string or
// a boolean is never read as a number.
long long Json::Int(const char* key, long long fallback) const {
  const Json* j = Find(key);
  return j && j->kind == kNumber ? j->number : fallback;
}

// Recursive descent with one cursor, i_, into a string held by reference, so the text must outlive
// the parser. After a failure the output may be partly filled and must not be used.
class JsonParser {
 public:
  explicit JsonParser(const std::string& s) : s_(s) {}

  // Trailing white space is accepted, which the newline that ReadLine leaves on a line needs;
  // anything else after the value is an error.
  bool Parse(Json& out) {
    if (!Value(out, 0)) return false;
    Space();
    return i_ == s_.size();
  }

 private:
  void Space() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\r' || s_[i_] == '\n'))
      i_++;
  }
  // The cursor moves only on a match, so Value can try one word after another. Near the end of the
  // text compare sees a shorter piece, which does not match.
  bool Literal(const char* word) {
    size_t n = std::strlen(word);
    if (s_.compare(i_, n, word) != 0) return false;
    i_ += n;
    return true;
  }
  bool String(std::string& out) {
    if (s_[i_] != '"') return false;
    i_++;
    while (i_ < s_.size() && s_[i_] != '"') {
      char c = s_[i_++];
      if (c == '\\') {
        if (i_ >= s_.size()) return false;
        char e = s_[i_++];
        switch (e) {
          case 'n': c = '\n'; break;
          case 't': c = '\t'; break;
          case 'r': c = '\r'; break;
          case 'u': {  // only the low seven bits are kept; names are plain ASCII
            unsigned v = 0;
            for (int k = 0; k < 4; k++, i_++) {
              if (i_ >= s_.size() || !std::isxdigit(uint8_t(s_[i_]))) return false;
              v = v * 16 + unsigned(std::isdigit(uint8_t(s_[i_])) ? s_[i_] - '0'
                                                                  : (s_[i_] | 0x20) - 'a' + 10);
            }
            c = char(v & 0x7F);
            break;
          }
          // A quote, a backslash or a slash after the backslash stands for itself.
          default: c = e; break;
        }
      }
      out += c;
    }
    // The text ended before the closing quote.
    if (i_ >= s_.size()) return false;
    i_++;
    return true;
  }
  // The elements of an object or array, from its opening bracket to `close`.
  template <typename Element>
  bool Elements(char close, Element element) {
    // The cursor is on the opening bracket here and just past the closing one on success. An empty
    // list is handled first because element() insists on finding an element.
    i_++;
    Space();
    if (i_ < s_.size() && s_[i_] == close) return ++i_, true;
    for (;;) {
      if (!element()) return false;
      Space();
      if (i_ >= s_.size()) return false;
      // After a comma another element is required, so "[1,]" fails: Value finds ']' where it needs
      // a value.
      if (s_[i_] == ',') {
        i_++;
        continue;
      }
      if (s_[i_] == close) return ++i_, true;
      return false;
    }
  }
  bool Value(Json& out, int depth) {
    // Bounds the recursion on deeply nested input. The outermost value has depth 0, so 33 levels
    // are accepted.
    if (depth > 32) return false;
    Space();
    if (i_ >= s_.size()) return false;
    char c = s_[i_];
    if (c == '{') {
      out.kind = Json::kObject;
      return Elements('}', [&] {
        Space();
        std::string key;
        if (i_ >= s_.size() || !String(key)) return false;
        Space();
        if (i_ >= s_.size() || s_[i_] != ':') return false;
        i_++;
        // The member is added first and its value parsed in place, which saves copying a subtree.
        // The reference from back() stays good because the nested call adds to its own vectors,
        // not to this one.
        out.members.push_back({std::move(key), Json{}});
        return Value(out.members.back().value, depth + 1);
      });
    }
    if (c == '[') {
      out.kind = Json::kArray;
      return Elements(']', [&] {
        out.items.emplace_back();
        return Value(out.items.back(), depth + 1);
      });
    }
    if (c == '"') {
      out.kind = Json::kString;
      return String(out.text);
    }
    // The words are tried before the number, so whatever matches none of them must be an integer
    // or is rejected.
    if (Literal("null")) return out.kind = Json::kNull, true;
    if (Literal("true")) return out.kind = Json::kBool, out.number = 1, true;
    if (Literal("false")) return out.kind = Json::kBool, out.number = 0, true;
    bool negative = false;
    if (c == '-') negative = true, i_++;
    if (i_ >= s_.size() || s_[i_] < '0' || s_[i_] > '9') return false;
    long long v = 0;
    while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') {
      v = v * 10 + (s_[i_++] - '0');
      // Checked after every digit: v is at most 2^40 before the next multiplication by ten, so it
      // cannot overflow. A fraction such as 1.5 stops at the point, which the caller then rejects.
      if (v > (1LL << 40)) return false;
    }
    out.kind = Json::kNumber;
    out.number = negative ? -v : v;
    return true;
  }

  const std::string& s_;
  size_t i_ = 0;
};

// ---------------------------------------------------------------------------------------------
// Test bus: flat 64 KiB of RAM and the ports of the current test.

class FlatBus final : public velcor::Z80Bus {
 public:
  // RunVectors keeps one bus for all its tests, and Fill writes just the addresses a test lists,
  // so other bytes keep what earlier tests left there.
  uint8_t mem[65536] = {};
  struct Port {
    uint16_t port;
    uint8_t value;
    bool write;
  };
  std::vector<Port> expectedPorts;  // the test's port list, in order
  // Position in expectedPorts of the next entry In may use; RunVectors sets it back to 0 for every
  // test.
  size_t nextIn = 0;
  // The writes the instruction made, in order, for Compare to hold against the list.
  std::vector<Port> outs;

  uint8_t Read(uint16_t address) override { return mem[address]; }
  void Write(uint16_t address, uint8_t value) override { mem[address] = value; }
  // Looks forward for the next listed read of this port and uses it up. Entries passed over on the
  // way, writes or other ports, are not offered again. With none left the answer is 0xFF.
  uint8_t In(uint16_t port) override {
    for (; nextIn < expectedPorts.size(); nextIn++) {
      if (!expectedPorts[nextIn].write && expectedPorts[nextIn].port == port)
        return expectedPorts[nextIn++].value;
    }
    return 0xFF;
  }
  void Out(uint16_t port, uint8_t value) override { outs.push_back({port, value, true}); }
};

// ---------------------------------------------------------------------------------------------
// Where this interpreter deliberately differs from the recorded hardware. A test that differs
// only where its rules allow counts as skipped under each rule it needed.

struct SkipRule {
  const char* name;
  bool (*applies)(const std::string& group);
  uint8_t flagMask;  // F bits not compared
  bool rBit7;        // R compared on its low 7 bits
  bool rPlusOne;     // R one higher than recorded
};

// Searching backwards from position 0 can match at the start only, so the rest of the string is
// not scanned.
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

bool AnyGroup(const std::string&) { return true; }
// Matched by prefix, since these group names may go on after the two prefix bytes; the lists below
// compare whole names.
bool IndexedBit(const std::string& g) { return StartsWith(g, "DD CB") || StartsWith(g, "FD CB"); }
bool ScfCcf(const std::string& g) {
  for (const char* s : {"37", "3F", "DD 37", "DD 3F", "FD 37", "FD 3F"})
    if (g == s) return true;
  return false;
}
// Takes the second byte apart: "CB 46" gives 0x46, whose top two bits are 1 (BIT) and low three
// are 6 ((HL)), so it matches. "CB 86" has 2 on top and does not.
bool BitHL(const std::string& g) {
  if (g.size() != 5 || !StartsWith(g, "CB ")) return false;
  unsigned op = unsigned(std::strtoul(g.c_str() + 3, nullptr, 16));
  return (op >> 6) == 1 && (op & 7) == 6;
}
// INI, OUTI, IND, OUTD and their repeating forms.
bool BlockInOut(const std::string& g) {
  for (const char* s : {"ED A2", "ED A3", "ED AA", "ED AB", "ED B2", "ED B3", "ED BA", "ED BB"})
    if (g == s) return true;
  return false;
}
// LDIR, CPIR, LDDR and CPDR.
bool RepeatingLoadCompare(const std::string& g) {
  for (const char* s : {"ED B0", "ED B1", "ED B8", "ED B9"})
    if (g == s) return true;
  return false;
}

// A rule's index here is its bit in the rule sets given to Passes, so the table must not outgrow
// an unsigned. The mask 0xBF still leaves bit 6, the Z flag, compared.
const SkipRule kSkipRules[] = {
    {"R counts all 8 bits", AnyGroup, 0, true, false},
    {"DD CB / FD CB add 3 to R", IndexedBit, 0, false, true},
    {"SCF/CCF bits 5 and 3 from A (no Q)", ScfCcf, 0x28, false, false},
    {"BIT n,(HL) bits 5 and 3 from H (no MEMPTR)", BitHL, 0x28, false, false},
    {"simplified block I/O flags", BlockInOut, 0xBF, false, false},
    {"repeating block load/compare bits 5 and 3 from the step", RepeatingLoadCompare, 0x28, false,
     false},
};
constexpr size_t kRuleCount = sizeof(kSkipRules) / sizeof(kSkipRules[0]);

// LD A,R copies R into A, with the flags of the value: where R's bit 7 differs, A's bit 7 and
// the S and Z flags may differ with it.
bool LoadAFromR(const std::string& g) { return g == "ED 5F"; }

// Differences of one test that a rule may excuse; anything else fails the test.
struct Diff {
  // Bits where our F and the recorded F disagree; 0 when they are equal.
  uint8_t flagXor = 0;
  uint8_t rOurs = 0, rExpected = 0;
  bool aBit7 = false;    // LD A,R: A differs in bit 7 only
  uint8_t aFlagXor = 0;  // the F bits that follow from that: S, and Z when one value is 0
  std::string other;     // first difference no rule excuses, or empty
};

// Tells whether the differences vanish under the rules whose bits are set in ruleSet. An empty set
// asks for an exact match. The rules combine: their masks add up, and R may be both lowered by one
// and compared on 7 bits.
bool Passes(const Diff& d, unsigned ruleSet) {
  if (!d.other.empty()) return false;
  uint8_t mask = 0xFF, r = d.rOurs;
  bool bit7 = false;
  for (size_t i = 0; i < kRuleCount; i++) {
    if (!(ruleSet & (1u << i))) continue;
    mask &= uint8_t(~kSkipRules[i].flagMask);
    bit7 |= kSkipRules[i].rBit7;
    if (kSkipRules[i].rPlusOne) r = uint8_t(r - 1);
  }
  uint8_t flagXor = d.flagXor;
  // The flags must differ in just the bits that A's bit 7 explains. With A = 80 against a recorded
  // 00, aFlagXor is S and Z; if F differs in those two, the XOR clears them, and if F does not
  // differ, it sets them and the test fails.
  if (d.aBit7) {
    if (!bit7) return false;
    flagXor ^= d.aFlagXor;
  }
  if (flagXor & mask) return false;
  // With bit 7 left out, R = 80 against a recorded 00 passes; R = 81 does not.
  uint8_t rm = bit7 ? 0x7F : 0xFF;
  return ((r ^ d.rExpected) & rm) == 0;
}

struct Counts {
  unsigned passed = 0, failed = 0, skipped = 0;
};

// The registers a test state lists, by their key. F and R are compared apart (skip rules);
// "ei" is the EI delay, only compared.
struct Field {
  const char* key;
  // Plain function pointers, which the macros below can fill because their lambdas capture
  // nothing. Values travel as 16 bits, and the byte setters cut them down to 8.
  uint16_t (*get)(const velcor::Z80&);
  void (*set)(velcor::Z80&, uint16_t);
};

// The expressions given for get and set refer to the lambda parameters by name: z is the processor
// and v the new value.
#define Z80_FIELD(key, get, set) \
  {key, [](const velcor::Z80& z) -> uint16_t { return uint16_t(get); }, \
   [](velcor::Z80& z, uint16_t v) { set; }}
#define Z80_BYTE(key, r) Z80_FIELD(key, z.r, z.r = uint8_t(v))
#define Z80_WORD(key, r) Z80_FIELD(key, z.r, z.r = v)
// A pair is one number with the high register on top: 12 and 34 make 1234. The brackets around the
// two assignments keep their comma from splitting the macro's arguments.
#define Z80_PAIR(key, hi, lo) \
  Z80_FIELD(key, z.hi << 8 | z.lo, (z.hi = uint8_t(v >> 8), z.lo = uint8_t(v)))

// Fill and Compare both walk this table. When several registers differ, the earliest entry is the
// one reported.
const Field kFields[] = {
    Z80_BYTE("a", A),         Z80_BYTE("b", B),         Z80_BYTE("c", C),
    Z80_BYTE("d", D),         Z80_BYTE("e", E),         Z80_BYTE("h", H),
    Z80_BYTE("l", L),         Z80_PAIR("af_", A2, F2),  Z80_PAIR("bc_", B2, C2),
    Z80_PAIR("de_", D2, E2),  Z80_PAIR("hl_", H2, L2),  Z80_WORD("ix", IX),
    Z80_WORD("iy", IY),       Z80_WORD("sp", SP),       Z80_WORD("pc", PC),
    Z80_BYTE("i", I),         Z80_BYTE("iff1", IFF1),   Z80_BYTE("iff2", IFF2),
    Z80_BYTE("im", interruptMode),
};

#undef Z80_PAIR
#undef Z80_WORD
#undef Z80_BYTE
#undef Z80_FIELD

// Sets up the state before the instruction. A register the test does not list becomes 0. The
// processor is reused from test to test, so halted and eiDelay are cleared here, or one test's
// HALT or EI would carry into the next.
void Fill(velcor::Z80& z, FlatBus& bus, const Json& s) {
  for (const Field& f : kFields) f.set(z, uint16_t(s.Int(f.key)));
  z.F = uint8_t(s.Int("f"));
  z.R = uint8_t(s.Int("r"));
  z.halted = 0;
  z.eiDelay = 0;
  if (const Json* ram = s.Find("ram"))
    for (const Json& e : ram->items)
      if (e.items.size() == 2) bus.mem[uint16_t(e.items[0].number)] = uint8_t(e.items[1].number);
}

// Holds the state after the instruction against the test's final state. Registers come first, then
// RAM, T-states and OUTs; the first difference that no rule can excuse is kept in other and ends
// the later checks. F and R are recorded whatever happens, for Passes to judge.
Diff Compare(const velcor::Z80& z, const FlatBus& bus, const Json& s, const Json& test,
             uint64_t cycles, bool aFromR) {
  Diff d;
  char buf[160];
  auto check = [&](const char* name, long long ours) {
    if (!d.other.empty()) return;
    // The fallback -1 equals no 16-bit register value, so a key missing from the final state shows
    // up as a difference instead of matching 0.
    long long want = s.Int(name, -1);
    if (aFromR && std::strcmp(name, "a") == 0 && (ours ^ want) == 0x80) {
      d.aBit7 = true;
      // When the low seven bits are 0, the two values are 80 and 00: one of them is zero, so Z
      // differs as well as S.
      d.aFlagXor = uint8_t(velcor::z80flag::kS | ((ours & 0x7F) == 0 ? velcor::z80flag::kZ : 0));
      return;
    }
    if (ours != want) {
      std::snprintf(buf, sizeof buf, "%s %llX, want %llX", name, ours, want);
      d.other = buf;
    }
  };
  for (const Field& f : kFields) check(f.key, f.get(z));
  check("ei", z.eiDelay);
  d.flagXor = uint8_t(z.F ^ s.Int("f"));
  d.rOurs = z.R;
  d.rExpected = uint8_t(s.Int("r"));
  if (const Json* ram = s.Find("ram")) {
    for (const Json& e : ram->items) {
      if (!d.other.empty() || e.items.size() != 2) break;
      uint16_t a = uint16_t(e.items[0].number);
      if (bus.mem[a] != e.items[1].number) {
        std::snprintf(buf, sizeof buf, "RAM %04X = %02X, want %02llX", a, bus.mem[a],
                      e.items[1].number);
        d.other = buf;
      }
    }
  }
  if (d.other.empty()) {
    // The expected time is the length of the test's "cycles" list, one entry for each T-state.
    const Json* list = test.Find("cycles");
    uint64_t want = list ? list->items.size() : 0;
    if (cycles != want) {
      std::snprintf(buf, sizeof buf, "%llu T-states, want %llu", (unsigned long long)cycles,
                    (unsigned long long)want);
      d.other = buf;
    }
  }
  if (d.other.empty()) {
    // Counts the listed writes alone, so that the k-th of them meets the k-th OUT made, however
    // many reads lie between them.
    size_t k = 0;
    for (const auto& p : bus.expectedPorts) {
      if (!p.write) continue;
      if (k >= bus.outs.size() || bus.outs[k].port != p.port || bus.outs[k].value != p.value) {
        std::snprintf(buf, sizeof buf, "OUT %04X,%02X missing or different", p.port, p.value);
        d.other = buf;
        break;
      }
      k++;
    }
    // Every listed write was found, so a different count means the instruction made more OUTs than
    // the test lists.
    if (d.other.empty() && k != bus.outs.size()) d.other = "unexpected OUT";
  }
  return d;
}

// Joins pieces until a newline arrives, so a line may be longer than the buffer. The newline stays
// in the line. A last line without one is still returned, and false means that nothing was left to
// read.
bool ReadLine(gzFile f, std::string& line) {
  line.clear();
  char buf[65536];
  while (gzgets(f, buf, sizeof buf)) {
    line += buf;
    if (!line.empty() && line.back() == '\n') return true;
  }
  return !line.empty();
}

int RunVectors(const std::vector<std::string>& files) {
  // Static because its 64 KiB of memory would otherwise sit on the stack.
  static FlatBus bus;
  velcor::Z80 z;
  z.bus = &bus;
  Counts total;
  unsigned ruleCounts[kRuleCount] = {};
  // Counts over all files. After 40 messages further failures go unprinted but still enter the
  // totals.
  unsigned failurePrints = 0;
  for (const std::string& path : files) {
    struct stat st;
    // Asked before gzopen, so that a missing file can count as a skip while one that exists but
    // will not open is an error.
    if (stat(path.c_str(), &st) != 0)
      return MissingData("z80-conformance", path.c_str(), ": no such file (skipped)");
    gzFile f = gzopen(path.c_str(), "rb");
    if (!f) {
      std::fprintf(stderr, "z80-conformance: %s: cannot open\n", path.c_str());
      return 2;
    }
    std::string line, group;
    Counts g;
    unsigned lineNumber = 0;
    // Prints the finished group and moves its counts into the total. It does nothing before the
    // first test, when there is no group yet. A group's tests should stand together, or it is
    // printed once for each run of them.
    auto flushGroup = [&] {
      if (group.empty()) return;
      std::printf("%-12s %u passed, %u failed, %u skipped\n", group.c_str(), g.passed, g.failed,
                  g.skipped);
      total.passed += g.passed, total.failed += g.failed, total.skipped += g.skipped;
      g = Counts{};
    };
    while (ReadLine(f, line)) {
      lineNumber++;
      Json test;
      if (!JsonParser(line).Parse(test) || test.kind != Json::kObject) {
        std::fprintf(stderr, "z80-conformance: %s:%u: not a JSON object\n", path.c_str(),
                     lineNumber);
        gzclose(f);
        return 2;
      }
      const Json* name = test.Find("name");
      const Json* initial = test.Find("initial");
      const Json* final = test.Find("final");
      if (!name || !initial || !final) {
        std::fprintf(stderr, "z80-conformance: %s:%u: test without name, initial or final\n",
                     path.c_str(), lineNumber);
        gzclose(f);
        return 2;
      }
      // The group is the name up to its last space: "ED 5F 0001" belongs to "ED 5F". A name
      // without a space is its own group, as rfind then gives npos and substr takes everything.
      std::string testGroup = name->text.substr(0, name->text.rfind(' '));
      if (testGroup != group) flushGroup(), group = testGroup;

      bus.expectedPorts.clear();
      bus.outs.clear();
      bus.nextIn = 0;
      // An entry is port, value and direction, where "w" marks a write and other text a read.
      if (const Json* ports = test.Find("ports"))
        for (const Json& p : ports->items)
          if (p.items.size() == 3)
            bus.expectedPorts.push_back({uint16_t(p.items[0].number),
                                         uint8_t(p.items[1].number), p.items[2].text == "w"});
      Fill(z, bus, *initial);
      // Cleared for every test because Compare takes this field as the time of the one
      // instruction.
      z.instructionCycles = 0;
      z.computedFlow = 0;
      // Comes after Fill, which loads R from the test, and before Compare, which reads it; this
      // step is part of the R value being checked.
      z.R++;
      z.Execute(z.Fetch(), 0);
      Diff d = Compare(z, bus, *final, test, z.instructionCycles, LoadAFromR(group));

      unsigned applicable = 0;
      for (size_t i = 0; i < kRuleCount; i++)
        if (kSkipRules[i].applies(group)) applicable |= 1u << i;
      if (Passes(d, 0)) {
        g.passed++;
      } else if (Passes(d, applicable)) {
        g.skipped++;
        // A rule was needed if the test fails once that rule alone is taken away. A test that
        // needs two rules counts under both, so these counts can add up to more than the skipped
        // tests.
        for (size_t i = 0; i < kRuleCount; i++)
          if ((applicable & (1u << i)) && !Passes(d, applicable & ~(1u << i))) ruleCounts[i]++;
      } else {
        g.failed++;
        if (failurePrints++ < 40) {
          std::string why = d.other;
          // With other empty, what remains is a difference in F, in R or in A's bit 7, so F and R
          // are shown.
          if (why.empty()) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "F xor %02X, R %02X want %02X", d.flagXor, d.rOurs,
                          d.rExpected);
            why = buf;
          }
          std::printf("FAIL %s: %s\n", name->text.c_str(), why.c_str());
        }
      }
    }
    // The last group of a file has no following test to trigger its printing.
    flushGroup();
    gzclose(f);
  }
  for (size_t i = 0; i < kRuleCount; i++)
    std::printf("skipped by rule \"%s\": %u\n", kSkipRules[i].name, ruleCounts[i]);
  std::printf("%u passed, %u failed, %u skipped\n", total.passed, total.failed, total.skipped);
  return total.failed ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// CP/M exerciser: the program at 0x100, BDOS calls 2 and 9 through CALL 5, the end at 0. It runs
// in the Z80's own run loop: the BDOS entry at 5 jumps to an OUT that the bus serves, and 0 holds
// a HALT.

constexpr uint16_t kBdos = 0xF000;  // just above the exerciser's stack

class CpmBus final : public velcor::Z80Bus {
 public:
  uint8_t mem[65536] = {};
  // Both this and put must be set before the program runs, since Out uses them without a check.
  const velcor::Z80* z = nullptr;
  std::function<void(char)> put;

  uint8_t Read(uint16_t address) override { return mem[address]; }
  void Write(uint16_t address, uint8_t value) override { mem[address] = value; }
  // Port and data do not matter, as the stub's OUT serves as a signal. The BDOS function number is
  // in C: 2 prints the character in E, 9 the string at DE up to a '$'. The counter k ends the loop
  // if memory holds no '$', while the address wraps at 64 KiB.
  void Out(uint16_t, uint8_t) override {
    if (z->C == 2) {
      put(char(z->E));
    } else if (z->C == 9) {
      for (uint16_t a = uint16_t(z->D << 8 | z->E), k = 0; mem[a] != '$' && k < 0xFFFF; a++, k++)
        put(char(mem[a]));
    }
  }
};

int RunZex(const char* path) {
  FILE* f = std::fopen(path, "rb");
  if (!f) return MissingData("z80-conformance", path, ": no such file (skipped)");
  static CpmBus bus;
  // Room for F000 - 0100 = 61,184 bytes, so the program cannot reach the BDOS stub.
  size_t n = std::fread(bus.mem + 0x100, 1, kBdos - 0x100, f);
  // One more byte after a full read means the file does not fit; a shorter file is already at its
  // end.
  bool tooBig = std::fgetc(f) != EOF;
  std::fclose(f);
  if (n == 0 || tooBig) {
    std::fprintf(stderr, "z80-conformance: %s: not a CP/M program of 1 to 61,184 bytes\n", path);
    return 2;
  }
  bus.mem[0] = 0x76;  // HALT: the end
  bus.mem[5] = 0xC3;  // JP kBdos; its operand is also the top of the program area, where the
  bus.mem[6] = uint8_t(kBdos);  // exerciser puts its stack
  bus.mem[7] = uint8_t(kBdos >> 8);
  bus.mem[kBdos] = 0xD3;  // OUT (0),A: the call is served
  bus.mem[kBdos + 1] = 0x00;
  bus.mem[kBdos + 2] = 0xC9;  // RET

  velcor::Z80 z;
  z.bus = &bus;
  z.Reset();
  // All of this memory reads and writes plainly, as the board marks its RAM pages.
  for (int page = 0; page < 16; ++page) {
    // Sixteen pages of 4 KiB cover the whole address space. They point into the bus's own array,
    // so access through the pages and through Read or Write sees the same bytes.
    z.readPages[page] = bus.mem + page * 0x1000;
    z.writePages[page] = bus.mem + page * 0x1000;
  }
  // Set after Reset, so that it cannot undo them. CP/M programs start at 0x100, and the first push
  // lands at EFFF, just below the stub.
  z.PC = 0x100;
  z.SP = kBdos;

  unsigned passed = 0, failed = 0;
  std::string text;
  bus.z = &z;
  // Echoes each character and judges a line when its newline comes. ERROR is looked for first, so
  // a line with both words counts as failed. The lambda refers to locals of this function, so put
  // must not be called after it returns, although the bus lives on.
  bus.put = [&](char c) {
    std::fputc(c, stdout);
    if (c == '\n') {
      std::fflush(stdout);
      if (text.find("ERROR") != std::string::npos) failed++;
      else if (text.find("OK") != std::string::npos) passed++;
      text.clear();
    } else if (c != '\r') {
      text += c;
    }
  };

  // Run is called in slices of a billion cycles until the program reaches the HALT at address 0.
  auto start = std::chrono::steady_clock::now();
  while (!z.halted) z.Run(z.cycles + 1000000000, velcor::Z80::Mode::Interp);
  double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The last line may lack its newline; adding one gets it judged too.
  if (!text.empty()) bus.put('\n');
  std::printf("%u passed, %u failed\n", passed, failed);
  const unsigned long long instructions = z.interpreted;
  std::printf("z80: %llu instructions in %.2f s: %.1f M/s\n", instructions, seconds,
              seconds > 0 ? instructions / seconds / 1e6 : 0.0);
  // A run without a single OK line is a failure as well, so a program that stops early or prints
  // nothing does not count as passed.
  return failed || passed == 0 ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  // With a wrong number of arguments --zex falls through to the usage text, because it begins with
  // a dash.
  if (argc == 3 && std::strcmp(argv[1], "--zex") == 0) return RunZex(argv[2]);
  if (argc < 2 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: z80-conformance FILE.jsonl.gz...\n"
                         "       z80-conformance --zex FILE.com\n");
    return 2;
  }
  return RunVectors(std::vector<std::string>(argv + 1, argv + argc));
}
