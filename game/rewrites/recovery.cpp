// Back in control after a reel, and the quick recovery a human may make from the floor.
#include "game/rewrites/player_steps.h"

namespace velcor {

using namespace states;

namespace {
constexpr uint32_t kComputerPlanRoutine = 0x0295EC;
constexpr uint32_t kComputerRecovers = 0x027FE2;
constexpr uint32_t kRecoveryTestA = 0x025162, kRecoveryTestB = 0x02515A;
constexpr uint32_t kRecoveryAllowed = 0x026C96;
constexpr uint32_t kRecoveryStarts = 0x0277CA;
constexpr uint32_t kQuickRecovering = 0x02100000;  // bytes +0x04..+0x07
constexpr uint8_t kThrowBlockAfterReel = 5;
constexpr uint8_t kLungeAfterReel = 2;
constexpr uint32_t kRecoveryCharacter = 6;
}  // namespace

void Recovered(M68K& m) {
  Call(m, routine::kRecover);
  SetByte(m, object::kLeastLevel, 0);
  SetByte(m, object::kDefenceLevel, 0);
  SetLong(m, player::kHitLong, 0);
  SetByte(m, object::kFreeze, 0);
  SetByte(m, object::kAttackerKind, 0);
  SetWord(m, player::kHitsWord, 0);
  // The raised guard is dropped here only if a guard state is set; otherwise the flag outlasts the
  // reel.
  if (Byte(m, object::kGuardRaised2) && Byte(m, object::kGuardState))
    SetByte(m, object::kGuardRaised2, 0);
  SetByte(m, object::kThrowBlock, kThrowBlockAfterReel);
  FaceBack(m);
  if (Computer(m)) {
    SetByte(m, player::kComputerA, 0);
    SetWord(m, player::kComputerWord, 0);
    if (Word(m, player::kComputerPlan)) Call(m, kComputerPlanRoutine);
    // The computer's fallback posture comes from kCrouch, while a human's comes from the down
    // direction held now.
    if (Answers(m, routine::kComputerTest)) Call(m, kComputerRecovers);
    else Call(m, Byte(m, player::kCrouch) ? routine::kCrouchDown : routine::kStandUp);
    return;
  }
  SetByte(m, object::kLunge, kLungeAfterReel);
  // The checks run in order and the first whose action runs ends the routine, so the guard pair is
  // not tested after kL3 acts and no posture is set over either action.
  if (Check(m, kL3) || Check(m, kL6)) return;
  Call(m, Byte(m, player::kDirections) & 4 ? routine::kCrouchDown : routine::kStandUp);
}

void QuickRecovery(M68K& m) {
  const uint8_t character = Character(m);
  if (Byte(m, object::kHitMark) || character == 21 || character == 22) return;
  // A4 carries the input record to the test that follows.
  m.a[4] = m.a[6] + player::kInputRecordA;
  if (Answers(m, kRecoveryTestA)) {
    // A matched first record that is not allowed ends the attempt, even for character 6, who has a
    // second record.
    if (!Answers(m, kRecoveryAllowed)) return;
    // The four bytes become state 2, sub-state 0x10, action 0 and step 0.
    SetStates(m, kQuickRecovering);
    SetByte(m, player::kQuickKind, 0);
    Call(m, kRecoveryStarts);
    return;
  }
  if (Character(m) != kRecoveryCharacter) return;
  m.a[4] = m.a[6] + player::kInputRecordB;
  if (!Answers(m, kRecoveryTestB) || !Answers(m, kRecoveryAllowed)) return;
  SetStates(m, kQuickRecovering);
  // Kind 1 marks the second record's recovery, which does not call kRecoveryStarts.
  SetByte(m, player::kQuickKind, 1);
}

}  // namespace velcor
