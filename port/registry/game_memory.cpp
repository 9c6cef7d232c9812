/*
 * Keeps bare pointers to memory owned elsewhere and turns game addresses and image offsets into
 * pointers.
 */
#include "port/registry/game_memory.h"

namespace velcor {

namespace {

uint8_t* ram = nullptr;
uint8_t* program = nullptr;
size_t programSize = 0;

}  // namespace

void SetRam(uint8_t* bytes) { ram = bytes; }

// The mask drops the upper bits: 0xFF8010 reaches byte 0x8010.
uint8_t* Ram(uint32_t address) { return ram ? ram + (address & 0xFFFF) : nullptr; }

void SetProgram(uint8_t* image, size_t size) {
  program = image;
  programSize = size;
}

uint8_t* Program(size_t offset) { return program ? program + offset : nullptr; }

size_t ProgramSize() { return programSize; }

}  // namespace velcor
