/*
 * Puts the cheat switches in the game's feature list once, then acts on three of them by writing
 * work RAM each frame. CheatsFrame asks FeatureOn by the same keys RegisterCheats hands over, so a
 * key changed in one place must be changed in the other. No state is kept here between frames.
 */
#include "game/cheats.h"

#include "game/game_state.h"
#include "game/modes/attract_mode.h"
#include "game/settings_memory.h"
#include "game/work_ram.h"
#include "port/registry/feature_values.h"
#include "port/registry/game_registry.h"
#include "shared/feature_list.h"

namespace velcor {

namespace {

// The game's settings-memory routines.
constexpr SettingsMemory kSettingsMemory = {0x00B444, 0x00B50C, -0x5E2A, -0x5E20, -0x5E24,
                                            0x87,     115,      8302,    4151,    15712};

constexpr uint32_t kPlayer1State = 0xFF8404;  // byte: 2 while fighting
constexpr uint32_t kPlayer1Gauge = 0xFF849E;  // word
constexpr uint32_t kPlayer2State = 0xFF8804;
constexpr uint32_t kPlayer2Gauge = 0xFF889E;
constexpr uint16_t kFullGauge = 0x0090;
constexpr uint8_t kFighting = 2;

// Nothing is written unless the player's state byte says fighting, so at other times the gauge
// word is left to the game.
void FillGauge(const char* key, uint32_t state, uint32_t gauge) {
  if (FeatureOn(key) && RamByte(state) == kFighting) SetRamWord(gauge, kFullGauge);
}

}  // namespace

void RegisterCheats() {
  AddSettingsMemory(kSettingsMemory);
  std::vector<GameFeature>& features = TheGame().features;
  features.push_back({"free_play", "Game", "Free play", "Start works without a coin.",
                      recomp::kFeatureEnhanced});
  features.push_back({"no_damage", "Cheats", "No damage", "Player 1's health does not go down."});
  features.push_back({"no_damage_2", "Cheats", "No damage, player 2",
                      "Player 2's health does not go down (the opponent's, in a one-player "
                      "game)."});
  features.push_back({"one_hit", "Cheats", "One-hit knockouts",
                      "Player 2 (the opponent, in a one-player game) goes down with the first "
                      "hit."});
  features.push_back(
      {"full_gauge", "Cheats", "Full gauge", "Player 1's super combo gauge is always full."});
  features.push_back({"full_gauge_2", "Cheats", "Full gauge, player 2",
                      "Player 2's super combo gauge is always full."});
  features.push_back(
      {"infinite_time", "Cheats", "Infinite time", "The round's clock stands still."});
}

void CheatsFrame(Machine&) {
  // Tops up and never takes away: 0 or 1 credits become 2, while 5 stay 5. It stands before the
  // mode test below, which would otherwise limit it to fights.
  if (FeatureOn("free_play") && !AttractMode() && RamByte(kCredits) < 2) SetRamByte(kCredits, 2);
  // Both mode words must match before either gauge is touched.
  if (RamWord(kGameMode) != 2 || RamWord(kGameMode + 4) != 4) return;
  FillGauge("full_gauge", kPlayer1State, kPlayer1Gauge);
  FillGauge("full_gauge_2", kPlayer2State, kPlayer2Gauge);
}

}  // namespace velcor
