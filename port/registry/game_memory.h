// The game's work RAM and program image as the game layer reaches them. The machine owns the
// RAM and the run state owns the image; only pointers are kept here.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velcor {

// The 64 KiB of work RAM.
void SetRam(uint8_t* bytes);
// The work-RAM byte at a full 68000 address (its low 16 bits); words are big-endian.
// Null before SetRam.
uint8_t* Ram(uint32_t address);

void SetProgram(uint8_t* image, size_t size);
// The image's byte at offset, unchecked: callers stay below ProgramSize.
uint8_t* Program(size_t offset);
size_t ProgramSize();

}  // namespace velcor
