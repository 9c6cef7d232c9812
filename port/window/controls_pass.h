// One pass of the window loop's controls on the run: START+BACK and the left trigger, the open
// menu's buttons, the held-over presses and the players' input words. The window loop reads
// the keyboard and gamepads into a DeviceState; the rest happens here.
#pragma once

#include <cstdint>
#include <vector>

#include "port/window/controls.h"

namespace port {

class Port;

struct DeviceState {
  uint16_t held[2] = {};      // each player's keyboard and gamepad bits
  bool service = false;       // the service switch as the keyboard has it
  unsigned menu_buttons = 0;  // menu buttons of keys and pads beyond the players' directions
  bool start_back = false;    // START and BACK down together on some pad
  bool left_trigger = false;  // some pad's left trigger held, and bound to no control
};

// The enlarged picture the menu is shown on, made when the menu opens.
struct MenuScreen {
  std::vector<uint32_t> picture;
  unsigned width = 0, height = 0;
  bool redraw = false;
};

// Closes the menu when open; otherwise makes its picture and opens it.
void ToggleMenu(Port& port, MenuScreen& screen);

// F2: the test switch held or let go, unless the input is replayed.
void TestSwitchKey(Port& port);

// F5 (save) and F9 (load): the menu's slot. A save that fails is the user's state not saved
// (not_saved.h); a load that fails is only said.
void StateKey(Port& port, bool save);

// While a movie is replayed or made-up input plays, everything but the two input words and the
// service switch still happens: the words come from the movie or the made-up input.
void ApplyControls(Port& port, ControlsState& state, MenuScreen& screen,
                   const DeviceState& devices);

}  // namespace port
