/*
 * Finds a character's animations in the program ROM, steps through the usable ones and can hold
 * one frame record on player 1. Animation numbers start at 1 and run through the lists one after
 * another, with 0 for standing. Searching and stepping rest on a count per list, made on first use
 * and kept until ForgetAnimationCounts. From a start address, RecordFrames and FollowingRecord
 * lead through the records, and ForceRecord writes one into work RAM.
 */
#include "game/modes/model_animations.h"

#include <array>
#include <string>
#include <vector>

#include "game/modes/model_viewer.h"
#include "game/rewrites/guest_memory.h"
#include "game/work_ram.h"

namespace velcor {

namespace {

// Per list, the longs at +4c are the tables of character c; entry i of a table lies at the
// table plus its word i.
constexpr uint32_t kListTables[kAnimationLists] = {0x09862C, 0x09868C, 0x09874C};
constexpr uint32_t kRomFirst = 0x100000;
constexpr uint32_t kRomLast = 0x3FFFFF;

constexpr uint32_t kPlayer1Record = 0xFF841C;    // long: the frame record shown
constexpr uint32_t kPlayer1Duration = 0xFF8432;  // word, then the flags word
constexpr uint16_t kNeverMovesOn = 0x7FFF;

std::array<std::array<int, kAnimationLists>, kModelCharacters> gCounts;
bool gCounted[kModelCharacters] = {};

bool InRom(uint32_t address) {
  return (address & 1) == 0 && address >= kRomFirst && address <= kRomLast;
}

uint32_t EntryAddress(int character, int list, int index) {
  const uint32_t table = ProgramLong(kListTables[list] + 4 * uint32_t(character)) & 0xFFFFFF;
  return (table + ProgramWord(table + 2 * uint32_t(index))) & 0xFFFFFF;
}

// A list ends at its first unusable entry, even if usable ones follow. All lists of a character
// are counted together, so the cached counts must be forgotten when the program data changes.
int ListCount(int character, int list) {
  if (!gCounted[character]) {
    for (int l = 0; l < kAnimationLists; ++l) {
      int n = 0;
      while (n < kListLength && UsableRecord(EntryAddress(character, l, n))) ++n;
      gCounts[character][l] = n;
    }
    gCounted[character] = true;
  }
  return gCounts[character][list];
}

bool ValidCharacter(int character) { return character >= 0 && character < kModelCharacters; }

}  // namespace

bool UsableRecord(uint32_t address) {
  // The range test comes before any read, and its sum is 64 bits wide so that it cannot wrap.
  if (!InRom(address) || uint64_t(address) + kRecordSize + 4 > ProgramSize()) return false;
  return ProgramWord(address) != 0 && InRom(ProgramLong(address + kRecordGraphics));
}

int RecordFrames(uint32_t address) {
  const uint16_t duration = ProgramWord(address);
  return duration == kLastRecord ? kLastRecordFrames : duration;
}

uint32_t FollowingRecord(uint32_t address) {
  if (ProgramWord(address + kRecordFlags) & kLinked)
    return ProgramLong(address + kRecordLink) & 0xFFFFFF;
  return address + kRecordSize;
}

// Checks only the ranges: an entry past the list's count still yields an address, so ask
// AnimationExists first.
uint32_t AnimationStart(int character, int number) {
  if (!ValidCharacter(character) || number < 1 || number > kAnimationCount) return 0;
  return EntryAddress(character, (number - 1) / kListLength, (number - 1) % kListLength);
}

bool AnimationExists(int character, int number) {
  if (!ValidCharacter(character) || number < 1 || number > kAnimationCount) return false;
  return (number - 1) % kListLength < ListCount(character, (number - 1) / kListLength);
}

// Only the sign of step matters, and 0 searches backwards. The search wraps at both ends and tries
// from itself before giving up with 0.
int SearchAnimation(int character, int from, int step) {
  const int direction = step > 0 ? 1 : -1;
  int n = from;
  for (int tried = 0; tried <= kAnimationCount; ++tried) {
    n += direction;
    if (n > kAnimationCount) n = 1;
    if (n < 1) n = kAnimationCount;
    if (AnimationExists(character, n)) return n;
  }
  return 0;
}

const char* AnimationName(int number) {
  const std::vector<const char*>& names = ModelAnimationNames();
  return number >= 1 && number <= kAnimationCount ? names[size_t(number)] : names[0];
}

void ForceRecord(uint32_t record) {
  SetRamWord(kPlayer1Record, uint16_t(record >> 16));
  SetRamWord(kPlayer1Record + 2, uint16_t(record));
  SetRamWord(kPlayer1Duration + 2, ProgramWord(record + kRecordFlags));
  SetRamWord(kPlayer1Duration, kNeverMovesOn);
}

void ForgetAnimationCounts() {
  for (bool& counted : gCounted) counted = false;
}

const std::vector<const char*>& ModelAnimationNames() {
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> t;
    for (const char letter : {'A', 'B', 'C'})
      for (int i = 0; i < kListLength; ++i) t.push_back(letter + std::to_string(i));
    return t;
  }();
  // These pointers lead into texts, which must therefore be complete first and never change
  // afterwards.
  static const std::vector<const char*> names = [] {
    std::vector<const char*> n = {"Standing (you control it)"};
    for (const std::string& text : texts) n.push_back(text.c_str());
    return n;
  }();
  return names;
}

int ModelAnimationStep(Machine&, int current, int step) {
  const int found = SearchAnimation(ModelCharacter(), current, step);
  if (found == 0 || current == 0) return found;
  // A search that wrapped, or came back to the same animation, gives 0, so standing lies between
  // the last animation and the first.
  if (step < 1 ? found >= current : found <= current) return 0;
  return found;
}

}  // namespace velcor
