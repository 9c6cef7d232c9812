/*
 * Lays menu choices over the board's configuration bytes in work RAM and can take them off again.
 * ApplyBoardSettings first keeps the bytes it finds, then writes the chosen values. When the test
 * input is on, BoardBeforeFrame puts the kept bytes back and marks the choices as due, and the
 * GameBegins hook applies them again. The settings table, the kept bytes and two flags are shared
 * by these steps.
 */
#include "game/board_settings.h"

#include <array>
#include <cstddef>
#include <vector>

#include "game/hook_points.h"
#include "game/work_ram.h"
#include "port/registry/feature_values.h"
#include "port/registry/frontend_services.h"
#include "port/registry/game_registry.h"
#include "runtime/board/machine.h"

namespace velcor {

namespace {

constexpr const char* kAsTheBoardIsSet = "As the board is set";
constexpr uint32_t kEventByte = 0xFF80A5;
constexpr uint32_t kContinueByte = 0xFF8098;

struct BoardSetting {
  const char* key;
  const char* label;
  const char* help;
  // The extra first choice takes value 0, so the first entry here has value 1.
  std::vector<const char*> choices;  // after "As the board is set"
  uint32_t address;                  // the work-RAM byte
  // With false, "Hard 1", value 3, is written as 2; with true, "3 rounds", value 2, is written as
  // 2.
  bool value_itself;                 // writes the value, not the value less one
};

const std::array<BoardSetting, 9>& Settings() {
  static const std::array<BoardSetting, 9> settings = {{
      {"board_difficulty", "Difficulty", "How well the computer fights.",
       {"Easy", "Normal", "Hard 1", "Hard 2", "Hard 3", "Hard 4", "Hard 5", "Expert"}, 0xFF80A0,
       false},
      {"board_damage", "Damage level", "How much damage a hit does.",
       {"Low", "Medium", "Normal", "High"}, 0xFF80A1, false},
      {"board_timer", "Timer speed", "How fast the round's clock runs.",
       {"Slow", "Normal", "Fast", "Fastest"}, 0xFF80A2, false},
      {"board_speed", "Game speed",
       "The game's speed: normal, one of two turbo speeds, or a free choice of speed for the "
       "players.",
       {"Normal", "Turbo 1", "Turbo 2", "Free select 1", "Free select 2"}, 0xFF80A3, false},
      {"board_rounds", "Max round", "Rounds a match lasts at most.",
       {"1 round", "3 rounds", "5 rounds"}, 0xFF80A4, true},
      {"board_event", "Event", "Off, or one match only (and no continue).",
       {"Off", "One match"}, kEventByte, false},
      {"board_automatic", "Automatic", "Whether players may choose the automatic guard.",
       {"Off", "Free select"}, 0xFF80BB, false},
      {"board_continue", "Continue", "Whether a game over can be continued.", {"Off", "On"},
       kContinueByte, false},
      {"board_demo_sound", "Demo sound", "Whether the attract mode plays sound.", {"Off", "On"},
       0xFF8099, false},
  }};
  return settings;
}

// Bytes found before the overrides, in the order of Settings(); both arrays must keep the same
// length.
std::array<uint8_t, 9> gKept = {};
// True while at least one override lies in work RAM and the kept bytes can be put back.
bool gArmed = false;
// Set when the overrides were taken off for the test menu and wait for the next game.
bool gApplyAtGameBegin = false;

}  // namespace

void RegisterBoard() {
  Game& game = TheGame();
  game.pages.push_back({"Board", "",
                        "The board's own settings, as its test menu has them (Configuration): "
                        "each as the board is set unless chosen here. Taken when the game starts "
                        "or is reset.",
                        false});
  for (const BoardSetting& s : Settings()) {
    GameFeature feature{s.key, "Board", s.label, s.help, 0, {kAsTheBoardIsSet}};
    feature.choices.insert(feature.choices.end(), s.choices.begin(), s.choices.end());
    game.features.push_back(std::move(feature));
  }
  AddGameHook("SettingsRead", SettingsRead);
  AddGameHook("GameBegins", GameBegins);
}

void ApplyBoardSettings() {
  gArmed = false;
  const auto& settings = Settings();
  // Every byte is kept before any is written, chosen or not, because the event rule below may also
  // change the continue byte. Work RAM must hold the board's own values here, or an override would
  // be kept as if it were one.
  for (size_t i = 0; i < settings.size(); ++i) gKept[i] = RamByte(settings[i].address);
  for (const BoardSetting& s : settings) {
    const int32_t value = FeatureValue(s.key);
    if (value <= 0) continue;
    SetRamByte(s.address, uint8_t(s.value_itself ? value : value - 1));
    gArmed = true;
  }
  // Reads the byte in RAM, so an event set on the board counts too once anything is overridden. It
  // runs after the loop and so wins over a chosen "On" for continue.
  if (gArmed && RamByte(kEventByte) != 0) SetRamByte(kContinueByte, 0);
}

// The game has just read its settings afresh, so applying now also settles anything still due.
bool SettingsRead(M68K&) {
  gApplyAtGameBegin = false;
  ApplyBoardSettings();
  return false;
}

bool GameBegins(M68K&) {
  if (!gApplyAtGameBegin) return false;
  // A frame run ahead comes again for real: the overrides stay due until then.
  if (!RunningAhead()) gApplyAtGameBegin = false;
  ApplyBoardSettings();
  return false;
}

void BoardBeforeFrame(Machine& machine) {
  // Clearing gArmed below makes the restore happen once, so later frames with the test input on do
  // not overwrite what the test menu changes.
  if (!gArmed || !machine.test) return;
  const auto& settings = Settings();
  for (size_t i = 0; i < settings.size(); ++i) SetRamByte(settings[i].address, gKept[i]);
  gArmed = false;
  gApplyAtGameBegin = true;
}

void ResetBoardSettings() {
  gKept = {};
  gArmed = false;
  gApplyAtGameBegin = false;
}

}  // namespace velcor
