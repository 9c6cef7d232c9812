// Small boards for the machine's tests: a ROM set of a few instructions built in memory.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "runtime/board/machine.h"

namespace velcor::testing {

// 68000: sets SR to `sr`, then counts in D0 for ever. The level 2, 4 and 6 interrupt handlers
// count their calls in the work-RAM words at 0xFF0000, 0xFF0002 and 0xFF0004.
// Z80: counts its loop passes in RAM byte 0xF000 and its interrupts in 0xF001.
inline RomSet TinySet(uint16_t sr = 0x2000) {
  RomSet set;
  std::vector<uint8_t>& p = set.program_image;
  p.assign(0x1000, 0xFF);
  auto words = [&p](uint32_t at, std::initializer_list<uint16_t> ws) {
    for (uint16_t w : ws) {
      p[at] = uint8_t(w >> 8);
      p[at + 1] = uint8_t(w);
      at += 2;
    }
  };
  words(0x000, {0x00FF, 0xFF00, 0x0000, 0x0100});
  words(0x068, {0x0000, 0x0200});  // level 2
  words(0x070, {0x0000, 0x0210});  // level 4
  words(0x078, {0x0000, 0x0220});  // level 6
  words(0x100, {0x46FC, sr, 0x5280, 0x60FC});
  words(0x200, {0x5279, 0x00FF, 0x0000, 0x4E73});
  words(0x210, {0x5279, 0x00FF, 0x0002, 0x4E73});
  words(0x220, {0x5279, 0x00FF, 0x0004, 0x4E73});
  set.instruction_image = set.program_image;

  std::vector<uint8_t>& z = set.sound_program;
  z.assign(0x20000, 0);
  const uint8_t start[] = {0x31, 0xF0, 0xFF, 0xED, 0x56, 0xFB, 0x3A, 0x00, 0xF0,
                           0x3C, 0x32, 0x00, 0xF0, 0x18, 0xF7};
  const uint8_t handler[] = {0xF5, 0x3A, 0x01, 0xF0, 0x3C, 0x32, 0x01, 0xF0, 0xF1, 0xFB, 0xED, 0x4D};
  std::copy(std::begin(start), std::end(start), z.begin());
  std::copy(std::begin(handler), std::end(handler), z.begin() + 0x38);
  for (size_t i = 0x8000; i < z.size(); ++i) z[i] = uint8_t(i >> 12);  // 0x14000 reads 0x14
  set.graphics_image.assign(0x10000, 0);
  set.samples.assign(0x1000, 0x40);
  return set;
}

struct TinyBoard {
  RomSet set;
  std::unique_ptr<Machine> m;
  explicit TinyBoard(uint16_t sr = 0x2000) : set(TinySet(sr)), m(std::make_unique<Machine>(set)) {}
  Machine& operator*() { return *m; }
  Machine* operator->() { return m.get(); }
  uint16_t Ram16(uint32_t offset) const {
    return uint16_t(m->workRam[offset] << 8 | m->workRam[offset + 1]);
  }
  // Lets the sound processor run.
  void ReleaseSound() { m->Write16(0x804040, 0x0008); }
};

inline std::vector<uint8_t> SaveState(Machine& m) {
  std::vector<uint8_t> bytes;
  auto ar = Archive::Saving(bytes);
  m.Serialize(ar);
  return bytes;
}

// Loads a state; answers the archive's ok and whether it consumed every byte.
inline bool LoadState(Machine& m, std::vector<uint8_t> bytes, bool* consumedAll = nullptr) {
  auto ar = Archive::Loading(bytes, 0);
  m.Serialize(ar);
  if (consumedAll) *consumedAll = ar.position == bytes.size();
  return ar.ok;
}

}  // namespace velcor::testing
