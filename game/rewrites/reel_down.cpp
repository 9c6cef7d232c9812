// A player knocked down: the fall, the bounce, the time on the floor, the slide, and a stun
// that may begin when he is up again.
#include "game/rewrites/player_steps.h"

namespace velcor {

using namespace states;

namespace {

constexpr uint32_t kDownTable = 0x0227C4;
constexpr uint32_t kKnockDowns = 0x098090;  // second long of each character's pair
constexpr uint32_t kStunStarts = 0x09AE84;  // a long per character
constexpr uint32_t kStunTimes = 0x09814C;   // 16 words per character
constexpr uint32_t kGetUpAttacks = 0x09BFC4;

constexpr uint32_t kFall = 0x023930;
constexpr uint32_t kThrownDown = 0x022258;
constexpr uint32_t kDownEffect = 0x026DB0;
constexpr uint32_t kStunMark = 0x05DA40;
constexpr uint32_t kHitFloorKnockedOut = 0x014916, kHitFloor = 0x01467A;
constexpr uint32_t kBounce = 0x023A9A;
constexpr uint32_t kBounceUp = 0x02399A;
constexpr uint32_t kSecondFall = 0x023A6E;
constexpr uint32_t kLieKnockedOut = 0x0148C8, kLie = 0x01462C;

constexpr uint32_t kGetUpAttack = 0x02000E00;
constexpr uint32_t kStoodUp = 0x02020400;
constexpr uint8_t kStunLimitStep = 5;
constexpr uint16_t kStunChoice = 0x1E;  // an even word offset among 16

void StepTo(M68K& m, uint8_t step) { SetByte(m, player::kStep, step); }

// The byte half of the counter goes down by 1; answers whether it was 1.
bool CounterRanOut(M68K& m) { return Decrement(m, player::kCounter) == 1; }

void Fall(M68K& m) {
  Advance(m);
  SetByte(m, object::kAttacking, 0);
  SetByte(m, player::kCrouch, 0);
  Call(m, kFall);
  SetByte(m, object::kPosture, 0xFF);
  Call(m, routine::kHitEffects);
  bool characterFall = true;
  if (Byte(m, player::kCleared23B)) Call(m, kThrownDown);
  // A player not marked as reeling gets the plain fall again with value 6, and the character's own
  // knock-down is left out.
  if (!Byte(m, object::kReeling)) {
    SetByte(m, player::kReelValue2, 6);
    Call(m, kFall);
    characterFall = false;
  } else {
    m.d[0] = 3;
    Call(m, kDownEffect);
  }
  if (characterFall) {
    m.a[1] = kKnockDowns;
    // Each pair is two longs, 8 bytes: character 3 reads at kKnockDowns + 24. With negative health
    // the routine is not called and A1 keeps the table's address.
    m.d[1] = Character(m) * 8;
    if (!HealthNegative(m)) {
      m.a[1] = ProgramLong(kKnockDowns + m.d[1]);
      Call(m, m.a[1]);
    }
  }
  if (Byte(m, object::kOutOfPlay1)) Call(m, kStunMark);
}

// Step 2: the first touch of the floor.
void HitFloor(M68K& m, bool knockedOut) {
  Call(m, routine::kHitEffects);
  Call(m, routine::kLanded);
  // Still in the air: the step stays at 2, unless HoldAtFloor moves it to 12, and the test comes
  // again next time.
  if (!m.c) return HoldAtFloor(m);
  Advance(m);
  Call(m, knockedOut ? kHitFloorKnockedOut : kHitFloor);
  SetByte(m, object::kPosture, 0);
  // Writes the high byte of the counter word, the half CounterRanOut lowers. From 4, step 4 ends
  // on its fourth call.
  SetByte(m, player::kCounter, 4);
  ToFloor(m);
  Call(m, kBounce);
  Call(m, routine::kEffectsOff);
  ClearEffects(m);
  const uint8_t character = Character(m);
  if (Computer(m) && (character == 15 || character == 6) && !Byte(m, object::kOutOfPlay1) &&
      !Byte(m, object::kHitMark) && !HealthNegative(m)) {
    SetLowByte(m.d[0], Global(m, fight_field::kTimeOver) | Global(m, fight_field::kRoundEnded) |
                           Global(m, fight_field::kStopped));
    // The get-up attack needs the round still running and the kL1 test leaving Z set; kHoldEscape
    // then has the last word, with A1 at the attack table.
    if (!LowByte(m.d[0]) && !Answers(m, kL1.test)) {
      m.a[1] = kGetUpAttacks;
      if (Answers(m, routine::kHoldEscape)) {
        // Replaces all four state bytes, including the step just advanced, so the player leaves
        // the knock-down for action 14.
        SetStates(m, kGetUpAttack);
        SetByte(m, player::kGetUp, 2);
        ClearEffects(m);
        SetByte(m, player::kMove, 12);
        SetByte(m, object::kAttacking, character == 15 ? 0 : 1);
        return;
      }
    }
  }
  Start(m, 20, routine::kStartReel);
}

// Step 10: up from the floor, into a stun when one was built up.
void UpAgain(M68K& m) {
  SetByte(m, object::kState, 2);
  // Without a stun the bytes written are 2, 2, 4 and 0, the same as kStoodUp.
  if (!Byte(m, object::kOutOfPlay1)) {
    SetByte(m, player::kSubState, 2);
    SetByte(m, object::kAction, 4);
    StepTo(m, 0);
    SetByte(m, object::kReeling, 0);
    SetByte(m, player::kCleared23F, 0);
    return;
  }
  SetByte(m, player::kSubState, 0);
  // Action 0x12 is 18, the one for which PlayerInControl gives the computer no control.
  SetByte(m, object::kAction, 0x12);
  StepTo(m, 0);
  m.d[0] = 0;
  for (uint32_t field : {object::kStunTimer, object::kStun, object::kOutOfPlay1})
    SetByte(m, field, 0);
  // The limit goes up by 5 with each stun begun here.
  SetByte(m, object::kStunLimit, Byte(m, object::kStunLimit) + kStunLimitStep);
  Call(m, routine::kRecover);
  SetByte(m, object::kLeastLevel, 0);
  SetByte(m, object::kDefenceLevel, 0);
  SetLong(m, player::kHitLong, 0);
  SetByte(m, player::kCrouch, 0);
  Call(m, routine::kRandom);
  // Bits 1-4 of the low word; the upper word stays (an even offset among 16 words).
  m.d[0] &= 0xFFFF0000u | kStunChoice;
  m.d[1] = 0;
  SetLowWord(m.d[1], Character(m) * 4);
  m.a[0] = ProgramLong(kStunStarts + LowWord(m.d[1]));
  Call(m, m.a[0]);
  // D0 and D1 are used again after the call above, so that routine's changes to their low words
  // would move the pick. Character 3 has 12, times 8 is 96, the start of his 32-byte row; a random
  // 10 makes 106, the row's word 5.
  SetLowWord(m.d[1], LowWord(m.d[1]) * 8);
  SetLowWord(m.d[0], m.d[0] + LowWord(m.d[1]));
  m.a[0] = kStunTimes;
  SetWord(m, player::kCounter, ProgramWord(kStunTimes + SignedWord(m.d[0])));
  Start(m, 26, routine::kStartReel);
}

}  // namespace

// Even steps run from the fall at 0 to getting up at 10; 12 is the landing HoldAtFloor asks for.
// Health is read before the step runs, so knockedOut keeps the value from entry. Cases that break
// end in kNoChange, while those that return have started a reel or chosen their own ending.
void ReelDown(M68K& m) {
  const bool knockedOut = HealthNegative(m);
  const uint8_t step = Step(m);
  switch (step) {
    // The fall has already advanced to step 2, so the floor is tested in the same call.
    case 0: Fall(m); return HitFloor(m, knockedOut);
    case 2: return HitFloor(m, knockedOut);
    case 4:
      // HoldAtFloor may cut the bounce short by moving to step 12.
      if (!CounterRanOut(m)) return HoldAtFloor(m);
      Advance(m);
      SetByte(m, object::kPosture, 0xFF);
      Call(m, kBounceUp);
      return Start(m, 21, routine::kStartReel);
    case 6:
      Call(m, routine::kLanded);
      if (!m.c) break;
      Advance(m);
      Call(m, kSecondFall);
      SetByte(m, object::kPosture, 0);
      // The time on the floor: step 8 ends on its eighth call.
      SetByte(m, player::kCounter, 8);
      ToFloor(m);
      Start(m, 22, routine::kStartReel);
      Call(m, HealthNegative(m) ? kLieKnockedOut : kLie);
      return;
    case 8:
      if (!CounterRanOut(m)) break;
      // A knocked-out player does not advance to getting up.
      if (knockedOut) return Call(m, routine::kFinished);
      Advance(m);
      return Start(m, 25, routine::kStartReel);
    case 10:
      if (!AnimationEnded(m)) break;
      return UpAgain(m);
    case 12:
      Call(m, routine::kLanded);
      if (!m.c) break;
      SetStates(m, kStoodUp);
      for (uint32_t field : {object::kReeling, player::kCleared23F, object::kPosture})
        SetByte(m, field, 0);
      ToFloor(m);
      SetWord(m, player::kYWordLanding, 0);
      Call(m, routine::kLanding);
      return;
    case 14:
      // The counter goes down only on calls where the animation has ended; until it runs out the
      // player keeps sliding.
      if (AnimationEnded(m) && CounterRanOut(m)) {
        SetStates(m, kStoodUp);
        for (uint32_t field : {object::kReeling, player::kCleared23F, player::kSlide})
          SetByte(m, field, 0);
        if (knockedOut) {
          Call(m, routine::kFinished);
        } else {
          FaceBack(m);
          SetByte(m, player::kCrouch, 1);
        }
        return;
      }
      Slide(m);
      break;
    case 16:
      if (!CounterRanOut(m)) return;
      // Goes to the getting-up step, so UpAgain still decides between standing and a stun.
      StepTo(m, 10);
      SetByte(m, player::kSlide, 0);
      if (knockedOut) return Call(m, routine::kFinished);
      return Start(m, 25, routine::kStartReel);
    // Steps without a case here go through the program's own jump table.
    default: return Dispatch(m, player::kStep, kDownTable);
  }
  Call(m, routine::kNoChange);
}

}  // namespace velcor
