#include "game/game_entry.h"

namespace velcor {

namespace {
Eeprom* gEeprom = nullptr;
bool gSpareRan = false;
}  // namespace

void RegisterGame() {}

void SetEeprom(Eeprom* eeprom) { gEeprom = eeprom; }

bool SpareRan() { return gSpareRan; }

void ClearSpareRan() { gSpareRan = false; }

}  // namespace velcor
