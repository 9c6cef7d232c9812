// The game layer's entry points that the frontend calls.
#pragma once

#include <span>

namespace velcor {

class Machine;
struct Archive;
struct Eeprom;

// Registers every extra's pages, features, actions, hooks and rewrites, in a fixed order, marks
// the training aids and installs the hooks below. Touches no board: --list-features runs it
// with none.
void RegisterGame();

// The registry's hooks, each calling the extras' parts in a fixed order.
bool GameTrainingOn();
void GameBeforeFrame(Machine& machine);
void GameFrame(Machine& machine);
bool GameBusy();

// The extras' parts that GameBeforeFrame and GameFrame call, in their order.
using FramePart = void (*)(Machine& machine);
std::span<const FramePart> BeforeFrameParts();
std::span<const FramePart> AfterFrameParts();
void GameState(Archive& archive);

// The board's settings memory, handed over at start-up; without it the settings-memory
// rewrites copy nothing.
void SetEeprom(Eeprom* eeprom);

// Whether a spare machine ran a frame since the last ClearSpareRan.
bool SpareRan();
void ClearSpareRan();

}  // namespace velcor
