// The game's start of a move, as the move log takes it.
#include "game/names.h"
#include "game/training/input_history.h"
#include "game/training/move_log.h"
#include "game/work_ram.h"

namespace velcor {

namespace {

constexpr uint32_t kPlayer1 = 0xFF8400;
constexpr uint32_t kPlayerSize = 0x400;
constexpr uint32_t kFacing = 0x0B;  // byte: 0 facing left
constexpr uint32_t kAction = 0x06;  // byte
constexpr uint32_t kHeight = 0x14;  // word
constexpr uint32_t kFrame = 0x1C;   // long: the animation frame
constexpr uint32_t kCharacter = 0x82;
constexpr uint8_t kJumping = 6;
constexpr uint16_t kOnTheFloor = 40;

}  // namespace

fight::MoveLog::Start MoveStart(int player) {
  const uint32_t o = kPlayer1 + kPlayerSize * uint32_t(player & 1);
  fight::MoveLog::Start start;
  const uint8_t character = RamByte(o + kCharacter);
  start.character = character < trvn::kCharacterNames.size() ? trvn::kCharacterNames[character]
                                                             : "?";
  start.input = fight::Notation(fight::PlayerInput(player), RamByte(o + kFacing) == 0);
  start.air = RamByte(o + kAction) == kJumping || RamWord(o + kHeight) != kOnTheFloor;
  start.move = RamLong(o + kFrame);
  return start;
}

}  // namespace velcor
