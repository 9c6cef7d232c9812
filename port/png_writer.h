// Screenshots: 8-bit RGB PNG files from 0x00BBGGRR pixels.
#pragma once

#include <cstdint>

namespace port {

// Pixels row by row, width per row. False when the file cannot be written (nothing is reported).
bool WritePng(const char* path, const uint32_t* pixels, unsigned width, unsigned height);

}  // namespace port
