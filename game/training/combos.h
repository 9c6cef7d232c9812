// The combo counter: each player's hits and damage in the current combo, the last hit's damage
// and the fight's best combo.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velcor {

struct Archive;
struct HudLine;

namespace fight {

class Combos {
 public:
  static constexpr int32_t kLongAgo = 0x100000;  // frames since the last hit, at most
  static constexpr int32_t kShownFor = 240;      // frames the combo lines stay

  struct Player {
    uint16_t lastDamage = 0;
    uint16_t damage = 0;  // of the combo
    uint16_t unused = 0;
    uint16_t hits = 0;
    uint16_t best = 0;  // combo damage
    uint16_t padding = 0;
    int32_t sinceHit = kLongAgo;  // frames
  };

  // One hit on player 0 or 1; continuing adds it to the running combo.
  void Hit(int player, unsigned damage, bool continuing);
  // Both players' combos age by a frame.
  void Frame();
  // The combo lines, then the extra text, on the player's side.
  void Hud(int player, std::vector<HudLine>& lines, float y, bool showBest,
           const std::string& extra) const;

  void Reset();
  // The 32 bytes of the training section; a load is taken whole or not at all.
  void Serialize(Archive& archive);

  const Player& player(int index) const { return players_[index & 1]; }
  int32_t FramesSinceHit(int index) const { return player(index).sinceHit; }

 private:
  Player players_[2];
};

static_assert(sizeof(Combos::Player) == 16);

}  // namespace fight
}  // namespace velcor
