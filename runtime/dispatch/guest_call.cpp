// Guest calls: native code of the game layer runs a game subroutine to its return, with no
// cycle target and no interrupts.
#include "runtime/diagnostics.h"
#include "runtime/dispatch/hooks.h"
#include "runtime/dispatch/native_lookup.h"
#include "runtime/m68k/m68k.h"

namespace velcor {

namespace {
constexpr uint32_t kReturnMarker = 0xFEDCBA;  // nothing of the board lives there
constexpr uint32_t kStepLimit = 50000001;
}  // namespace

void M68K::CallGuest(uint32_t address) {
  const NativeLookup& lookup = BuildNativeLookup();
  uint64_t savedTarget = target;
  uint32_t savedDepth = nativeDepth;
  target = UINT64_MAX;
  a[7] -= 4;
  Write(a[7], 2, kReturnMarker);
  pc = address;
  uint32_t steps = 0;
  while (pc != kReturnMarker) {
    if (steps++ == kStepLimit)
      Fatal(1,
            "the game's routine at %06X, called from native code, did not come back: such a "
            "routine must not wait for anything",
            address & 0xFFFFFF);
    if (gAnyHook && RunHook(*this, pc)) continue;
    if (auto routine = lookup.RoutineAt(pc)) {
      nativeDepth = 0;
      routine(*this);
      continue;
    }
    instructionCycles = 0;
    ExecuteAt(pc);
    cycles += instructionCycles;
  }
  target = savedTarget;
  nativeDepth = savedDepth;
}

void Call(M68K& m, uint32_t address) { m.CallGuest(address); }

}  // namespace velcor
