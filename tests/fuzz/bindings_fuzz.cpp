// The binding sections of the settings file, read as both programs read them: every binding is
// a key SDL knows, a gamepad button or a trigger, or none; and what the launcher writes of them
// into a new settings file reads back the same.
#include <SDL3/SDL_gamepad.h>
#include <SDL3/SDL_scancode.h>

#include "launcher/launcher_files.h"
#include "shared/bindings.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

void CheckBindings(const port::Bindings& b, const port::BindingSpan& table) {
  for (int p = 0; p < port::kBindingPlayers; p++) {
    for (int i = 0; i < port::kBindingSlots; i++) {
      int32_t key = b.keys[p][i];
      recomp::PadInput pad = b.pads[p][i];
      if (i >= table.count) {
        FUZZ_CHECK(key == 0 && pad == recomp::PadInput{});
        continue;
      }
      FUZZ_CHECK(key >= 0 && key < SDL_SCANCODE_COUNT);
      bool none = pad == recomp::PadInput{};
      bool button = pad.button >= 0 && pad.button < SDL_GAMEPAD_BUTTON_COUNT && pad.axis == -1;
      bool trigger = pad.button == -1 && (pad.axis == SDL_GAMEPAD_AXIS_LEFT_TRIGGER ||
                                          pad.axis == SDL_GAMEPAD_AXIS_RIGHT_TRIGGER);
      FUZZ_CHECK(none || button || trigger);
    }
  }
}

bool Same(const port::Bindings& a, const port::Bindings& b) {
  for (int p = 0; p < port::kBindingPlayers; p++)
    for (int i = 0; i < port::kBindingSlots; i++)
      if (a.keys[p][i] != b.keys[p][i] || a.pads[p][i] != b.pads[p][i]) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const port::BindingSpan table = port::BindingTable();
  port::Bindings read = port::LoadBindings(fuzz::WriteFile("settings.ini", data, size), table);
  CheckBindings(read, table);

  std::string fresh = (fuzz::Folder() / "fresh.ini").string();
  std::remove(fresh.c_str());
  recomp::Ini ini(fresh);
  launcher::save_bindings(ini, table, read.keys, read.pads);
  FUZZ_CHECK(Same(port::LoadBindings(fresh, table), read));
  return 0;
}
