// The window loop's events and controls: keys and gamepad buttons that act at once, the open
// gamepads, and the players' input words and menu buttons of each pass.
#pragma once

#if TRVN_HAS_SDL
#include <cstdint>
#include <vector>

#include <SDL3/SDL_gamepad.h>
#include <SDL3/SDL_video.h>

#include "port/window/controls.h"
#include "port/window/controls_pass.h"
#include "shared/bindings.h"

namespace port {

class Port;

// The bindings of the whole run: the defaults until the window loop reads the settings file.
Bindings& LiveBindings();

struct WindowInput {
  SDL_Window* window = nullptr;
  std::vector<SDL_Gamepad*> pads;  // in the order they were added
  ControlsState controls;
  MenuScreen menu;
  bool running = true;
};

// Handles every waiting event.
void HandleEvents(Port& port, WindowInput& input);
// Reads the keyboard and gamepads and applies them to the run (ApplyControls).
void ReadControls(Port& port, WindowInput& input);
void CloseGamepads(WindowInput& input);

}  // namespace port
#endif
