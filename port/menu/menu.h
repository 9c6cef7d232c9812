// The game program's in-game menu: builds the menu's pages from the game registry and the
// frontend's own rows, turns keys and input words into menu buttons and the menu's results
// into actions for the run state, and holds the mute state and the menu speed.
#pragma once

#include <cstdint>
#include <string>

#include "port/menu/menu_model.h"

namespace port {

class Menu {
 public:
  enum class Action {
    None = 0,
    SaveState = 1,
    LoadState = 2,
    Coin = 3,
    Player2Start = 4,
    TestSwitch = 5,
    Reset = 6,
    GameCommand = 7,
    Quit = 8,
  };

  bool muted = false;
  recomp::Menu menu;
  uint64_t command = 0;  // index of the registry's action chosen last

  Menu();

  // Builds the pages from the registry and opens the menu where it was left.
  void Open(bool withStates);
  void Close() { menu.open = false; }
  bool IsOpen() const { return menu.open; }

  // A player's input word as menu buttons.
  Action Buttons(uint16_t word);
  // Menu button bits.
  Action Press(unsigned bits);

  // Game frames run every SlowBy passes: the larger of the menu's speed and the game's slow motion.
  int SlowBy() const;
  void SetSlowBy(int n);

  int Slot() const { return menu.slot; }
  // Steps past either end wrap to the other.
  void SetSlot(int slot) { menu.slot = slot < 1 ? 9 : slot > 9 ? 1 : slot; }
  void SetMessage(std::string message) { menu.message = std::move(message); }
};

}  // namespace port
