// Where a translated routine goes when it is entered at a PC that is none of its blocks: a
// report naming the routine's entry address and the PC, then an abort.
#pragma once

#include <cstdint>

namespace velcor {
struct M68K;
struct Z80;
}  // namespace velcor

namespace velcor::native {
[[noreturn]] void NotHere(M68K& m, uint32_t routine);
}  // namespace velcor::native

namespace velcor::z80native {
[[noreturn]] void NotHere(Z80& z, uint16_t routine);
}  // namespace velcor::z80native
