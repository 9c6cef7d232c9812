// Save states, whole files: loaded into the booted test cartridge as the game program loads
// them, then a few frames run.
#include "tests/fuzz/fuzz_support.h"

namespace {

fuzz::CartridgeRun& Run() {
  static fuzz::CartridgeRun run(120);
  return run;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::WriteSeed("booted.bin", Run().booted);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::CartridgeRun& run = Run();
  run.Restore();
  fuzz::LoadStateAndRun(run, fuzz::WriteFile("state.bin", data, size));
  return 0;
}
