// The game's start of a move, as the move log takes it.
#include "game/names.h"
#include "game/rewrites/fight_layout.h"
#include "game/training/input_history.h"
#include "game/training/move_log.h"
#include "game/work_ram.h"

namespace velcor {

namespace {

constexpr uint32_t kPlayerSize = kPlayer2 - kPlayer1;
constexpr uint8_t kJumping = 6;       // action
constexpr uint16_t kOnTheFloor = 40;  // height word

}  // namespace

// Reads the player's object and input bytes as they stand at the call, so it has to run in the
// step the row opens.
fight::MoveLog::Start MoveStart(int player) {
  const uint32_t o = kPlayer1 + kPlayerSize * uint32_t(player & 1);
  fight::MoveLog::Start start;
  const uint8_t character = RamByte(o + object::kCharacter);
  // A character number past the name table becomes "?" instead of indexing beyond it.
  start.character =
      character < trvn::kCharacterNames.size() ? trvn::kCharacterNames[character] : "?";
  start.input = fight::Notation(fight::PlayerInput(player), RamByte(o + object::kFacing) == 0);
  // The height word also catches a player off the floor whose action isn't jumping.
  start.air = RamByte(o + object::kAction) == kJumping || RamWord(o + object::kY) != kOnTheFloor;
  start.move = RamLong(o + object::kFrame);
  return start;
}

}  // namespace velcor
