// The main page's handler tables, one of 256 handlers per index, and the DD/FD prefixes.
#include <array>
#include <utility>

#include "runtime/z80/z80_main_page.h"

namespace velcor {

namespace z80main {

// DD and FD: each prefix adds 4 and counts R; a later prefix replaces an earlier one.
Z80Next Prefixed(Z80& z, uint8_t opcode, uint16_t pc) {
  unsigned index = 0;
  uint32_t t = 0;
  for (unsigned prefixes = 0; opcode == 0xDD || opcode == 0xFD; prefixes++) {
    if (prefixes == kMaxPrefixes) return {uint16_t(pc - 1), t};  // the next instruction starts at this prefix
    index = opcode == 0xDD ? 1 : 2;
    t += 4;
    z.R++;
    opcode = Next8(z, pc);
  }
  const Z80Next next = kZ80MainPage[index][opcode](z, pc);
  return {next.pc, t + next.cycles};
}

}  // namespace z80main

namespace {

template <unsigned X, unsigned... Ops>
constexpr std::array<Z80Handler, 256> MakeTable(std::integer_sequence<unsigned, Ops...>) {
  return {&z80main::Handle<X, Ops>...};
}

}  // namespace

constexpr std::array<std::array<Z80Handler, 256>, 3> kZ80MainPage = {
    MakeTable<0>(std::make_integer_sequence<unsigned, 256>{}),
    MakeTable<1>(std::make_integer_sequence<unsigned, 256>{}),
    MakeTable<2>(std::make_integer_sequence<unsigned, 256>{}),
};

}  // namespace velcor
