/*
 * Holds the borrowed settings-memory pointer, null until SetEeprom sets it.
 */
#include "game/game_entry.h"

namespace velcor {

namespace {
Eeprom* gEeprom = nullptr;
}  // namespace

void RegisterGame() {}

void SetEeprom(Eeprom* eeprom) { gEeprom = eeprom; }

}  // namespace velcor
