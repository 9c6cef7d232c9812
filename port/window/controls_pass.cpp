/*
 * Carries out one pass of the players' controls on the run. ApplyControls gathers the device and
 * run state, lets PlanControls decide, acts on the plan and only then makes the input words, since
 * the menu may have closed meanwhile. The other functions are separate key actions on the menu,
 * the test switch and the state slots.
 */
#include "port/window/controls_pass.h"

#include <cstdio>
#include <string>

#include "port/outputs/not_saved.h"
#include "port/port.h"

namespace port {

void ToggleMenu(Port& port, MenuScreen& screen) {
  if (port.menu.IsOpen()) {
    port.menu.Close();
    return;
  }
  port.MenuPicture(screen.picture, screen.width, screen.height);
  port.menu.Open(true);
  screen.redraw = true;
}

void TestSwitchKey(Port& port) {
  if (!port.InputReplayed()) port.test_held = !port.test_held;
}

void StateKey(Port& port, bool save) {
  int slot = port.menu.Slot();
  std::string message;
  std::string said = "state " + std::to_string(slot) + ": ";
  if (save) {
    if (!port.SaveState(port.StatePath(slot), message)) SayNotSaved(said + message);
  } else if (!port.LoadState(port.StatePath(slot), message)) {
    std::fprintf(stderr, "%s%s\n", said.c_str(), message.c_str());
  }
}

void ApplyControls(Port& port, ControlsState& state, MenuScreen& screen,
                   const DeviceState& devices) {
  ControlsInput in;
  in.held[0] = devices.held[0];
  in.held[1] = devices.held[1];
  in.menu_buttons = MenuButtons(devices.held, devices.menu_buttons);
  in.start_back = devices.start_back;
  in.left_trigger = devices.left_trigger;
  in.stopped = port.stopped;
  in.menu_open = port.menu.IsOpen();
  ControlsPlan plan = PlanControls(state, in);
  if (plan.step_frame) port.Key('o', 0);
  if (plan.toggle_menu) ToggleMenu(port, screen);
  bool closedByButton = false;
  if (plan.press) {
    // Read after the toggle above, so a close counts here only when the press caused it; GameWords
    // then keeps the still-held button from the game.
    bool wasOpen = port.menu.IsOpen();
    port.MenuAct(port.menu.Press(plan.press));
    closedByButton = wasOpen && !port.menu.IsOpen();
    screen.redraw = true;
  } else if (plan.clear_message) {
    port.menu.SetMessage("");
    screen.redraw = true;
  }
  uint16_t words[2];
  // Runs during a replay too, so the held-over presses in state stay up to date.
  GameWords(state, devices.held, closedByButton, words);
  if (!port.InputReplayed()) {
    port.service_held = devices.service;
    port.input1 = words[0];
    port.input2 = words[1];
  }
}

}  // namespace port
