// The board's own settings (difficulty, damage, timer and so on) chosen in the menu: written over
// the game's work-RAM copy once the game has read it, taken away while the board's test menu is
// used, and back when the next game begins. The settings memory itself never sees them.
#pragma once

#include <cstdint>

namespace velcor {

class Machine;
struct M68K;

void RegisterBoard();
void BoardBeforeFrame(Machine& machine);
void ApplyBoardSettings();

// The two places in the game's code; both answer false.
bool SettingsRead(M68K& m);
bool GameBegins(M68K& m);

// Forgets what was kept and whether anything is armed or due (tests).
void ResetBoardSettings();

}  // namespace velcor
