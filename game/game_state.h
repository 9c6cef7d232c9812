// Small pieces the game's alternative modes share: the wanted stage and characters, the forced
// camera, the round test, playing through to a round, queuing a sound, the two object filters
// that tell the panel and the stage apart, and the keeping record for spare machines.
#pragma once

#include <cstdint>

namespace velcor {

class Machine;

// Process-wide, kept across resets of the board, not part of save states.
struct WantedChoices {
  int32_t stage = 0;        // 0: the game's choice; 1-18: stage number + 1
  int32_t player1 = -1;     // -1: the game's or the player's choice; else a character number
  int32_t player2 = -1;
};
struct Camera {
  int32_t x = -1;  // below 0: the game's own camera on that axis
  int32_t y = -1;
};
WantedChoices& Wanted();
Camera& CameraAt();

// Game work-RAM places.
inline constexpr uint32_t kGameMode = 0xFF8000;     // words at +0, +4, +8 and +12
inline constexpr uint32_t kCredits = 0xFF8076;      // byte
inline constexpr uint32_t kPlayersIn = 0xFF80A8;    // byte: bit 0 player 1, bit 1 player 2
inline constexpr uint32_t kSoundRing = 0xFFCF60;    // 256 slots of 16 bytes
inline constexpr uint32_t kSoundIndex = 0xFFDF60;   // word

// A round is being fought.
bool RoundFought();

// One frame's step towards a fought round from wherever the game is; true once one is fought.
// frames is the caller's counter; keepPlayer1 lets player 1's own input through once both
// players have joined.
bool ToRound(Machine& machine, int32_t& frames, bool keepPlayer1);

// Queues a sound request for the game's own code to play.
void PlaySound(uint16_t code);

// Object filters (true: not drawn): the game's panel; everything but the stage and the panel.
bool ThePanel(uint32_t tile, uint16_t attributes);
bool NotTheStage(uint32_t tile, uint16_t attributes);

// The spare-machine keeping: the wanted choices and the camera are put aside around a spare's
// frame, which starts from the game's own choices.
void RegisterMachines();
void KeepWanted(Machine& machine);
void WantedForSpare(Machine& machine);
void WantedForPort(Machine& machine);

}  // namespace velcor
