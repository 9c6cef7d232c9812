/*
 * Runs the game's hit tests and player push directly on the 68000's registers and memory.
 * AllHitTests decides whether a frame is tested at all, then takes players, thrown objects against
 * each other, and thrown objects against players. The tests put the attacker in A6 with its box in
 * A3 and the target in A1 with its box in A2; BoxesOverlap answers in the flags, where carry or
 * zero means contact. Hit mask, hit records and centres lie at offsets from A5 and are shared, so
 * ClearHit has to run before a new set of hurt boxes is tested. PushApart does its own arithmetic
 * on the push boxes.
 */
#include "game/rewrites/collision.h"

#include "game/hook_points.h"
#include "game/rewrites/fight_layout.h"
#include "game/rewrites/guest_memory.h"
#include "game/rewrites/registers.h"
#include "runtime/dispatch/hooks.h"

namespace velcor {

namespace {

constexpr unsigned kWord = 1;          // the 68000's size code for words
constexpr uint8_t kKindApart = 23;     // thrown objects of this kind neither stop nor are spent
constexpr uint32_t kKindApartBits = 1u << kKindApart;
constexpr uint32_t kSpent = 0x02020000;    // bytes +0x04..+0x07 of a spent thrown object
constexpr uint32_t kUsedUp = 0x04000000;   // ... once its hits are used up

// One axis of BoxesOverlap: stores the two centres, leaves |b - a| in D1's low word, the sum of
// the halves in D2's, X from that sum and N, Z, V, C of comparing the two.
void CompareAxis(M68K& m, uint32_t centreA, uint32_t centreB, uint32_t halfA, uint32_t halfB,
                 uint32_t store) {
  uint32_t* d = m.d;
  SetLowWord(d[0], centreA);
  SetLowWord(d[1], centreB);
  WriteWord(m, store, d[0]);
  WriteWord(m, store + 2, d[1]);
  SetLowWord(d[1], AbsoluteWord(d[1] - d[0]));
  SetLowWord(d[0], halfA);
  SetLowWord(d[2], native::Add(m, halfB, d[0], kWord, false, false));
  // Centres 100 and 130 with halves 20 and 15 compare 30 with 35: carry is set and the boxes
  // overlap. At a distance of 35 zero is set instead, so boxes that just touch also count.
  native::Subtract(m, d[1], d[2], kWord, false, false, false);
}

// A box's dx, mirrored when the object faces the other way, plus the object's x.
uint32_t CentreX(M68K& m, uint32_t object, uint32_t record) {
  // The sum may wrap in 32 bits because callers keep the low word. A dx of 0x0010, mirrored to
  // 0xFFFFFFF0, plus an x of 0x0100 gives 0x00F0.
  uint32_t dx = ReadWord(m, record + box::kDx);
  if (ReadByte(m, object + object::kFacing)) dx = 0 - dx;
  return dx + ReadWord(m, object + object::kX);
}

uint32_t CentreY(M68K& m, uint32_t object, uint32_t record) {
  return ReadWord(m, record + box::kDy) + ReadWord(m, object + object::kY);
}

// Whether the object sits out of every hit test for now.
bool OutOfHitTests(M68K& m, uint32_t object) {
  return ReadByte(m, object + object::kOutOfPlay3) || ReadByte(m, object + object::kOutOfPlay4) ||
         ReadByte(m, object + object::kOutOfPlay1);
}

// The hurt-box test of hurt box i of the target (A1, frame record in A0) against the attack box
// in A3; dn is the index register the caller uses.
void HurtBoxTest(M68K& m, unsigned i, unsigned dn) {
  uint32_t* d = m.d;
  uint32_t* a = m.a;
  SetLowByte(d[dn], ReadByte(m, a[0] + frame::kHurtIndex + i));
  // Index 0 means that the frame has no such hurt box; its mask bit and record stay as ClearHit
  // left them.
  if (LowByte(d[dn]) == 0) return;
  SetLowWord(d[dn], SignedByte(d[dn]) * box::kSize);
  // Each of the three hurt boxes has its own table pointer, four bytes apart in the target.
  a[2] = ReadLong(m, a[1] + object::kHurtTables + 4 * i) + SignedWord(d[dn]);
  BoxesOverlap(m);
  if (!m.c && !m.z) return;
  const uint32_t base = a[5];
  const uint32_t mask = base + fight_field::kHitMask;
  // Adding works like setting a bit, because ClearHit zeroed the mask and each i is tested once
  // per set. Hits on boxes 0 and 2 give 1 + 4 = 5.
  WriteByte(m, mask, ReadByte(m, mask) + (1u << i));
  const uint32_t centres = base + fight_field::kLastCentres;
  const uint32_t record = base + fight_field::kHitRecords + fight_field::kHitRecordSize * i;
  // The four centre words are copied out here because the next overlap test writes over them.
  for (uint32_t k = 0; k < 8; k += 2) WriteWord(m, record + k, ReadWord(m, centres + k));
  const uint16_t across = AbsoluteWord(ReadWord(m, centres) - ReadWord(m, centres + 2));
  SetLowWord(d[0], AbsoluteWord(ReadWord(m, centres + 4) - ReadWord(m, centres + 6)));
  // The distance is horizontal plus vertical. A box that was not hit keeps 0xFFFF from ClearHit,
  // the largest word, so it never looks like the nearest one.
  WriteWord(m, base + fight_field::kHurtDistances + 2 * i, across + LowWord(d[0]));
}

// D1 = the kind mask and D0's low byte = A6's kind; answers whether the kind (mod 32, as a bit
// test) is the one treated apart.
bool KindTreatedApart(M68K& m) {
  m.d[1] = kKindApartBits;
  SetLowByte(m.d[0], ReadByte(m, m.a[6] + object::kKind));
  // The mask with 31 copies the processor's bit test on a register: kind 55 gives 55 & 31 = 23 and
  // also answers true.
  return (m.d[1] >> (m.d[0] & 31)) & 1;
}

// One entry of ThrownAgainstPlayers: the thrown object in A6 against the player it opposes.
void ThrownAgainstPlayer(M68K& m) {
  uint32_t* d = m.d;
  uint32_t* a = m.a;
  // The value has to be exactly 1. A hit raises it further down, which keeps a spent object from
  // hitting again.
  if (ReadByte(m, a[6] + object::kInUse) != 1) return;
  // A thrown object of side 0 is tested against player 2, and one of another side against player
  // 1.
  a[1] = a[5] + (ReadByte(m, a[6] + object::kSide) == 0 ? fight_field::kPlayer2
                                                         : fight_field::kPlayer1);
  if (OutOfHitTests(m, a[1])) return;
  a[0] = ReadLong(m, a[6] + object::kFrame);
  d[0] = 0;
  // With the attack flag set and the target exempt, the level test is skipped and D0 stays 0.
  // Otherwise a level equal to the target's least level still passes.
  if (!(ReadByte(m, a[6] + object::kAttackFlag) &&
        ReadByte(m, a[1] + object::kThrownLevelExempt))) {
    SetLowByte(d[0], ReadByte(m, a[0] + frame::kThrownLevel));
    if (LowByte(d[0]) < ReadByte(m, a[1] + object::kLeastLevel)) return;
  }
  SetLowByte(d[2], ReadByte(m, a[0] + frame::kAttackIndex));
  if (LowByte(d[2]) == 0) return;
  a[3] = ReadLong(m, a[6] + object::kBoxTable);
  // A thrown object has one table for its boxes. A word in it gives the distance from the table's
  // start to the attack boxes, and the index counts records from there.
  SetLowWord(d[0], ReadWord(m, a[3] + box::kAttackBoxesOffset));
  SetLowWord(d[2], SignedByte(d[2]) * box::kAttackSize);
  a[3] += SignedWord(d[0]) + SignedWord(d[2]);
  ClearHit(m);
  // A0 changes from the thrown object's frame to the player's here, since HurtBoxTest reads the
  // hurt indexes through A0.
  a[0] = ReadLong(m, a[1] + object::kFrame);
  for (unsigned i = 0; i < 3; ++i) HurtBoxTest(m, i, 3);
  if (ReadByte(m, a[5] + fight_field::kHitMask) == 0) return;

  // The mark goes in before the hit routine runs, so that routine can tell this hit from a
  // player's own, for which HitTest writes 0.
  WriteByte(m, a[1] + object::kThrownHit, 1);
  Call(m, kHitLandsRoutine);
  if (ReadByte(m, a[6] + object::kKind) == kKindApart) {
    WriteByte(m, a[1] + object::kThrownHit, 0);
    if (ReadByte(m, a[1] + object::kReelKind) != 0xFF && ReadByte(m, a[1] + object::kPosture) == 0)
      WriteByte(m, a[1] + object::kReelKind, 0);
  }
  Call(m, kTakeDamageRoutine);
  // Health is read after the damage routine, so a hit that takes it below 0 sets no hit stop here.
  // A reel kind of 0xFF and the kind treated apart skip it too.
  if (ReadByte(m, a[1] + object::kReelKind) != 0xFF &&
      !WordNegative(ReadWord(m, a[1] + object::kHealth)) && !KindTreatedApart(m)) {
    const bool attack = ReadByte(m, a[6] + object::kAttackFlag) != 0;
    const uint32_t stop = a[5] + fight_field::kHitStopFrames;
    WriteByte(m, stop, attack ? 7 : 15);
    WriteByte(m, stop + 1, attack ? 1 : 2);
    WriteByte(m, stop + 2, attack ? 1 : 2);
  }
  Call(m, kAfterHitFirstRoutine);
  Call(m, kAfterHitSecondRoutine);
  // An object of the kind treated apart keeps its in-use value and state, so it stays live after
  // the hit.
  if (KindTreatedApart(m)) return;
  WriteByte(m, a[6] + object::kInUse, ReadByte(m, a[6] + object::kInUse) + 1);
  WriteLong(m, a[6] + object::kState, kSpent);
  // A thrown object's health word counts its remaining hits. From 1 it goes to 0 and the object is
  // spent; from 0 it goes to 0xFFFF, which is negative, and the used-up state replaces the spent
  // one.
  const uint16_t hits = uint16_t(ReadWord(m, a[6] + object::kHealth) - 1);
  WriteWord(m, a[6] + object::kHealth, hits);
  if (WordNegative(hits)) WriteLong(m, a[6] + object::kState, kUsedUp);
}

// kNext goes on to the next inner object; kLeave gives up the outer object and moves to the next
// one.
enum class Pair { kNext, kLeave };

// One pair of ThrownAgainstThrown: the outer object in A6, the inner one in A1.
Pair ThrownPair(M68K& m) {
  uint32_t* d = m.d;
  uint32_t* a = m.a;
  // Both loops walk the same list, so an object meets itself. The low words are enough to tell,
  // because the list holds word addresses.
  if (LowWord(a[6]) == LowWord(a[1])) return Pair::kNext;
  // The order of these tests decides the answer: a reason in the outer object ends its whole row,
  // while a reason in the inner one skips a single pair.
  if (ReadByte(m, a[6] + object::kKind) == kKindApart) return Pair::kLeave;
  if (ReadByte(m, a[1] + object::kKind) == kKindApart) return Pair::kNext;
  if (ReadByte(m, a[6] + object::kInUse) != 1) return Pair::kLeave;
  if (ReadByte(m, a[1] + object::kInUse) != 1) return Pair::kNext;
  SetLowByte(d[0], ReadByte(m, a[6] + object::kSide));
  if (ReadByte(m, a[1] + object::kSide) == LowByte(d[0])) return Pair::kNext;
  a[0] = ReadLong(m, a[6] + object::kFrame);
  // Thrown objects meet by their first hurt boxes, not by their attack boxes, and an index of 0
  // means there is none.
  SetLowByte(d[2], ReadByte(m, a[0] + frame::kHurtIndex));
  if (LowByte(d[2]) == 0) return Pair::kLeave;
  a[0] = ReadLong(m, a[1] + object::kFrame);
  SetLowByte(d[3], ReadByte(m, a[0] + frame::kHurtIndex));
  if (LowByte(d[3]) == 0) return Pair::kNext;
  SetLowWord(d[2], SignedByte(d[2]) * box::kSize);
  SetLowWord(d[3], SignedByte(d[3]) * box::kSize);
  a[3] = ReadLong(m, a[6] + object::kBoxTable);
  // The table's first word is the offset of these boxes from the table's start, and the index is
  // then scaled by the plain box size.
  SetLowWord(d[0], ReadWord(m, a[3]));
  a[3] += SignedWord(d[0]) + SignedWord(d[2]);
  a[2] = ReadLong(m, a[1] + object::kBoxTable);
  SetLowWord(d[0], ReadWord(m, a[2]));
  a[2] += SignedWord(d[0]) + SignedWord(d[3]);
  BoxesOverlap(m);
  if (!m.c && !m.z) return Pair::kNext;
  Call(m, kThrownClashRoutine);
  return Pair::kLeave;
}

// The next object of the live thrown-object list, read downwards: A4 and the cursor (a register
// holding the list place) move down a word; answers the object's address, sign-extended.
uint32_t NextListed(M68K& m, uint32_t& cursor) {
  // The cursor moves before the read, so it has to start just past the last entry. A listed word
  // of 0x9000 becomes the address 0xFFFF9000.
  m.a[4] = cursor - 2;
  cursor = m.a[4];
  return SignedWord(ReadWord(m, m.a[4]));
}

// ClearHit, then HitTest of one player against the other (offsets from A5).
void OneWay(M68K& m, uint32_t attacker, uint32_t target) {
  // Without this, a mask left from the other direction would pass for a hit even if no box met.
  ClearHit(m);
  m.a[6] = m.a[5] + attacker;
  m.a[1] = m.a[5] + target;
  HitTest(m);
}

// Moves an object's 16.16 x by the amount.
void MoveX(M68K& m, uint32_t object, uint32_t by) {
  // The whole pixels are the upper word at this address, which is why other code reads x as a
  // plain word. Adding 0x00050000 moves the object 5 pixels.
  WriteLong(m, object + object::kX, ReadLong(m, object + object::kX) + by);
}

}  // namespace

void ClearHit(M68K& m) {
  const uint32_t base = m.a[5];
  for (uint32_t i = 0; i < 3; ++i) WriteWord(m, base + fight_field::kHurtDistances + 2 * i, 0xFFFF);
  WriteByte(m, base + fight_field::kHitMask, 0);
  for (uint32_t k = 0; k < 3 * fight_field::kHitRecordSize; k += 4)
    WriteLong(m, base + fight_field::kHitRecords + k, 0);
  // D0 and the flags are part of the result, as they would be after the routine's last clear on
  // the processor.
  m.d[0] = 0;
  m.z = 1;
  m.n = m.v = m.c = 0;
}

void BoxesOverlap(M68K& m) {
  const uint32_t* a = m.a;
  const uint32_t centres = a[5] + fight_field::kLastCentres;
  CompareAxis(m, CentreX(m, a[6], a[3]), CentreX(m, a[1], a[2]),
              ReadWord(m, a[3] + box::kHalfWidth), ReadWord(m, a[2] + box::kHalfWidth), centres);
  // A miss across returns with carry and zero both clear, which callers read as no contact. The
  // vertical centres then still belong to an earlier test, so they may be used only after a hit.
  if (!m.c && !m.z) return;
  CompareAxis(m, CentreY(m, a[6], a[3]), CentreY(m, a[1], a[2]),
              ReadWord(m, a[3] + box::kHalfHeight), ReadWord(m, a[2] + box::kHalfHeight),
              centres + 4);
}

void HitTest(M68K& m) {
  uint32_t* d = m.d;
  uint32_t* a = m.a;
  if (OutOfHitTests(m, a[1])) return;
  a[0] = ReadLong(m, a[6] + object::kFrame);
  d[0] = 0;
  // Unlike the test for thrown objects, either of two exemptions in the target lifts the level
  // test here.
  if (!(ReadByte(m, a[6] + object::kAttackFlag) &&
        (ReadByte(m, a[1] + object::kThrownLevelExempt) ||
         ReadByte(m, a[1] + object::kLevelExempt)))) {
    SetLowByte(d[0], ReadByte(m, a[0] + frame::kLevel));
    if (LowByte(d[0]) < ReadByte(m, a[1] + object::kLeastLevel)) return;
  }
  SetLowByte(d[0], ReadByte(m, a[0] + frame::kAttackIndex));
  if (LowByte(d[0]) == 0) return;
  SetLowWord(d[0], SignedByte(d[0]) * box::kAttackSize);
  a[3] = ReadLong(m, a[6] + object::kAttackTable) + SignedWord(d[0]);
  // Bit 7 is not part of the id. The target keeps the last id per attacker slot, and an equal id
  // means this attack has already hit, so it is not counted again while its boxes still overlap.
  SetLowByte(d[0], ReadByte(m, a[3] + box::kHitId) & 0x7F);
  d[1] = 0;
  SetLowByte(d[1], ReadByte(m, a[6] + object::kSlot));
  a[0] = a[1] + object::kLastHitIds;
  SetLowByte(d[1], ReadByte(m, a[0] + d[1]));
  if (LowByte(d[1]) == LowByte(d[0])) return;
  if (ReadByte(m, a[6] + object::kStateByte) != 8) {
    d[1] = 0;
    SetLowByte(d[1], ReadByte(m, a[6] + object::kSlot));
    a[0] = a[1] + object::kHitsTaken;
    SetLowByte(d[1], ReadByte(m, a[0] + d[1]));
    // The limit is passed only when the count is above it: with a limit of 2, counts up to 2 still
    // hit and 3 does not. State byte 8 skips this test.
    if (ReadByte(m, a[3] + box::kHitLimit) < LowByte(d[1])) return;
  }
  a[0] = ReadLong(m, a[1] + object::kFrame);
  for (unsigned i = 0; i < 3; ++i) HurtBoxTest(m, i, 0);
  if (ReadByte(m, a[5] + fight_field::kHitMask) == 0) return;
  WriteByte(m, a[1] + object::kThrownHit, 0);
  Call(m, kHitLandsRoutine);
  // The hit has already landed by now; this flag leaves out the damage and the two routines that
  // follow it.
  if (ReadByte(m, a[6] + object::kNoDamage)) return;
  Call(m, kTakeDamageRoutine);
  Call(m, kAfterHitFirstRoutine);
  Call(m, kAfterHitSecondRoutine);
}

void PlayersAgainstPlayers(M68K& m) {
  uint32_t* a = m.a;
  // Both directions are tested before either health is read, so two players can go down in the
  // same frame and leave both bits set.
  OneWay(m, fight_field::kPlayer1, fight_field::kPlayer2);
  OneWay(m, fight_field::kPlayer2, fight_field::kPlayer1);
  const uint32_t roundOver = a[5] + fight_field::kRoundOver;
  // Health has to be below 0, not at 0. Player 1 going down sets bit 1 and player 2 going down
  // sets bit 0.
  if (WordNegative(ReadWord(m, a[5] + fight_field::kPlayer1 + object::kHealth)))
    WriteByte(m, roundOver, ReadByte(m, roundOver) | 2);
  if (WordNegative(ReadWord(m, a[5] + fight_field::kPlayer2 + object::kHealth)))
    WriteByte(m, roundOver, ReadByte(m, roundOver) | 1);
}

void ThrownAgainstPlayers(M68K& m) {
  uint32_t* d = m.d;
  uint32_t* a = m.a;
  SetLowByte(d[7], ReadByte(m, a[5] + fight_field::kThrownCount));
  if (LowByte(d[7]) == 0) return;
  // The loop body runs before the count is tested, so the count is one less than the objects: 3
  // objects start at 2 and make three passes.
  SetLowWord(d[7], LowByte(d[7]) - 1u);
  a[4] = a[5] + fight_field::kThrownListEnd;
  do {
    a[6] = NextListed(m, a[4]);
    ThrownAgainstPlayer(m);
  } while (CountDown(d[7]));
}

void ThrownAgainstThrown(M68K& m) {
  uint32_t* d = m.d;
  uint32_t* a = m.a;
  SetLowByte(d[7], ReadByte(m, a[5] + fight_field::kThrownCount));
  // A pair needs two objects. D7's low byte is cleared as part of what the routine leaves behind.
  if (LowByte(d[7]) < 2) {
    SetLowByte(d[7], 0);
    return;
  }
  SetLowWord(d[7], LowByte(d[7]) - 1u);
  // The two cursors live in D4 and D5 because NextListed writes over A4 in both loops; a cursor
  // kept there would lose the outer place.
  d[4] = a[5] + fight_field::kThrownListEnd;
  do {
    a[6] = NextListed(m, d[4]);
    // The count is read again for each outer object, since a clash calls into the game and may
    // change it. The outer count in D7 is not refreshed.
    SetLowByte(d[6], ReadByte(m, a[5] + fight_field::kThrownCount));
    if (LowByte(d[6]) == 0) return;
    SetLowWord(d[6], LowByte(d[6]) - 1u);
    d[5] = a[5] + fight_field::kThrownListEnd;
    do {
      a[1] = NextListed(m, d[5]);
      if (ThrownPair(m) == Pair::kLeave) break;
    } while (CountDown(d[6]));
  } while (CountDown(d[7]));
}

void AllHitTests(M68K& m) {
  const uint32_t base = m.a[5];
  if (ReadByte(m, base + fight_field::kHitStop)) return;
  SetLowByte(m.d[0], ReadByte(m, base + fight_field::kPlayer1 + object::kOutOfPlay2) |
                         ReadByte(m, base + fight_field::kPlayer2 + object::kOutOfPlay2));
  if (LowByte(m.d[0])) return;
  PlayersAgainstPlayers(m);
  // Clashes come before hits on players, so the later test sees the objects as the clash routine
  // left them.
  ThrownAgainstThrown(m);
  ThrownAgainstPlayers(m);
}

// Word arithmetic as the game's routine does it: a difference is negative when bit 15 of the
// word is set, absolute values are of the low word, and the upper words are kept.
void PushApart(M68K& m) {
  uint32_t* d = m.d;
  uint32_t* a = m.a;
  a[6] = a[5] + fight_field::kPlayer1;
  a[4] = a[5] + fight_field::kPlayer2;
  // The counts are cleared before the early returns, so a frame without contact reads 0 for both
  // players.
  WriteByte(m, a[6] + object::kPushCount, 0);
  WriteByte(m, a[4] + object::kPushCount, 0);
  a[0] = ReadLong(m, a[6] + object::kFrame);
  a[1] = ReadLong(m, a[4] + object::kFrame);
  d[0] = ReadByte(m, a[0] + frame::kPushIndex);
  if (d[0] == 0) return;
  d[1] = ReadByte(m, a[1] + frame::kPushIndex);
  if (d[1] == 0) return;
  SetLowWord(d[0], d[0] * box::kSize);
  SetLowWord(d[1], d[1] * box::kSize);
  a[0] = ReadLong(m, a[6] + object::kPushTable) + SignedWord(d[0]);
  a[1] = ReadLong(m, a[4] + object::kPushTable) + SignedWord(d[1]);

  // Vertical: on only while the boxes overlap.
  SetLowWord(d[0], CentreY(m, a[6], a[0]));
  SetLowWord(d[1], CentreY(m, a[4], a[1]) - LowWord(d[0]));
  // This sign is overwritten by the horizontal one below; from there on D2 = 1 means that player
  // 2's box centre lies left of player 1's.
  d[2] = WordNegative(d[1]) ? 1 : 0;
  SetLowWord(d[1], AbsoluteWord(d[1]));
  SetLowWord(d[0], ReadWord(m, a[0] + box::kHalfHeight) + ReadWord(m, a[1] + box::kHalfHeight));
  SetLowWord(d[1], d[1] - d[0]);
  if (!WordNegative(d[1])) return;

  // Horizontal: on while they overlap or touch.
  SetLowWord(d[0], CentreX(m, a[6], a[0]));
  SetLowWord(d[1], CentreX(m, a[4], a[1]) - LowWord(d[0]));
  d[2] = WordNegative(d[1]) ? 1 : 0;
  SetLowWord(d[1], AbsoluteWord(d[1]));
  SetLowWord(d[0], ReadWord(m, a[0] + box::kHalfWidth) + ReadWord(m, a[1] + box::kHalfWidth));
  SetLowWord(d[1], d[1] - d[0]);
  // A difference of 0 passes: boxes that just touch raise the push counts but move nobody.
  if (!WordNegative(d[1]) && LowWord(d[1]) != 0) return;

  WriteByte(m, a[6] + object::kPushCount, ReadByte(m, a[6] + object::kPushCount) + 1);
  WriteByte(m, a[4] + object::kPushCount, ReadByte(m, a[4] + object::kPushCount) + 1);
  // With centres 30 apart and halves summing to 50, D1 holds -20 and becomes 0x00140000, 20 pixels
  // to share out.
  d[1] = uint32_t(uint16_t(0 - d[1])) << 16;  // the overlap, 16.16

  const uint8_t lock1 = ReadByte(m, a[6] + object::kSideLock);
  const uint8_t lock2 = ReadByte(m, a[4] + object::kSideLock);
  const bool posture1 = ReadByte(m, a[6] + object::kPosture) != 0;
  const bool posture2 = ReadByte(m, a[4] + object::kPosture) != 0;
  const bool onlyPosture2 = posture2 && !posture1;
  if (!lock1 && !lock2) {
    // When one player alone has a posture other than 0, that player takes the whole overlap and
    // the other stays put.
    if (onlyPosture2) {
      if (d[2] == 1) d[1] = 0 - d[1];
      MoveX(m, a[4], d[1]);
    } else if (posture1 && !posture2) {
      if (d[2] == 0) d[1] = 0 - d[1];
      MoveX(m, a[6], d[1]);
    } else {
      // Otherwise each takes half: 20 pixels become 10 each, and an odd 5 becomes 0x00028000, or
      // 2.5, without loss. Player 1 goes left and player 2 right unless the sides are swapped
      // below.
      d[1] >>= 1;
      d[0] = 0 - d[1];
      if (d[2] == 1) {
        SetLowWord(d[2], ReadWord(m, a[6] + object::kX));
        // Box centres can be crossed while the objects' own x values are not. The directions are
        // swapped only when x agrees, and equal x counts as crossed.
        if (ReadWord(m, a[4] + object::kX) <= LowWord(d[2])) {
          d[0] = 0 - d[0];
          d[1] = 0 - d[1];
        }
      }
      MoveX(m, a[6], d[0]);
      MoveX(m, a[4], d[1]);
    }
  } else if (lock1 && (!lock2 || onlyPosture2)) {
    // A locked player is not moved while the other can take the push. The lock's value gives the
    // direction: 1 pushes the other player right, another value left.
    if (lock1 != 1) d[1] = 0 - d[1];
    MoveX(m, a[4], d[1]);
  } else {
    // Player 2's lock decides here, also when both are locked, unless player 2 alone has a posture
    // other than 0.
    if (lock2 != 1) d[1] = 0 - d[1];
    MoveX(m, a[6], d[1]);
  }
}

// The inner routines are registered beside the outer ones, although the rewrites call each other
// directly and do not pass through the registry.
void RegisterCollision() {
  AddGameRewrite("AllHitTests", AllHitTests);
  AddGameRewrite("PlayersAgainstPlayers", PlayersAgainstPlayers);
  AddGameRewrite("ThrownAgainstPlayers", ThrownAgainstPlayers);
  AddGameRewrite("ThrownAgainstThrown", ThrownAgainstThrown);
  AddGameRewrite("PushApart", PushApart);
  AddGameRewrite("HitTest", HitTest);
  AddGameRewrite("BoxesOverlap", BoxesOverlap);
  AddGameRewrite("ClearHit", ClearHit);
}

}  // namespace velcor
