// The game layer's entry points that the frontend calls.
#pragma once

namespace velcor {

struct Eeprom;

// Registers every extra's pages, features, actions, hooks and rewrites.
void RegisterGame();

// The board's settings memory, handed over at start-up.
void SetEeprom(Eeprom* eeprom);

// Whether a spare machine ran a frame since the last ClearSpareRan.
bool SpareRan();
void ClearSpareRan();

}  // namespace velcor
