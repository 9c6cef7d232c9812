// The input display: each player's last seven distinct inputs and how long each was held, and
// the notation they are written in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velcor {

struct Archive;
struct HudLine;

namespace fight {

// The input word's ten game bits written as players write them: the stick as a keypad number
// seen from the player's side, then the buttons ("3 MP HP").
std::string Notation(uint16_t input, bool facingLeft);

// Player 0 or 1's input word, from its two input bytes in work RAM.
uint16_t PlayerInput(int player);

class InputHistory {
 public:
  static constexpr int kEntries = 7;
  static constexpr uint16_t kMostFrames = 999;

  struct Entry {
    uint16_t input = 0;      // the ten game bits
    uint16_t frames = 0;     // held; 0 for an unused entry
    uint8_t facingLeft = 0;  // as the input began
    uint8_t padding = 0;
  };

  // One frame of the player's input.
  void Push(int player, uint16_t input, bool facingLeft);
  // One line per entry in use, newest first, on the player's side.
  void Hud(int player, std::vector<HudLine>& lines, float y, float step) const;

  void Reset();
  // The 84 bytes of the training section; a load is taken whole or not at all.
  void Serialize(Archive& archive);

  const Entry& entry(int player, int i) const { return entries_[player & 1][i]; }

 private:
  Entry entries_[2][kEntries] = {};
};

static_assert(sizeof(InputHistory::Entry) == 6);

}  // namespace fight
}  // namespace velcor
