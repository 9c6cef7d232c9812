/*
 * Turns SDL's events and device state into actions on the running game. HandleEvents empties the
 * event queue, where shortcut keys and gamepad buttons act at once and gamepads are opened or
 * closed; ReadControls then samples what is held down and hands it to ApplyControls as one
 * DeviceState. Both paths consult LiveBindings, so a binding can take a shortcut away from a key
 * or button. The window loop calls HandleEvents first, which keeps the pad list current for the
 * sampling.
 */
#if TRVN_HAS_SDL
#include "port/window/window_input.h"

#include <algorithm>

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_keyboard.h>

#include "port/port.h"

namespace port {

// ReadPad casts its loop index straight to SDL's enums, so a differing count has to stop the
// build.
static_assert(kPadButtonCount == SDL_GAMEPAD_BUTTON_COUNT);
static_assert(kPadAxisCount == SDL_GAMEPAD_AXIS_COUNT);

namespace {

void KeyDown(Port& port, WindowInput& input, const SDL_KeyboardEvent& key) {
  const Bindings& bindings = LiveBindings();
  SDL_Scancode code = key.scancode;
  bool menuOpen = port.menu.IsOpen();
  bool alt = (key.mod & SDL_KMOD_ALT) != 0;
  // Tab stands in for Escape unless a binding uses it. Escape and F1 are tested before the
  // bindings, so the menu stays reachable whatever is bound.
  if (code == SDL_SCANCODE_TAB && !KeyBound(bindings, code)) code = SDL_SCANCODE_ESCAPE;
  if (code == SDL_SCANCODE_ESCAPE || code == SDL_SCANCODE_F1) {
    ToggleMenu(port, input.menu);
    return;
  }
  if (KeyBound(bindings, code)) return;
  switch (code) {
    case SDL_SCANCODE_F5:
    case SDL_SCANCODE_F9:
      if (!menuOpen) StateKey(port, code == SDL_SCANCODE_F5);
      break;
    case SDL_SCANCODE_F6:
      port.menu.SetSlot(port.menu.Slot() - 1);
      break;
    case SDL_SCANCODE_F7:
      port.menu.SetSlot(port.menu.Slot() + 1);
      break;
    case SDL_SCANCODE_P:
      // The repeat test makes a held key act once; O below has no such test and acts again on each
      // key repeat.
      if (!menuOpen && !key.repeat) port.Key('p', 0);
      break;
    case SDL_SCANCODE_O:
      if (!menuOpen) port.Key('o', 0);
      break;
    case SDL_SCANCODE_MINUS:
      port.Key('-', 0);
      break;
    case SDL_SCANCODE_EQUALS:
      port.Key('=', 0);
      break;
    case SDL_SCANCODE_BACKSPACE:
      if (!menuOpen && !key.repeat) port.Key('k', 1);
      break;
    case SDL_SCANCODE_BACKSLASH:
      if (!menuOpen && !key.repeat) port.Key('k', 2);
      break;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_F11:
      // Return alone does nothing here; ReadControls samples it as the menu's confirm button.
      if (code == SDL_SCANCODE_F11 || alt) {
        bool full = (SDL_GetWindowFlags(input.window) & SDL_WINDOW_FULLSCREEN) != 0;
        SDL_SetWindowFullscreen(input.window, !full);
      }
      break;
    case SDL_SCANCODE_F2:
      TestSwitchKey(port);
      break;
    default:
      break;
  }
}

void PadButtonDown(Port& port, WindowInput& input, int button) {
  // A bound button does only what it is bound to, even when it is one of the menu buttons below.
  if (ButtonBound(LiveBindings(), button)) return;
  if (button == SDL_GAMEPAD_BUTTON_GUIDE || button == SDL_GAMEPAD_BUTTON_LEFT_STICK) {
    ToggleMenu(port, input.menu);
    return;
  }
  if (port.menu.IsOpen()) return;
  if (button == SDL_GAMEPAD_BUTTON_RIGHT_STICK) port.Key('p', 0);
  if (button == SDL_GAMEPAD_BUTTON_LEFT_SHOULDER) port.Key('k', 1);
}

void ReadPad(SDL_Gamepad* gamepad, PadState& pad) {
  for (int b = 0; b < kPadButtonCount; ++b)
    pad.buttons[b] = SDL_GetGamepadButton(gamepad, SDL_GamepadButton(b));
  for (int a = 0; a < kPadAxisCount; ++a)
    pad.axes[a] = SDL_GetGamepadAxis(gamepad, SDL_GamepadAxis(a));
}

}  // namespace

Bindings& LiveBindings() {
  // Built on the first call. The reference lets the window loop replace the whole set by
  // assignment.
  static Bindings bindings = ResetBindings(BindingTable());
  return bindings;
}

void HandleEvents(Port& port, WindowInput& input) {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_EVENT_QUIT:
        input.running = false;
        break;
      case SDL_EVENT_KEY_DOWN:
        KeyDown(port, input, event.key);
        break;
      case SDL_EVENT_GAMEPAD_BUTTON_DOWN:
        PadButtonDown(port, input, event.gbutton.button);
        break;
      case SDL_EVENT_GAMEPAD_ADDED:
        if (SDL_Gamepad* pad = SDL_OpenGamepad(event.gdevice.which)) input.pads.push_back(pad);
        break;
      case SDL_EVENT_GAMEPAD_REMOVED:
        // Erasing shifts later pads down: with three open, removing the first makes the third the
        // second, and so player 2's. The search stops at once because the erase changes the
        // indices.
        for (size_t i = 0; i < input.pads.size(); ++i)
          if (SDL_GetGamepadID(input.pads[i]) == event.gdevice.which) {
            SDL_CloseGamepad(input.pads[i]);
            input.pads.erase(input.pads.begin() + long(i));
            break;
          }
        break;
      default:
        break;
    }
  }
}

void ReadControls(Port& port, WindowInput& input) {
  const Bindings& bindings = LiveBindings();
  int count = 0;
  const bool* keyState = SDL_GetKeyboardState(&count);
  std::span<const bool> keys(keyState, size_t(std::max(count, 0)));
  bool alt = (SDL_GetModState() & SDL_KMOD_ALT) != 0;

  uint16_t held[2] = {0, 0};
  // While Alt is held the keyboard gives no player input and the service state keeps its last
  // value, so Alt+Return does not reach the game as a bound Return.
  bool service = port.service_held;
  if (!alt) {
    held[0] = KeyboardWord(bindings, 0, keys);
    held[1] = KeyboardWord(bindings, 1, keys);
    service = ServiceHeld(bindings, keys);
  }
  unsigned buttons = 0;
  auto down = [&](SDL_Scancode code) { return size_t(code) < keys.size() && keys[code]; };
  // The menu keys are fixed and ignore the bindings, so the menu can be worked under any settings.
  if (down(SDL_SCANCODE_UP)) buttons |= kMenuUp;
  if (down(SDL_SCANCODE_DOWN)) buttons |= kMenuDown;
  if (down(SDL_SCANCODE_LEFT)) buttons |= kMenuLeft;
  if (down(SDL_SCANCODE_RIGHT)) buttons |= kMenuRight;
  if (down(SDL_SCANCODE_SPACE) || (down(SDL_SCANCODE_RETURN) && !alt)) buttons |= kMenuConfirm;
  if (down(SDL_SCANCODE_BACKSPACE)) buttons |= kMenuBack;

  DeviceState devices;
  devices.held[0] = held[0];
  devices.held[1] = held[1];
  devices.service = service;
  bool triggerFree = !AxisBound(bindings, kAxisLeftTrigger);
  for (size_t i = 0; i < input.pads.size(); ++i) {
    PadState pad;
    ReadPad(input.pads[i], pad);
    // The first two pads add to the keyboard's words of players 1 and 2; later ones only work the
    // menu and the shared switches.
    if (i < 2) devices.held[i] |= PadWord(bindings, int(i), pad);
    buttons |= PadMenuButtons(pad);
    if (pad.buttons[SDL_GAMEPAD_BUTTON_START] && pad.buttons[SDL_GAMEPAD_BUTTON_BACK])
      devices.start_back = true;
    if (triggerFree && pad.axes[kAxisLeftTrigger] > kAxisPressed) devices.left_trigger = true;
  }
  devices.menu_buttons = buttons;
  ApplyControls(port, input.controls, input.menu, devices);
}

void CloseGamepads(WindowInput& input) {
  for (SDL_Gamepad* pad : input.pads) SDL_CloseGamepad(pad);
  input.pads.clear();
}

}  // namespace port
#endif
