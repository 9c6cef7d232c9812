// The reels after a hit: how one begins, the freeze frames, standing and guarding reels, the
// hops, and the simple dispatchers between them.
#include "game/rewrites/player_steps.h"

namespace velcor {

using namespace states;

namespace {

constexpr uint32_t kReelingTable = 0x02212A;
constexpr uint32_t kOnFloorTable = 0x02213C;
constexpr uint32_t kGoesOnTable = 0x0225F2;
constexpr uint32_t kStandingTable = 0x02260A;
constexpr uint32_t kGuardingTable = 0x0226F2;
constexpr uint32_t kHopsTable = 0x022B5E;
constexpr uint32_t kReactions = 0x02402C;      // two bytes per reel kind: reaction, reel group
constexpr uint32_t kPushBacks = 0x024068;      // words by freeze count
constexpr uint32_t kStandingReels = 0x09808C;  // two longs per character

constexpr uint32_t kStance10 = 0x03CB92;
constexpr uint32_t kReelHit = 0x01F9A6;
constexpr uint32_t kReelProper = 0x023AC6;
constexpr uint32_t kKnockSoundB = 0x05DEBE, kKnockSoundC = 0x05DF28, kKnockSoundHigh = 0x05DF92;
constexpr uint32_t kKnockEffect = 0x0149F4;
constexpr uint32_t kOpponentBusy = 0x023C4E;

constexpr uint32_t kClearedFirst[] = {object::kAttacking, player::kCleared23B, player::kCleared23F,
                                      object::kThreatening};
constexpr uint32_t kClearedThen[] = {player::kModeByte,   object::kOutOfPlay3,
                                     object::kOutOfPlay4, object::kMultiplierKind,
                                     object::kThrowWordC, object::kThrowByte};
constexpr uint32_t kCharacterObjects[] = {0x400, 0x800, 0xC00, 0x1000};
constexpr uint32_t kMarkCleared = 0x25E;
constexpr uint32_t kOpponentCleared[] = {object::kThrowCountA, object::kThrowCountB,
                                         object::kThrowCountC};
constexpr uint32_t kGuardEffectReel = object::kGuardEffect;
constexpr uint32_t kFlashBit = 0x80;  // A5: bit 0 flashes a raised guard
constexpr uint8_t kGuarded = 0xFF;
constexpr uint8_t kKnockedUp = 4;  // reel group of knock effects
constexpr uint8_t kHighReaction = 33, kKnockReaction = 19;
constexpr uint32_t kHopSpeedUp = 0x00010000, kHopFall = 0xFFFF9800, kHopSpeedAcross = 0x60000;
constexpr uint32_t kStoodUp = 0x02020400;  // bytes +0x04..+0x07 once a reel is over
constexpr uint32_t kHopLanded = 0x02000604, kHopEnded = 0x02000602;

void KnockEffectA(M68K& m) {
  SetByte(m, object::kPosture, 0xFF);
  SetByte(m, object::kLeastLevel, Byte(m, object::kLeastLevel) + 1);
  SetByte(m, player::kReaction, kKnockReaction);
  SetByte(m, player::kReelGroup, kKnockedUp);
}

// Sets the one-shot flag and answers whether it was clear.
bool FirstTime(M68K& m, uint32_t flag) {
  if (Byte(m, flag)) return false;
  SetByte(m, flag, Byte(m, flag) + 1);
  return true;
}

void KnockEffectB(M68K& m) {
  if (FirstTime(m, player::kEffect2)) Call(m, kKnockSoundB);
  Call(m, kKnockEffect);
  Call(m, routine::kHitEffects);
  SetByte(m, object::kReeling, 1);
  Start(m, kKnockReaction, routine::kStartReel);
}

void KnockEffectC(M68K& m) {
  if (FirstTime(m, player::kEffect1)) {
    Call(m, kKnockSoundC);
    Call(m, kKnockEffect);
  }
  SetByte(m, object::kReeling, 1);
  Call(m, routine::kHitEffects);
  Start(m, kKnockReaction, routine::kStartReel);
}

// Step 8: the reel proper, then step 9.
void ReelProper(M68K& m, uint8_t kind, bool flag) {
  SetByte(m, player::kReelGroup, 0);
  SetWord(m, player::kCounter, 0);
  FaceBack(m);
  if (Byte(m, player::kCrouch)) m.d[0] = 7;
  else m.d[0] = !flag && (kind == 0 || kind == 8) ? 1 : 4;
  AddReelValue(m);
  Call(m, routine::kStartReel);
  Call(m, kReelProper);
}

void FrozenUnlessFree(M68K& m) {
  m.d[0] = 0;
  if (!Byte(m, object::kFreeze)) Call(m, routine::kReelFrozen);
}

// Step 5: a guarded hit. Answers whether the routine ends at once.
bool GuardedReel(M68K& m) {
  if (Byte(m, kGuardEffectReel)) {
    SetByte(m, player::kReelGroup, 10);
    SetWord(m, player::kCounter, 0);
    SetByte(m, player::kReelValue, 10);
    FaceBack(m);
    SetByte(m, player::kCrouch, 0);
    m.d[0] = 12;
  } else {
    FaceBack(m);
    if (Byte(m, object::kPosture)) {
      SetByte(m, player::kReelGroup, 6);
      SetByte(m, object::kPosture, 0xFF);
      m.d[0] = 18;
    } else {
      SetByte(m, player::kReelGroup, 2);
      SetWord(m, player::kCounter, 0);
      if (!Computer(m)) {
        Start(m, Byte(m, player::kCrouch) ? 15 : 12, routine::kStartReel);
        return true;
      }
      SetByte(m, player::kCrouch, 0);
      m.d[0] = 12;
      LoadOpponent(m);
      if (OpponentByte(m, player::kCrouch) && !OpponentByte(m, object::kPosture)) {
        SetByte(m, player::kCrouch, Byte(m, player::kCrouch) + 1);
        m.d[0] = 15;
      }
    }
  }
  Call(m, routine::kStartReel);
  return false;
}

// Step 7 for kinds of the reaction table. Answers whether the reel proper follows.
bool TableReel(M68K& m, uint8_t kind) {
  m.d[0] = 0;
  SetLowWord(m.d[1], kind * 2);
  m.a[0] = kReactions;
  SetLowByte(m.d[0], ProgramByte(kReactions + kind * 2));
  SetByte(m, player::kReaction, LowByte(m.d[0]));
  SetByte(m, player::kReelGroup, ProgramByte(kReactions + kind * 2 + 1));
  if (kind < 20 || kind > 23) {
    SetByte(m, object::kPosture, 0xFF);
    SetByte(m, object::kLeastLevel, Byte(m, object::kLeastLevel) + 1);
    if (kind != 11 && Byte(m, player::kReelGroup) == kKnockedUp) {
      if (kind == 17) {
        Call(m, kKnockSoundHigh);
        SetByte(m, player::kEffect3, 1);
        m.d[0] = kHighReaction;
      } else if (kind == 13) {
        KnockEffectC(m);
        return false;
      } else if (kind == 12) {
        KnockEffectB(m);
        return false;
      }
    }
    Call(m, routine::kStartReel);
    return false;
  }
  const bool sideC = kind == 21 || kind == 23;
  if (Byte(m, object::kPosture)) {
    KnockEffectA(m);
    m.d[0] = kKnockReaction;
    if (sideC) KnockEffectC(m);
    else KnockEffectB(m);
    return false;
  }
  if (sideC) {
    if (FirstTime(m, player::kEffect1)) {
      Call(m, kKnockSoundC);
      Call(m, kKnockEffect);
    }
    SetByte(m, object::kReeling, 1);
  } else {
    if (FirstTime(m, player::kEffect2)) Call(m, kKnockSoundB);
    Call(m, kKnockEffect);
  }
  Call(m, routine::kHitEffects);
  if (kind >= 22) {
    ReelEnd(m, kind);
    return false;
  }
  return true;
}

// Steps 4 of the standing and guarding reels.
void ReelOver(M68K& m) {
  if (HealthNegative(m)) {
    Call(m, routine::kFinished);
    return;
  }
  SetStates(m, kStoodUp);
  SetByte(m, object::kReeling, 0);
  SetByte(m, player::kCleared23F, 0);
}

}  // namespace

void PlayerReeling(M68K& m) {
  SetByte(m, player::kControlShown, 0);
  Dispatch(m, object::kAction, kReelingTable);
  Call(m, routine::kKeepIn);
}

void ReelOnFloor(M68K& m) { Dispatch(m, player::kStep, kOnFloorTable); }

void ReelGoesOn(M68K& m) { Dispatch(m, player::kReelGroup, kGoesOnTable); }

void ReelBegins(M68K& m) {
  if (Character(m) == 10 && Byte(m, player::kStance)) Call(m, kStance10);
  Advance(m);
  m.d[0] = 0;
  for (uint32_t field : kClearedFirst) SetByte(m, field, 0);
  for (uint32_t object : kCharacterObjects) WriteByte(m, m.a[5] + object + kMarkCleared, 0);
  for (uint32_t field : kClearedThen) SetByte(m, field, 0);
  SetWord(m, object::kThrowWordB, 0);
  SetWord(m, object::kThrowWordA, 0);
  Call(m, routine::kReelSound);
  const uint8_t kind = Byte(m, object::kReelKind);
  if (kind == kGuarded) {
    if (!GuardedReel(m)) FrozenUnlessFree(m);
    return;
  }
  SetByte(m, object::kDefenceLevel, Byte(m, object::kDefenceLevel) + 1);
  Call(m, kReelHit);
  LoadOpponent(m);
  for (uint32_t field : kOpponentCleared) WriteByte(m, m.a[4] + field, 0);
  FirstHitStep(m, false);
  bool flag = false;
  switch (kind) {
    case 25:
      if (Byte(m, object::kPosture)) {
        SetByte(m, player::kReaction, kHighReaction);
        SetByte(m, player::kReelGroup, kKnockedUp);
        Call(m, kKnockSoundHigh);
        SetByte(m, player::kEffect3, 1);
        Start(m, kHighReaction, routine::kStartReel);
        return;
      }
      [[fallthrough]];
    case 18:
    case 24: return ReelEnd(m, kind);
    case 26: flag = true; break;
    case 0:
    case 1:
    case 2:
    case 6:
    case 8:
    case 9:
    case 14: break;
    default:
      if (!TableReel(m, kind)) return;
  }
  ReelProper(m, kind, flag);
  FrozenUnlessFree(m);
}

void ReelFrozen(M68K& m) {
  const uint8_t group = Byte(m, player::kReelGroup);
  if (group == 2 || group == 6 || group == 10) Call(m, routine::kReelSound);
  const uint8_t freeze = Byte(m, object::kFreeze) - 1;
  SetByte(m, object::kFreeze, freeze);
  if (freeze & 0x80) {
    SetByte(m, object::kAction, Byte(m, object::kAction) + 2);
    SetByte(m, player::kStep, 0);
    if (Byte(m, object::kGuardRaised1)) SetByte(m, object::kGuardRaised1, 0);
    SetByte(m, object::kFreeze, 0);
    Call(m, routine::kReelGoesOn);
    return;
  }
  LoadOpponent(m);
  if (OpponentByte(m, player::kModeByte)) Call(m, kOpponentBusy);
  if (!Byte(m, object::kPosture)) {
    m.a[0] = kPushBacks;
    SetLowWord(m.d[0], SignedByte(Byte(m, object::kFreeze)) * 2);
    SetLowWord(m.d[0], ProgramWord(kPushBacks + SignedWord(m.d[0])));
    if (!Byte(m, object::kPushDirection)) SetLowWord(m.d[0], 0 - m.d[0]);
    SetWord(m, player::kPushBack, LowWord(m.d[0]));
  }
  const uint8_t groupNow = Byte(m, player::kReelGroup);
  if (Byte(m, object::kGuardRaised1) && Byte(m, object::kGuardState) &&
      (groupNow == 2 || groupNow == 6) && (Global(m, kFlashBit) & 1)) {
    SetByte(m, player::kPush, 0xFF);
    SetByte(m, player::kPushCount, Byte(m, player::kPushCount) + 4);
  }
  Call(m, routine::kHitEffects);
}

void ReelStanding(M68K& m) {
  const uint8_t step = Step(m);
  if (step > 6 || step & 1) return Dispatch(m, player::kStep, kStandingTable);
  if (step == 4) return ReelOver(m);
  if (step == 6) {
    if (Answers(m, routine::kGotUp)) SetByte(m, player::kStep, 4);
    return;
  }
  if (step == 0) {
    Advance(m);
    m.a[1] = kStandingReels;
    m.d[1] = Character(m) * 8;
    if (!HealthNegative(m)) {
      m.a[1] = ProgramLong(kStandingReels + m.d[1]);
      Call(m, m.a[1]);
    }
  }
  Call(m, routine::kHitEffects);
  if (Answers(m, routine::kGotUp)) {
    Advance(m);
    Call(m, routine::kEffectsOff);
    ClearEffects(m);
  }
  if (HealthNegative(m)) {
    if (int16_t(Word(m, player::kCounter)) > 7) {
      SetByte(m, player::kStep, 6);
      Start(m, 27, routine::kStartReel);
    } else {
      Call(m, routine::kNoChange);
    }
    return;
  }
  if (Byte(m, object::kReelKind) == 8) ReturnToControl(m);
  else Call(m, routine::kNoChange);
}

void ReelGuarding(M68K& m) {
  uint8_t step = Step(m);
  if (step != 0 && step != 2 && step != 4) return Dispatch(m, player::kStep, kGuardingTable);
  if (step == 0) SetByte(m, player::kStep, step = 2);
  if (step == 2) {
    if (Answers(m, routine::kGotUp)) {
      Advance(m);
      SetLowByte(m.d[0], ~Byte(m, object::kPushDirection) & 1);
      SetByte(m, object::kFacing, LowByte(m.d[0]));
      return ReelOver(m);
    }
    if (!HealthNegative(m)) {
      if (Computer(m)) return ReturnToControl(m);
      if (!(Byte(m, player::kDirections) & 1)) {
        Call(m, routine::kNoChange);
        return;
      }
      SetByte(m, player::kCrouch, 0);
      m.d[0] = 12;
      if (!Byte(m, kGuardEffectReel)) {
        if (Byte(m, player::kDirections) & 4) {
          SetByte(m, player::kCrouch, Byte(m, player::kCrouch) + 1);
          m.d[0] = 15;
        }
        Call(m, routine::kStartReel);
        return;
      }
    } else if (!(Byte(m, player::kPressedLow) & 4)) {
      SetByte(m, player::kCrouch, 0);
      m.d[0] = 12;
    }
    if (Byte(m, player::kPressedLow) & 4) {
      SetByte(m, kGuardEffectReel, 0);
      SetByte(m, player::kCrouch, Byte(m, player::kCrouch) + 1);
      m.d[0] = 15;
    }
    Call(m, routine::kStartReel);
    return;
  }
  ReelOver(m);
}

void ReelHops(M68K& m) {
  const uint8_t step = Step(m);
  if (step != 0 && step != 2 && step != 4) return Dispatch(m, player::kStep, kHopsTable);
  if (step == 0) {
    Advance(m);
    SetByte(m, player::kDirection, 0xFF);
    SetByte(m, object::kPosture, 0xFF);
    SetWord(m, player::kCounter, 0);
    SetLong(m, player::kYSpeed, kHopSpeedUp);
    SetLong(m, player::kYAcceleration, kHopFall);
    SetLong(m, player::kXAcceleration, 0);
    m.d[0] = Byte(m, object::kPushDirection) ? kHopSpeedAcross : 0 - kHopSpeedAcross;
    SetLong(m, player::kXSpeed, m.d[0]);
    return;
  }
  if (step == 2) {
    SetByte(m, player::kCleared23F, 0);
    if (Byte(m, object::kSideLock) && Answers(m, routine::kGotUp)) Advance(m);
  }
  Call(m, routine::kLanded);
  if (m.c) {
    SetStates(m, kHopLanded);
    Land(m);
    if (Check(m, kL6)) return;
    Start(m, 17);
    return;
  }
  if (AnimationEnded(m)) {
    SetStates(m, kHopEnded);
    SetByte(m, object::kAttacking, 0);
  }
  Call(m, routine::kNoChange);
}

}  // namespace velcor
