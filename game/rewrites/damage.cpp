/*
 * Works out a hit's damage on the emulated processor, and runs the fight's round clock, round end
 * and per-frame driver, calling the game's own routines for the rest. TakeDamage carries the
 * damage in D2 up to the defence table and in D3 after it, then writes the target's health and
 * hands a negative result to KnockOut. RoundFighting watches kRoundOver and moves kRoundPhase on,
 * and RoundFrame uses that phase to pick the routine for the next frame. State lives in the
 * registers and in memory relative to A5, so A5 and A1 are read again after game calls. The two
 * Register functions must run for the rewrites, the hook and the options to take effect.
 */
#include "game/rewrites/damage.h"

#include <algorithm>
#include <vector>

#include "game/hook_points.h"
#include "game/modes/battle_modes.h"
#include "game/rewrites/fight_layout.h"
#include "game/rewrites/guest_memory.h"
#include "game/rewrites/registers.h"
#include "game/training/training_mode.h"
#include "port/registry/feature_values.h"
#include "port/registry/game_registry.h"
#include "runtime/dispatch/hooks.h"

namespace velcor {

namespace {

// The game's routines these rewrites call.
constexpr uint32_t kDamageBegins = 0x010D26;
constexpr uint32_t kStunned = 0x010C76;
constexpr uint32_t kDamageEnds = 0x010D94;
constexpr uint32_t kGuardedKnockOut = 0x0107B0;
constexpr uint32_t kKnockOut = 0x010CB6;
constexpr uint32_t kKnockOutEnding = 0x05CD62;
constexpr uint32_t kRandom = 0x01975A;
constexpr uint32_t kClockTicks = 0x0066B0;
constexpr uint32_t kTimeUp = 0x0065C4;
constexpr uint32_t kRoundLost = 0x0058DE;
constexpr uint32_t kRoundEndFirst = 0x01F89E;
constexpr uint32_t kRoundEndSecond = 0x00735C;
constexpr uint32_t kRoundPhases = 0x005594;  // word offsets from here, by phase
constexpr uint32_t kFrameRoutines[] = {0x01F738, 0x01FF0A, 0x027482, 0x007504, 0x007684,
                                       0x01DFCC, 0x00ECCE, 0x00FDA0, 0x01E308, 0x01E582,
                                       0x01E640, 0x01A7F6, 0x01E6AE};
constexpr uint32_t kAfterFrameRoutines[] = {0x010352, 0x0197CC, 0x0127A4};

// Tables in ROM.
constexpr uint32_t kBaseDamage = 0x09C044;
constexpr uint32_t kRandomParts = 0x09C444;
constexpr uint32_t kHumanDefence = 0x09C844;
constexpr uint32_t kComputerDefence = 0x09CB44;
constexpr uint32_t kLowHealthParts = 0x09CE44;
constexpr uint32_t kDamageAfterDefence = 0x09D144;
constexpr uint32_t kCharacterRows = 0x09E1C4;
constexpr uint32_t kCharacterScale = 0x09E1DC;
constexpr uint32_t kDefenceOffsets = 0x011494;
constexpr uint32_t kAirDefenceOffsets = 0x011594;
constexpr uint32_t kMultipliers = 0x010C58;

// Must agree with the 0x1F mask in RandomPart, so that the average covers the same bytes a draw
// can reach.
constexpr uint32_t kRandomTableSize = 32;
constexpr uint16_t kLowHealth = 40;
constexpr uint8_t kGuardedReel = 0xFF;
constexpr uint16_t kOneHit = 145;
constexpr uint8_t kStunTime = 0xD2;
// The table at kDamageAfterDefence has 33 rows of 128 bytes, for defence 0 to 32, and ends where
// kCharacterRows begins. A higher defence would read past it.
constexpr uint8_t kMostDefence = 32;
constexpr uint8_t kTopDefenceLevel = 0x1F;
// As a signed word this is -1, which is what the sign test at the end of TakeDamage looks for.
constexpr uint16_t kKnockedOut = 0xFFFF;
// RoundFrame sets kHitStop for two frames of each three-frame step and clears it on the third, so
// 60 steps last 180 frames.
constexpr uint8_t kHitStopSteps = 60, kHitStopStepFrames = 3;
constexpr uint8_t kBothDown = 3;
constexpr uint32_t kCharacterObjects[] = {0x400, 0x800, 0xC00, 0x1000};

// The player (0 or 1) the object is, or -1.
int PlayerOf(uint32_t object) {
  // The 68000 has 24 address lines, so a sign-extended 0xFFFF8400 and a plain 0xFF8400 are the
  // same object.
  const uint32_t at = object & 0xFFFFFF;
  return at == kPlayer1 ? 0 : at == kPlayer2 ? 1 : -1;
}

bool NoDamageFor(int player) { return FeatureOn(player == 0 ? "no_damage" : "no_damage_2"); }

// The options' say over damage v dealt to the player with the health word given.
uint16_t OptionsDamage(int player, uint16_t v, uint16_t health) {
  // No damage is tested first and wins over one hit, which applies to player 2 alone. In training,
  // damage 45 on health 30 becomes 30 and leaves 0, and negative health counts as 0, so nothing
  // more is taken.
  if (NoDamageFor(player)) v = 0;
  else if (player == 1 && FeatureOn("one_hit")) v = kOneHit;
  // Ring out counts as training here too: its damage is capped, never taken away.
  if (TrainingMode()) v = uint16_t(std::min<int32_t>(v, std::max<int32_t>(int16_t(health), 0)));
  return v;
}

// The attacker's owning player: the word at kAttackerOwner notes its low word.
uint32_t OwningPlayer(M68K& m) {
  // The attacker in A6 may be a thrown object in a slot of its own. Level, character and ending
  // are kept on the player's object, so the side byte leads there.
  const uint32_t base = m.a[5];
  return base +
         (ReadByte(m, m.a[6] + object::kSide) ? fight_field::kPlayer2 : fight_field::kPlayer1);
}

// A random part from the 32-byte table in A0: the game's random routine runs either way; with
// fixed damage the table's average, rounded half away from 0, takes the drawn byte's place.
int8_t RandomPart(M68K& m) {
  // The draw comes before the option is looked at, so turning the option on doesn't change how
  // often the game's random routine runs. A0 is read after the call and must still hold the table.
  Call(m, kRandom);
  SetLowWord(m.d[0], m.d[0] & 0x1F);
  if (!FeatureOn("fixed_damage")) return int8_t(ReadByte(m, m.a[0] + LowWord(m.d[0])));
  int32_t sum = 0;
  for (uint32_t i = 0; i < kRandomTableSize; ++i) sum += int8_t(ReadByte(m, m.a[0] + i));
  // Division truncates towards 0, so half of 32 is added with the sum's sign first: 40 gives 56 /
  // 32 = 1, and -40 gives -56 / 32 = -1.
  return int8_t((sum + (sum < 0 ? -16 : 16)) / int32_t(kRandomTableSize));
}

// A hit whose damage came to nothing still takes one point.
void MinimalDamage(M68K& m, bool guarded) {
  // TakeDamage returns straight after this, so the point skips defence, the character's scale and
  // the knock-out.
  const uint32_t target = m.a[1];
  if (ReadByte(m, m.a[5] + fight_field::kRoundOver)) return;
  const uint16_t health = ReadWord(m, target + object::kHealth);
  if (const int player = PlayerOf(target); player >= 0) {
    // Training hears of the point even when an option then cancels it. In training, health 0 stays
    // 0 instead of wrapping to 0xFFFF.
    TrainingHit(player, 1, guarded);
    if (NoDamageFor(player)) return;
    if (TrainingMode() && health == 0) return;
  }
  WriteWord(m, target + object::kHealth, health - 1);
}

// The multiplier of step 9: only for a player's own attack.
void Multiply(M68K& m) {
  uint32_t* d = m.d;
  const uint32_t target = m.a[1];
  uint8_t kind = 0;
  // The attacker's own kind counts while the target is attacking and its current frame has flag
  // bit 7 clear. In other cases, or when that kind is 0, the target's kind decides.
  if (ReadByte(m, target + object::kAttacking) && ReadByte(m, m.a[6] + object::kMultiplierKind)) {
    m.a[0] = ReadLong(m, target + object::kFrame);
    if (!(ReadByte(m, m.a[0] + frame::kFlags) & 0x80))
      kind = ReadByte(m, m.a[6] + object::kMultiplierKind);
  }
  if (!kind) kind = ReadByte(m, target + object::kMultiplierKind);
  if (!kind) return;
  SetLowByte(d[0], kind);
  // For damage 40, kind 1 gives 80, kind 2 gives 50 and kind 3 gives 60. The table's word stays in
  // D0 for kind 1, while kinds 2 and 3 replace it with the part they add.
  SetLowWord(d[0], ProgramWord(kMultipliers + 2u * kind));
  if (kind == 3) {
    SetLowWord(d[0], LowWord(d[2]) / 2);
    SetLowWord(d[2], d[2] + LowWord(d[0]));
  } else if (kind == 2) {
    SetLowWord(d[0], LowWord(d[2]) / 4);
    SetLowWord(d[2], d[2] + LowWord(d[0]));
  } else if (kind == 1) {
    SetLowWord(d[2], LowWord(d[2]) * 2);
  }
}

// Step 14: the target's defence into D3's low byte; D4's low word keeps the character's row.
void Defence(M68K& m) {
  uint32_t* d = m.d;
  uint32_t* a = m.a;
  const uint32_t target = a[1];
  a[0] = ReadByte(m, target + object::kComputer) ? kComputerDefence : kHumanDefence;
  // Rows are 32 bytes, one for each character, with the level as column: character 3 at level 5
  // reads offset 0x60 + 5 = 0x65. TakeDamage uses the row left in D4 for the low-health table, so
  // this must run before that.
  SetLowWord(d[0], (ReadByte(m, target + object::kCharacter) * 32u) & 0x3E0);
  SetLowWord(d[4], d[0]);
  SetLowByte(d[0], d[0] + ReadByte(m, target + object::kLevel));
  SetLowByte(d[3], ReadByte(m, a[0] + LowWord(d[0])));
  // A level of 0x1F or more skips the tables and adds 31 itself, whatever the box says.
  d[0] = kTopDefenceLevel;
  const uint8_t level = ReadByte(m, target + object::kDefenceLevel);
  if (level < kTopDefenceLevel) {
    d[0] = 0;
    bool bitChecks = true;
    // D0 gathers a row offset. With the exempt byte set it starts at 0x80. The box's override
    // moves it to 0xE0, the last of eight rows, and clears D3, so the character's own defence no
    // longer counts.
    if (ReadByte(m, target + object::kThrownLevelExempt)) {
      SetLowWord(d[0], d[0] + 0x80);
      if (ReadByte(m, a[3] + box::kDefenceOverride)) {
        SetLowWord(d[0], d[0] + 0x60);
        d[3] = 0;
        bitChecks = false;
      }
    }
    if (bitChecks) {
      // Bit 6 matters only together with bit 7: flags 0x80 add 0x20, flags 0xC0 add 0x40, and
      // flags 0x40 add nothing.
      const uint8_t flags = ReadByte(m, a[3] + box::kFlags);
      if (flags & 0x80) {
        SetLowWord(d[0], d[0] + 0x20);
        if (flags & 0x40) SetLowWord(d[0], d[0] + 0x20);
      }
    }
    uint32_t base = kDefenceOffsets;
    // Exactly 0x80 means exempt, with no override and bit 7 clear. The row then comes from the
    // second table, chosen by the box's level kind: 0, 1 or anything else.
    if (LowWord(d[0]) == 0x80) {
      d[0] = 0;
      const uint8_t air = ReadByte(m, a[3] + box::kLevelKind);
      SetLowWord(d[0], air == 0 ? 0 : air == 1 ? 0x20 : 0x40);
      base = kAirDefenceOffsets;
    }
    a[0] = base + LowWord(d[0]);
    d[0] = level;
    SetLowByte(d[0], ReadByte(m, a[0] + LowWord(d[0])));
  }
  SetLowByte(d[3], d[3] + d[0]);
}

// Step 22: the knock-out and its ending.
void KnockOut(M68K& m) {
  uint32_t* d = m.d;
  uint32_t* a = m.a;
  Call(m, ReadByte(m, a[5] + fight_field::kGuardedHits) ? kGuardedKnockOut : kKnockOut);
  // A5 and A0 are taken afresh because the call above may have changed them.
  const uint32_t base = a[5];
  a[0] = OwningPlayer(m);
  // An ending already noted stays as it is, so a further hit on a beaten target doesn't replace
  // the ending or the winner.
  if (ReadByte(m, a[0] + object::kEnding)) return;
  const uint8_t character = ReadByte(m, a[0] + object::kCharacter);
  const bool thrown = ReadByte(m, a[6] + object::kAttackFlag) != 0;
  const uint8_t flags = ReadByte(m, a[3] + box::kFlags);
  // With the attack flag set the ending is the character plus 16. Otherwise it is the box's own
  // kind, or 7 or 11 by flag bit 6 when guarded hits are noted.
  SetLowByte(d[0], character + 16u);
  if (!thrown) {
    SetLowByte(d[0], ReadByte(m, a[3] + box::kEndingKind));
    if (ReadByte(m, base + fight_field::kGuardedHits)) d[0] = (flags & 0x40) ? 11 : 7;
  }
  WriteByte(m, a[0] + object::kEnding, d[0]);
  WriteByte(m, base + fight_field::kWinner, character);
  if (thrown) {
    // A4 is kept in memory across kKnockOutEnding and put back at the end. Both paths that reach
    // that call store it first.
    WriteWord(m, base + fight_field::kKeptA4, a[4]);
    WriteByte(m, a[0] + object::kKnockedFlag, 6);
    WriteWord(m, a[0] + object::kGauge, 0);
    d[0] = 1;
  } else {
    const uint8_t special = ReadByte(m, a[3] + box::kSpecialEnding);
    // Most conditions must hold at once here: without bit 6, with the round already ended or with
    // no special kind, the ending noted above is enough and kKnockOutEnding isn't called.
    if (!(flags & 0x40) || ReadByte(m, base + fight_field::kRoundEnded) || !special) return;
    SetLowByte(d[0], special);
    WriteWord(m, base + fight_field::kKeptA4, a[4]);
    if (ReadByte(m, a[6] + object::kFacing) == 0) {
      if (LowByte(d[0]) == 3) SetLowByte(d[0], 2);
      else if (LowByte(d[0]) == 2) SetLowByte(d[0], 3);
    }
  }
  // The stored kind counts from 0. A special kind 3 with facing 0 becomes 2 and is stored as 1;
  // the attack-flag path stores 0.
  SetLowByte(d[0], d[0] - 1);
  WriteByte(m, base + fight_field::kEndingKind, d[0]);
  Call(m, kKnockOutEnding);
  // Only the low word was kept. The objects lie at 0xFF8000 and above, so sign extension restores
  // an address with the same low 24 bits.
  a[4] = SignedWord(ReadWord(m, base + fight_field::kKeptA4));
}

}  // namespace

// Expects the target in A1, the attack's box record in A3, the fight's base in A5 and the attacker
// in A6.
void TakeDamage(M68K& m) {
  uint32_t* d = m.d;
  uint32_t* a = m.a;
  Call(m, kDamageBegins);
  uint32_t base = a[5];
  uint32_t target = a[1];
  // The game's routines may change registers: read them again after each call.
  const auto readBack = [&] {
    base = a[5];
    target = a[1];
  };
  a[0] = OwningPlayer(m);
  WriteWord(m, base + fight_field::kAttackerOwner, a[0]);

  // Base damage by kind and level.
  const bool thrown = ReadByte(m, a[6] + object::kAttackFlag) != 0;
  // The mask keeps the low five bits of the kind as a 32-byte row. Flags 0xC3 at level 5 give row
  // 0x60 and offset 0x65.
  const uint32_t kind32 = ReadByte(m, a[3] + (thrown ? box::kAltDamageKind : box::kFlags)) * 32u;
  SetLowWord(d[2], kind32 & 0x3E0);
  SetLowByte(d[2], kind32 + ReadByte(m, a[0] + object::kLevel));
  a[0] = kBaseDamage;
  SetLowByte(d[2], ReadByte(m, a[0] + LowWord(d[2])));

  // Its random part.
  d[0] = ReadByte(m, a[3] + box::kRandomIndex);
  // An attacker low on health draws from the table named by the next byte of the box record.
  if (ReadWord(m, a[6] + object::kHealth) < kLowHealth)
    SetLowByte(d[0], ReadByte(m, a[3] + box::kRandomIndex + 1));
  WriteLong(m, base + fight_field::kAttacker, a[6]);
  SetLowWord(d[0], d[0] * 32);
  a[0] = kRandomParts + SignedWord(d[0]);
  SetLowByte(d[2], d[2] + uint8_t(RandomPart(m)));
  readBack();
  // Taken once, before later calls can change the reel kind, and used for the guard and knock-out
  // decisions below.
  const bool guarded = ReadByte(m, target + object::kReelKind) == kGuardedReel;
  // Bit 7 marks a sum that fell below 0: base 2 with a random part of -3 gives 0xFF. A sum of
  // exactly 0 carries on.
  if (d[2] & 0x80) return MinimalDamage(m, guarded);
  d[0] = 0;
  // Also clears the row bits left above the low byte, since D2's whole word serves as a table
  // column later.
  SetLowWord(d[2], d[2] & 0x7F);

  if (ReadByte(m, a[6] + object::kStateByte) == 0) Multiply(m);
  // Doubling 127 gives 254 at most, so bit 7 alone shows every result over 127.
  if (d[2] & 0x80) d[2] = 0x7F;

  const uint8_t chip = ReadByte(m, a[3] + box::kChipKind);
  if (guarded) {
    // A guarded hit does an eighth, or a quarter when chip is set and the attack isn't plain or
    // the guard state isn't 0. A plain hit with guard state 0 and no chip does nothing.
    unsigned shift = 3;
    const bool plain = ReadByte(m, a[6] + object::kStateByte) == 8 ||
                       ReadByte(m, a[6] + object::kAttackerKind) == 0;
    if (plain && ReadByte(m, target + object::kGuardState) == 0) {
      if (!chip) return;
    } else if (chip) {
      shift = 2;
    } else if (ReadWord(m, target + object::kHealth) == 0) {
      return;
    }
    // Adding 7 rounds an eighth up: 40 gives 47 >> 3 = 5, and 1 still gives 1. A quarter of 40
    // comes to 47 >> 2 = 11.
    SetLowByte(d[2], uint8_t(LowByte(d[2]) + 7) >> shift);
    if (LowByte(d[2]) == 0) return MinimalDamage(m, guarded);
  } else {
    if (ReadByte(m, a[3] + box::kEndingKind) == 5 || (ReadByte(m, a[3] + box::kFlags) & 0x40))
      WriteByte(m, target + object::kHitMark, 0xFF);
    SetLowByte(d[0], ReadByte(m, a[3] + box::kStunAdded));
    // With the attack flag set the stun built up so far is cleared and none is added.
    if (thrown) {
      SetLowByte(d[0], 0);
      WriteByte(m, target + object::kStun, 0);
    }
    const int player = PlayerOf(target);
    const bool noStun =
        (player == 0 && FeatureOn("no_stun")) || (player == 1 && FeatureOn("no_stun_2"));
    // The no-stun options hold back the added amount only; the timer below restarts either way.
    WriteByte(m, target + object::kStun,
              ReadByte(m, target + object::kStun) + (noStun ? 0 : LowByte(d[0])));
    WriteByte(m, target + object::kStunTimer, kStunTime);
  }
  d[2] &= 0xFFFF00FF;
  SetLowByte(d[0], ReadByte(m, target + object::kStun));
  // Reaching the limit is enough. Guarded hits are tested too, with the stun they found.
  if (ReadByte(m, target + object::kStunLimit) <= LowByte(d[0])) {
    Call(m, kStunned);
    readBack();
  }

  Defence(m);
  if (const uint8_t exempt = ReadByte(m, a[3] + box::kExemptValue))
    WriteByte(m, target + object::kLevelExempt, exempt);
  // The target's low health adds a signed random part to its defence, from the character's row
  // that Defence left in D4.
  if (ReadWord(m, target + object::kHealth) < kLowHealth) {
    a[0] = kLowHealthParts + SignedWord(d[4]);
    const int8_t e = RandomPart(m);
    readBack();
    SetLowByte(d[4], uint8_t(e));
    SetLowByte(d[3], d[3] + uint8_t(e));
  }

  // Damage after defence, then the character's scale.
  if (LowByte(d[3]) > kMostDefence) d[3] = kMostDefence;
  // Defence picks the row and damage the column: defence 10 with damage 40 reads offset 10 * 128 +
  // 40 = 1320.
  SetLowWord(d[3], LowByte(d[3]) * 128u);
  a[0] = kDamageAfterDefence + LowWord(d[3]);
  SetLowWord(d[3], ReadByte(m, a[0] + LowWord(d[2])));
  d[4] = 0;
  SetLowByte(d[4], ReadByte(m, target + object::kCharacter));
  // The character is first mapped to a row number, so characters can share a row of 128 bytes. The
  // byte found there by damage is added to the damage.
  SetLowByte(d[4], ReadByte(m, kCharacterRows + LowWord(d[4])));
  SetLowWord(d[4], LowWord(d[4]) << 7);
  a[0] = kCharacterScale + SignedWord(d[4]);
  SetLowWord(d[4], ReadByte(m, a[0] + LowWord(d[3])));
  SetLowWord(d[3], d[3] + LowWord(d[4]));
  Call(m, kDamageEnds);
  readBack();
  if (LowWord(d[3]) >= 128) d[3] = 0x7F;

  // Once the round or the time is over health isn't reduced, but the sign test at the end still
  // runs on the health in memory.
  if (!ReadByte(m, base + fight_field::kRoundOver) && !ReadByte(m, base + fight_field::kTimeOver)) {
    uint16_t v = LowWord(d[3]);
    const uint16_t health = ReadWord(m, target + object::kHealth);
    if (const int player = PlayerOf(target); player >= 0) {
      // Training is told the damage before the options change it. D3 then takes the changed value,
      // so the register agrees with what health loses.
      TrainingHit(player, v, ReadByte(m, target + object::kReelKind) == kGuardedReel);
      v = OptionsDamage(player, v, health);
      SetLowWord(d[3], v);
    }
    const uint16_t left = uint16_t(health - v);
    WriteWord(m, target + object::kHealth, left);
    // Health 10 survives damage 10 with 0 left, and 11 knocks out. A guarded hit without chip
    // against a guard state other than 0 stops at 0 instead.
    if (WordNegative(left)) {
      if (ReadByte(m, target + object::kGuardState) && guarded && !chip) {
        WriteWord(m, target + object::kHealth, 0);
      } else {
        WriteWord(m, target + object::kHealth, kKnockedOut);
        WriteByte(m, target + object::kOutOfPlay1, 0);
        WriteByte(m, target + object::kStunTimer, 0);
        WriteByte(m, target + object::kStun, 0);
      }
    }
  }
  if (!(ReadByte(m, target + object::kHealth) & 0x80)) return;
  KnockOut(m);
}

// Runs ahead of the game's own throw code, with the thrown player in A4 and the damage in D3. It
// adjusts D3 and leaves health alone.
bool ThrowDamage(M68K& m) {
  const uint32_t base = m.a[5];
  const int player = PlayerOf(m.a[4]);
  if (ReadByte(m, base + fight_field::kRoundEnded) || ReadByte(m, base + fight_field::kTimeOver) ||
      player < 0)
    return false;
  TrainingHit(player, LowWord(m.d[3]), false);
  SetLowWord(m.d[3], OptionsDamage(player, LowWord(m.d[3]), ReadWord(m, m.a[4] + object::kHealth)));
  TrainingDamageTaken(player);
  return false;
}

void RoundFighting(M68K& m) {
  uint32_t base = m.a[5];
  if (ReadByte(m, base + fight_field::kStopped)) {
    WriteByte(m, base + fight_field::kRoundEndD, 0);
    WriteByte(m, base + fight_field::kRoundEndB, 0xFF);
    WriteByte(m, base + fight_field::kRoundEnded, 0xFF);
    return;
  }
  if (!ReadByte(m, base + fight_field::kClockStop2) &&
      !ReadByte(m, base + fight_field::kClockStop1) &&
      !ReadByte(m, base + fight_field::kRoundOver)) {
    const uint8_t frames = ReadByte(m, base + fight_field::kClockFrames) - 1;
    WriteByte(m, base + fight_field::kClockFrames, frames);
    if (frames == 0) {
      // This call is made on each tick even when an option, training or the battle mode holds the
      // clock still.
      Call(m, kClockTicks);
      base = m.a[5];
      if (!FeatureOn("infinite_time") && !TrainingMode() && !BattleNoClock()) {
        const uint8_t clock = ReadByte(m, base + fight_field::kClock) - 1;
        WriteByte(m, base + fight_field::kClock, clock);
        // The clock shows 0 for a full tick before time is over: 1 goes to 0, and the next tick
        // gives 0xFF, whose bit 7 ends it.
        if (clock & 0x80) {
          WriteByte(m, base + fight_field::kClock, 0);
          WriteByte(m, base + fight_field::kTimeOver, 0xFF);
          Call(m, kTimeUp);
          base = m.a[5];
        }
      }
    }
  }
  // Read after the time-up call, so a result set there is acted on in the same frame.
  SetLowByte(m.d[0], ReadByte(m, base + fight_field::kRoundOver));
  if (LowByte(m.d[0]) == 0) return;
  // 3 is both down bits together, so the round is marked drawn and kRoundLost isn't called.
  if (LowByte(m.d[0]) == kBothDown) {
    WriteByte(m, base + fight_field::kClockStop1, 0);
    WriteByte(m, base + fight_field::kDrawn, 1);
  } else {
    Call(m, kRoundLost);
    base = m.a[5];
  }
  // The slowed frames follow a knock-out, not a round that ran out of time.
  if (!ReadByte(m, base + fight_field::kTimeOver)) {
    WriteByte(m, base + fight_field::kHitStopFrames, kHitStopSteps);
    WriteByte(m, base + fight_field::kHitStopFrames + 1, kHitStopStepFrames);
    WriteByte(m, base + fight_field::kHitStopFrames + 2, kHitStopStepFrames);
  }
  // Phases are word offsets, hence 2: the next RoundFrame looks up the following entry.
  WriteWord(m, base + fight_field::kRoundPhase, ReadWord(m, base + fight_field::kRoundPhase) + 2);
  m.d[0] = 0;
  WriteLong(m, base + fight_field::kRoundLong, 0);
  WriteByte(m, base + fight_field::kRoundEndA, 1);
  WriteByte(m, base + fight_field::kRoundEndC, 1);
  WriteByte(m, base + fight_field::kRoundEnded, 1);
  WriteByte(m, base + fight_field::kRoundEndD, 0);
  WriteByte(m, base + fight_field::kRoundEndE, 0);
  for (uint32_t character : kCharacterObjects)
    WriteByte(m, base + character + object::kOutOfPlay2, 0);
  Call(m, kRoundEndFirst);
  Call(m, kRoundEndSecond);
}

void RoundFrame(M68K& m) {
  uint32_t* d = m.d;
  // The phase finds a word in the table, and that word is an offset from the table's own start.
  // Phase 4 reads at 0x005598 and calls 0x005594 plus what it finds.
  SetLowWord(d[0], ReadWord(m, m.a[5] + fight_field::kRoundPhase));
  SetLowWord(d[1], ProgramWord(kRoundPhases + SignedWord(d[0])));
  Call(m, kRoundPhases + SignedWord(d[1]));
  uint32_t base = m.a[5];
  d[0] = 0;
  // Tested after the phase's routine, so a freeze set there already skips the rest of this frame.
  if (ReadByte(m, base + fight_field::kDriverFrozen)) return;
  const uint32_t stop = base + fight_field::kHitStopFrames;
  if (const uint8_t steps = ReadByte(m, stop)) {
    d[0] = 1;
    const uint8_t frames = ReadByte(m, stop + 1) - 1;
    WriteByte(m, stop + 1, frames);
    if (frames == 0) {
      WriteByte(m, stop, steps - 1);
      WriteByte(m, stop + 1, ReadByte(m, stop + 2));
      d[0] = 0;
    }
  }
  WriteByte(m, base + fight_field::kHitStop, d[0]);
  WriteByte(m, base + fight_field::kFrameCount, ReadByte(m, base + fight_field::kFrameCount) + 1);
  // The hit-stop flag and frame count are written before these routines run, and the lists keep
  // their order, with the countdown between them stopping at 0.
  for (uint32_t routine : kFrameRoutines) Call(m, routine);
  base = m.a[5];
  if (const uint8_t count = ReadByte(m, base + fight_field::kCountdown))
    WriteByte(m, base + fight_field::kCountdown, count - 1);
  for (uint32_t routine : kAfterFrameRoutines) Call(m, routine);
}

void RegisterDamage() {
  // The first string of each entry is the name FeatureOn is asked for, so the two must match
  // exactly.
  std::vector<GameFeature>& features = TheGame().features;
  features.push_back({"fixed_damage", "Training mode", "Fixed damage",
                      "The damage of a hit has no random part (the average of the game's own in "
                      "its place), so the same combo always does the same damage. (On the board "
                      "each hit's damage varies a little.)"});
  features.push_back(
      {"no_stun", "Cheats", "No stun", "Player 1 is never stunned (no stun builds up)."});
  features.push_back({"no_stun_2", "Cheats", "No stun, player 2",
                      "Player 2 is never stunned (no stun builds up)."});
  AddGameRewrite("TakeDamage", TakeDamage);
}

void RegisterFight() {
  AddGameRewrite("RoundFighting", RoundFighting);
  AddGameRewrite("RoundFrame", RoundFrame);
  // Registered as a hook, not a rewrite, because the game's own routine still has to run after it.
  AddGameHook("ThrowDamage", ThrowDamage);
}

}  // namespace velcor
