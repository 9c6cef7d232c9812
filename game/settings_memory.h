// The game's two routines that copy words between the board's settings memory (the serial
// EEPROM) and work RAM, replaced by direct copies that leave the registers as the game's
// routines do and take the same time.
#pragma once

#include <cstdint>

namespace velcor {

struct M68K;

// Where the game's routines are and what they take; places are relative to A5.
struct SettingsMemory {
  int32_t read_routine;
  int32_t write_routine;
  int32_t address_place;  // long: the work-RAM address
  int32_t offset_place;   // word: byte offset in the settings memory
  int32_t count_place;    // word: number of words less one
  int32_t busy_place;     // byte held at 1 while the memory works
  int32_t read_cycles;    // beyond the per-word cycles
  int32_t read_cycles_per_word;
  int32_t write_cycles;
  int32_t write_cycles_per_word;
};

// Keeps the record and registers the two rewrites at its routines.
void AddSettingsMemory(const SettingsMemory& record);

void ReadSettingsWords(M68K& m);
void WriteSettingsWords(M68K& m);

}  // namespace velcor
