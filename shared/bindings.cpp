#include "shared/bindings.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>

#if TRVN_HAS_SDL
#include <SDL3/SDL_gamepad.h>
#include <SDL3/SDL_keyboard.h>
#endif

namespace port {

namespace {

constexpr int32_t kLeftTrigger = 4;
constexpr int32_t kRightTrigger = 5;
// A settings file is a few dozen lines; anything this large is not one.
constexpr off_t kMaxFileBytes = 16 << 20;

constexpr recomp::PadInput Button(int32_t b) { return {b, -1}; }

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
  return int32_t(SDL_GetScancodeFromName(name.c_str()));
#else
  (void)name;
  return 0;
#endif
}

int32_t ButtonFromName(const std::string& name) {
#if TRVN_HAS_SDL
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

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

}  // namespace

BindingSpan BindingTable() { return {kTable, 12, 2}; }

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

std::string TrimLine(std::string_view line) {
  size_t begin = 0, end = line.size();
  while (begin < end && IsBlank(line[begin])) ++begin;
  while (end > begin && IsBlank(line[end - 1])) --end;
  return std::string(line.substr(begin, end - begin));
}

void ApplyBinding(Bindings& bindings, BindingSpan table, std::string_view section,
                  std::string_view key, std::string_view value) {
  int players = std::min<int32_t>(table.players, kBindingPlayers);
  int rows = std::min<int32_t>(table.count, kBindingSlots);
  for (int p = 0; p < players; ++p) {
    std::string number = std::to_string(p + 1);
    bool keyboard = section == "keyboard" + number;
    bool gamepad = !keyboard && section == "gamepad" + number;
    if (!keyboard && !gamepad) continue;
    std::string name(value);
    for (int i = 0; i < rows; ++i) {
      if (key != table.rows[i].name) continue;
      if (keyboard) {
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
  struct stat info;
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kMaxFileBytes)
    return bindings;
  std::ifstream in(path, std::ios::binary);
  if (!in) return bindings;
  std::string section, raw;
  while (std::getline(in, raw)) {
    std::string line = TrimLine(raw);
    if (!line.empty() && line[0] == '[') {
      size_t close = line.find(']');
      section = line.substr(1, close == std::string::npos ? std::string::npos : close - 1);
      continue;
    }
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    ApplyBinding(bindings, table, section, TrimLine(std::string_view(line).substr(0, eq)),
                 TrimLine(std::string_view(line).substr(eq + 1)));
  }
  return bindings;
}

}  // namespace port
