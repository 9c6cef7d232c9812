// The states of a player in control: standing, crouching, walking, jumping, turning, guarding
// and stunned. Each runs the game's tests in a fixed order and the action of the first that
// answers; steps the rewrite does not know go through the game's own jump table.
#include "game/rewrites/player_steps.h"
#include "runtime/diagnostics.h"

namespace velcor {

using namespace states;

namespace {

constexpr uint32_t kCrouchingTable = 0x021890;
constexpr uint32_t kWalkingTable = 0x0219A0;
constexpr uint32_t kJumpingTable = 0x021A70;
constexpr uint32_t kTurningTable = 0x021D32;
constexpr uint32_t kGuardingTable = 0x021E64;
constexpr uint32_t kStunnedTable = 0x022032;

constexpr uint32_t kCanMove = 0x023D6A;  // Z set: free to move
constexpr uint32_t kStandAction = 0x02342A;
constexpr uint32_t kCrouchTest = 0x023414;
constexpr uint32_t kCompanion = 0x01963A;  // Z clear: A4 holds the new object
constexpr uint32_t kWalkTest = 0x0233A8, kWalkStop = 0x023E70, kWalkOn = 0x023294;
constexpr uint32_t kWalkSpeeds = 0x09886C;  // two longs per character
constexpr uint32_t kJumpArcs = 0x09894C;    // four longs per character
constexpr uint32_t kSpecialJumpTest = 0x04431E, kSpecialJumpAction = 0x04433C;
constexpr uint32_t kComputerJumpTest = 0x027E32;
constexpr uint32_t kComputerJumpFirst = 0x028034, kComputerJumpSecond = 0x028086;
constexpr uint32_t kHumanJumpFirst = 0x023CD4;
constexpr uint32_t kJumpAttack = 0x0232F6, kJumpFirstAction = 0x023D3C;
constexpr uint32_t kJumpSecondAction = 0x023D5E;
constexpr uint32_t kJumpEffect11 = 0x027320, kJumpEffect20 = 0x04FEE8;
constexpr uint32_t kStunTestA = 0x022094, kStunTestB = 0x0220A4, kStunTestC = 0x0220B8;
constexpr uint32_t kStunOf20 = 0x0220D4;
constexpr uint32_t kStunEndEffect = 0x014874;

constexpr uint16_t kCompanionKind = 0x3A05;
constexpr uint32_t kCompanionKindField = 0x02, kCompanionOwner = 0x36;
constexpr uint32_t kWalkPasses = 64;  // the computer's walk turns at most this often
constexpr uint8_t kStunEndCountdown = 20;

// The step is left alone, so the same step runs again next frame.
void StandBack(M68K& m) {
  FaceBack(m);
  Call(m, routine::kNoChange);
}

// The step chooses the branch of Guarding for the next frame: 0 and 2 belong to the standing
// guard, 4 and 6 to the crouching one.
void GuardEnd(M68K& m, uint8_t step, uint32_t n) {
  SetByte(m, player::kStep, step);
  FaceBack(m);
  Start(m, n);
}
void GuardStand(M68K& m) {
  SetByte(m, player::kCrouch, 0);
  GuardEnd(m, 0, 22);
}
void GuardCrouch(M68K& m) {
  SetByte(m, player::kCrouch, 1);
  GuardEnd(m, 4, 25);
}

// The posture word is held in D3 while the new action starts and is put back afterwards. The
// action is n plus the current animation without bit 15: 0x8002 with n = 4 starts action 6, so
// each animation has its own counterpart.
void PostureChange(M68K& m, uint32_t n) {
  SetLowWord(m.d[3], Word(m, player::kPostureWord));
  SetLowWord(m.d[0], n + (Word(m, player::kAnimation) & 0x7FFF));
  Call(m, routine::kStartAction);
  SetWord(m, player::kPostureWord, LowWord(m.d[3]));
}

// The action given is for the end of the animation; until then it is replaced by kNoChange.
void FacingCheck(M68K& m, uint32_t action) {
  if (!AnimationEnded(m)) {
    FaceBack(m);
    action = routine::kNoChange;
  }
  Call(m, action);
}

void WalkStart(M68K& m) {
  SetByte(m, player::kCrouch, 0);
  FaceBack(m);
  Start(m, Byte(m, player::kDirection) ? 3 : 2);
  m.d[1] = Byte(m, player::kDirection) ? 4 : 0;
  // Eight bytes per character, the second long for a direction other than 0: character 3 then
  // reads at 3 * 8 + 4 = 28.
  SetLowWord(m.d[0], Character(m) * 8 + LowWord(m.d[1]));
  m.a[0] = kWalkSpeeds;
  uint32_t speed = ProgramLong(m.a[0] + LowWord(m.d[0]));
  // The table holds speeds for one facing; the other takes the negative.
  if (Byte(m, object::kFacing)) speed = 0 - speed;
  m.d[0] = speed;
  SetLong(m, player::kXSpeed, speed);
}

// The game's routine answers in the carry flag, so nothing may touch the flags between the call
// and the return.
bool Landed(M68K& m) {
  Call(m, routine::kLanded);
  return m.c;
}

// A human player may go straight into the action of kL6; the computer always gets the landing
// action.
void LandingEnd(M68K& m) {
  if (!Computer(m) && Check(m, kL6)) return;
  SetByte(m, player::kStep, 4);
  Start(m, 17);
}

// The end of Standing's steps.
void StandingTail(M68K& m) {
  if (Character(m) == 6 && Byte(m, player::kOneShot)) {
    // The mark is cleared before the object is made, so one mark makes at most one companion, even
    // when no object is free.
    SetByte(m, player::kOneShot, 0);
    if (Answers(m, kCompanion)) {
      const uint32_t companion = m.a[4];
      WriteByte(m, companion, ReadByte(m, companion) + 1);
      WriteWord(m, companion + kCompanionKindField, kCompanionKind);
      // The owner is kept as the low word of the player's address.
      WriteWord(m, companion + kCompanionOwner, LowWord(m.a[6]));
    }
  }
  Call(m, routine::kNoChange);
}

void StandingStep2(M68K& m) {
  SetByte(m, player::kCrouch, 0);
  if (Byte(m, player::kModeByte)) {
    Call(m, routine::kModeStep);
    // The mode byte is read again because the mode step may have just changed it; arriving at 1
    // drops the threat mark and restarts action 0.
    if (Byte(m, player::kModeByte) == 1) {
      SetByte(m, object::kThreatening, 0);
      Start(m, 0);
    }
  }
  // Check runs the action when its test answers, so a true result means the frame's action is
  // chosen and nothing more may run.
  if (TimeOverGate(m) || Check(m, kL1)) return;
  // An answer here means that the player is not free to move, so the tests for new actions are
  // left out.
  if (Answers(m, kCanMove) || Global(m, fight_field::kRoundEnded)) {
    Call(m, routine::kNoChange);
    return;
  }
  if (Check(m, kL2)) return;
  if (!Computer(m)) {
    if (Check(m, kL3) || Check(m, kL4)) return;
    // A mode byte other than 0 shuts out these three actions, while the ones before them stay
    // open.
    if (!Byte(m, player::kModeByte) && (Check(m, kL5) || Check(m, kL6) || Check(m, kL7))) return;
  }
  Call(m, routine::kNoChange);
}

void StandingStep4(M68K& m) {
  SetByte(m, player::kCrouch, 1);
  if (TimeOverGate(m) || Check(m, kL1)) return;
  if (Answers(m, kCanMove)) return StandingTail(m);
  if (Check(m, kL2)) return;
  if (Computer(m)) return StandingTail(m);
  if (Check(m, kL3)) return;
  // When kL4 stops answering the player leaves the crouch, by kL7's action if that test answers
  // and the mode byte is 0, else by standing up.
  if (!Answers(m, kL4.test)) {
    if (!Byte(m, player::kModeByte)) {
      Call(m, Answers(m, kL7.test) ? kL7.action : kStandAction);
      return;
    }
    Call(m, kStandAction);
    return;
  }
  if (Check(m, kL5)) return;
  if (Answers(m, routine::kGuardRange)) {
    Call(m, routine::kGuardAction);
    return;
  }
  StandingTail(m);
}

}  // namespace

// Step 0 chooses the starting action and goes on into step 2's tests at once, so entering the
// state costs no frame. For a human player a mode byte other than 0 overrides the action, even
// character 10's 48.
void Standing(M68K& m) {
  SetByte(m, player::kControlShown, 0);
  switch (Step(m)) {
    case 0:
      m.d[0] = 0;
      if (Computer(m)) {
        if (Byte(m, player::kCrouch)) {
          m.d[0] = 1;
          Advance(m, 4);
        } else {
          Advance(m);
        }
      } else {
        if (Character(m) == 10) m.d[0] = 48;
        if (Byte(m, player::kModeByte)) {
          SetByte(m, player::kComboTimer, 0);
          m.d[0] = 2;
        }
        Advance(m);
      }
      Call(m, routine::kStartAction);
      return StandingStep2(m);
    case 2: return StandingStep2(m);
    case 4: return StandingStep4(m);
    default: return StandingTail(m);
  }
}

void Crouching(M68K& m) {
  SetByte(m, player::kControlShown, 0);
  const uint8_t step = Step(m);
  // The steps up to 6 are handled here; those from 7 up go through the game's table.
  if (step >= 7) return Dispatch(m, player::kStep, kCrouchingTable);
  if (step == 0 || step == 4) {
    // The entry steps 0 and 4 become 2 and 6 and are then handled in the same frame. Steps below 4
    // go down, the others come up.
    SetByte(m, player::kStep, step + 2);
    if (Computer(m)) Start(m, step == 0 ? 7 : 4);
  }
  const bool low = step < 4;
  // Shared by both halves: when the animation has ended, the player settles into the crouch or the
  // stand that this half leads to.
  const auto endTest = [&] {
    if (Check(m, kL2)) return;
    Call(m,
         AnimationEnded(m) ? (low ? routine::kCrouchDown : routine::kStandUp) : routine::kNoChange);
  };
  if (TimeOverGate(m) || Check(m, kL1)) return;
  if (Computer(m)) return endTest();
  if (Check(m, kL3) || Check(m, kL5) || Check(m, kL6)) return;
  if (low) {
    if (Answers(m, kL4.test)) return endTest();
    if (Answers(m, kL7.test)) {
      Call(m, kL7.action);
      return;
    }
    Advance(m);
    // The movement turns round halfway: PostureChange picks the matching animation of the other
    // half, 4 for coming up and 7 below for going down again.
    return PostureChange(m, 4);
  }
  if (Answers(m, kL4.test)) {
    SetByte(m, player::kStep, 0);
    return PostureChange(m, 7);
  }
  if (Check(m, kL7)) return;
  endTest();
}

void Walking(M68K& m) {
  SetByte(m, player::kControlShown, 0);
  const uint8_t step = Step(m);
  if (step >= 3) return Dispatch(m, player::kStep, kWalkingTable);
  if (step == 0) {
    SetByte(m, player::kStep, 2);
    WalkStart(m);
  }
  // A human player leaves this loop in the first pass. The computer goes round again after a
  // change of direction, because the gates have to be tested with the new walk.
  for (uint32_t pass = 0;; ++pass) {
    if (TimeOverGate(m) || Check(m, kL1)) return;
    if (Answers(m, kCanMove)) {
      Call(m, routine::kNoChange);
      return;
    }
    if (!Computer(m)) break;
    // The bound keeps the frame from hanging if the computer's tests never settle on a direction.
    if (pass == kWalkPasses) {
      static int reports = 5;
      Report(reports, "Walking: the computer's walk turned %u times in one frame; left as it is",
             kWalkPasses);
      return;
    }
    if (!Answers(m, kL2.test)) {
      SetLowByte(m.d[0], Byte(m, player::kWanted));
      // The wanted direction is the current one, so the player slides on by the speed already set
      // and the frame is done.
      if (LowByte(m.d[0]) == Byte(m, player::kDirection)) {
        Slide(m);
        Call(m, routine::kNoChange);
        return;
      }
      SetByte(m, player::kDirection, LowByte(m.d[0]));
    }
    // Reached with a new direction or with kL2 answering; both restart the walk and reload its
    // speed.
    WalkStart(m);
  }
  // Unlike in the standing state, kL2 is not tried here but last, after the test whether the walk
  // goes on.
  if (Check(m, kL3) || Check(m, kL5) || Check(m, kL6) || Check(m, kL4)) return;
  if (!Answers(m, kWalkTest)) {
    Call(m, kWalkStop);
    return;
  }
  if (Check(m, kL2)) return;
  Call(m, kWalkOn);
  Call(m, routine::kNoChange);
}

void Jumping(M68K& m) {
  const uint8_t step = Step(m);
  const bool computer = Computer(m);
  switch (step) {
    case 0:
      // The player stays on the ground until the first animation ends; posture 1 then marks the
      // jump, and the direction picks the action: 1 gives 19, 0xFF gives 20, others 18.
      if (!AnimationEnded(m)) break;
      Advance(m);
      SetByte(m, player::kCrouch, 0);
      SetByte(m, object::kPosture, 1);
      switch (Byte(m, player::kDirection)) {
        case 1: return Start(m, 19);
        case 0xFF: return Start(m, 20);
        default: return Start(m, 18);
      }
    case 2: {
      // Landing is tested before the attacks, so a player who touches down in this frame cannot
      // start another one in the air.
      if (Landed(m)) {
        SetWord(m, player::kYWordLanding, 0);
        Land(m);
        if (!computer) {
          if (Character(m) == 14 && Answers(m, kSpecialJumpTest)) {
            Call(m, kSpecialJumpAction);
            return;
          }
          if (Check(m, kL3) || Check(m, kL6) || Check(m, kL2)) return;
        }
        Advance(m);
        return Start(m, 17);
      }
      // Computer and human differ in the tests they pass, not in the actions that follow.
      if (Answers(m, computer ? kComputerJumpTest : kL3.test)) {
        Call(m, kJumpAttack);
        return;
      }
      if (Answers(m, computer ? kComputerJumpFirst : kHumanJumpFirst)) {
        Call(m, kJumpFirstAction);
        return;
      }
      Call(m, Answers(m, computer ? kComputerJumpSecond : routine::kGuardRange)
                  ? kJumpSecondAction
                  : routine::kNoChange);
      return;
    }
    case 4:
      if (computer) {
        Call(m, AnimationEnded(m) ? routine::kStandUp : routine::kNoChange);
        return;
      }
      if (Check(m, kL3) || Check(m, kL2) || Check(m, kL6)) return;
      if (!AnimationEnded(m)) break;
      Call(m, Answers(m, kL4.test) ? kL4.action : routine::kStandUp);
      return;
    case 6:
      if (Landed(m)) {
        Land(m);
        return LandingEnd(m);
      }
      // With a mode byte other than 0 the end of the attack's animation returns to the plain jump;
      // with 0 the step lasts until landing.
      if (AnimationEnded(m) && Byte(m, player::kModeByte)) {
        SetByte(m, player::kStep, 2);
        SetByte(m, object::kAttacking, 0);
      }
      Call(m, routine::kNoChange);
      if (Character(m) == 11 && Byte(m, player::kOneShot)) {
        SetByte(m, player::kOneShot, 0);
        Call(m, kJumpEffect11);
      } else if (Character(m) == 20) {
        Call(m, kJumpEffect20);
      }
      return;
    case 8:
      if (Landed(m)) {
        Land(m);
        return LandingEnd(m);
      }
      if (Answers(m, computer ? kComputerJumpTest : kL3.test)) {
        Call(m, kJumpAttack);
        return;
      }
      // As soon as the test stops answering, the player drops back to the plain jump of step 2.
      if (!Answers(m, computer ? routine::kComputerTest : routine::kGuardRange))
        SetByte(m, player::kStep, 2);
      break;
    case 10: {
      if (!AnimationEnded(m)) break;
      SetByte(m, player::kStep, 2);
      m.d[0] = 0;
      // The records lie 64 bytes apart, so character 2 starts at 128. The first four longs are x
      // speed, y speed, x acceleration and y acceleration.
      SetLowWord(m.d[0], Character(m) * 64);
      m.a[0] = kJumpArcs + LowWord(m.d[0]);
      uint32_t arc[4];
      for (uint32_t i = 0; i < 4; ++i) arc[i] = ProgramLong(m.a[0] + 4 * i);
      SetLong(m, player::kYSpeed, arc[1]);
      SetLong(m, player::kYAcceleration, arc[3]);
      // The facing is turned before the signs are chosen, so the jump moves by the new facing.
      // Only the two x values are mirrored.
      SetByte(m, object::kFacing, Byte(m, object::kFacing) ^ 1);
      if (Byte(m, object::kFacing)) {
        arc[0] = 0 - arc[0];
        arc[2] = 0 - arc[2];
      }
      SetLong(m, player::kXSpeed, arc[0]);
      SetLong(m, player::kXAcceleration, arc[2]);
      // D1 and A0 end as the load leaves them: the mirrored x acceleration and the address of the
      // fourth long.
      m.d[1] = arc[2];
      m.a[0] += 12;
      return Start(m, 19);
    }
    case 12:
      if (Landed(m)) {
        Land(m);
        return LandingEnd(m);
      }
      // Unlike step 6, the return to the plain jump does not depend on the mode byte.
      if (AnimationEnded(m)) {
        SetByte(m, player::kStep, 2);
        SetByte(m, object::kAttacking, 0);
      }
      break;
    default:
      // Odd steps below 12 keep the current action; those above go through the game's table.
      if (step > 12) return Dispatch(m, player::kStep, kJumpingTable);
      break;
  }
  Call(m, routine::kNoChange);
}

void Turning(M68K& m) {
  SetByte(m, player::kControlShown, 0);
  const uint8_t step = Step(m);
  if (step >= 3) return Dispatch(m, player::kStep, kTurningTable);
  // The computer takes no new action while turning; it waits for the animation and settles by the
  // crouch flag.
  if (Computer(m)) {
    const bool crouched = Byte(m, player::kCrouch) != 0;
    Call(m, !AnimationEnded(m) ? routine::kNoChange
            : crouched         ? routine::kCrouchDown
                               : routine::kStandUp);
    return;
  }
  if (Check(m, kL3) || Check(m, kL5)) return;
  if (step == 0) {
    if (Check(m, kL7)) return;
    if (Answers(m, kL4.test)) {
      Advance(m);
      // Offset 13 carries the turn into its crouching form, and 10 below carries it back to the
      // standing one.
      return PostureChange(m, 13);
    }
    if (Answers(m, routine::kGuardRange)) Call(m, routine::kGuardAction);
    else FacingCheck(m, routine::kStandUp);
    return;
  }
  if (Check(m, kL6) || Check(m, kL7)) return;
  if (Answers(m, kL4.test)) return FacingCheck(m, routine::kCrouchDown);
  SetByte(m, player::kStep, 0);
  PostureChange(m, 10);
}

void Guarding(M68K& m) {
  SetByte(m, player::kControlShown, 0);
  const uint8_t step = Step(m);
  // Steps 0, 2, 4, 6 and 8 are known here; odd and higher ones go through the game's table.
  if (step > 8 || step & 1) return Dispatch(m, player::kStep, kGuardingTable);
  const uint32_t e = step < 4 ? routine::kStandUp : routine::kCrouchDown;
  if (step == 8) {
    FaceBack(m);
    m.d[0] = 21;
    m.d[1] = 0;
    LoadOpponent(m);
    // The first guard follows the opponent: crouching with posture 0 asks for the crouching guard,
    // action 24 and step 4; the rest get the standing guard, action 21 and step 0.
    if (OpponentByte(m, player::kCrouch) && !OpponentByte(m, object::kPosture)) {
      SetLowByte(m.d[1], 4);
      m.d[0] = 24;
      SetByte(m, player::kStep, 4);
    } else {
      SetByte(m, player::kStep, 0);
    }
    Call(m, routine::kStartAction);
    return;
  }
  const bool computer = Computer(m);
  if (step == 0 || step == 4) {
    if (TimeOverGate(m) || Check(m, kL1)) return;
  } else if (computer) {
    if (AnimationEnded(m)) Call(m, e);
    else StandBack(m);
    return;
  }
  if (computer) {
    if (!Answers(m, routine::kComputerTest)) {
      Call(m, e);
      return;
    }
    LoadOpponent(m);
    const bool low = step < 4;
    if (OpponentByte(m, player::kCrouch)) {
      // Here low means the standing pair of steps. A crouching opponent with posture 0 needs the
      // crouching guard, with another posture the standing one. If the guard already fits it is
      // kept, else it is switched.
      if (low != (OpponentByte(m, object::kPosture) == 0)) StandBack(m);
      else if (low) GuardCrouch(m);
      else GuardStand(m);
    } else if (low) {
      StandBack(m);
    } else {
      GuardStand(m);
    }
    return;
  }
  if (Check(m, kL3) || Check(m, kL5)) return;
  const bool inRange = Answers(m, routine::kGuardRange);
  if (step == 4) {
    // The guard test no longer answers, so the guard is let go: step 6 from the crouching guard,
    // step 2 from the standing one.
    if (!inRange) return GuardEnd(m, 6, 26);
    if (Answers(m, kL4.test)) StandBack(m);
    else GuardStand(m);
  } else if (step == 0) {
    if (!inRange) return GuardEnd(m, 2, 23);
    if (Answers(m, kCrouchTest)) GuardCrouch(m);
    else StandBack(m);
  } else if (inRange) {
    if (step < 4) GuardStand(m);
    else GuardCrouch(m);
  } else {
    if (Check(m, kL7)) return;
    if (AnimationEnded(m)) Call(m, e);
    else StandBack(m);
  }
}

void Stunned(M68K& m) {
  const uint8_t step = Step(m);
  // Step 2 ends the stun: the levels and the hit record are cleared first, then the player goes to
  // a guard, a crouch or a stand.
  if (step == 2) {
    Call(m, routine::kRecover);
    Call(m, kStunEndEffect);
    SetByte(m, object::kLeastLevel, 0);
    SetByte(m, object::kDefenceLevel, 0);
    SetLong(m, player::kHitLong, 0);
    FaceBack(m);
    SetByte(m, player::kCountdownA, kStunEndCountdown);
    if (Computer(m)) {
      Call(m, routine::kStandUp);
    } else if (Answers(m, routine::kGuardRange)) {
      Call(m, routine::kGuardAction);
    } else {
      Call(m, Byte(m, player::kDirections) & 4 ? routine::kCrouchDown : routine::kStandUp);
    }
    return;
  }
  if (step != 0) return Dispatch(m, player::kStep, kStunnedTable);
  SetByte(m, object::kReeling, 0);
  if (Character(m) == 20) {
    Call(m, kStunOf20);
    return;
  }
  // Time over or an answer from kL1 ends the stun early, whatever is left on the counter.
  if (Global(m, fight_field::kTimeOver) || Answers(m, kL1.test)) return Advance(m);
  // The stun time counts down; each test that answers spends one more frame of it.
  const auto countDown = [&] {
    // True just on the step from 1 to 0, so the counter has to start at 1 or more; from 0 it would
    // wrap to 0xFFFF and go on.
    const uint16_t was = Word(m, player::kCounter);
    SetWord(m, player::kCounter, was - 1);
    return was == 1;
  };
  if (countDown()) return Advance(m);
  // Each extra frame spent also runs kNoChange once more, so the animation keeps up with the
  // shortened stun.
  const auto test = [&](uint32_t address) {
    if (!Answers(m, address)) return false;
    Call(m, routine::kNoChange);
    if (!countDown()) return false;
    Advance(m);
    return true;
  };
  // kStunTestB is tried only if kStunTestA answered. With all three answering, a frame takes 4 off
  // the counter, so 10 becomes 6; with none it takes 1.
  if (Answers(m, kStunTestA)) {
    Call(m, routine::kNoChange);
    if (countDown()) return Advance(m);
    if (test(kStunTestB)) return;
  }
  if (test(kStunTestC)) return;
  Call(m, routine::kNoChange);
}

}  // namespace velcor
