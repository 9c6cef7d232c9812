/*
 * Emulates the serial EEPROM bit by bit from its three input lines. SetLines acts on rising clock
 * edges: it waits for a start bit, collects eight command bits for Command, and then either shifts
 * a word out or collects sixteen bits for Data. Dropping the select line abandons whatever was
 * under way but keeps the words and the write enable.
 */
#include "runtime/board/eeprom.h"

namespace velcor {

void Eeprom::SetLines(bool select_line, bool clock_line, bool data) {
  if (!select_line) {
    select = false;
    clock = clock_line;
    started = false;
    shift_register = 0;
    bit_count = 0;
    read_bit = -1;
    pending_data = PendingData::kNone;
    data_out = 1;
    return;
  }
  select = true;
  if (!clock_line) {
    clock = false;
    return;
  }
  // The clock was already high, so this is no new edge and no bit is taken.
  if (clock) return;
  clock = true;

  // A read takes every clock until deselect. From 16 the first edge shows bit 15; after bit 0 the
  // next word follows, and address 63 wraps to 0.
  if (read_bit >= 0) {
    if (read_bit > 0) {
      --read_bit;
    } else {
      address = (address + 1) & 63;
      read_word = words[address];
      read_bit = 15;
    }
    data_out = (read_word >> read_bit) & 1;
    return;
  }
  if (!started) {
    started = data;
    return;
  }
  shift_register = shift_register * 2 + (data ? 1 : 0);
  ++bit_count;
  if (pending_data == PendingData::kNone) {
    if (bit_count == 8) Command();
  } else if (bit_count == 16) {
    Data();
  }
}

void Eeprom::Command() {
  // Two opcode bits, then six address bits: 10 000101 is opcode 2, a read of word 5.
  uint32_t opcode = (shift_register >> 6) & 3;
  address = int32_t(shift_register & 63);
  shift_register = 0;
  bit_count = 0;
  switch (opcode) {
    case 2:  // read
      read_word = words[address];
      read_bit = 16;
      data_out = 0;
      return;
    case 1:  // write
      pending_data = PendingData::kWrite;
      return;
    case 3:  // erase
      if (write_enable) {
        words[address] = 0xFFFF;
        changed = true;
      }
      break;
    default:
      // Opcode 0 has no word address; the top two address bits choose among write disable, write
      // all, erase all and write enable.
      switch (address >> 4) {
        case 0:
          write_enable = false;
          break;
        case 1:
          pending_data = PendingData::kWriteAll;
          return;
        case 2:
          if (write_enable) {
            words.fill(0xFFFF);
            changed = true;
          }
          break;
        default:
          write_enable = true;
          break;
      }
  }
  // Commands without data end here and wait for a new start bit; reads and writes have returned
  // above.
  started = false;
}

void Eeprom::Data() {
  if (write_enable) {
    uint16_t value = uint16_t(shift_register);
    if (pending_data == PendingData::kWrite)
      words[address] = value;
    else
      words.fill(value);
    changed = true;
  }
  // The data bits are used up even when writing is disabled, so the next command starts cleanly.
  pending_data = PendingData::kNone;
  started = false;
  shift_register = 0;
  bit_count = 0;
}

void Eeprom::Serialize(Archive& ar) {
  ar.Tag(MakeTag("EEPR"));
  ar.Raw(words);
  uint8_t flags[5] = {select, clock, data_out, write_enable, started};
  for (uint8_t& f : flags) ar.Raw(f);
  ar.Raw(shift_register);
  ar.Raw(bit_count);
  ar.Raw(read_bit);
  ar.Raw(read_word);
  ar.Raw(address);
  ar.Raw(pending_data);  // its 32-bit code
  if (ar.saving) return;

  // A state file is outside input: bring every field into the range the clock edges rely on.
  select = flags[0] != 0;
  clock = flags[1] != 0;
  data_out = flags[2] != 0;
  write_enable = flags[3] != 0;
  started = flags[4] != 0;
  address &= 63;
  if (pending_data < PendingData::kNone || pending_data > PendingData::kWriteAll)
    pending_data = PendingData::kNone;
  // SetLines tests the count for equality with 8 or 16, so a loaded count at or beyond the limit
  // would never complete.
  if (bit_count < 0 || bit_count >= (pending_data == PendingData::kNone ? 8 : 16)) bit_count = 0;
  if (read_bit < -1 || read_bit > 16) read_bit = -1;
}

}  // namespace velcor
