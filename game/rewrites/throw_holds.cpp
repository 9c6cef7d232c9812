// A held player, placed each frame against the thrower by the tables of the thrower's holds.
#include "game/rewrites/player_steps.h"

namespace velcor {

using namespace states;

namespace {
constexpr uint32_t kHoldPositions = 0x0984AC;  // a long per character
constexpr uint32_t kHeldFrames = 0x0987AC;     // a long per character
constexpr uint32_t kComputerEscape = 0x09BDC4;
constexpr uint32_t kHoldIndex = 0x10;     // byte of the thrower's frame record
constexpr uint8_t kEscapeButtons = 0x66;  // bits 1, 2, 5, 6 of the newly pressed byte
}  // namespace

void HeldInThrow(M68K& m) {
  uint32_t* d = m.d;
  uint32_t* a = m.a;
  Call(m, routine::kEffectsOff);
  d[0] = 0;
  for (uint32_t field : {player::kModeByte, object::kOutOfPlay3, object::kOutOfPlay4,
                         player::kEffect1, player::kEffect2, player::kEffect3})
    SetByte(m, field, 0);
  FirstHitStep(m, true);

  bool broken = false;
  const uint8_t escape = Byte(m, player::kCounter);
  if (escape) SetByte(m, player::kCounter, escape - 1);
  if (Computer(m) && escape == 1) {
    a[1] = kComputerEscape;
    broken = Answers(m, routine::kHoldEscape);
  } else {
    SetLowWord(d[0], Byte(m, player::kDirections) & 3);
    if (LowWord(d[0])) {
      SetLowByte(d[0], Byte(m, player::kPressed) & kEscapeButtons);
      broken = LowByte(d[0]) != 0;
    }
  }
  if (broken) {
    SetByte(m, object::kReeling, 0);
    SetByte(m, player::kBroken, 1);
  }

  d[3] = 0;
  const uint32_t thrower = LoadOpponent(m);
  SetLowByte(d[1], ReadByte(m, thrower + object::kCharacter));
  d[1] = LowByte(d[1]) * 4;
  SetLowWord(d[3], Character(m) * 2);
  a[1] = ProgramLong(kHoldPositions + d[1]);
  SetLowWord(d[2], ReadWord(m, a[1] + LowWord(d[3])));
  a[1] += SignedWord(d[2]);
  a[2] = ReadLong(m, thrower + object::kFrame);
  d[0] = 0;
  SetLowByte(d[0], ReadByte(m, a[2] + kHoldIndex));
  SetLowWord(d[0], LowWord(d[0]) * 8);
  a[1] += SignedWord(d[0]);
  if (!Byte(m, player::kHoldPlace)) {
    SetLowWord(d[2], ReadWord(m, a[1]));
    if (ReadByte(m, thrower + object::kFacing)) SetLowWord(d[2], 0 - d[2]);
    SetWord(m, object::kX, ReadWord(m, thrower + object::kX) + LowWord(d[2]));
    SetLowWord(d[2], ReadWord(m, a[1] + 2));
    SetWord(m, object::kY, ReadWord(m, thrower + object::kY) + LowWord(d[2]));
  }

  SetByte(m, player::kHoldFlag, 0);
  SetLowWord(d[2], ReadWord(m, a[1] + 4));
  if (WordNegative(d[2])) SetByte(m, player::kHoldFlag, 0xFF);
  SetLowWord(d[2], d[2] & 3);
  SetLowByte(d[0], ReadByte(m, thrower + object::kFacing));
  SetLowByte(d[2], d[2] ^ LowByte(d[0]));
  SetByte(m, object::kFacing, LowByte(d[2]));

  d[1] = Character(m) * 4;
  a[0] = ProgramLong(kHeldFrames + d[1]);
  SetLowWord(d[2], ReadWord(m, a[0]));
  a[0] += SignedWord(d[2]);
  SetLowWord(d[0], ReadWord(m, a[1] + 6));
  a[0] += SignedWord(d[0]);
  SetLong(m, object::kFrame, a[0]);
  SetWord(m, player::kAnimation, 0);
  Call(m, routine::kKeepBothIn);
}

}  // namespace velcor
