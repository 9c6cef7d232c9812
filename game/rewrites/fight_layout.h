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
inline constexpr uint32_t kThrowStage = 0x3A;
inline constexpr uint32_t kOpponent = 0x38;      // word: low 16 bits of the opponent's address
inline constexpr uint32_t kAttackFlag = 0x3E;
inline constexpr uint32_t kThreatFlag = 0x3F;
inline constexpr uint32_t kHealth = 0x50;        // word, signed
inline constexpr uint32_t kReelKind = 0x55;      // 0xFF when the hit was guarded
inline constexpr uint32_t kReelValues = 0x56;    // two bytes
inline constexpr uint32_t kSide = 0x59;          // 0 player 1's objects
inline constexpr uint32_t kSlot = 0x5A;          // slot of the attack in the target's records
inline constexpr uint32_t kHitLanded = 0x5B;
inline constexpr uint32_t kLeastLevel = 0x5D;    // a hit below this level misses
inline constexpr uint32_t kDefenceLevel = 0x5E;  // index into the defence-level tables
inline constexpr uint32_t kFreeze = 0x5F;
inline constexpr uint32_t kBoxTable = 0x60;      // long, thrown objects
inline constexpr uint32_t kPushDirection = 0x66;
inline constexpr uint32_t kHeld = 0x67;          // 0xFF on the thrown player, 1 on the thrower
inline constexpr uint32_t kScanSkip = 0x68;      // negative: left out of the guard scan
inline constexpr uint32_t kGuardBits = 0x69;     // the guard table's byte for the last attack
inline constexpr uint32_t kCharacter = 0x82;
inline constexpr uint32_t kGauge = 0x9E;         // word
inline constexpr uint32_t kComputer = 0xA5;      // not 0: the computer plays this one
inline constexpr uint32_t kLevel = 0xA7;         // added to the damage and defence indices
inline constexpr uint32_t kGuardState = 0xB2;
inline constexpr uint32_t kHurtTables = 0x110;   // three longs
inline constexpr uint32_t kAttackTable = 0x11C;  // long
inline constexpr uint32_t kPushTable = 0x120;    // long
inline constexpr uint32_t kGuardFlags = 0x127;   // bit 0: may guard
inline constexpr uint32_t kThrowFacing = 0x131;
inline constexpr uint32_t kAttacking = 0x132;
inline constexpr uint32_t kReeling = 0x134;
inline constexpr uint32_t kStunTimer = 0x136;
inline constexpr uint32_t kStun = 0x137;         // built up
inline constexpr uint32_t kStunLimit = 0x13A;
inline constexpr uint32_t kOutOfPlay1 = 0x13B;   // these four not 0: no hit tests
inline constexpr uint32_t kSideLock = 0x13C;
inline constexpr uint32_t kOutOfPlay2 = 0x13D;
inline constexpr uint32_t kEnding = 0x140;
inline constexpr uint32_t kThrowWordA = 0x158, kThrowWordB = 0x15A;  // cleared by a grab
inline constexpr uint32_t kThrowing = 0x142;
inline constexpr uint32_t kThreatening = 0x21F;
inline constexpr uint32_t kThrownHit = 0x239;
inline constexpr uint32_t kThrowBlock = 0x241;
inline constexpr uint32_t kGuardRaised1 = 0x246;
inline constexpr uint32_t kGuardRaised2 = 0x249;
inline constexpr uint32_t kKnockedFlag = 0x24D;
inline constexpr uint32_t kLunge = 0x256;        // not 0: a throw reaches 4 pixels further
inline constexpr uint32_t kHitMark = 0x258;
inline constexpr uint32_t kOutOfPlay3 = 0x25B;
inline constexpr uint32_t kLastHitIds = 0x25C;   // bytes by the attacker's slot
inline constexpr uint32_t kOutOfPlay4 = 0x273;
inline constexpr uint32_t kHitsTaken = 0x280;    // bytes by the attacker's slot
inline constexpr uint32_t kAttackerKind = 0x282;
inline constexpr uint32_t kThrowCountA = 0x284, kThrowCountB = 0x285;  // cleared by a grab
inline constexpr uint32_t kCharacterByte = 0x28E;  // from the program's table by character
inline constexpr uint32_t kThrowCountC = 0x28F;
inline constexpr uint32_t kLevelExempt = 0x287;
inline constexpr uint32_t kThrownLevelExempt = 0x28D;
inline constexpr uint32_t kMultiplierKind = 0x294;
inline constexpr uint32_t kNoDamage = 0x295;
inline constexpr uint32_t kGuardEffect = 0x297;
inline constexpr uint32_t kThrowByte = 0x299, kThrowWordC = 0x29A;  // cleared by a grab
inline constexpr uint32_t kPushCount = 0x298;
}  // namespace object

// Frame record: 24 bytes in ROM.
namespace frame {
inline constexpr uint32_t kSize = 24;
inline constexpr uint32_t kFlagsWord = 0x02;     // bit 15: the last record before a jump
inline constexpr uint32_t kHurtIndex = 0x08;     // three bytes
inline constexpr uint32_t kAttackIndex = 0x0B;
inline constexpr uint32_t kPushIndex = 0x0C;
inline constexpr uint32_t kGuardPosture = 0x0D;  // 0 none, 1 standing, 2 crouching, 3 third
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
inline constexpr uint32_t kFlags = 0x08;         // low 5 bits the damage kind; bits 6, 7 tested
inline constexpr uint32_t kReelFirst = 0x09;     // low 4 bits
inline constexpr uint32_t kReelSecond = 0x0A;
inline constexpr uint32_t kPush = 0x0B;          // negative: from the players' places
inline constexpr uint32_t kGuardKind = 0x0D;
inline constexpr uint32_t kFreeze = 0x11;        // low 5 bits
inline constexpr uint32_t kHitId = 0x12;         // bit 7 ignored
inline constexpr uint32_t kHitLimit = 0x18;      // most hits one slot may land
inline constexpr uint32_t kStunAdded = 0x0C;
inline constexpr uint32_t kRandomIndex = 0x0E;   // +0x0F while the attacker's health is low
inline constexpr uint32_t kChipKind = 0x14;
inline constexpr uint32_t kEndingKind = 0x15;
inline constexpr uint32_t kSpecialEnding = 0x16;
inline constexpr uint32_t kLevelKind = 0x17;
inline constexpr uint32_t kAltDamageKind = 0x1A;
inline constexpr uint32_t kThrownReelSecond = 0x19;
inline constexpr uint32_t kExemptValue = 0x1B;   // copied to the target's +0x287
inline constexpr uint32_t kDefenceOverride = 0x1C;
inline constexpr uint32_t kAttackBoxesOffset = 2;  // thrown box tables: word at +2
}  // namespace box

// The fight's globals, relative to A5.
namespace fight_field {
inline constexpr uint32_t kRoundPhase = 0x0C;    // word; even, indexes the round driver
inline constexpr uint32_t kRoundLong = 0x10;     // long, cleared when a round ends
inline constexpr uint32_t kStopped = 0x8A;
inline constexpr uint32_t kRoundEndA = 0x8F;
inline constexpr uint32_t kFrameCount = 0xB4;
inline constexpr uint32_t kRoundEndB = 0xBD;
inline constexpr uint32_t kRoundEndC = 0x107;
inline constexpr uint32_t kClock = 0x109;
inline constexpr uint32_t kClockFrames = 0x10A;  // the clock ticks when this reaches 0
inline constexpr uint32_t kRoundOver = 0x10C;    // bit 1 player 1 down, bit 0 player 2
inline constexpr uint32_t kTimeOver = 0x10D;
inline constexpr uint32_t kRoundEnded = 0x10E;
inline constexpr uint32_t kDriverFrozen = 0x10F;
inline constexpr uint32_t kCountdown = 0x123;
inline constexpr uint32_t kClockStop1 = 0x124;
inline constexpr uint32_t kClockStop2 = 0x125;
inline constexpr uint32_t kEndingKind = 0x12B;
inline constexpr uint32_t kRoundEndD = 0x12D;
inline constexpr uint32_t kRoundEndE = 0x136;
inline constexpr uint32_t kWinner = 0x14B;
inline constexpr uint32_t kDrawn = 0x15A;
inline constexpr uint32_t kGuardAll = 0x85;      // with bit 5 of kGuardAllBits
inline constexpr uint32_t kGuardAllBits = 0x5F65;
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
inline constexpr uint32_t kGuardedHits = uint32_t(-0x57D7);  // byte
inline constexpr uint32_t kAttackerOwner = uint32_t(-0x57DA);  // word
inline constexpr uint32_t kAttacker = uint32_t(-0x57DE);     // long
inline constexpr uint32_t kKeptA4 = uint32_t(-0x57E2);       // word
inline constexpr uint32_t kHitRecordSize = 8;
}  // namespace fight_field

// Game routines the collision rewrites call.
inline constexpr uint32_t kHitLandsRoutine = 0x010564;
inline constexpr uint32_t kTakeDamageRoutine = 0x0108E2;
inline constexpr uint32_t kAfterHitFirstRoutine = 0x010DF0;
inline constexpr uint32_t kAfterHitSecondRoutine = 0x0112CE;
inline constexpr uint32_t kThrownClashRoutine = 0x00F89A;

}  // namespace velcor
