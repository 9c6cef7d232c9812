// Where the game keeps its fight: the fields of its objects, its animation frame records and
// box records in ROM, and the places of the fight's globals relative to A5. Offsets are bytes
// unless a comment says otherwise.
#pragma once

#include <cstdint>

namespace velcor {

// The game's base while a fight runs (A5).
inline constexpr uint32_t kGameBase = 0xFF8000;

// Objects: four characters of 0x400 bytes, then 16 and 10 slots of 0x80 bytes for thrown
// objects and effects.
inline constexpr uint32_t kPlayer1 = 0xFF8400;
inline constexpr uint32_t kPlayer2 = 0xFF8800;
inline constexpr uint32_t kCharacter3 = 0xFF8C00;
inline constexpr uint32_t kCharacter4 = 0xFF9000;
inline constexpr uint32_t kThrownSlots = 0xFF9400;
inline constexpr uint32_t kThrownSlotCount = 16;
inline constexpr uint32_t kEffectSlots = 0xFF9C00;
inline constexpr uint32_t kEffectSlotCount = 10;
inline constexpr uint32_t kSlotSize = 0x80;

namespace object {
inline constexpr uint32_t kInUse = 0x00;
inline constexpr uint32_t kKind = 0x02;          // thrown objects: kind 23 is treated apart
inline constexpr uint32_t kState = 0x04;         // 2 = in play; +0x05..+0x07 follow it
inline constexpr uint32_t kAction = 0x06;
inline constexpr uint32_t kStateByte = 0x08;     // compared with 8
inline constexpr uint32_t kFacing = 0x0B;        // not 0 mirrors every box's dx
inline constexpr uint32_t kX = 0x10;             // long, 16.16; the word is the pixel
inline constexpr uint32_t kY = 0x14;             // long, 16.16; the word is the pixel
inline constexpr uint32_t kFrame = 0x1C;         // long: the current frame record
inline constexpr uint32_t kPosture = 0x31;
inline constexpr uint32_t kOpponent = 0x38;      // word: low 16 bits of the opponent's address
inline constexpr uint32_t kAttackFlag = 0x3E;
inline constexpr uint32_t kThreatFlag = 0x3F;
inline constexpr uint32_t kHealth = 0x50;        // word, signed
inline constexpr uint32_t kReelKind = 0x55;      // 0xFF when the hit was guarded
inline constexpr uint32_t kSide = 0x59;          // 0 player 1's objects
inline constexpr uint32_t kSlot = 0x5A;          // slot of the attack in the target's records
inline constexpr uint32_t kLeastLevel = 0x5D;    // a hit below this level misses
inline constexpr uint32_t kBoxTable = 0x60;      // long, thrown objects
inline constexpr uint32_t kScanSkip = 0x68;      // negative: left out of the guard scan
inline constexpr uint32_t kCharacter = 0x82;
inline constexpr uint32_t kHurtTables = 0x110;   // three longs
inline constexpr uint32_t kAttackTable = 0x11C;  // long
inline constexpr uint32_t kPushTable = 0x120;    // long
inline constexpr uint32_t kAttacking = 0x132;
inline constexpr uint32_t kOutOfPlay1 = 0x13B;   // these four not 0: no hit tests
inline constexpr uint32_t kSideLock = 0x13C;
inline constexpr uint32_t kOutOfPlay2 = 0x13D;
inline constexpr uint32_t kThrowing = 0x142;
inline constexpr uint32_t kThreatening = 0x21F;
inline constexpr uint32_t kThrownHit = 0x239;
inline constexpr uint32_t kOutOfPlay3 = 0x25B;
inline constexpr uint32_t kLastHitIds = 0x25C;   // bytes by the attacker's slot
inline constexpr uint32_t kOutOfPlay4 = 0x273;
inline constexpr uint32_t kHitsTaken = 0x280;    // bytes by the attacker's slot
inline constexpr uint32_t kLevelExempt = 0x287;
inline constexpr uint32_t kThrownLevelExempt = 0x28D;
inline constexpr uint32_t kNoDamage = 0x295;
inline constexpr uint32_t kPushCount = 0x298;
}  // namespace object

// Frame record: 24 bytes in ROM.
namespace frame {
inline constexpr uint32_t kSize = 24;
inline constexpr uint32_t kFlagsWord = 0x02;     // bit 15: the last record before a jump
inline constexpr uint32_t kHurtIndex = 0x08;     // three bytes
inline constexpr uint32_t kAttackIndex = 0x0B;
inline constexpr uint32_t kPushIndex = 0x0C;
inline constexpr uint32_t kThrownLevel = 0x0F;
inline constexpr uint32_t kLevel = 0x13;
inline constexpr uint32_t kFlags = 0x17;         // bit 7: no attack box shown
inline constexpr uint32_t kNextFlagsWord = kSize + kFlagsWord;
inline constexpr uint16_t kLastBeforeJump = 0x8000;
}  // namespace frame

// Box records: dx, dy, half width, half height (signed words); attack records are 32 bytes.
namespace box {
inline constexpr uint32_t kDx = 0, kDy = 2, kHalfWidth = 4, kHalfHeight = 6;
inline constexpr uint32_t kSize = 8;
inline constexpr uint32_t kAttackSize = 32;
inline constexpr uint32_t kGuardKind = 0x0D;
inline constexpr uint32_t kHitId = 0x12;         // bit 7 ignored
inline constexpr uint32_t kHitLimit = 0x18;      // most hits one slot may land
inline constexpr uint32_t kAttackBoxesOffset = 2;  // thrown box tables: word at +2
}  // namespace box

// The fight's globals, relative to A5.
namespace fight_field {
inline constexpr uint32_t kRoundOver = 0x10C;    // bit 1 player 1 down, bit 0 player 2
inline constexpr uint32_t kHitStopFrames = 0x11C;  // three bytes
inline constexpr uint32_t kModeWord = 0x138;     // word
inline constexpr uint32_t kHitStop = 0x15C;
inline constexpr uint32_t kPlayer1 = 0x400;
inline constexpr uint32_t kPlayer2 = 0x800;
inline constexpr uint32_t kThrownCount = 0x611A;
inline constexpr uint32_t kThrownListEnd = 0x6202;  // words below it, read downwards
inline constexpr uint32_t kLastCentres = uint32_t(-0x5808);  // attack x, hurt x, attack y, hurt y
inline constexpr uint32_t kHurtDistances = uint32_t(-0x5800);  // three words, 0xFFFF not hit
inline constexpr uint32_t kHitRecords = uint32_t(-0x57FA);    // three records of four words
inline constexpr uint32_t kHitMask = uint32_t(-0x57D8);
inline constexpr uint32_t kHitRecordSize = 8;
}  // namespace fight_field

// Game routines the collision rewrites call.
inline constexpr uint32_t kHitLandsRoutine = 0x010564;
inline constexpr uint32_t kTakeDamageRoutine = 0x0108E2;
inline constexpr uint32_t kAfterHitFirstRoutine = 0x010DF0;
inline constexpr uint32_t kAfterHitSecondRoutine = 0x0112CE;
inline constexpr uint32_t kThrownClashRoutine = 0x00F89A;

}  // namespace velcor
