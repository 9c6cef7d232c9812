/*
 * Turns keys and pads into the game's input words and into menu buttons, then decides what a pass
 * does with them. KeyboardWord and PadWord build a player's word from the bindings, and
 * MenuButtons folds both players' words into the menu's bits. PlanControls and GameWords share a
 * ControlsState that remembers the last pass, which is how a fresh press is told from a held one
 * and how buttons held across the menu stay out of the game.
 */
#include "port/window/controls.h"

namespace port {

namespace {

constexpr int kControls = 12;
constexpr int kPadSouth = 0, kPadEast = 1;
constexpr int kPadUp = 11, kPadDown = 12, kPadLeft = 13, kPadRight = 14;
constexpr uint16_t kRight = 1, kLeft = 2, kDown = 4, kUp = 8, kStart = 0x400;

// A scancode of 0 or less, or one beyond the array, counts as not held.
bool Down(std::span<const bool> keys, int32_t scancode) {
  return scancode > 0 && size_t(scancode) < keys.size() && keys[scancode];
}

bool Pressed(const recomp::PadInput& input, const PadState& pad) {
  if (input.button >= 0 && input.button < kPadButtonCount && pad.buttons[input.button])
    return true;
  // Only the positive side of an axis counts for a binding.
  return input.axis >= 0 && input.axis < kPadAxisCount && pad.axes[input.axis] > kAxisPressed;
}

}  // namespace

bool KeyBound(const Bindings& bindings, int32_t scancode) {
  if (scancode == 0) return false;
  for (const auto& keys : bindings.keys)
    for (int32_t key : keys)
      if (key == scancode) return true;
  return false;
}

// An entry counts as a button binding only while its axis is negative; AxisBound tests the
// reverse.
bool ButtonBound(const Bindings& bindings, int32_t button) {
  for (const auto& pads : bindings.pads)
    for (const auto& pad : pads)
      if (pad.button == button && pad.axis < 0) return true;
  return false;
}

bool AxisBound(const Bindings& bindings, int32_t axis) {
  for (const auto& pads : bindings.pads)
    for (const auto& pad : pads)
      if (pad.axis == axis && pad.button < 0) return true;
  return false;
}

uint16_t KeyboardWord(const Bindings& bindings, int player, std::span<const bool> keys) {
  uint16_t word = 0;
  for (int i = 0; i < kControls; ++i)
    if (Down(keys, bindings.keys[player][i])) word |= kControlBits[i];
  // Return is Start for player 0 as long as neither player has bound it.
  if (player == 0 && Down(keys, kScancodeReturn) && !KeyBound(bindings, kScancodeReturn))
    word |= kStart;
  return word;
}

bool ServiceHeld(const Bindings& bindings, std::span<const bool> keys) {
  return Down(keys, kScancode9) && !KeyBound(bindings, kScancode9);
}

uint16_t PadWord(const Bindings& bindings, int player, const PadState& pad) {
  uint16_t word = 0;
  for (int i = 0; i < kControls; ++i)
    if (Pressed(bindings.pads[player][i], pad)) word |= kControlBits[i];
  // The left stick steers whatever the bindings say, added to what they gave.
  int x = pad.axes[kAxisLeftX], y = pad.axes[kAxisLeftY];
  if (x < -kAxisPressed) word |= kLeft;
  if (x > kAxisPressed) word |= kRight;
  if (y < -kAxisPressed) word |= kUp;
  if (y > kAxisPressed) word |= kDown;
  return word;
}

unsigned PadMenuButtons(const PadState& pad) {
  unsigned bits = 0;
  if (pad.buttons[kPadUp]) bits |= kMenuUp;
  if (pad.buttons[kPadDown]) bits |= kMenuDown;
  if (pad.buttons[kPadLeft]) bits |= kMenuLeft;
  if (pad.buttons[kPadRight]) bits |= kMenuRight;
  if (pad.buttons[kPadSouth]) bits |= kMenuConfirm;
  if (pad.buttons[kPadEast]) bits |= kMenuBack;
  return bits;
}

unsigned MenuButtons(const uint16_t held[2], unsigned otherButtons) {
  uint16_t either = held[0] | held[1];
  unsigned bits = otherButtons;
  if (either & kUp) bits |= kMenuUp;
  if (either & kDown) bits |= kMenuDown;
  if (either & kLeft) bits |= kMenuLeft;
  if (either & kRight) bits |= kMenuRight;
  return bits;
}

ControlsPlan PlanControls(ControlsState& state, const ControlsInput& input) {
  ControlsPlan plan;
  // Left trigger while stopped: a frame at once, then one every 4 passes from the 25th.
  if (input.left_trigger && input.stopped) {
    // Counts on while the menu is open, though no step is given then. Steps come at passes 1, 28,
    // 32, 36 and so on, and letting go starts again from 1.
    int n = ++state.step_repeat;
    plan.step_frame = !input.menu_open && (n == 1 || (n >= 25 && n % 4 == 0));
  } else {
    state.step_repeat = 0;
  }

  // The two words stay apart, so one player pressing what the other already holds still counts as
  // new.
  uint32_t game = input.held[0] | uint32_t(input.held[1]) << 16;
  // Acts on the press alone; holding on doesn't toggle again. What is held at that moment is noted
  // for GameWords.
  if (input.start_back && !state.start_back) {
    plan.toggle_menu = true;
    state.held_over = input.held[0] | input.held[1];
  }
  state.start_back = input.start_back;

  unsigned fresh = input.menu_buttons & ~state.menu_buttons;
  if (input.menu_open && !input.start_back) {
    if (fresh)
      plan.press = fresh;
    else if (game & ~state.game_bits)
      plan.clear_message = true;
  }
  // Recorded on every pass, even when nothing was acted on, so a button held since then isn't
  // taken as fresh later.
  state.menu_buttons = input.menu_buttons;
  state.game_bits = game;
  return plan;
}

void GameWords(ControlsState& state, const uint16_t held[2], bool closedByMenuButton,
               uint16_t out[2]) {
  uint16_t now = held[0] | held[1];
  // Bits held as the menu closes are kept from both players until neither holds them. Up (8) held
  // at closing, then Start (0x400) added, gives the game only 0x400; once Up is released its bit
  // drops out and the next press gets through.
  state.held_over = closedByMenuButton ? now : uint16_t(state.held_over & now);
  out[0] = held[0] & ~state.held_over;
  out[1] = held[1] & ~state.held_over;
}

}  // namespace port
