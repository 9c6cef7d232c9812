// The in-game menu as the run state sees it: what a choice asks for, the save slot, the
// message line, the mute state and the speed. The menu's pages and drawing come later; until
// then opening it shows nothing and buttons choose nothing.
#pragma once

#include <cstdint>
#include <string>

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
  uint64_t command = 0;  // index of the registry's action chosen last

  void Open(bool withStates);
  void Close() { open_ = false; }
  bool IsOpen() const { return open_; }

  // A player's input word as menu buttons.
  Action Buttons(uint16_t word);
  // Menu button bits.
  Action Press(unsigned bits);

  // Game frames run every SlowBy passes: the larger of the menu's speed and the game's slow motion.
  int SlowBy() const;
  void SetSlowBy(int n);

  int Slot() const { return slot_; }
  void SetSlot(int slot) { slot_ = slot < 1 ? 9 : slot > 9 ? 1 : slot; }
  const std::string& Message() const { return message_; }
  void SetMessage(std::string message) { message_ = std::move(message); }

 private:
  bool open_ = false;
  int slot_ = 1;
  int speed_ = 0;  // 0 to 3: full, 1/2, 1/4, 1/8
  std::string message_;
};

}  // namespace port
