// The model viewer's tests: a program image laid out with animation tables and frame records,
// handed to the game layer.
#pragma once

#include <cstdint>
#include <vector>

#include "game/modes/model_animations.h"
#include "game/modes/model_scan.h"
#include "port/registry/game_memory.h"

namespace velcor::testing {

inline constexpr uint32_t kListTable[3] = {0x09862C, 0x09868C, 0x09874C};
inline constexpr uint32_t kGraphics = 0x200000;  // a usable graphics pointer

struct ModelImage {
  std::vector<uint8_t> bytes = std::vector<uint8_t>(0x110000);

  ModelImage() {
    SetProgram(bytes.data(), bytes.size());
    ForgetAnimationCounts();
    ForgetScan();
  }
  ~ModelImage() {
    SetProgram(nullptr, 0);
    ForgetAnimationCounts();
    ForgetScan();
  }

  void Word(uint32_t at, uint16_t value) {
    bytes.at(at) = uint8_t(value >> 8);
    bytes.at(at + 1) = uint8_t(value);
  }
  void Long(uint32_t at, uint32_t value) {
    Word(at, uint16_t(value >> 16));
    Word(at + 2, uint16_t(value));
  }

  // Character c's list (0 A, 1 B, 2 C) at table, its entries the records given.
  void List(int c, int list, uint32_t table, const std::vector<uint32_t>& records) {
    Long(kListTable[list] + 4 * uint32_t(c), table);
    for (size_t i = 0; i < records.size(); ++i)
      Word(table + 2 * uint32_t(i), uint16_t(records[i] - table));
  }
  // A frame record: duration, flags and (for a linked record) the next record's address.
  void Record(uint32_t at, uint16_t duration, uint16_t flags = 0, uint32_t link = 0,
              uint32_t graphics = kGraphics) {
    Word(at, duration);
    Word(at + 2, flags);
    Long(at + 4, graphics);
    Long(at + 24, link);
  }
};

}  // namespace velcor::testing
