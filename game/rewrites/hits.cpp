/*
 * Carries out four of the game's routines on the live 68000 registers and the game's memory: the
 * guard-range answer, the landing of a hit, the throw test and the per-frame exchange with the
 * board. A5 holds the game's base throughout, and outside FrameRegisters A6 holds the acting
 * object. GuardRange and ThrowTest answer 0 or 1 in D0 with the flags to match. HitLands records
 * the hit on both objects, then sorts it into an Outcome that picks the function writing the
 * target's reel. Helpers hand each other operands in registers, so the order of calls matters.
 */
#include "game/rewrites/hits.h"

#include "game/hook_points.h"
#include "game/rewrites/fight_layout.h"
#include "game/rewrites/guard_queries.h"
#include "game/rewrites/guest_memory.h"
#include "game/rewrites/registers.h"
#include "runtime/dispatch/hooks.h"
#include "runtime/m68k/m68k.h"

namespace velcor {

namespace {

constexpr unsigned kByte = 0, kWord = 1;  // the 68000's size codes

// Guard tables by guard kind: bit 0 allows the standing guard, bit 1 the crouching one.
constexpr uint32_t kGuardTable = 0x011438;
constexpr uint32_t kGuardTablePosture = 0x011456;
constexpr uint32_t kCharacterBytes = 0x01054C;
// One word per guard posture; HitLands leaves the word it finds in D1.
constexpr uint32_t kGuardPostureOffsets = 0x010682;
// Tables of words, each an offset from its own table's start to a case address; 0x0080 here and
// 0x003C in the posture table both lead to 0x010870.
constexpr uint32_t kReelCases = 0x0107F0;
constexpr uint32_t kReelCasesPosture = 0x010834;
constexpr uint32_t kReelFallCase = 0x010870;
constexpr uint32_t kReelFlagCase = 0x0108C6;
constexpr uint32_t kReelDistanceCase = 0x0108A4;
constexpr uint32_t kFacingTestA = 0x0106F6;
constexpr uint32_t kFacingTestB = 0x010708;
constexpr uint32_t kParried = 0x0342E8;
constexpr uint32_t kInputsRead = 0x0014CC;
constexpr uint32_t kThrowMade = 0x01F93C;

// Stored as the reel kind to mark a hit that was guarded.
constexpr uint8_t kGuardedReel = 0xFF;
constexpr uint8_t kReelAlias = 0x1D;  // reels as 0x12
constexpr uint8_t kAliasedReel = 0x12;
constexpr uint8_t kGuardEffectKind = 0x30;
constexpr uint8_t kSpecialGuardKind = 0x1A;
constexpr uint32_t kStruck = 0x02020000;   // bytes +0x04..+0x07 of a player just hit
constexpr uint32_t kGrabbed = 0x02060000;  // ... of a player just grabbed
constexpr uint16_t kFreeToAct = 0x0200;    // word +0x04: in play, free
constexpr uint8_t kThrowAction = 14, kThrowActionOther = 16;
constexpr uint8_t kUnguardedCharacters[] = {21, 22};

// Board registers.
constexpr uint32_t kLayerControl = 0x800122;  // CPS-A
constexpr uint32_t kOutputs = 0x400002;
constexpr uint32_t kPriorityMask = 0x800166;  // CPS-B
constexpr uint32_t kControlPort = 0x804040;   // EEPROM lines and the sound processor's run bit
// The bits of the control word that are let through to the port.
constexpr uint32_t kControlBits = 0x7F33;
constexpr uint32_t kDipWord = 0x804030;
constexpr uint32_t kSystemA = 0x804020, kSystemB = 0x804021;
constexpr uint32_t kExtraInputs = 0x804011;
constexpr uint32_t kPlayer1Inputs = 0x804001, kPlayer2Inputs = 0x804000;
constexpr uint32_t kExtraButtons = 0x804010;

// The game's copies of the controls and the settings FrameRegisters sends, relative to A5.
namespace input {
constexpr uint32_t kLayers = 0x30, kLayersLow = 0x31, kPriority = 0x32, kLayersExtra = 0x96;
constexpr uint32_t kPlayer1 = 0x58, kPlayer1Before = 0x5A, kPlayer2 = 0x5C, kPlayer2Before = 0x5E;
// The two histories are longs with the newest byte at the lowest address, which is the top byte in
// big-endian order.
constexpr uint32_t kSystemHistoryA = 0x60, kSystemHistoryB = 0x64, kDip = 0x68;
constexpr uint32_t kControlWord = 0x6A, kControlHeld = 0x87, kControlA = 0x88, kControlB = 0xD1;
constexpr uint32_t kExtraNow = 0x5F68, kExtraBefore = 0x5F69, kCleared = 0x5F64;
}  // namespace input

bool Unguarded(uint8_t character) {
  return character == kUnguardedCharacters[0] || character == kUnguardedCharacters[1];
}

uint8_t Reel(uint8_t g) { return g == kReelAlias ? kAliasedReel : g; }

// N, Z, V, C as a MOVEQ of 0 or 1 into D0 leaves them.
void AnswerFlags(M68K& m) {
  m.n = m.v = m.c = 0;
  m.z = m.d[0] == 0;
}

// The guard answer for the player in A6, into D0 (whole).
void GuardAnswer(M68K& m) {
  const uint32_t player = m.a[6];
  const uint32_t base = m.a[5];
  // This comes before the guard flags and state, so these two characters get 0 here whatever those
  // say.
  if (ReadByte(m, player + object::kPosture) &&
      Unguarded(ReadByte(m, player + object::kCharacter))) {
    m.d[0] = 0;
  } else if (!(ReadByte(m, player + object::kGuardFlags) & 1) &&
             !ReadByte(m, player + object::kGuardState)) {
    // With no guard flag or state of its own, the player guards if kGuardAll is on and bit 5 of
    // its bits is set; HitLands tests the same bit as 0x20.
    m.d[0] = ReadByte(m, base + fight_field::kGuardAll)
                 ? (ReadByte(m, base + fight_field::kGuardAllBits) >> 5) & 1
                 : 0;
  } else {
    // A set guard state also marks the guard as raised, so asking for the answer can write to the
    // player; the guard flag alone writes nothing.
    if (ReadByte(m, player + object::kGuardState)) {
      WriteByte(m, player + object::kGuardRaised1, 1);
      WriteByte(m, player + object::kGuardRaised2, 1);
    }
    m.d[0] = 1;
  }
}

// The guard answer when the object in A4 threatens the player, else 0.
void ThreatAnswer(M68K& m) {
  if (ThreatTest(m)) GuardAnswer(m);
  else m.d[0] = 0;
}

// kPlain can still turn into kGuarded through the target's guard state, kReel cannot, and kDone
// means a game routine has already dealt with the hit.
enum class Outcome { kPlain, kGuarded, kReel, kDone };

// The guard posture's say over the hit (step 14), f being the guard table's byte.
Outcome ByPosture(M68K& m, uint8_t g2, uint8_t g, uint8_t f) {
  const uint32_t attacker = m.a[6], target = m.a[1], attack = m.a[3];
  switch (g2) {
    // A failed guard here gives kReel rather than kPlain, so the target's guard state does not
    // rescue it later.
    case 3: {
      const bool plainAttack = ReadByte(m, attacker + object::kStateByte) == 8 ||
                               ReadByte(m, attacker + object::kPosture);
      const bool guarded = ReadByte(m, attacker + object::kThreatFlag) ||
                           (plainAttack && !(ReadByte(m, attack + box::kHitId) & 0x80));
      return guarded ? Outcome::kGuarded : Outcome::kReel;
    }
    case 2: return (f & 2) ? Outcome::kGuarded : Outcome::kPlain;
    case 1: {
      // For guard kind 2 the first two distances are held against the third: 60 and 50 against 40
      // make a plain hit whatever the table says, while 60 and 30 leave it to bit 0.
      if (g == 2) {
        const uint32_t distances = m.a[5] + fight_field::kHurtDistances;
        SetLowWord(m.d[0], ReadWord(m, distances + 4));
        if (ReadWord(m, distances) > LowWord(m.d[0]) &&
            ReadWord(m, distances + 2) > LowWord(m.d[0]))
          return Outcome::kPlain;
      }
      return (f & 1) ? Outcome::kGuarded : Outcome::kPlain;
    }
    // HitLands calls this with a nonzero posture, so this takes the values above 3. The two tests
    // run only when attacker and target have different facing bytes, and the first to leave D0
    // nonzero ends the hit.
    default:
      SetLowByte(m.d[0], ReadByte(m, attacker + object::kFacing));
      if (LowByte(m.d[0]) != ReadByte(m, target + object::kFacing)) {
        for (uint32_t test : {kFacingTestA, kFacingTestB}) {
          Call(m, test);
          if (m.d[0]) {
            Call(m, kParried);
            return Outcome::kDone;
          }
        }
      }
      return Outcome::kReel;
  }
}

void PlainHit(M68K& m, uint8_t g) {
  const uint32_t target = m.a[1];
  if (g == 4) WriteByte(m, target + object::kReeling, 1);
  WriteByte(m, target + object::kReelKind, Reel(g));
}

void GuardedHit(M68K& m, uint8_t g) {
  const uint32_t target = m.a[1];
  if (g == kReelAlias) WriteByte(m, target + object::kGuardEffect, kGuardEffectKind);
  WriteByte(m, target + object::kReelKind, kGuardedReel);
  // HitLands set this count to 0 earlier in the same hit, so the guarded hit brings it to 1.
  const uint32_t guarded = m.a[5] + fight_field::kGuardedHits;
  WriteByte(m, guarded, ReadByte(m, guarded) + 1);
  // The target keeps one count per attacker slot; a guarded hit sets this attacker's back to 0,
  // undoing the step HitLands has just added.
  m.d[1] = ReadByte(m, m.a[6] + object::kSlot);
  m.a[0] = target + object::kHitsTaken;
  WriteByte(m, m.a[0] + m.d[1], 0);
}

// How the target reels (step 17).
void ReelFrom(M68K& m, uint8_t g) {
  uint32_t* d = m.d;
  const uint32_t attacker = m.a[6], target = m.a[1], attack = m.a[3];
  const uint8_t throwing = ReadByte(m, attacker + object::kThrowing);
  // An attacker whose throwing byte is 1 to 9 forces reel 7, and the guard kind is not consulted.
  if (throwing >= 1 && throwing <= 9) {
    WriteByte(m, target + object::kReelKind, 7);
    WriteByte(m, target + object::kReeling, 1);
    return;
  }
  SetLowWord(d[0], SignedByte(g) * 2);
  if (ReadByte(m, target + object::kReelKind) == kReelAlias)
    WriteByte(m, target + object::kReelKind, kAliasedReel);
  const uint32_t base = ReadByte(m, target + object::kPosture) ? kReelCasesPosture : kReelCases;
  // The guard kind doubled indexes a table of words: kind 3 reads at base + 6. The word is
  // sign-extended and added to the base, and the sum is compared with the known case addresses.
  SetLowWord(d[1], ProgramWord(base + SignedWord(d[0])));
  const uint32_t reelCase = (base + SignedWord(d[1])) & 0xFFFFFF;
  if (reelCase == kReelFallCase) {
    WriteByte(m, target + object::kReelKind, 3);
    // Kind 16 takes reel 3 without the reeling mark, even when the box's top flag bit is set; the
    // other kinds need that bit, or to be 4, 7 or 28.
    if (g == 16) return;
    if (!(ReadByte(m, attack + box::kFlags) & 0x80) && g != 4 && g != 7 && g != 28) return;
    WriteByte(m, target + object::kReeling, 1);
    return;
  }
  // This case sets the mark and then goes on to the common write at the end.
  if (reelCase == kReelFlagCase) WriteByte(m, target + object::kReeling, 1);
  if (reelCase == kReelDistanceCase) {
    const uint32_t distances = m.a[5] + fight_field::kHurtDistances;
    SetLowWord(d[1], ReadWord(m, distances));
    // A second distance no greater than the first gives reel 1; otherwise the guard kind names the
    // reel as usual.
    if (ReadWord(m, distances + 2) <= LowWord(d[1])) {
      WriteByte(m, target + object::kReelKind, 1);
      return;
    }
  }
  WriteByte(m, target + object::kReelKind, Reel(g));
}

// ThrowTest's range check: whether the point the thrower reaches (D0's low word) lies within
// D1's low word of the target's near edge. t is the target's byte that mirrors the edge.
bool ThrowInRange(M68K& m, uint32_t t, bool roomForLunge) {
  uint32_t* d = m.d;
  uint32_t* a = m.a;
  const uint32_t thrower = a[6], target = a[4];
  // The reach is measured forward from the thrower, so it changes sign with the facing byte before
  // the thrower's X is added.
  if (ReadByte(m, thrower + object::kFacing)) SetLowWord(d[0], 0 - d[0]);
  SetLowWord(d[0], d[0] + ReadWord(m, thrower + object::kX));
  // A1 must already point at the target's frame, which HasHurtBoxes sees to.
  SetLowWord(d[2], SignedByte(ReadByte(m, a[1] + frame::kPushIndex)) * box::kSize);
  a[3] = ReadLong(m, target + object::kPushTable) + SignedWord(d[2]);
  // Centre less half width gives one edge of the push box, relative to the target and not yet
  // mirrored.
  SetLowWord(d[2], ReadWord(m, a[3] + box::kDx) - ReadWord(m, a[3] + box::kHalfWidth));
  // A lunging thrower gets 4 more pixels, unless it is free to act and already in action 14 or 16.
  if (roomForLunge) {
    const uint8_t action = ReadByte(m, thrower + object::kAction);
    const bool throwing = ReadWord(m, thrower + object::kState) == kFreeToAct &&
                          (action == kThrowAction || action == kThrowActionOther);
    if (!throwing && ReadByte(m, thrower + object::kLunge)) SetLowWord(d[1], d[1] + 4);
  }
  if (ReadByte(m, target + t)) SetLowWord(d[2], 0 - d[2]);
  SetLowWord(d[2], d[2] + ReadWord(m, target + object::kX));
  // With a reach of 30 from X 100 the point is 130; a target at 170 whose box has offset 0 and
  // half width 20 puts the edge at 150. The distance of 20 passes if D1 is 20 or more.
  SetLowWord(d[0], AbsoluteWord(d[0] - d[2]));
  return LowWord(d[0]) <= LowWord(d[1]);
}

// The target's frame in A1 and its hurt boxes' indices in D2; answers whether it has any.
bool HasHurtBoxes(M68K& m) {
  m.a[1] = ReadLong(m, m.a[4] + object::kFrame);
  // The long holds three index bytes above one that does not count: 0x00030000 has a box,
  // 0x000000FF has none.
  m.d[2] = ReadLong(m, m.a[1] + frame::kHurtIndex) & 0xFFFFFF00u;
  return m.d[2] != 0;
}

// Leaves A4 on the target, which ThrowInRange and Grab depend on. D0 and D1 must arrive holding
// the reach and the allowed distance, and nothing here changes them before the range check.
bool ThrowReaches(M68K& m) {
  const uint32_t thrower = m.a[6];
  const uint32_t ended = m.a[5] + fight_field::kRoundEnded;
  // With the attack flag clear, the target must be free to act, without posture and not blocked
  // from throws, and the round must not have ended.
  if (!ReadByte(m, thrower + object::kAttackFlag)) {
    m.a[4] = SignedWord(ReadWord(m, thrower + object::kOpponent));
    const uint32_t target = m.a[4];
    if (ReadByte(m, target + object::kThrowBlock) || ReadByte(m, target + object::kOutOfPlay4) ||
        ReadWord(m, target + object::kState) != kFreeToAct || ReadByte(m, ended) ||
        ReadByte(m, target + object::kPosture))
      return false;
    return HasHurtBoxes(m) && ThrowInRange(m, object::kFacing, true);
  }
  // With the flag set, the thrower itself must be free and in action 14; a throw already under way
  // may go on after the round has ended.
  if (ReadWord(m, thrower + object::kState) != kFreeToAct ||
      ReadByte(m, thrower + object::kAction) != kThrowAction ||
      (!ReadByte(m, thrower + object::kThrowing) && ReadByte(m, ended)))
    return false;
  m.a[4] = SignedWord(ReadWord(m, thrower + object::kOpponent));
  if (ReadByte(m, m.a[4] + object::kOutOfPlay4)) return false;
  // On this path a target whose frame has a guard posture cannot be thrown.
  if (!HasHurtBoxes(m) || ReadByte(m, m.a[1] + frame::kGuardPosture)) return false;
  return ThrowInRange(m, object::kThrowFacing, false) && !ReadByte(m, m.a[4] + object::kPosture);
}

void Grab(M68K& m) {
  uint32_t target = m.a[4];
  uint32_t thrower = m.a[6];
  if (ReadByte(m, target + object::kThrowing)) {
    // A target caught while throwing loses 0x30 of its gauge, held at 0: 0x50 becomes 0x20, while
    // 0x20 would wrap to 0xFFF0 and is stored as 0.
    const uint16_t gauge = uint16_t(ReadWord(m, target + object::kGauge) - 0x30);
    WriteWord(m, target + object::kGauge, WordNegative(gauge) ? 0 : gauge);
  }
  WriteLong(m, target + object::kState, kGrabbed);
  WriteByte(m, target + object::kHeld, 0xFF);
  WriteByte(m, thrower + object::kHeld, 1);
  WriteByte(m, target + object::kReeling, 1);
  WriteByte(m, target + object::kThrowStage, 4);
  for (uint32_t field : {object::kThrowCountA, object::kThrowCountB, object::kThrowCountC})
    WriteByte(m, thrower + field, 0);
  // The low word of the thrower's address is enough, since readers of this field sign-extend it.
  WriteWord(m, target + object::kOpponent, thrower);
  Call(m, kThrowMade);
  // The game routine runs on the same registers, so both objects are taken from A4 and A6 again
  // and the remaining writes go where it left them.
  target = m.a[4];
  thrower = m.a[6];
  m.d[0] = 0;
  for (uint32_t who : {target, thrower}) {
    WriteByte(m, who + object::kAttacking, 0);
    WriteByte(m, who + object::kThreatening, 0);
  }
  WriteWord(m, target + object::kThrowWordA, 0);
  WriteWord(m, target + object::kThrowWordB, 0);
  WriteByte(m, target + object::kThrowByte, 0);
  WriteWord(m, target + object::kThrowWordC, 0);
  // These two characters end with throw stage 0 in place of the 4 written above.
  if (Unguarded(ReadByte(m, target + object::kCharacter)))
    WriteByte(m, target + object::kThrowStage, 0);
  m.d[0] = 1;
}

}  // namespace

void GuardRange(M68K& m) {
  uint32_t* d = m.d;
  uint32_t* a = m.a;
  const uint32_t base = a[5];
  if (ReadByte(m, a[6] + object::kThrowing)) {
    d[0] = 0;
    AnswerFlags(m);
    return;
  }
  // Indexed by half the mode, so mode 6 gives 140; modes of 10 and up give 0. The value serves
  // only as what is left in D1.
  static constexpr uint16_t kModeOffsets[] = {10, 74, 74, 140, 74};
  const uint16_t mode = ReadWord(m, base + fight_field::kModeWord);
  SetLowWord(d[0], mode);
  const uint16_t offset = mode < 10 ? kModeOffsets[mode / 2] : 0;
  SetLowWord(d[1], offset);
  if (mode == 0) {
    if (ObjectScan(m, base + 0x1400, kThrownSlotCount, true)) {
      GuardAnswer(m);
    } else {
      a[4] = SignedWord(ReadWord(m, a[6] + object::kOpponent));
      ThreatAnswer(m);
    }
  } else if (ObjectScan(m, base + 0x1C00, kEffectSlotCount, false)) {
    GuardAnswer(m);
  } else {
    a[4] = base + 0xC00;
    ThreatAnswer(m);
    // The second character is tried whenever the first did not yield 1, which includes a threat
    // that the player may not guard. The later answer then stands.
    if (mode != 6 && d[0] != 1) {
      a[4] = base + 0x1000;
      ThreatAnswer(m);
    }
  }
  // The answer leaves D1's low word at the mode's offset, whatever the threat test used it for.
  SetLowWord(d[1], offset);
  AnswerFlags(m);
}

void HitLands(M68K& m) {
  uint32_t* d = m.d;
  uint32_t* a = m.a;
  // A6, A1 and A3 must hold the attacker, the target and the attack box record on entry; they are
  // copied because A0, D0 and D1 are reused all the way down.
  const uint32_t attacker = a[6], target = a[1], attack = a[3], base = a[5];
  d[0] = 0;
  WriteByte(m, attacker + object::kNoDamage, 0);
  const uint8_t g = ReadByte(m, attack + box::kGuardKind);
  SetLowByte(d[0], g);
  const bool posture = ReadByte(m, attacker + object::kPosture) != 0;
  a[0] = posture ? kGuardTablePosture : kGuardTable;
  const uint8_t f = ReadByte(m, a[0] + g);
  WriteByte(m, attacker + object::kGuardBits, f);
  if (ReadByte(m, attacker + object::kStateByte) == 0) {
    d[0] = ReadByte(m, attacker + object::kCharacter);
    WriteByte(m, attacker + object::kCharacterByte, ProgramByte(kCharacterBytes + d[0]));
  }
  WriteByte(m, attacker + object::kHitLanded, 1);
  WriteByte(m, base + fight_field::kGuardedHits, 0);
  WriteLong(m, target + object::kState, kStruck);

  const bool thrown = ReadByte(m, attacker + object::kAttackFlag) != 0;
  WriteByte(m, target + object::kReelValues, ReadByte(m, attack + box::kReelFirst) & 0x0F);
  // Once set, this byte is kept, so a later hit without the attack flag does not clear it.
  if (!ReadByte(m, target + object::kThrownLevelExempt))
    WriteByte(m, target + object::kThrownLevelExempt, ReadByte(m, attacker + object::kAttackFlag));
  // An attacker in its posture loses the first reel value, except with guard kind 0x1A or a box
  // whose top flag bit is set.
  if (g != kSpecialGuardKind && !(ReadByte(m, attack + box::kFlags) & 0x80) && posture)
    WriteByte(m, target + object::kReelValues, 0);
  WriteByte(m, target + object::kReelValues + 1,
            ReadByte(m, attack + (thrown ? box::kThrownReelSecond : box::kReelSecond)));

  WriteByte(m, target + object::kPushDirection, ReadByte(m, attacker + object::kFacing));
  SetLowByte(d[0], ReadByte(m, attack + box::kPush));
  // A push byte with its top bit set takes the direction from the positions, 1 when the attacker
  // has the lower X and 0 otherwise. Any other value flips the attacker's facing by XOR: facing 1
  // with push 1 gives 0.
  if (LowByte(d[0]) & 0x80) {
    d[0] = 0;
    SetLowWord(d[1], ReadWord(m, attacker + object::kX));
    if (LowWord(d[1]) < ReadWord(m, target + object::kX)) SetLowByte(d[0], 1);
    WriteByte(m, target + object::kPushDirection, d[0]);
  } else {
    const uint32_t push = target + object::kPushDirection;
    WriteByte(m, push, ReadByte(m, push) ^ LowByte(d[0]));
  }

  // D0 is cleared whole because only its low byte is loaded and the full register then serves as
  // the index.
  d[0] = 0;
  a[0] = target + object::kLastHitIds;
  SetLowByte(d[0], ReadByte(m, attacker + object::kSlot));
  WriteByte(m, a[0] + d[0], ReadByte(m, attack + box::kHitId) & 0x7F);
  // Attackers in state 8 leave their hit id but do not add to the count.
  if (ReadByte(m, attacker + object::kStateByte) != 8) {
    a[0] = target + object::kHitsTaken;
    WriteByte(m, a[0] + d[0], ReadByte(m, a[0] + d[0]) + 1);
  }
  // Both sides freeze for the low five bits of the box's value, but a throwing attacker gets a
  // quarter of it: 12 for the target, 3 for the attacker.
  if (ReadByte(m, attacker + object::kScanSkip) == 0) {
    SetLowByte(d[0], ReadByte(m, attack + box::kFreeze) & 0x1F);
    WriteByte(m, target + object::kFreeze, d[0]);
    if (ReadByte(m, attacker + object::kThrowing)) SetLowByte(d[0], LowByte(d[0]) >> 2);
    WriteByte(m, attacker + object::kFreeze, d[0]);
  }

  // Stands when the target's health is below zero or its frame has no guard posture; health of
  // exactly 0 still gets the guard checks.
  Outcome outcome = Outcome::kReel;
  if (!WordNegative(ReadWord(m, target + object::kHealth))) {
    a[0] = ReadLong(m, target + object::kFrame);
    const uint8_t g2 = ReadByte(m, a[0] + frame::kGuardPosture);
    if (g2) {
      // Cleared before the outcome is known, since GuardedHit sets it again for one guard kind
      // only.
      WriteByte(m, target + object::kGuardEffect, 0);
      if (ReadByte(m, base + fight_field::kGuardAll) &&
          (ReadByte(m, base + fight_field::kGuardAllBits) & 0x20)) {
        outcome = Outcome::kGuarded;
      } else {
        SetLowWord(d[0], g2 * 2u);
        SetLowWord(d[1], ProgramWord(kGuardPostureOffsets + g2 * 2u));
        outcome = ByPosture(m, g2, g, f);
      }
    }
  }
  // Applies to plain hits alone; a hit already sent to ReelFrom reels despite the guard state.
  if (outcome == Outcome::kPlain && ReadByte(m, target + object::kGuardState))
    outcome = Outcome::kGuarded;
  switch (outcome) {
    case Outcome::kPlain: return PlainHit(m, g);
    case Outcome::kGuarded: return GuardedHit(m, g);
    case Outcome::kReel: return ReelFrom(m, g);
    case Outcome::kDone: return;
  }
}

void FrameRegisters(M68K& m) {
  uint32_t* d = m.d;
  const uint32_t base = m.a[5];
  const uint8_t layers =
      ReadByte(m, base + input::kLayersExtra) | ReadByte(m, base + input::kLayers);
  // The two layer bytes are merged into the high half; 0x12 and 0x40 with a low byte of 0x05 send
  // 0x5205.
  SetLowWord(d[0], (layers << 8) + ReadByte(m, base + input::kLayersLow));
  m.Write(kLayerControl, kWord, LowWord(d[0]));
  // Bit 7 of the merged layer byte also picks which of two words goes to the outputs.
  SetLowWord(d[1], (layers & 0x80) ? 0x808E : 0x807D);
  m.Write(kOutputs, kWord, LowWord(d[1]));
  m.Write(kPriorityMask, kWord, ReadWord(m, base + input::kPriority));
  // A nonzero hold byte leaves the control port as it was last written.
  if (!ReadByte(m, base + input::kControlHeld)) {
    SetLowWord(d[0], (ReadByte(m, base + input::kControlB) | ReadByte(m, base + input::kControlA)) |
                         (ReadWord(m, base + input::kControlWord) & kControlBits));
    m.Write(kControlPort, kWord, LowWord(d[0]));
  }
  WriteWord(m, base + input::kDip, m.Read(kDipWord, kWord));
  // Shifting right by a byte drops the oldest sample and frees the top one for the new: 0x11223344
  // becomes 0x00112233, and a sample of 0xAA makes it 0xAA112233.
  d[1] = ReadLong(m, base + input::kSystemHistoryA) >> 8;
  WriteLong(m, base + input::kSystemHistoryA, d[1]);
  d[0] = ReadLong(m, base + input::kSystemHistoryB) >> 8;
  WriteLong(m, base + input::kSystemHistoryB, d[0]);
  SetLowByte(d[1], ~m.Read(kSystemA, kByte));
  WriteByte(m, base + input::kSystemHistoryA, d[1]);
  SetLowByte(d[0], ~m.Read(kSystemB, kByte));
  WriteByte(m, base + input::kSystemHistoryB, d[0]);
  // The old words must be copied before the new inputs overwrite them, so that a change between
  // frames can be seen.
  WriteWord(m, base + input::kPlayer1Before, ReadWord(m, base + input::kPlayer1));
  WriteWord(m, base + input::kPlayer2Before, ReadWord(m, base + input::kPlayer2));

  const uint8_t extra = uint8_t(~m.Read(kExtraInputs, kByte));
  SetLowByte(d[3], (extra << 4) & 0x70);
  // Must come before the next line and the player 1 merge, which overwrite the system bits in D1;
  // player 2 needs bit 6 of them.
  SetLowByte(d[4], (extra & 0x30) | (d[1] & 0x40));
  SetLowByte(d[1], d[1] & 0x40);
  uint8_t v = uint8_t(~m.Read(kPlayer1Inputs, kByte));
  SetLowByte(d[0], v & 0x0F);
  WriteByte(m, base + input::kPlayer1 + 1, d[0]);
  // The upper four inputs drop to bits 0 to 3 and three extra ones fill bits 4 to 6: 0x25 with
  // extra 0x03 stores 0x32 here and 0x05 in the byte after.
  SetLowByte(d[1], ((v >> 4) | (extra << 4)) & 0x7F);
  WriteByte(m, base + input::kPlayer1, d[1]);
  v = uint8_t(~m.Read(kPlayer2Inputs, kByte));
  SetLowByte(d[0], v & 0x0F);
  WriteByte(m, base + input::kPlayer2 + 1, d[0]);
  // Extra bits 4 and 5 and system bit 6 were gathered in D4, so extra 0x10, system 0x40 and player
  // 0x80 give 0x58.
  SetLowByte(d[1], LowByte(d[4]) | (v >> 4));
  WriteByte(m, base + input::kPlayer2, d[1]);
  WriteByte(m, base + input::kExtraBefore, ReadByte(m, base + input::kExtraNow));
  // Stored as read, not complemented like the other inputs.
  WriteByte(m, base + input::kExtraNow, m.Read(kExtraButtons, kByte));
  // Called once every copy above is up to date; the address below is taken from A5 afresh, as the
  // game routine has run in between.
  Call(m, kInputsRead);
  m.d[0] = 0;
  WriteLong(m, m.a[5] + input::kCleared, 0);
}

void ThrowTest(M68K& m) {
  // A success leaves A4 on the target, where Grab looks for it, so the two must run in this order.
  if (ThrowReaches(m)) {
    Grab(m);
  } else {
    m.d[0] = 0;
  }
  // The flags are worked out from D0, so this has to follow both branches.
  AnswerFlags(m);
}

// Each rewrite has its own registering function and name, so one can be put in place without the
// others.
void RegisterGuard() { AddGameRewrite("GuardRange", GuardRange); }
void RegisterInput() { AddGameRewrite("FrameRegisters", FrameRegisters); }
void RegisterHit() { AddGameRewrite("HitLands", HitLands); }
void RegisterThrows() { AddGameRewrite("ThrowTest", ThrowTest); }

}  // namespace velcor
