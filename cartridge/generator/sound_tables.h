// The tables the board's sound driver reads from the sound program: pitch and volume tables,
// samples, instruments, the command table and the sounds' headers and sequences, holding the
// same tones, drum, hiss and tune as the Z80 program's own.
#pragma once

#include "cartridge/rom_layout.h"

namespace cartridge {

// Where the Z80 program must end: the first table lies here.
constexpr size_t kSoundTablesStart = 0x2183;

// Writes the tables into the sound image (at least 32 KiB, the Z80 program already in place).
void AddSoundTables(Bytes& sound);

}  // namespace cartridge
