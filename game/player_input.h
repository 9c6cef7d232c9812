// The bits of a player's input word as the board hands it to the game: the stick in the low
// nibble, the six buttons above it, then start and coin.
#pragma once

#include <cstdint>

namespace velcor::input_bits {

inline constexpr uint16_t kRight = 0x001;
inline constexpr uint16_t kLeft = 0x002;
inline constexpr uint16_t kDown = 0x004;
inline constexpr uint16_t kUp = 0x008;
inline constexpr uint16_t kStick = 0x00F;
inline constexpr uint16_t kLP = 0x010;
inline constexpr uint16_t kMP = 0x020;
inline constexpr uint16_t kHP = 0x040;
inline constexpr uint16_t kLK = 0x080;
inline constexpr uint16_t kMK = 0x100;
inline constexpr uint16_t kHK = 0x200;
inline constexpr uint16_t kGameBits = 0x3FF;  // stick and buttons
inline constexpr uint16_t kStart = 0x400;
inline constexpr uint16_t kCoin = 0x800;
inline constexpr uint16_t kStartAndCoin = 0xFC00;  // start, coin and the bits above them

}  // namespace velcor::input_bits
