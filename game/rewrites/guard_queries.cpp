/*
 * Answers, for one player object, whether an attack threatens it and whether that attack calls for
 * a standing guard. AttackInRange points A6 at the player, tries ObjectScan on the loose objects
 * and falls back on ThreatTest for the opposing characters. Those two take their operands from the
 * live 68000 registers and leave their working values there, so SavedRegisters wraps the whole
 * query. GuardStanding keeps to locals and walks the attacker's frame records to the first attack
 * box with a positive index.
 */
#include "game/rewrites/guard_queries.h"

#include "game/rewrites/fight_layout.h"
#include "game/rewrites/guest_memory.h"
#include "game/rewrites/registers.h"
#include "runtime/m68k/m68k.h"

namespace velcor {

namespace {

constexpr uint32_t kModeWord = kGameBase + fight_field::kModeWord;
constexpr uint32_t kStandingGuards = 0x011438;       // by guard kind; bits 0-1 = 1: standing
constexpr uint32_t kStandingGuardsCrouched = 0x011456;
// The first table has room for kinds 0 to 29 before the second begins: 0x011438 + 30 = 0x011456.
constexpr uint8_t kLastGuardKind = 29;
constexpr uint8_t kGuardedAction = 6;
constexpr uint32_t kRomEnd = 0x400000;
constexpr uint32_t kWalkCap = 64;  // frame records looked at in one walk
constexpr uint16_t kScanReach = 0x50, kScanWidth = 0xA0;
constexpr uint16_t kThreatMargin = 0x58;
constexpr uint16_t kNearReach = 0xA0, kNearWidth = 0x140;
constexpr uint8_t kUnguardedCharacters[] = {21, 22};  // while their posture flag is set

// The 68000's registers and status register, put back as they were.
class SavedRegisters {
 public:
  explicit SavedRegisters(M68K& m) : m_(m) {
    for (int i = 0; i < 8; ++i) d_[i] = m.d[i], a_[i] = m.a[i];
    sr_ = native::Sr(m);
  }
  ~SavedRegisters() {
    // The status register goes back first: on a 68000 a change of its supervisor bit swaps A7, and
    // the loop then has the last word on A7.
    native::SetSr(m_, sr_);
    for (int i = 0; i < 8; ++i) m_.d[i] = d_[i], m_.a[i] = a_[i];
  }

 private:
  M68K& m_;
  uint32_t d_[8], a_[8];
  uint16_t sr_;
};

bool Threatens(M68K& m, uint32_t object) {
  m.a[4] = object;
  return ThreatTest(m);
}

// A6 must already hold this same player, since the scan and the threat test read it from there and
// not from the parameter.
bool InRange(M68K& m, uint32_t player) {
  if (ReadByte(m, player + object::kThrowing)) return false;
  const uint16_t mode = ReadWord(m, kModeWord);
  const bool near = mode == 0 ? ObjectScan(m, kThrownSlots, kThrownSlotCount, true)
                              : ObjectScan(m, kEffectSlots, kEffectSlotCount, false);
  if (!near) {
    if (mode == 0) {
      // The opponent field is the low word of an address; sign extension turns 0x8400 into
      // 0xFFFF8400, which is 0xFF8400 on the 24-bit bus.
      if (!Threatens(m, SignedWord(ReadWord(m, player + object::kOpponent)))) return false;
    } else if (!Threatens(m, kCharacter3)) {
      if (mode == 6 || !Threatens(m, kCharacter4)) return false;
    }
  }
  if (!ReadByte(m, player + object::kPosture)) return true;
  const uint8_t character = ReadByte(m, player + object::kCharacter);
  return character != kUnguardedCharacters[0] && character != kUnguardedCharacters[1];
}

// Guard kind g of the attack box with that index: standing when the table says exactly 1.
bool GuardKindStanding(M68K& m, uint32_t attacker, uint8_t index) {
  const uint32_t record =
      ReadLong(m, attacker + object::kAttackTable) + (index & 0x7Fu) * box::kAttackSize;
  const uint8_t kind = ReadByte(m, record + box::kGuardKind);
  if (kind > kLastGuardKind) return false;
  const uint32_t table =
      ReadByte(m, attacker + object::kPosture) ? kStandingGuardsCrouched : kStandingGuards;
  // An entry of 3 allows both guards, so it does not force the standing one.
  return (ReadByte(m, table + kind) & 3) == 1;
}

}  // namespace

bool ObjectScan(M68K& m, uint32_t first, uint32_t count, bool sideTest) {
  uint32_t* d = m.d;
  uint32_t* a = m.a;
  // The count is tested after the body, so count must be at least 1.
  d[6] = count - 1;
  a[4] = first;
  do {
    bool qualifies = ReadByte(m, a[4] + object::kInUse) == 1 &&
                     int8_t(ReadByte(m, a[4] + object::kScanSkip)) >= 0;
    if (qualifies && sideTest) {
      SetLowByte(d[0], ReadByte(m, a[6] + object::kSide));
      qualifies = ReadByte(m, a[4] + object::kSide) != LowByte(d[0]);
    }
    if (qualifies) {
      // Adding the reach first lets one unsigned compare cover both sides: an object 50 to the
      // left gives 30 and passes, one 100 to the left wraps to 0xFFEC and fails.
      SetLowWord(d[0], ReadWord(m, a[4] + object::kX) - ReadWord(m, a[6] + object::kX) +
                           kScanReach);
      if (LowWord(d[0]) < kScanWidth) return true;
    }
    a[4] += kSlotSize;
  } while (CountDown(d[6]));
  return false;
}

bool ThreatTest(M68K& m) {
  uint32_t* d = m.d;
  uint32_t* a = m.a;
  const uint32_t other = a[4], player = a[6];
  if (ReadByte(m, player + object::kPosture) && !ReadByte(m, other + object::kThreatFlag) &&
      !ReadByte(m, other + object::kThrowing) && !ReadByte(m, other + object::kPosture))
    return false;
  // Either of these bytes is a threat at any distance, so the boxes are not looked at.
  if (ReadByte(m, other + object::kThrowing) || ReadByte(m, other + object::kThreatening))
    return true;
  if (!ReadByte(m, other + object::kAttacking)) return false;
  a[0] = ReadLong(m, other + object::kFrame);
  if (ReadByte(m, a[0] + frame::kFlags) & 0x80) return false;
  for (uint32_t k = 0; k < kWalkCap; ++k) {
    // Reloaded on each turn because the box offset is added to A1 below.
    a[1] = ReadLong(m, other + object::kAttackTable);
    SetLowByte(d[0], ReadByte(m, a[0] + frame::kAttackIndex));
    if (LowByte(d[0])) {
      SetLowWord(d[0], SignedByte(d[0]) * box::kAttackSize);
      a[1] += SignedWord(d[0]);
      uint32_t dx = ReadWord(m, a[1] + box::kDx);
      if (ReadByte(m, other + object::kFacing)) dx = 0 - dx;
      // With a box offset of 40, the attacker at 100 and the player at 250, the distance is 110; a
      // half width of 24 gives a limit of 112, so it threatens.
      SetLowWord(d[0], AbsoluteWord(dx + ReadWord(m, other + object::kX) -
                                    ReadWord(m, player + object::kX)));
      SetLowWord(d[1], ReadWord(m, a[1] + box::kHalfWidth) + kThreatMargin);
      if (LowWord(d[0]) <= LowWord(d[1])) return true;
    }
    a[0] += frame::kSize;
    // Read through A0 after the step, whereas GuardStanding reads kNextFlagsWord before it steps.
    if (ReadWord(m, a[0] + frame::kFlagsWord) & frame::kLastBeforeJump) break;
  }
  // No box reached, so plain distance decides, 160 either way with both ends included.
  SetLowWord(d[0], ReadWord(m, other + object::kX) - ReadWord(m, player + object::kX) + kNearReach);
  return LowWord(d[0]) <= kNearWidth;
}

bool AttackInRange(M68K& m, uint32_t object) {
  const SavedRegisters saved(m);
  m.a[5] = kGameBase;
  m.a[6] = object;
  return InRange(m, object);
}

bool GuardStanding(M68K& m, uint32_t object) {
  const uint32_t attacker = 0xFF0000 + ReadWord(m, object + object::kOpponent);
  const uint32_t first = ReadLong(m, attacker + object::kFrame);
  if (first < kRomEnd) {
    uint32_t record = first;
    for (uint32_t k = 0; k < kWalkCap; ++k) {
      const int8_t index = int8_t(ReadByte(m, record + frame::kAttackIndex));
      // Zero and negative indices are passed over; the first positive one settles the answer.
      if (index > 0) return GuardKindStanding(m, attacker, uint8_t(index));
      if (ReadWord(m, record + frame::kNextFlagsWord) & frame::kLastBeforeJump) break;
      record += frame::kSize;
      if (record >= kRomEnd) break;
    }
  }
  // Without a box to judge by, the attacker's action decides.
  return ReadByte(m, attacker + object::kAction) == kGuardedAction;
}

}  // namespace velcor
