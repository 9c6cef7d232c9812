/*
 * Turns a table of controls and the text of a settings file into per-player key and gamepad
 * bindings. LoadBindings starts from the defaults that ResetBindings copies out of the table, then
 * passes each value found in the file to ApplyBinding, which resolves names through SDL and
 * overwrites a single slot. Table row and slot share one index throughout, and loops are cut to
 * the fixed array sizes so that a larger table cannot write past them. Without SDL, names resolve
 * to nothing and only "none" has a meaning of its own.
 */
#include "shared/bindings.h"

#include <algorithm>
#include <optional>

#include "shared/ini.h"

#if TRVN_HAS_SDL
#include <SDL3/SDL_gamepad.h>
#include <SDL3/SDL_keyboard.h>
#endif

namespace port {

namespace {

constexpr int32_t kLeftTrigger = 4;
constexpr int32_t kRightTrigger = 5;

constexpr recomp::PadInput Button(int32_t b) { return {b, -1}; }

// Row order is part of the contract: row i drives kControlBits[i], so moving a row changes which
// input bit it sets. The second player has no default keys, only the same gamepad controls as the
// first.
const Binding kTable[12] = {
    {"up", "Up", {82, 0}, {Button(11), Button(11)}},
    {"down", "Down", {81, 0}, {Button(12), Button(12)}},
    {"left", "Left", {80, 0}, {Button(13), Button(13)}},
    {"right", "Right", {79, 0}, {Button(14), Button(14)}},
    {"lp", "Light punch", {4, 0}, {Button(2), Button(2)}},
    {"mp", "Medium punch", {22, 0}, {Button(3), Button(3)}},
    {"hp", "Hard punch", {7, 0}, {Button(10), Button(10)}},
    {"lk", "Light kick", {29, 0}, {Button(0), Button(0)}},
    {"mk", "Medium kick", {27, 0}, {Button(1), Button(1)}},
    {"hk", "Hard kick", {6, 0}, {{-1, kRightTrigger}, {-1, kRightTrigger}}},
    {"start", "Start", {30, 0}, {Button(6), Button(6)}},
    {"coin", "Coin", {34, 0}, {Button(4), Button(4)}},
};

// SDL's name lookups; without SDL no name is known.
int32_t ScancodeFromName(const std::string& name) {
#if TRVN_HAS_SDL
  // SDL answers 0 for a name it does not know, the same value that marks an unbound key.
  return int32_t(SDL_GetScancodeFromName(name.c_str()));
#else
  (void)name;
  return 0;
#endif
}

int32_t ButtonFromName(const std::string& name) {
#if TRVN_HAS_SDL
  // SDL answers -1 for an unknown name, which lets the caller go on to try it as an axis.
  return int32_t(SDL_GetGamepadButtonFromString(name.c_str()));
#else
  (void)name;
  return -1;
#endif
}

int32_t AxisFromName(const std::string& name) {
#if TRVN_HAS_SDL
  return int32_t(SDL_GetGamepadAxisFromString(name.c_str()));
#else
  (void)name;
  return -1;
#endif
}

}  // namespace

BindingSpan BindingTable() { return {kTable, 12, 2}; }

// Slots beyond the copied rows keep the unbound values that Bindings starts with.
Bindings ResetBindings(BindingSpan table) {
  Bindings b;
  int players = std::min<int32_t>(table.players, kBindingPlayers);
  int rows = std::min<int32_t>(table.count, kBindingSlots);
  for (int p = 0; p < players; ++p)
    for (int i = 0; i < rows; ++i) {
      b.keys[p][i] = table.rows[i].key[p];
      b.pads[p][i] = table.rows[i].pad[p];
    }
  return b;
}

std::string TrimLine(std::string_view line) { return std::string(recomp::Trimmed(line)); }

void ApplyBinding(Bindings& bindings, BindingSpan table, std::string_view section,
                  std::string_view key, std::string_view value) {
  int players = std::min<int32_t>(table.players, kBindingPlayers);
  int rows = std::min<int32_t>(table.count, kBindingSlots);
  for (int p = 0; p < players; ++p) {
    // Section names count players from 1 while the arrays count from 0: "keyboard2" fills keys[1].
    std::string number = std::to_string(p + 1);
    bool keyboard = section == "keyboard" + number;
    bool gamepad = !keyboard && section == "gamepad" + number;
    if (!keyboard && !gamepad) continue;
    std::string name(value);
    for (int i = 0; i < rows; ++i) {
      if (key != table.rows[i].name) continue;
      if (keyboard) {
        // "none" must be tested before the lookup, since both an unbound key and an unknown name
        // are 0: the first clears the slot, the second leaves it alone.
        if (value == "none") {
          bindings.keys[p][i] = 0;
        } else if (int32_t code = ScancodeFromName(name); code != 0) {
          bindings.keys[p][i] = code;
        }
      } else if (value == "none") {
        bindings.pads[p][i] = {};
      } else if (int32_t button = ButtonFromName(name); button >= 0) {
        bindings.pads[p][i] = {button, -1};
      } else {
        // Only the two triggers are accepted as axes. A stick axis such as "leftx" is a valid SDL
        // name, yet it clears the control just as an unknown name does.
        int32_t axis = AxisFromName(name);
        bindings.pads[p][i] =
            axis == kLeftTrigger || axis == kRightTrigger ? recomp::PadInput{-1, axis}
                                                          : recomp::PadInput{};
      }
    }
  }
}

Bindings LoadBindings(const std::string& path, BindingSpan table) {
  Bindings bindings = ResetBindings(table);
  // The file is read as recomp::Ini reads it, so a binding reads as the launcher wrote it.
  recomp::Ini ini(path);
  // An empty path skips reading, which leaves the defaults in place.
  if (!path.empty()) ini.load();
  int players = std::min<int32_t>(table.players, kBindingPlayers);
  int rows = std::min<int32_t>(table.count, kBindingSlots);
  for (int p = 0; p < players; ++p) {
    for (const char* kind : {"keyboard", "gamepad"}) {
      std::string section = kind + std::to_string(p + 1);
      for (int i = 0; i < rows; ++i) {
        // A key absent from the file is skipped and keeps its default, unlike one present with the
        // value "none".
        if (std::optional<std::string> value = ini.find(section, table.rows[i].name))
          ApplyBinding(bindings, table, section, table.rows[i].name, *value);
      }
    }
  }
  return bindings;
}

}  // namespace port
