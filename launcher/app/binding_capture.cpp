/*
 * Turns binding codes and gamepad readings into display text, and puts one player's bindings back
 * to their defaults. Chip texts start from SDL's name for a code; gamepad names then pass through
 * a table of friendlier labels, with "none" standing for an input that has no name. The reset
 * edits the caller's tables in place and settles key clashes in favour of the player being reset.
 */
#include "launcher/app/binding_capture.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <cstdio>

namespace launcher {

namespace {

struct PadName {
  const char* sdl;
  const char* shown;
};

constexpr PadName kPadNames[] = {
    {"a", "A / Cross (bottom)"},
    {"b", "B / Circle (right)"},
    {"x", "X / Square (left)"},
    {"y", "Y / Triangle (top)"},
    {"leftshoulder", "Left shoulder"},
    {"rightshoulder", "Right shoulder"},
    {"lefttrigger", "Left trigger"},
    {"righttrigger", "Right trigger"},
    {"dpup", "D-pad up"},
    {"dpdown", "D-pad down"},
    {"dpleft", "D-pad left"},
    {"dpright", "D-pad right"},
    {"start", "Start"},
    {"back", "Back / Select"},
    {"guide", "Guide"},
    {"leftstick", "Left stick click"},
    {"rightstick", "Right stick click"},
    {"none", "Not set"},
};

// SDL gives an empty string for an unnamed scancode but null for an unknown button or axis. Both
// end here, since a std::string must not be built from null.
std::string name_or_none(const char* name) {
  return name && *name ? name : "none";
}

}  // namespace

std::string pad_input_label(std::string_view sdl_name) {
  for (const PadName& name : kPadNames) {
    if (sdl_name == name.sdl) return name.shown;
  }
  return std::string(sdl_name);
}

std::string key_chip_text(int32_t scancode) {
  if (scancode == 0) return "Not set";
  return name_or_none(SDL_GetScancodeName(SDL_Scancode(scancode)));
}

std::string pad_chip_text(recomp::PadInput input) {
  std::string name = "none";
  // Zero is a real button, so only negative values mean unset: button 0 gives "a", shown as "A /
  // Cross (bottom)". If both fields are set, the button wins.
  if (input.button >= 0) {
    name = name_or_none(SDL_GetGamepadStringForButton(SDL_GamepadButton(input.button)));
  } else if (input.axis >= 0) {
    name = name_or_none(SDL_GetGamepadStringForAxis(SDL_GamepadAxis(input.axis)));
  }
  return pad_input_label(name);
}

const char* waiting_chip_text(bool pad) {
  return pad ? "Press a button..." : "Press a key...";
}

std::string held_buttons_text(const std::vector<int>& held) {
  if (held.empty()) return "(press any button)";
  std::string text;
  for (int button : held) {
    if (!text.empty()) text += "  ";
    const char* name = SDL_GetGamepadStringForButton(SDL_GamepadButton(button));
    text += name ? name : "?";
  }
  return text;
}

std::string sticks_text(const int16_t axes[4]) {
  char buffer[128];
  // Full positive deflection, 32767, prints as +1.00 and 16384 as +0.50. The lowest value, -32768,
  // still rounds to -1.00.
  std::snprintf(buffer, sizeof buffer, "left %+.2f %+.2f   right %+.2f %+.2f", axes[0] / 32767.0,
                axes[1] / 32767.0, axes[2] / 32767.0, axes[3] / 32767.0);
  return buffer;
}

int test_position(int test_pad, int count) {
  // With 2 pads, position 3 becomes 1. With none, count - 1 is -1 and the outer max gives 0, so
  // the result is an index only when count is above 0.
  return std::max(0, std::min(test_pad, count - 1));
}

std::string controller_help(int position) {
  return "Controller " + std::to_string(position + 1);
}

PlayerHeader player_header(int players, int player) {
  if (players < 2) {
    return {"Buttons",
            "The keyboard and the gamepad. Click a button here, then press the key or the gamepad "
            "button for it."};
  }
  if (player == 0) {
    return {"Player 1",
            "The keyboard and the first gamepad. Click a button here, then press the key or the "
            "gamepad button for it."};
  }
  return {"Player 2",
          "The keyboard and the second gamepad. Click a button here, then press the key or the "
          "gamepad button for it."};
}

void reset_to_usual_layout(KeyTable& keys, PadTable& pads, port::BindingSpan controls, int player) {
  // Both limits are cut to the table sizes, which keeps every loop below inside the arrays even
  // for a larger control table.
  int players = std::min<int>(controls.players, port::kBindingPlayers);
  int count = std::min<int>(controls.count, port::kBindingSlots);
  if (player < 0 || player >= players) return;
  port::Bindings defaults = port::ResetBindings(controls);
  for (int i = 0; i < count; ++i) {
    keys[player][i] = defaults.keys[player][i];
    pads[player][i] = defaults.pads[player][i];
  }
  // Only keys are compared because the players share one keyboard, while each has a gamepad of
  // their own. If this player's defaults include scancode 4 and another player has 4 on any
  // control, that other control becomes 0, which means unset.
  for (int other = 0; other < players; ++other) {
    if (other == player) continue;
    for (int i = 0; i < count; ++i) {
      if (keys[other][i] == 0) continue;
      for (int j = 0; j < count; ++j) {
        if (keys[player][j] == keys[other][i]) {
          keys[other][i] = 0;
          break;
        }
      }
    }
  }
}

}  // namespace launcher
