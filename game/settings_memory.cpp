#include "game/settings_memory.h"

#include "game/game_entry.h"
#include "game/hook_points.h"
#include "game/rewrites/guest_memory.h"
#include "game/rewrites/registers.h"
#include "runtime/board/eeprom.h"
#include "runtime/dispatch/hooks.h"
#include "runtime/m68k/m68k.h"

namespace velcor {

namespace {

Eeprom* gEeprom = nullptr;
SettingsMemory gRecord{};

constexpr uint32_t kWords = 64;

// The routines' arguments, read through the bus as the game reads them.
struct Copy {
  uint32_t at;     // work-RAM address of the first word: L + O
  uint32_t first;  // first word in the settings memory
  uint32_t last;   // N: words less one
};

Copy Arguments(M68K& m) {
  const uint32_t base = m.a[5];
  const uint32_t address = ReadLong(m, base + gRecord.address_place);
  const uint32_t offset = uint32_t(int32_t(int16_t(ReadWord(m, base + gRecord.offset_place))));
  const uint32_t count = ReadWord(m, base + gRecord.count_place);
  return {address + offset, (offset & 0xFF) / 2, count};
}

// What both routines leave behind, and their idle time.
void Finish(M68K& m, const Copy& copy, uint32_t d4Low, int32_t cycles, int32_t cyclesPerWord) {
  m.d[3] = 0xFFFF;
  SetLowWord(m.d[4], d4Low);
  SetLowWord(m.d[5], 0xFFFF);
  m.a[0] = copy.at + 2 * copy.last + 2;
  const uint64_t idle = uint64_t(copy.last + 1) * uint32_t(cyclesPerWord) + uint32_t(cycles);
  Wait(m, idle, m.a[5] + gRecord.busy_place);
}

}  // namespace

void SetEeprom(Eeprom* eeprom) { gEeprom = eeprom; }

void AddSettingsMemory(const SettingsMemory& record) {
  gRecord = record;
  const HookPoint& read = HookPointNamed("ReadSettingsWords");
  const HookPoint& write = HookPointNamed("WriteSettingsWords");
  AddRewrite(uint32_t(record.read_routine), read.name, ReadSettingsWords, read.may_differ,
             read.cycles);
  AddRewrite(uint32_t(record.write_routine), write.name, WriteSettingsWords, write.may_differ,
             write.cycles);
}

void ReadSettingsWords(M68K& m) {
  const Copy copy = Arguments(m);
  uint32_t word = 0;
  for (uint32_t k = 0; gEeprom && k <= copy.last; ++k) {
    word = gEeprom->words[(copy.first + k) % kWords];
    WriteWord(m, copy.at + 2 * k, word);
  }
  m.d[0] = word;
  Finish(m, copy, copy.first % kWords + copy.last + 0x181, gRecord.read_cycles,
         gRecord.read_cycles_per_word);
}

void WriteSettingsWords(M68K& m) {
  const Copy copy = Arguments(m);
  if (gEeprom) {
    for (uint32_t k = 0; k <= copy.last; ++k)
      gEeprom->words[(copy.first + k) % kWords] = ReadWord(m, copy.at + 2 * k);
    gEeprom->changed = true;
  }
  m.d[0] = 0;
  Finish(m, copy, (copy.first + copy.last) % kWords + 0x141, gRecord.write_cycles,
         gRecord.write_cycles_per_word);
}

}  // namespace velcor
