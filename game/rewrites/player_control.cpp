// The step of both players each frame, a player in control, and the states that hand over to a
// routine of the character's own.
#include "game/rewrites/player_steps.h"

namespace velcor {

using namespace states;

namespace {

constexpr uint32_t kStateTable = 0x021300;
constexpr uint32_t kActionTable = 0x02171E;
constexpr uint32_t kDirectionSwap = 0x0212A8;  // four bytes: the horizontal bits exchanged
constexpr uint32_t kBeforeStepsA = 0x0211C8, kBeforeStepsB = 0x021112;
constexpr uint32_t kOtherMode = 0x01FFF2;
constexpr uint32_t kAfterSteps = 0x02109A;
constexpr uint32_t kAfterStep = 0x024004;
constexpr uint32_t kFreezeEffect = 0x0322D6;
constexpr uint32_t kComputerControl = 0x0280D4;
constexpr uint32_t kComputerFighting = 0x029CEA, kComputerFightingAction = 0x029E38;
constexpr uint32_t kHumanFighting = 0x023B00;
constexpr uint32_t kFightingA = 0x0214E0, kFightingB = 0x021614;

// Tables of routines by character.
constexpr uint32_t kControlFourComputer = 0x097CCC, kControlFourHuman = 0x097C6C;
constexpr uint32_t kControlEight = 0x097D2C;
constexpr uint32_t kAttackingComputer = 0x097B4C, kAttackingHuman = 0x097AEC;
constexpr uint32_t kSpecialComputer = 0x097C0C, kSpecialHuman = 0x097BAC;

// Added once per StepPlayer call, so a frame in which both players step twice adds 2000.
constexpr uint64_t kPlayerStepCycles = 500;
constexpr uint32_t kFreezeCharacters[] = {4, 18};
constexpr uint32_t kCountdowns[] = {0x28A, 0x256, 0x25B, 0x287};
constexpr uint8_t kComputerStops = 18;  // the action that takes no computer control
// Read as a word at kState, this is state byte 2 with sub-state byte 0.
constexpr uint16_t kFreeToAct = 0x0200;
constexpr uint8_t kThrowAction = 14, kThrowMove = 12;

uint32_t Player(M68K& m, uint32_t which) { return m.a[5] + which; }
uint8_t PlayerByte(M68K& m, uint32_t which, uint32_t field) {
  return ReadByte(m, Player(m, which) + field);
}

// The low two bits of the control word's directions byte through the program's table.
void SwapDirections(M68K& m, uint32_t directions) {
  const uint8_t bits = Byte(m, directions);
  SetLowWord(m.d[0], bits & 3);
  SetLowByte(m.d[0], ProgramByte(kDirectionSwap + (bits & 3)));
  // Bits 2 to 7 stay as they were: 0x05 looks up entry 1 and keeps its 0x04.
  SetByte(m, directions, (bits & 0xFC) | (LowByte(m.d[0]) & 3));
}

// One player's step (A6 becomes the player).
void StepPlayer(M68K& m, uint32_t which) {
  m.cycles += kPlayerStepCycles;
  m.a[6] = Player(m, which);
  Lower(m, object::kThrowBlock);
  if (!Computer(m)) {
    // kDirections is the low byte of the kControls word, so the swap must come before that word is
    // read for its edges.
    if (Byte(m, object::kFacing)) SwapDirections(m, player::kDirections);
    const uint16_t now = Word(m, player::kControls), before = Word(m, player::kControlsBefore);
    // With 0x0011 before and 0x0012 now, pressed becomes 0x0002 and released 0x0001; the held
    // 0x0010 is in neither.
    SetWord(m, player::kPressed, now & ~before);
    SetWord(m, player::kReleased, before & ~now);
    SetLowWord(m.d[0], before & ~now);
    // The copy turns by kThrowFacing instead of kFacing, so the two control words can differ in
    // their horizontal bits.
    if (Byte(m, object::kThrowFacing)) SwapDirections(m, player::kControlsCopy + 1);
  }
  // Lower answers the old value, so 1 means the timer reaches 0 on this step; a timer already at 0
  // leaves the stun byte alone.
  if (Lower(m, object::kStunTimer) == 1) SetByte(m, object::kStun, 0);
  // Dispatch writes just the low byte of D0, so the rest is cleared for the routine it calls.
  m.d[0] = 0;
  Dispatch(m, object::kState, kStateTable);
  Call(m, kAfterStep);
}

bool HasNoAttack(M68K& m, uint32_t which) {
  const uint32_t frame = ReadLong(m, Player(m, which) + object::kFrame);
  return ReadByte(m, frame + frame::kAttackIndex) == 0;
}

}  // namespace

// Bit 7 of kHeld decides the order of the steps first, then a lone kOutOfPlay2, then a random bit.
// Hit stop returns before the controls move on, so the edges wait for the first frame after it.
void PlayersStep(M68K& m) {
  constexpr uint32_t kP1 = fight_field::kPlayer1, kP2 = fight_field::kPlayer2;
  if (Global(m, fight_field::kHitStop)) return;
  for (uint32_t which : {kP1, kP2}) {
    const uint32_t at = Player(m, which);
    // The old word must be saved before the raw one replaces it, or the edges would compare the
    // new word with itself.
    WriteWord(m, at + player::kControlsBefore, ReadWord(m, at + player::kControls));
    WriteWord(m, at + player::kControlsCopyBefore, ReadWord(m, at + player::kControlsCopy));
    const uint16_t raw = ReadWord(m, at + player::kRawControls);
    WriteWord(m, at + player::kControls, raw);
    WriteWord(m, at + player::kControlsCopy, raw);
  }
  Call(m, kBeforeStepsA);
  Call(m, kBeforeStepsB);
  if (ReadWord(m, m.a[5] + fight_field::kModeWord)) {
    Call(m, kOtherMode);
    return;
  }
  const auto held = [&](uint32_t which) {
    return (PlayerByte(m, which, object::kHeld) & 0x80) != 0;
  };
  // The player without the bit steps first and the held one follows; when both have it, player 2
  // goes first.
  if (held(kP1) || held(kP2)) {
    const uint32_t first = held(kP1) ? kP2 : kP1;
    StepPlayer(m, first);
    StepPlayer(m, first ^ kP1 ^ kP2);
    return;
  }
  const uint8_t only1 = PlayerByte(m, kP1, object::kOutOfPlay2);
  const uint8_t only2 = PlayerByte(m, kP2, object::kOutOfPlay2);
  SetLowByte(m.d[0], only1 & only2);
  // The AND is bitwise: 1 and 1 fall through to the random order, while 1 and 0 step just the
  // player whose byte is set.
  if (!LowByte(m.d[0]) && (only1 || only2)) {
    StepPlayer(m, only1 ? kP1 : kP2);
    return;
  }
  Call(m, routine::kRandom);
  const uint32_t first = (m.d[0] & 1) ? kP2 : kP1, second = first ^ kP1 ^ kP2;
  StepPlayer(m, first);
  // Any value of kHeld counts here, not just bit 7. A first player who comes out of his step held
  // steps again before the second moves, and the return skips kAfterSteps and the clearing of hit
  // ids.
  if (PlayerByte(m, first, object::kHeld)) {
    StepPlayer(m, first);
    StepPlayer(m, second);
    return;
  }
  StepPlayer(m, second);
  // On this path the order is first, second, second, first.
  if (PlayerByte(m, second, object::kHeld)) {
    StepPlayer(m, second);
    StepPlayer(m, first);
    return;
  }
  Call(m, kAfterSteps);
  // Each player has his own byte in the opponent's pair: player 1 clears the first, player 2 the
  // second.
  if (HasNoAttack(m, kP1)) WriteByte(m, Player(m, kP2) + object::kLastHitIds, 0);
  if (HasNoAttack(m, kP2)) WriteByte(m, Player(m, kP1) + object::kLastHitIds + 1, 0);
}

// A freeze holds back the countdowns, the computer's control and the action, while the gauge still
// drains and kKeepIn still runs.
void PlayerInControl(M68K& m) {
  Lower(m, object::kOutOfPlay4);
  if (Byte(m, player::kModeByte)) {
    // The gauge is signed: 1 and 0 both give 0, and 0xFFFF, being -1, also gives 0.
    const int16_t gauge = int16_t(Word(m, object::kGauge));
    SetWord(m, object::kGauge, gauge > 0 ? gauge - 1 : 0);
  }
  if (const uint8_t freeze = Byte(m, object::kFreeze)) {
    SetByte(m, object::kFreeze, freeze - 1);
    const uint8_t character = Character(m);
    if (character == kFreezeCharacters[0] || character == kFreezeCharacters[1])
      Call(m, kFreezeEffect);
  } else {
    for (uint32_t field : kCountdowns) Lower(m, field);
    if (Computer(m) && !Byte(m, player::kComputerHold)) {
      SetLowByte(m.d[0], Global(m, fight_field::kTimeOver) | Global(m, fight_field::kRoundEnded) |
                             Global(m, fight_field::kStopped));
      if (!LowByte(m.d[0]) && Byte(m, object::kAction) != kComputerStops) {
        const uint8_t character = Character(m);
        // Matches the get-up attack that HitFloor in reel_down.cpp starts: states 0x02000E00 are
        // state 2, sub-state 0, action 14, and kMove is 12. The computer's control stays out while
        // it lasts.
        const bool throwing =
            Word(m, object::kState) == kFreeToAct && Byte(m, object::kAction) == kThrowAction &&
            (character == 15 || character == 6) && Byte(m, player::kMove) == kThrowMove;
        if (!throwing) {
          Call(m, kComputerControl);
          m.d[0] = 0;
        }
      }
    }
    // The action byte is read after the computer's call, so a change made there counts in this
    // frame.
    Dispatch(m, object::kAction, kActionTable);
  }
  Call(m, routine::kKeepIn);
}

void PlayerFighting(M68K& m) {
  if (Computer(m)) {
    if (Answers(m, kComputerFighting)) Call(m, kComputerFightingAction);
  } else {
    Call(m, kHumanFighting);
    Call(m, routine::kQuickRecovery);
  }
  Call(m, kFightingA);
  Call(m, kFightingB);
  Call(m, routine::kPlayerStep);
}

void ControlFour(M68K& m) {
  CallByCharacter(m, kControlFourComputer, kControlFourHuman);
  if (!Byte(m, object::kHeld)) Call(m, routine::kKeepIn);
}

// One table serves both sides, so the computer flag makes no difference here.
void ControlEight(M68K& m) { CallByCharacter(m, kControlEight, kControlEight); }

void Attacking(M68K& m) {
  if (Byte(m, player::kModeByte)) Call(m, routine::kModeStep);
  Lower(m, object::kOutOfPlay3);
  if (!Computer(m))
    for (uint32_t field : {player::kAttackCountC, player::kAttackCountB, player::kAttackCountA})
      Lower(m, field);
  CallByCharacter(m, kAttackingComputer, kAttackingHuman);
}

void SpecialMove(M68K& m) {
  Lower(m, object::kOutOfPlay3);
  // Cleared before the character's routine runs, so a value written there stays.
  SetByte(m, player::kSpecialTimer, 0);
  CallByCharacter(m, kSpecialComputer, kSpecialHuman);
}

}  // namespace velcor
