// The board's settings memory: a 93C46-style serial EEPROM of 64 words of 16 bits.
#pragma once

#include <array>
#include <cstdint>

#include "runtime/state/archive.h"

namespace velcor {

struct Eeprom {
  // What the data bits coming in after a command are for.
  enum class PendingData : int32_t { kNone = 0, kWrite = 1, kWriteAll = 2 };

  std::array<uint16_t, 64> words;
  bool changed = false;  // set by every write or erase carried out
  bool select = false;
  bool clock = false;
  uint8_t data_out = 1;
  bool write_enable = false;
  bool started = false;  // a start bit was seen; a command or its data is coming in
  uint32_t shift_register = 0;
  int32_t bit_count = 0;
  int32_t read_bit = -1;  // -1 when not reading; 16 while the leading 0 is shown
  uint32_t read_word = 0;
  int32_t address = 0;
  PendingData pending_data = PendingData::kNone;

  Eeprom() { words.fill(0xFFFF); }

  // The three input lines as last written; acts on a rising clock edge.
  void SetLines(bool select, bool clock, bool data);

  // Section EEPR. The changed flag is not saved.
  void Serialize(Archive& ar);

 private:
  void Command();
  void Data();
};

}  // namespace velcor
