/*
 * Holds the state and helpers that the game's modes share, working on the game's own work RAM.
 * Wanted and CameraAt are single process-wide records that callers change through the reference.
 * Around a spare machine's frame they are saved by KeepWanted, set to defaults by WantedForSpare
 * and put back by WantedForPort, in that order.
 */
#include "game/game_state.h"

#include "game/modes/widescreen.h"
#include "game/player_input.h"
#include "game/spare_machines.h"
#include "game/work_ram.h"
#include "runtime/board/machine.h"

namespace velcor {

namespace {

// One copy only: a second KeepWanted before WantedForPort replaces the first.
WantedChoices gKeptWanted;
Camera gKeptCamera;

constexpr uint32_t kPaletteMask = 31;

bool InPanelTiles(uint32_t tile) {
  return (tile >= 0x1A400 && tile <= 0x1AAFF) || (tile >= 0x26A00 && tile <= 0x26AFF) ||
         (tile >= 0xA400 && tile <= 0xA6FF);
}

}  // namespace

WantedChoices& Wanted() {
  static WantedChoices wanted;
  return wanted;
}

Camera& CameraAt() {
  static Camera camera;
  return camera;
}

bool RoundFought() {
  return RamWord(kGameMode) == 2 && RamWord(kGameMode + 4) == 4 && RamWord(kGameMode + 8) == 4 &&
         RamWord(kGameMode + 12) == 2;
}

// Once a round is fought it returns before touching the inputs or the counter.
bool ToRound(Machine& machine, int32_t& frames, bool keepPlayer1) {
  if (RoundFought()) return true;
  if (RamByte(kCredits) < 2) SetRamByte(kCredits, 2);
  const int32_t k = frames;
  // Added as unsigned, so the counter wraps instead of overflowing.
  frames = int32_t(uint32_t(frames) + 1);
  const uint8_t in = RamByte(kPlayersIn);
  const uint16_t kept = machine.input1;
  machine.input1 = machine.input2 = 0;
  // Buttons are down for six frames and up for ten, so the game sees fresh presses: frames 0 to 5,
  // 16 to 21 and so on.
  if ((k & 15) <= 5) {
    if (!(in & 1)) {
      machine.input1 = input_bits::kStart;
    } else if (in & 2) {
      machine.input1 = machine.input2 = input_bits::kLP;
    } else {
      machine.input2 = input_bits::kStart;
    }
  }
  // This also replaces the press just set for player 1; start and coin stay masked out.
  if (in == 3 && keepPlayer1) machine.input1 = kept & uint16_t(~(input_bits::kStart | input_bits::kCoin));
  return false;
}

void PlaySound(uint16_t code) {
  const uint16_t index = RamWord(kSoundIndex);
  const uint32_t slot = kSoundRing + (index & 0xFF0);
  SetRamWord(slot, 0);
  SetRamWord(slot + 2, code);
  for (uint32_t i = 4; i < 12; ++i) SetRamByte(slot + i, 0);
  // The mask wraps the ring: from index 0xFF0 the slot is 0xFFDF50, and 0x1000 & 0xFF0 gives 0 for
  // the next.
  SetRamWord(kSoundIndex, uint16_t((index + 16) & 0xFF0));
}

bool ThePanel(uint32_t tile, uint16_t attributes) {
  if ((tile >= 0x1A400 && tile <= 0x1AAFF) || (tile >= 0x26A00 && tile <= 0x26AFF)) return true;
  if (tile >= 0xA400 && tile <= 0xA6FF) {
    const uint32_t palette = attributes & kPaletteMask;
    // This tile range is shared, so the palette decides: 11 to 25 is not the panel.
    return palette < 11 || palette > 25;
  }
  return false;
}

bool NotTheStage(uint32_t tile, uint16_t attributes) {
  // What stays drawn has palette 27 to 31 and a tile outside the panel's ranges, whatever palette
  // those tiles use.
  return (attributes & kPaletteMask) < 27 || InPanelTiles(tile);
}

void RegisterMachines() { SetSpareKeeping({KeepWanted, WantedForSpare, WantedForPort}); }

void KeepWanted(Machine&) {
  gKeptWanted = Wanted();
  gKeptCamera = CameraAt();
}

void WantedForSpare(Machine& machine) {
  Wanted() = WantedChoices{};
  CameraAt() = Camera{};
  WideForSpare(machine);
}

void WantedForPort(Machine& machine) {
  Wanted() = gKeptWanted;
  CameraAt() = gKeptCamera;
  WideForPort(machine);
}

}  // namespace velcor
