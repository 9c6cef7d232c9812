/*
 * Plays the character's animations record by record in a spare copy of the board and notes, for
 * each colour line, the animation whose single frame showed the most object pieces in it. ScanStep
 * makes the copy when the character changes and then hands Passes to RunSpare; Passes counts the
 * frame it ran last, moves on with Advance and runs the next. The progress is kept in gScan
 * between calls, and ModelAnimationForLine gives no result from it until the scan is done.
 */
#include "game/modes/model_scan.h"

#include "game/modes/model_animations.h"
#include "game/modes/model_viewer.h"
#include "game/rewrites/guest_memory.h"
#include "game/spare_machines.h"
#include "game/work_ram.h"
#include "runtime/board/machine.h"
#include "runtime/state/archive.h"
#include "runtime/video/video.h"

namespace velcor {

namespace {

constexpr uint32_t kClock = 0xFF8109;
constexpr uint8_t kFullClock = 99;
constexpr uint32_t kPlayer1Colours = 0xFF84D0;  // long: player 1's first palette in graphics RAM
constexpr int64_t kPalettesAt = 0x90C000;
constexpr int64_t kPaletteBytes = 32;
constexpr int kPassesPerFrame = 8;
constexpr int kMostMoves = 47;  // records followed within one animation
constexpr int kObjectEntries = Video::kObjectWords / 4;
constexpr uint16_t kListEnd = 0x8000;      // in an entry's y word
constexpr uint16_t kEndAttributes = 0xFF;  // an attribute word's high byte

struct Scan {
  int character = -1;
  Spare spare;
  int animation = 0;  // 0: none yet
  uint32_t record = 0;
  int moves = 0;
  bool done = false;
  int best[kColourLines] = {};  // the animation that showed the line most, 0 none
  int most[kColourLines] = {};
};

Scan gScan;

uint16_t BigWord(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }

// Moves on to the next record of the animation, or to the next animation; false when the
// scan is done.
bool Advance() {
  const int c = gScan.character;
  // Besides the last-record mark, a link that goes back or to itself ends the animation, since it
  // would loop. The limit of 47 moves, or 48 records, bounds chains that only go forward.
  if (ProgramWord(gScan.record) != kLastRecord && gScan.moves < kMostMoves) {
    const uint32_t next = FollowingRecord(gScan.record);
    if (next > gScan.record && UsableRecord(next)) {
      gScan.record = next;
      ++gScan.moves;
      return true;
    }
  }
  const int next = SearchAnimation(c, gScan.animation, 1);
  // SearchAnimation wraps round, so a number that is not higher means that the list has been gone
  // through, also when the character has a single animation.
  if (next <= gScan.animation) return false;
  gScan.animation = next;
  gScan.record = AnimationStart(c, next);
  gScan.moves = 0;
  return true;
}

void Passes(Machine& machine) {
  for (int pass = 0; pass < kPassesPerFrame; ++pass) {
    // The first pass has no forced record behind it, so it counts nothing and just shows the first
    // animation. Later passes count the objects of the frame run by the pass before, which is why
    // counting comes ahead of Advance.
    if (gScan.animation == 0) {
      gScan.animation = SearchAnimation(gScan.character, 0, 1);
      if (gScan.animation == 0) {
        gScan.done = true;
        return;
      }
      gScan.record = AnimationStart(gScan.character, gScan.animation);
      gScan.moves = 0;
    } else {
      int counts[kColourLines];
      // Turns the palette's address into its number: 0x90C040 gives 0x40 / 32 = 2.
      const int64_t first = (int64_t(RamLong(kPlayer1Colours)) - kPalettesAt) / kPaletteBytes;
      CountPieces(machine.objectRam.data() + (machine.objectBank ? Video::kObjectBankBytes : 0),
                  first, counts);
      for (int line = 0; line < kColourLines; ++line) {
        // On a tie the earlier animation stays.
        if (counts[line] > gScan.most[line]) {
          gScan.most[line] = counts[line];
          gScan.best[line] = gScan.animation;
        }
      }
      if (!Advance()) {
        gScan.done = true;
        return;
      }
    }
    ForceRecord(gScan.record);
    machine.input1 = machine.input2 = 0;
    machine.RunFrame();
  }
}

}  // namespace

void CountPieces(const uint8_t* objects, int64_t firstPalette, int counts[kColourLines]) {
  for (int line = 0; line < kColourLines; ++line) counts[line] = 0;
  for (int e = 0; e < kObjectEntries; ++e) {
    const uint8_t* entry = objects + 8 * e;
    const uint16_t attributes = BigWord(entry + 6);
    // Entries after the end mark are not part of the list and must not be counted.
    if ((BigWord(entry + 2) & kListEnd) || (attributes >> 8) == kEndAttributes) break;
    const int64_t line = int64_t(attributes & 0x1F) - firstPalette;
    if (line >= 0 && line < kColourLines) ++counts[line];
  }
}

void ScanStep(Machine& machine, int character) {
  if (gScan.character != character) {
    gScan = Scan{};
    gScan.character = character;
    Archive saving = Archive::Saving(gScan.spare.state);
    machine.Serialize(saving);
    gScan.spare.ready = true;
  }
  if (gScan.done) return;
  RunSpare(machine, gScan.spare, [](Machine&) { SetRamByte(kClock, kFullClock); }, nullptr,
           Passes);
}

void ForgetScan() { gScan = Scan{}; }

int ModelAnimationForLine(Machine&, int line) {
  if (line < 1) return 0;
  if (line >= kColourLines) return -1;
  // A finished scan of another character is no answer for the one now shown.
  if (!gScan.done || gScan.character != ModelCharacter()) return -2;
  return gScan.best[line] ? gScan.best[line] : -1;
}

}  // namespace velcor
