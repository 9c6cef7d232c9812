// The players' input words and the menu buttons from the keyboard and gamepad state, and the
// little state the window loop keeps between passes: held-over presses, START+BACK and the
// left trigger's frame stepping. No SDL here: the window loop hands in plain state.
#pragma once

#include <cstdint>
#include <span>

#include "shared/bindings.h"

namespace port {

// SDL3's numbers for what the loop reads.
constexpr int kScancodeReturn = 40;
constexpr int kScancodeTab = 43;
constexpr int kScancode9 = 38;
constexpr int kPadButtonCount = 26;
constexpr int kPadAxisCount = 6;
constexpr int kAxisLeftX = 0;
constexpr int kAxisLeftY = 1;
constexpr int kAxisLeftTrigger = 4;
constexpr int kAxisPressed = 16000;

// Menu button bits.
constexpr unsigned kMenuUp = 1, kMenuDown = 2, kMenuLeft = 4, kMenuRight = 8;
constexpr unsigned kMenuConfirm = 0x10, kMenuBack = 0x20;

struct PadState {
  bool buttons[kPadButtonCount] = {};
  int16_t axes[kPadAxisCount] = {};
};

bool KeyBound(const Bindings& bindings, int32_t scancode);
bool ButtonBound(const Bindings& bindings, int32_t button);  // as a plain button
bool AxisBound(const Bindings& bindings, int32_t axis);

// A player's word from the keys that are down (indexed by scancode). Player 0 also gets Start
// from Return when Return is bound to nothing.
uint16_t KeyboardWord(const Bindings& bindings, int player, std::span<const bool> keys);
// The service switch: the 9 key, when it is bound to nothing.
bool ServiceHeld(const Bindings& bindings, std::span<const bool> keys);
// A player's word from one gamepad: its bound buttons and triggers, and the left stick.
uint16_t PadWord(const Bindings& bindings, int player, const PadState& pad);
// D-pad, SOUTH (confirm) and EAST (back) as menu buttons.
unsigned PadMenuButtons(const PadState& pad);
// Menu buttons from the players' held words (directions) and the buttons keys and pads gave.
unsigned MenuButtons(const uint16_t held[2], unsigned otherButtons);

struct ControlsState {
  unsigned menu_buttons = 0;  // last pass's menu buttons
  uint32_t game_bits = 0;     // last pass's held words, player 2 in the high half
  uint16_t held_over = 0;     // presses kept from the game until released
  bool start_back = false;
  int step_repeat = 0;
};

struct ControlsInput {
  uint16_t held[2] = {};       // each player's keyboard and pad bits
  unsigned menu_buttons = 0;   // from MenuButtons
  bool start_back = false;     // START and BACK down together on some pad
  bool left_trigger = false;   // held, and bound to no control
  bool stopped = false;
  bool menu_open = false;
};

// What the pass does to the run and the menu before the input words are made.
struct ControlsPlan {
  bool step_frame = false;      // Key('o')
  bool toggle_menu = false;     // START+BACK pressed
  unsigned press = 0;           // new menu buttons for the open menu
  bool clear_message = false;   // a game control was pressed while the menu is open
};

ControlsPlan PlanControls(ControlsState& state, const ControlsInput& input);

// The words that reach the game: the held bits without the held-over ones. When a menu button
// closed the menu this pass, everything now held is kept from the game until released.
void GameWords(ControlsState& state, const uint16_t held[2], bool closedByMenuButton,
               uint16_t out[2]);

}  // namespace port
