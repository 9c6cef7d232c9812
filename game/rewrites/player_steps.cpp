/*
 * Holds the steps the player-state rewrites share: finding a routine by a state byte or by
 * character, ending a reel, and bringing a player back to the floor. Action numbers travel in D0
 * to the starter routines, and the steps that look at the opponent load A4 themselves. Many write
 * only part of a register, so what a caller leaves in the upper bits of D0 can matter.
 */
#include "game/rewrites/player_steps.h"

namespace velcor::states {

namespace {
constexpr uint32_t kFirstHitDone = 0x135;  // A5: 0xFF once a round's first reel or hold ran
constexpr uint32_t kPlayer1Mark = 0x495, kPlayer2Mark = 0xC95;
constexpr uint8_t kFirstHitValue = 8;
constexpr uint32_t kFirstHitSound = 40;
constexpr uint32_t kGuardEffectReel = 0x297;
constexpr uint16_t kLeastGaugeToWake = 48;
constexpr uint32_t kWakeAction = 0x023B2E;
constexpr uint32_t kGetUpFromFloor = 0x0157A4;
constexpr uint8_t kKnockedFlat = 17, kThrownUp = 19;
constexpr uint8_t kFloorStep = 12;
}  // namespace

// The table holds signed word offsets from its own start, and the field is a byte offset into it,
// so its values are even. Byte 4 with table 0x021300 reads the word at 0x021304; 0x0010 there
// leads to 0x021310 and 0xFFF0 to 0x0212F0.
void Dispatch(M68K& m, uint32_t field, uint32_t table) {
  SetLowByte(m.d[0], Byte(m, field));
  SetLowWord(m.d[1], ProgramWord(table + LowByte(m.d[0])));
  Call(m, (table + SignedWord(m.d[1])) & 0xFFFFFF);
}

bool TimeOverGate(M68K& m) {
  if (!Global(m, fight_field::kTimeOver)) return false;
  Call(m, routine::kTimeOver);
  return true;
}

void CallByCharacter(M68K& m, uint32_t computerTable, uint32_t humanTable) {
  const uint32_t table = Computer(m) ? computerTable : humanTable;
  // Bits 8 to 15 of D0 survive this write and enter the index, so they must be 0 on entry.
  // Character 6 then gives offset 24.
  SetLowByte(m.d[0], Character(m));
  SetLowWord(m.d[0], LowWord(m.d[0]) * 4);
  m.a[0] = ProgramLong(table + SignedWord(m.d[0]));
  Call(m, m.a[0]);
}

void ReturnToControl(M68K& m) {
  uint32_t action = routine::kStartReel;
  if (Computer(m)) {
    // The computer wakes with a gauge of 48 or more, health not negative and kWake set; a negative
    // gauge counts as too low.
    if (int16_t(Word(m, object::kGauge)) < kLeastGaugeToWake || HealthNegative(m) ||
        !Byte(m, player::kWake)) {
      SetByte(m, player::kCrouch, 0);
      m.d[0] = 12;
      if (!Byte(m, kGuardEffectReel)) {
        LoadOpponent(m);
        if (OpponentByte(m, player::kCrouch) && !OpponentByte(m, object::kPosture)) {
          SetByte(m, player::kCrouch, Byte(m, player::kCrouch) + 1);
          m.d[0] = 15;
        }
      }
    } else {
      action = kWakeAction;
    }
  } else if (Byte(m, player::kDirections) & 1) {
    SetByte(m, player::kReelGroup, 2);
    SetByte(m, player::kCrouch, 0);
    m.d[0] = 12;
    if (Byte(m, player::kDirections) & 4) {
      SetByte(m, player::kCrouch, Byte(m, player::kCrouch) + 1);
      m.d[0] = 15;
    }
  } else {
    action = routine::kNoChange;
  }
  Call(m, action);
}

void AddReelValue(M68K& m) {
  const uint8_t value = Byte(m, player::kReelValue);
  // Caps the value at 2: 1 adds 1, 7 adds 2.
  if (value < 2) SetLowByte(m.d[1], value);
  else m.d[1] = 2;
  SetLowByte(m.d[0], LowByte(m.d[0]) + LowByte(m.d[1]));
}

void ReelEnd(M68K& m, uint8_t kind) {
  SetByte(m, player::kReelGroup, 0);
  SetWord(m, player::kCounter, 0);
  FaceBack(m);
  SetByte(m, player::kCrouch, 0);
  // With the capped reel value added, kind 24 starts reel 4, 5 or 6 and other kinds 1, 2 or 3.
  m.d[0] = kind == 24 ? 4 : 1;
  AddReelValue(m);
  Call(m, routine::kStartReel);
  m.d[0] = 0;
  if (!Byte(m, object::kFreeze)) Call(m, routine::kReelFrozen);
}

void HoldAtFloor(M68K& m) {
  const uint8_t kind = Byte(m, object::kReelKind);
  if (kind == kKnockedFlat) {
    Call(m, routine::kNoChange);
    return;
  }
  LoadOpponent(m);
  const bool rising = (Byte(m, player::kYSpeed) & 0x80) != 0;
  const bool opponentBusy = OpponentByte(m, player::kModeByte) != 0;
  if (kind == kThrownUp) {
    if (rising && opponentBusy) return;
    Call(m, routine::kNoChange);
    return;
  }
  // Neither call is made while the player is not rising or the opponent is busy, so he stays as he
  // is.
  if (!rising || opponentBusy) return;
  if (!HealthNegative(m) && !Byte(m, object::kReeling)) {
    // Step 12 of ReelDown waits for the landing and then stands the player up.
    SetByte(m, player::kStep, kFloorStep);
    if (Byte(m, player::kBroken)) {
      SetByte(m, player::kBroken, 0);
      Call(m, kGetUpFromFloor);
    }
    Start(m, 24, routine::kStartReel);
  } else {
    Call(m, routine::kNoChange);
  }
}

void Land(M68K& m) {
  ToFloor(m);
  SetByte(m, object::kPosture, 0);
  SetByte(m, object::kAttacking, 0);
  Call(m, routine::kLanding);
}

void FirstHitStep(M68K& m, bool otherPlayerToo) {
  if (Global(m, kFirstHitDone)) return;
  // Set before the rest, so later calls return at once until the byte is cleared.
  WriteByte(m, m.a[5] + kFirstHitDone, 0xFF);
  LoadOpponent(m);
  WriteByte(m, m.a[4] + player::kFirstHit, kFirstHitValue);
  if (ReadWord(m, m.a[5] + fight_field::kModeWord)) {
    if (Byte(m, object::kStateByte) == 4) WriteByte(m, m.a[5] + kPlayer1Mark, kFirstHitValue);
    else if (otherPlayerToo) WriteByte(m, m.a[5] + kPlayer2Mark, kFirstHitValue);
  }
  m.d[0] = kFirstHitSound;
  SetLowByte(m.d[1], OpponentByte(m, player::kHitFlag));
  Call(m, routine::kFirstHit);
  Call(m, routine::kFirstHitAfter);
}

}  // namespace velcor::states
