// The game layer's tests: a 68000 on flat memory whose top 64 KiB is the game's work RAM, handed
// to the game layer, and a fresh registry, hook table and feature values for every test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "game/board_settings.h"
#include "game/colours/description.h"
#include "game/game_entry.h"
#include "game/game_state.h"
#include "game/modes/attract_mode.h"
#include "game/modes/widescreen.h"
#include "game/skip_intro.h"
#include "game/training/dummy.h"
#include "game/training/training_state.h"
#include "port/registry/feature_values.h"
#include "port/registry/frontend_services.h"
#include "port/registry/game_memory.h"
#include "port/registry/game_registry.h"
#include "runtime/dispatch/hooks.h"
#include "runtime/m68k/m68k.h"
#include "support/flat_bus.h"

namespace velcor::testing {

inline constexpr uint32_t kReturnAddress = 0x404;

// Forgets everything the game layer and the frontend's registry keep across calls.
inline void ForgetGameLayer() {
  Hooks() = HookTable{};
  gAnyHook = false;
  TheGame() = Game{};
  LoadFeatures("", "");
  Wanted() = WantedChoices{};
  CameraAt() = Camera{};
  ResetBoardSettings();
  ResetTitle();
  colours::ForgetColours();
  ResetModes();
  ResetWidescreen();
  SetFastForward(false);
  SetRunningAhead(false);
  SetEeprom(nullptr);
  ResetReadouts();
  fight::TheDummy() = fight::Dummy{};
  Training() = TrainingRecord{};
}

// Reaches the game's routine at address as a JSR would, through the hook table.
inline bool CallThroughHooks(M68K& m, uint32_t address) {
  m.a[7] -= 4;
  m.Write(m.a[7], 2, kReturnAddress);  // a long
  m.pc = address;
  return RunHook(m, address);
}

// The board of a test: its bus answers every address from flat memory (a test's own bus may
// also note what it is asked).
template <class Bus>
struct BasicGameBoard {
  Bus bus;
  M68K m;

  BasicGameBoard() {
    bus.Words(0, {0x00FF, 0x8000, 0x0000, 0x0400});
    bus.Attach(m);
    SetRam(bus.memory.data() + 0xFF0000);
    SetProgram(bus.memory.data(), 0x100000);
  }
  ~BasicGameBoard() {
    SetRam(nullptr);
    SetProgram(nullptr, 0);
  }

  uint8_t Byte(uint32_t address) const { return bus.memory[address & 0xFFFFFF]; }
  uint16_t Word(uint32_t address) const { return bus.Word(address & 0xFFFFFF); }
  uint32_t Long(uint32_t address) const {
    return uint32_t(Word(address)) << 16 | Word(address + 2);
  }
  void SetByte(uint32_t address, uint8_t value) { bus.memory[address & 0xFFFFFF] = value; }
  void SetWord(uint32_t address, uint16_t value) { bus.Words(address & 0xFFFFFF, {value}); }
  void SetLong(uint32_t address, uint32_t value) {
    bus.Words(address & 0xFFFFFF, {uint16_t(value >> 16), uint16_t(value)});
  }

  // Reaches the game's routine at address as a JSR would, through the hook table.
  bool CallAt(uint32_t address) { return CallThroughHooks(m, address); }
};

using GameBoard = BasicGameBoard<FlatBus>;

// Registers the whole game layer into a fresh registry, with these features on.
inline void RegisterWith(std::string_view features) {
  ForgetGameLayer();
  RegisterGame();
  LoadFeatures("", features);
}

}  // namespace velcor::testing
