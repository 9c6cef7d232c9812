// Custom colours for this game: its colour description and the parts the game's hooks call.
#pragma once

#include <cstdint>
#include <vector>

#include "game/colours/description.h"
#include "game/colours/palette_files.h"

namespace velcor {

class Machine;

// Builds this game's colour description and registers custom colours with it.
void RegisterColours();

// Program-image address of a character's set: 0x26D0E0 + 960 x character + 160 x set.
uint32_t PaletteAddress(int character, int set);
// The program-image ranges that hold the characters' colours.
std::vector<colours::Range> PaletteRanges();
// Colours player 1 with a set; answers the board address of player 1's live colours when all
// of its lines lie inside the palette area, else 0.
uint32_t ColourPlayer(Machine& machine, int character, int set, int* lines);

}  // namespace velcor
