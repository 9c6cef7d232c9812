// The Z80 run loop, interpreter only: interrupts, the EI delay and HALT up to a cycle target.
#include <cstdio>
#include <cstdlib>

#include "runtime/z80.h"

namespace velcor {

void Z80::RunChecked(uint64_t) {
  std::fprintf(stderr, "this build cannot check translated code (build the check target)\n");
  std::exit(1);
}

void Z80::Run(uint64_t runTarget, Mode mode) {
  target = runTarget;
  if (mode == Mode::Check) RunChecked(runTarget);
  while (cycles < runTarget) {
    if (eiDelay) {
      eiDelay = 0;
      Interpret(PC);
      continue;
    }
    if (uint32_t t = TakeInterrupt()) {
      cycles += t;
      continue;
    }
    if (halted) {
      cycles = runTarget;
      return;
    }
    Interpret(PC);
    ++interpreted;
  }
}

}  // namespace velcor
