/*
 * Prints the closing statistics on standard error: speed, the counts of untranslated instructions
 * in native mode, and the sound comparison in Check mode. The board is used without a test for
 * null, so Init must have built it.
 */
#include "port/port.h"

#include <cstdio>

#include "runtime/board/machine.h"

namespace port {

void PrintStats(const Port& p, double seconds) {
  unsigned long long frames = p.frame;
  std::fprintf(stderr, "%llu frames in %.2f s: %.0f a second (cpu: %s)\n", frames, seconds,
               seconds > 0 ? double(frames) / seconds : 0.0, p.active_cpu_mode.c_str());
  const velcor::Machine& m = *p.machine;
  if (p.active_cpu_mode == "native") {
    std::fprintf(stderr, "sound driver: %llu instructions had no translation\n",
                 static_cast<unsigned long long>(m.z80.interpreted));
    // Zero cycles become 1 to keep the division valid. Each interpreted instruction is taken as 12
    // cycles: 1000 of them in 1200000 cycles print 1.000%.
    double cycles = m.m68k.cycles ? double(m.m68k.cycles) : 1.0;
    std::fprintf(stderr,
                 "%llu instructions had no translation and ran in the interpreter (about %.3f%% "
                 "of the run)\n",
                 static_cast<unsigned long long>(m.m68k.interpreted),
                 double(m.m68k.interpreted) * 100 * 12 / cycles);
  }
  if (m.soundSide == velcor::Machine::SoundSide::Check) {
    std::fprintf(stderr, "%llu writes to the sound chip the same from the driver and the Z80\n",
                 static_cast<unsigned long long>(m.chipWritesCompared));
    m.ReportSoundTimes();
  }
}

}  // namespace port
