// What the player-state rewrites share: the player fields they use beyond the fight layout's, the
// game routines they call, and the game's small recurring steps (a dispatch on a byte through a
// jump table, a test that decides whether its action runs, an action started with a number).
// Every routine works on the player in A6.
#pragma once

#include <cstdint>

#include "game/rewrites/fight_layout.h"
#include "game/rewrites/guest_memory.h"
#include "game/rewrites/registers.h"
#include "runtime/dispatch/hooks.h"
#include "runtime/m68k/m68k.h"

namespace velcor {
namespace states {

namespace player {
inline constexpr uint32_t kStep = 0x07;  // steps count in twos
inline constexpr uint32_t kSubState = 0x05;
inline constexpr uint32_t kPush = 0x0C, kPushCount = 0x0D;
inline constexpr uint32_t kYWordLanding = 0x16;  // word, cleared on some landings
inline constexpr uint32_t kPostureWord = 0x32;   // word kept across a posture change
inline constexpr uint32_t kAnimation = 0x34;     // word: sign bit set once the animation ended
inline constexpr uint32_t kOneShot = 0x35;
inline constexpr uint32_t kCounter = 0x3A;    // word; some steps use only its high byte
inline constexpr uint32_t kDirection = 0x3C;  // 0, 1 or 0xFF
inline constexpr uint32_t kXSpeed = 0x40, kYSpeed = 0x44, kXAcceleration = 0x48,
                          kYAcceleration = 0x4C;  // longs, 16.16
inline constexpr uint32_t kReelGroup = 0x54;
inline constexpr uint32_t kReelValue = 0x56;
inline constexpr uint32_t kReelValue2 = 0x57;
inline constexpr uint32_t kReaction = 0x5C;
inline constexpr uint32_t kFloor = 0x64;  // word: copied into the y word on landing
inline constexpr uint32_t kHitFlag = 0x81;
inline constexpr uint32_t kFirstHit = 0x95;
inline constexpr uint32_t kRawControls = 0x9A;  // word
inline constexpr uint32_t kGetUp = 0x102;
inline constexpr uint32_t kControls = 0x108;    // word; its low byte holds the directions
inline constexpr uint32_t kDirections = 0x109;  // bit 0, 1 horizontal, bit 2 down
inline constexpr uint32_t kControlsBefore = 0x10A;
inline constexpr uint32_t kPressed = 0x10C, kPressedLow = 0x10D;
inline constexpr uint32_t kReleased = 0x10E;
inline constexpr uint32_t kControlsCopy = 0x126, kControlsCopyBefore = 0x128;
inline constexpr uint32_t kCrouch = 0x130;
inline constexpr uint32_t kMove = 0x133;
inline constexpr uint32_t kSlide = 0x13F;
inline constexpr uint32_t kPushBack = 0x144;  // word
inline constexpr uint32_t kHitLong = 0x146;   // long
inline constexpr uint32_t kHoldFlag = 0x152;
inline constexpr uint32_t kModeByte = 0x142;
inline constexpr uint32_t kControlShown = 0x143;
inline constexpr uint32_t kStance = 0x1F7;
inline constexpr uint32_t kComputerA = 0x201, kComputerWord = 0x202, kComputerPlan = 0x206;
inline constexpr uint32_t kWanted = 0x214;
inline constexpr uint32_t kWake = 0x21B;
inline constexpr uint32_t kSpecialTimer = 0x24C;
inline constexpr uint32_t kComputerHold = 0x24E;
inline constexpr uint32_t kEffect1 = 0x250, kEffect2 = 0x251, kEffect3 = 0x252;
inline constexpr uint32_t kQuickKind = 0x253;
inline constexpr uint32_t kHoldPlace = 0x259;
inline constexpr uint32_t kInputRecordA = 0x260, kInputRecordB = 0x268;
inline constexpr uint32_t kComboTimer = 0x270;
inline constexpr uint32_t kHitsWord = 0x280;  // word
inline constexpr uint32_t kCountdownA = 0x28A;
inline constexpr uint32_t kBroken = 0x29B;
inline constexpr uint32_t kAttackCountA = 0x240, kAttackCountB = 0x293, kAttackCountC = 0x28E;
inline constexpr uint32_t kCleared23B = 0x23B, kCleared23F = 0x23F;
}  // namespace player

// Game routines the family calls.
namespace routine {
inline constexpr uint32_t kStartAction = 0x023136;
inline constexpr uint32_t kStartReel = 0x02319C;
inline constexpr uint32_t kNoChange = 0x0231D4;
inline constexpr uint32_t kKeepIn = 0x0236F0;
inline constexpr uint32_t kKeepBothIn = 0x0237BE;
inline constexpr uint32_t kGuardRange = 0x02343C;
inline constexpr uint32_t kGuardAction = 0x0235F6;
inline constexpr uint32_t kRandom = 0x01975A;
inline constexpr uint32_t kTimeOver = 0x023638;
inline constexpr uint32_t kStandUp = 0x023E82;
inline constexpr uint32_t kCrouchDown = 0x023EB0;
inline constexpr uint32_t kPlayerStep = 0x0214C0;
inline constexpr uint32_t kReelFrozen = 0x022544;
inline constexpr uint32_t kReelGoesOn = 0x0225E6;
inline constexpr uint32_t kQuickRecovery = 0x022AEA;
inline constexpr uint32_t kLanded = 0x02331A;  // C set: landed
inline constexpr uint32_t kLanding = 0x01472E;
inline constexpr uint32_t kHitEffects = 0x02720E;
inline constexpr uint32_t kEffectsOff = 0x027204;
inline constexpr uint32_t kGotUp = 0x023BEC;
inline constexpr uint32_t kFinished = 0x0239E6;
inline constexpr uint32_t kRecover = 0x0272EC;
inline constexpr uint32_t kReelSound = 0x09764C;
inline constexpr uint32_t kComputerTest = 0x027E94;
inline constexpr uint32_t kFirstHit = 0x005A52, kFirstHitAfter = 0x01906A;
inline constexpr uint32_t kHoldEscape = 0x0280BA;
inline constexpr uint32_t kModeStep = 0x01FE5E;
}  // namespace routine

// The check pairs of the ladders: a test, and the action that runs when the test leaves Z clear.
struct CheckPair {
  uint32_t test, action;
};
inline constexpr CheckPair kL1{0x023A1A, 0x023A2E};
inline constexpr CheckPair kL2{0x0233B2, 0x0233C6};
inline constexpr CheckPair kL3{0x023B6A, 0x023B74};
inline constexpr CheckPair kL4{0x0233FA, 0x023402};
inline constexpr CheckPair kL5{0x0232AA, 0x0232BC};
inline constexpr CheckPair kL6{routine::kGuardRange, routine::kGuardAction};
inline constexpr CheckPair kL7{0x02322A, 0x023242};

// The player's fields.
inline uint8_t Byte(M68K& m, uint32_t field) { return ReadByte(m, m.a[6] + field); }
inline uint16_t Word(M68K& m, uint32_t field) { return ReadWord(m, m.a[6] + field); }
inline void SetByte(M68K& m, uint32_t field, uint32_t value) {
  WriteByte(m, m.a[6] + field, value);
}
inline void SetWord(M68K& m, uint32_t field, uint32_t value) {
  WriteWord(m, m.a[6] + field, value);
}
inline void SetLong(M68K& m, uint32_t field, uint32_t value) {
  WriteLong(m, m.a[6] + field, value);
}
// The fight's globals.
inline uint8_t Global(M68K& m, uint32_t field) { return ReadByte(m, m.a[5] + field); }

// The byte goes down by 1 when not 0; answers what it was.
inline uint8_t Lower(M68K& m, uint32_t field) {
  const uint8_t was = Byte(m, field);
  if (was) SetByte(m, field, was - 1);
  return was;
}
// The byte goes down by 1 whatever it is; answers what it was.
inline uint8_t Decrement(M68K& m, uint32_t field) {
  const uint8_t was = Byte(m, field);
  SetByte(m, field, was - 1);
  return was;
}
inline void Advance(M68K& m, uint8_t by = 2) {
  SetByte(m, player::kStep, Byte(m, player::kStep) + by);
}
inline uint8_t Step(M68K& m) { return Byte(m, player::kStep); }

inline bool Computer(M68K& m) { return Byte(m, object::kComputer) != 0; }
inline uint8_t Character(M68K& m) { return Byte(m, object::kCharacter); }
inline bool HealthNegative(M68K& m) { return WordNegative(Word(m, object::kHealth)); }
inline bool AnimationEnded(M68K& m) { return (Byte(m, player::kAnimation) & 0x80) != 0; }
inline void FaceBack(M68K& m) { SetByte(m, object::kFacing, Byte(m, object::kThrowFacing)); }

// A4 = the opponent, from the sign-extended word +0x38.
inline uint32_t LoadOpponent(M68K& m) {
  m.a[4] = SignedWord(Word(m, object::kOpponent));
  return m.a[4];
}
inline uint8_t OpponentByte(M68K& m, uint32_t field) { return ReadByte(m, m.a[4] + field); }

// The four bytes of the state at +0x04..+0x07 (state, sub-state, action, step).
inline void SetStates(M68K& m, uint32_t states) { SetLong(m, object::kState, states); }

// The y word takes the floor's height.
inline void ToFloor(M68K& m) { SetWord(m, object::kY, Word(m, player::kFloor)); }

// The x position moves on by the x speed, which D0 keeps.
inline void Slide(M68K& m) {
  m.d[0] = ReadLong(m, m.a[6] + player::kXSpeed);
  SetLong(m, object::kX, ReadLong(m, m.a[6] + object::kX) + m.d[0]);
}

inline void ClearEffects(M68K& m) {
  for (uint32_t flag : {player::kEffect1, player::kEffect2, player::kEffect3}) SetByte(m, flag, 0);
}

// Calls the routine; answers whether it came back with Z clear.
inline bool Answers(M68K& m, uint32_t address) {
  Call(m, address);
  return !m.z;
}
// The test, and its action when the test leaves Z clear; answers whether the action ran.
inline bool Check(M68K& m, const CheckPair& pair) {
  if (!Answers(m, pair.test)) return false;
  Call(m, pair.action);
  return true;
}
// Starts action n through the starter (0x023136 or 0x02319C).
inline void Start(M68K& m, uint32_t n, uint32_t starter = routine::kStartAction) {
  m.d[0] = n;
  Call(m, starter);
}

// Dispatch on the player's byte through the program's jump table at table.
void Dispatch(M68K& m, uint32_t field, uint32_t table);
// The time-over gate: answers whether it ended the routine.
bool TimeOverGate(M68K& m);
// The computer or the human table by the character, and a call of the long found there.
void CallByCharacter(M68K& m, uint32_t computerTable, uint32_t humanTable);
// The shared steps of the reels.
void ReturnToControl(M68K& m);
void ReelEnd(M68K& m, uint8_t kind);
// D1 from the reel value, added to D0's low byte.
void AddReelValue(M68K& m);
void HoldAtFloor(M68K& m);
// Back on the floor: the y word, the posture and the attack flag, then the game's landing.
void Land(M68K& m);
// The first reel or hold of a round marks both players (A4 the opponent).
void FirstHitStep(M68K& m, bool otherPlayerToo);

}  // namespace states

// The rewrites.
void PlayersStep(M68K& m);
void PlayerFighting(M68K& m);
void PlayerInControl(M68K& m);
void ControlFour(M68K& m);
void ControlEight(M68K& m);
void Attacking(M68K& m);
void SpecialMove(M68K& m);
void Standing(M68K& m);
void Crouching(M68K& m);
void Walking(M68K& m);
void Jumping(M68K& m);
void Turning(M68K& m);
void Guarding(M68K& m);
void Stunned(M68K& m);
void PlayerReeling(M68K& m);
void ReelOnFloor(M68K& m);
void ReelGoesOn(M68K& m);
void ReelBegins(M68K& m);
void ReelFrozen(M68K& m);
void ReelStanding(M68K& m);
void ReelGuarding(M68K& m);
void ReelHops(M68K& m);
void ReelDown(M68K& m);
void Recovered(M68K& m);
void QuickRecovery(M68K& m);
void HeldInThrow(M68K& m);

}  // namespace velcor
