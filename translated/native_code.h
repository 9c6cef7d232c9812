// The translator's tables: every block of translated code with its routine and the bytes it
// covers, and for the 68000 the hook points compiled into the code. A build without translated
// code has empty tables and runs both processors in their interpreters.
#pragma once

#include <cstdint>
#include <span>

namespace velcor {

struct M68K;
struct Z80;

struct NativeEntry {
  uint32_t address;
  void (*routine)(M68K&);
};

// The bytes one block covers, in either table: Z80 ranges hold 16-bit addresses (an end of
// 0x10000 at most).
struct BlockRange {
  uint32_t begin;
  uint32_t end;  // exclusive
};

struct NativeCode {
  std::span<const NativeEntry> blocks;
  std::span<const BlockRange> ranges;
  std::span<const uint32_t> hooks;
};

struct Z80Entry {
  uint16_t address;
  void (*routine)(Z80&);
};

struct Z80Code {
  std::span<const Z80Entry> blocks;
  std::span<const BlockRange> ranges;
};

extern const NativeCode kNativeCode;
extern const Z80Code kZ80Code;

inline bool HasNativeCode() { return !kNativeCode.blocks.empty(); }
inline bool HasZ80Code() { return !kZ80Code.blocks.empty(); }

}  // namespace velcor
