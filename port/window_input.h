// The window loop's events and controls: keys and gamepad buttons that act at once, the open
// gamepads, and the players' input words and menu buttons of each pass.
#pragma once

#if TRVN_WITH_SDL
#include <cstdint>
#include <vector>

#include <SDL3/SDL_gamepad.h>
#include <SDL3/SDL_video.h>

#include "port/controls.h"
#include "shared/bindings.h"

namespace port {

class Port;

// The bindings of the whole run: the defaults until the window loop reads the settings file.
Bindings& LiveBindings();

struct WindowInput {
  SDL_Window* window = nullptr;
  std::vector<SDL_Gamepad*> pads;  // in the order they were added
  ControlsState controls;
  bool running = true;
  // The enlarged picture the menu is shown on, made when the menu opens.
  std::vector<uint32_t> menu_picture;
  unsigned menu_width = 0, menu_height = 0;
  bool redraw = false;
};

// Handles every waiting event.
void HandleEvents(Port& port, WindowInput& input);
// Builds the players' input words and drives the open menu from the keyboard and gamepads.
// The words go to the run only while no movie is replayed and no made-up input plays.
void ReadControls(Port& port, WindowInput& input);
void CloseGamepads(WindowInput& input);

}  // namespace port
#endif
