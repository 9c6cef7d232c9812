// The twelve game controls, their default keys and gamepad controls, and the binding sections
// of settings.ini (keyboard1, gamepad1, keyboard2, gamepad2) read into live bindings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace recomp {

// One gamepad control: an SDL gamepad button or one of the two trigger axes (4 left, 5 right);
// -1 for none. Never both.
struct PadInput {
  int32_t button = -1;
  int32_t axis = -1;
  bool operator==(const PadInput&) const = default;
};

}  // namespace recomp

namespace port {

struct Binding {
  const char* name;   // the row's key in the binding sections
  const char* label;  // shown by the launcher
  int32_t key[2];     // default SDL scancode per player, 0 for none
  recomp::PadInput pad[2];
};

struct BindingSpan {
  const Binding* rows = nullptr;
  int32_t count = 0;
  int32_t players = 0;
};

constexpr int kBindingSlots = 32;
constexpr int kBindingPlayers = 2;

// Slot i belongs to row i of the table; slots past the table hold 0 and {-1, -1}.
struct Bindings {
  int32_t keys[kBindingPlayers][kBindingSlots] = {};
  recomp::PadInput pads[kBindingPlayers][kBindingSlots];
};

// The controls table: up, down, left, right, lp, mp, hp, lk, mk, hk, start, coin. Row i sets
// bit kControlBits[i] of a player's input word.
BindingSpan BindingTable();
constexpr uint16_t kControlBits[12] = {1 << 3, 1 << 2, 1 << 1, 1 << 0, 1 << 4,  1 << 5,
                                       1 << 6, 1 << 7, 1 << 8, 1 << 9, 1 << 10, 1 << 11};

Bindings ResetBindings(BindingSpan table);
// The defaults overlaid with the file's binding sections, each binding read as recomp::Ini::get
// reads it (the first line of the key in its section counts); a file that cannot be read gives
// the defaults.
Bindings LoadBindings(const std::string& path, BindingSpan table);
// Applies one line of a binding section. An unknown key name keeps the old key; an unknown
// gamepad name clears the gamepad control.
void ApplyBinding(Bindings& bindings, BindingSpan table, std::string_view section,
                  std::string_view key, std::string_view value);

std::string TrimLine(std::string_view line);

}  // namespace port
