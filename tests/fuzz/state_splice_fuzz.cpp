// Save states with their four large RAM blocks taken from a good state: the input is a state
// file with the blocks' bytes cut out (their counts kept), so that the fuzzer works on the
// registers, the small memories and the timing, which lie around them.
#include <algorithm>
#include <cstring>

#include "tests/fuzz/fuzz_support.h"

namespace {

struct Splice {
  fuzz::CartridgeRun run{120};
  // The blocks' bytes in the booted state, in their order in the machine section.
  std::vector<uint8_t> ram[4];
  // Where the work RAM's count lies in the state file.
  size_t first_count = 0;

  Splice() {
    velcor::Machine& m = *run.port.machine;
    const std::vector<uint8_t>* in_order[4] = {&m.workRam, &m.graphicsRam, &m.objectRam,
                                               &m.ram660000};
    for (int i = 0; i < 4; i++) ram[i] = *in_order[i];
    first_count = FindBlocks(run.booted);
  }

  static uint64_t Count(const std::vector<uint8_t>& bytes, size_t at) {
    uint64_t count = 0;
    if (at + 8 <= bytes.size()) std::memcpy(&count, bytes.data() + at, 8);
    return count;
  }

  // The offset of the first of the four blocks' counts: each count followed by that block's
  // bytes, the next count straight after them.
  size_t FindBlocks(const std::vector<uint8_t>& state) const {
    for (size_t at = 0; at + 8 <= state.size(); at++) {
      size_t p = at;
      int found = 0;
      while (found < 4 && Count(state, p) == ram[found].size() &&
             p + 8 + ram[found].size() <= state.size() &&
             std::memcmp(state.data() + p + 8, ram[found].data(), ram[found].size()) == 0) {
        p += 8 + ram[found].size();
        found++;
      }
      if (found == 4) return at;
    }
    std::fprintf(stderr, "the RAM blocks are not in the booted state\n");
    std::abort();
  }

  // The state file without the blocks' bytes.
  std::vector<uint8_t> Cut() const {
    std::vector<uint8_t> out(run.booted.begin(), run.booted.begin() + ptrdiff_t(first_count));
    size_t p = first_count;
    for (const std::vector<uint8_t>& block : ram) {
      out.insert(out.end(), run.booted.begin() + ptrdiff_t(p), run.booted.begin() + ptrdiff_t(p + 8));
      p += 8 + block.size();
    }
    out.insert(out.end(), run.booted.begin() + ptrdiff_t(p), run.booted.end());
    return out;
  }

  // The input with the blocks' bytes put back after each count's place.
  std::vector<uint8_t> Join(const uint8_t* data, size_t size) const {
    std::vector<uint8_t> out;
    size_t taken = 0;
    for (int i = 0; i < 4; i++) {
      size_t upto = std::min(size, first_count + 8 * size_t(i + 1));
      out.insert(out.end(), data + taken, data + upto);
      taken = upto;
      out.insert(out.end(), ram[i].begin(), ram[i].end());
    }
    out.insert(out.end(), data + taken, data + size);
    return out;
  }
};

Splice& TheSplice() {
  static Splice splice;
  return splice;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::WriteSeed("booted_cut.bin", TheSplice().Cut());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Splice& splice = TheSplice();
  splice.run.Restore();
  std::vector<uint8_t> state = splice.Join(data, size);
  fuzz::LoadStateAndRun(splice.run, fuzz::WriteFile("state.bin", state.data(), state.size()));
  return 0;
}
