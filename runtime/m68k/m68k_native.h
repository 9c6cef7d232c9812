// Small 68000 support functions shared by the interpreter, the translated routines and the
// game layer's rewrites: flags, status register and the fast memory paths. Every caller must get
// the same flags, so they are written once here.
#pragma once

#include <cstdint>
#include <cstring>

#include "runtime/always_inline.h"
#include "runtime/m68k/m68k.h"

namespace velcor::native {

// Computes 68000 results together with their condition flags, and moves data between the emulated
// address space and the host. The arithmetic helpers cut operands to the operation size with these
// tables, write the flags into the M68K state and return the masked result, so merging it into a
// wider register is left to the caller. Memory helpers reduce addresses to 24 bits and try the
// direct buffers before falling back to the bus. Status register access packs and unpacks the same
// flag fields, which therefore have to hold just 0 or 1.
inline constexpr uint32_t kSizeMask[3] = {0xFFu, 0xFFFFu, 0xFFFFFFFFu};
inline constexpr uint32_t kSizeSign[3] = {0x80u, 0x8000u, 0x80000000u};
inline constexpr unsigned kSizeBytes[3] = {1, 2, 4};

// Size codes other than 0 and 1 mean long.
inline unsigned SizeIndex(unsigned size) { return size < 2 ? size : 2; }

VELCOR_ALWAYS_INLINE uint16_t Sr(const M68K& m) {
  return uint16_t(m.c | m.v << 1 | m.z << 2 | m.n << 3 | m.x << 4 | m.mask << 8 | m.s << 13 |
                  m.t << 15);
}

VELCOR_ALWAYS_INLINE void SetSr(M68K& m, uint16_t sr) {
  m.c = sr & 1;
  m.v = (sr >> 1) & 1;
  m.z = (sr >> 2) & 1;
  m.n = (sr >> 3) & 1;
  m.x = (sr >> 4) & 1;
  m.mask = (sr >> 8) & 7;
  m.t = (sr >> 15) & 1;
  uint8_t s = (sr >> 13) & 1;
  // A7 is the stack pointer of the current mode and otherSp that of the other one, so they trade
  // places when S changes and stay put when it does not.
  if (s != m.s) {
    uint32_t sp = m.a[7];
    m.a[7] = m.otherSp;
    m.otherSp = sp;
    m.s = s;
  }
}

VELCOR_ALWAYS_INLINE uint32_t Add(M68K& m, uint32_t a, uint32_t b, unsigned size, bool withX, bool keepZ) {
  unsigned i = SizeIndex(size);
  uint32_t mask = kSizeMask[i], sign = kSizeSign[i];
  // The sum is 64 bits wide so that the carry of a long survives in bit 32. For bytes, 0xFF + 0x01
  // gives 0x100: bit 8 becomes the carry and the result is 0.
  uint64_t r = uint64_t(a & mask) + (b & mask) + (withX ? m.x : 0);
  uint32_t result = uint32_t(r) & mask;
  m.c = m.x = uint8_t((r >> (8 * kSizeBytes[i])) & 1);
  // Overflow means equal operand signs and a different result sign, as in byte 0x7F + 0x01 = 0x80.
  m.v = (~(a ^ b) & (a ^ result) & sign) != 0;
  m.n = (result & sign) != 0;
  // With keepZ a zero result leaves Z alone, so after a multi-part sum Z tells whether the whole
  // number is zero, provided it was set before the first part.
  m.z = keepZ ? uint8_t(m.z & (result == 0)) : uint8_t(result == 0);
  return result;
}

VELCOR_ALWAYS_INLINE uint32_t Subtract(M68K& m, uint32_t a, uint32_t b, unsigned size, bool withX, bool keepZ,
                         bool setX) {
  unsigned i = SizeIndex(size);
  uint32_t mask = kSizeMask[i], sign = kSizeSign[i];
  uint64_t r = uint64_t(a & mask) - (uint64_t(b & mask) + (withX ? m.x : 0));
  uint32_t result = uint32_t(r) & mask;
  // A borrow wraps the 64-bit difference and sets the bit just above the operand: byte 0x00 - 0x01
  // leaves bit 8 set.
  m.c = uint8_t((r >> (8 * kSizeBytes[i])) & 1);
  // Comparisons pass setX false, because X must outlive them.
  if (setX) m.x = m.c;
  m.v = ((a ^ b) & (a ^ result) & sign) != 0;
  m.n = (result & sign) != 0;
  m.z = keepZ ? uint8_t(m.z & (result == 0)) : uint8_t(result == 0);
  return result;
}

// kind 0 arithmetic, 1 logical, 2 rotate through X, 3 rotate; one bit a step, count steps.
// ShiftBy is Shift with the kind and the size fixed at compile time.
template <unsigned kind, unsigned size>
VELCOR_ALWAYS_INLINE uint32_t ShiftBy(M68K& m, bool left, uint32_t value, unsigned count) {
  constexpr unsigned i = size < 2 ? size : 2;
  constexpr uint32_t mask = kSizeMask[i], sign = kSizeSign[i];
  uint32_t v = value & mask;
  m.v = 0;
  // This is the final carry for a count of zero, which skips both branches below, leaves X
  // unchanged and still sets N and Z.
  m.c = kind == 2 ? m.x : 0;
  constexpr unsigned bits = 8 * kSizeBytes[i];
  // Rotation through X, and shifts by the operand width or more, go to the loop instead, since the
  // shift amounts used here would not fit them.
  if (count > 0 && (kind == 3 || (kind < 2 && count < bits))) {
    // Closed forms of the steps below.
    uint64_t wide = v;
    if constexpr (kind == 3) {
      unsigned r = count % bits;
      // A multiple of the width leaves the value as it is and avoids a shift by the full width.
      // Byte 0x81 rotated left by one gives 0x03, and its bit 0 is the carry.
      v = r ? uint32_t(left ? (wide << r | wide >> (bits - r)) : (wide >> r | wide << (bits - r))) & mask : v;
      m.c = left ? (v & 1) : (v & sign) != 0;
    } else if (left) {
      m.c = m.x = uint8_t((wide >> (bits - count)) & 1);
      if (kind == 0) {
        // Selects the sign bit and the count bits below it, which pass through the sign position.
        // V is set if they differ: for a byte and count 1 the mask is 0xC0, so 0x40 overflows.
        uint32_t top = uint32_t(((uint64_t(1) << (count + 1)) - 1) << (bits - 1 - count));
        m.v = (v & top) != 0 && (v & top) != top;
      }
      v = uint32_t(wide << count) & mask;
    } else {
      m.c = m.x = uint8_t((v >> (count - 1)) & 1);
      // Ones placed above the operand move down as copies of the sign: byte 0x81 shifted by one
      // gives 0xC0.
      if (kind == 0 && (v & sign)) v = uint32_t((wide | ~uint64_t(mask)) >> count) & mask;
      else v >>= count;
    }
  } else if (count > 0) {
    uint32_t out = 0;
    for (unsigned step = 0; step < count; ++step) {
      uint32_t msb = v & sign;
      if (left) {
        out = msb != 0;
        uint32_t in = kind == 2 ? m.x : kind == 3 ? out : 0;
        v = ((v << 1) & mask) | in;
        if (kind == 0 && (v & sign) != msb) m.v = 1;
      } else {
        out = v & 1;
        uint32_t in = kind == 0 ? msb : kind == 2 ? (m.x ? sign : 0) : kind == 3 ? (out ? sign : 0) : 0;
        v = (v >> 1) | in;
      }
      // The next step shifts this bit back in, so X has to be updated inside the loop.
      if (kind == 2) m.x = uint8_t(out);
    }
    m.c = uint8_t(out);
    if (kind != 3) m.x = uint8_t(out);
  }
  m.n = (v & sign) != 0;
  m.z = v == 0;
  return v;
}

uint32_t Shift(M68K& m, unsigned kind, bool left, uint32_t value, unsigned count, unsigned size);

// ABCD (add) or SBCD (subtract) of two bytes with X; sets C, X, N and clears Z on non-zero.
uint8_t Bcd(M68K& m, bool add, uint32_t source, uint32_t destination);

VELCOR_ALWAYS_INLINE uint16_t BigEndian16(const uint8_t* p) {
  // Copying through memcpy permits an odd host pointer; the swap gives the value on a
  // little-endian host.
  uint16_t w;
  std::memcpy(&w, p, 2);
  return __builtin_bswap16(w);
}

inline uint8_t Read8(M68K& m, uint32_t address) {
  uint32_t a = address & 0xFFFFFF;
  if (a >= 0xFF0000) return m.workRam[a & 0xFFFF];
  if (a < m.programSize) return m.program[a];
  return m.bus->Read8(a);
}

inline uint16_t Read16(M68K& m, uint32_t address) {
  // Clearing bit 0 makes an odd address read the word that contains it.
  uint32_t a = address & 0xFFFFFE;
  if (a >= 0xFF0000) return BigEndian16(m.workRam + (a & 0xFFFE));
  if (a < m.programSize) return BigEndian16(m.program + a);
  return m.bus->Read16(a);
}

inline uint32_t Read32(M68K& m, uint32_t address) {
  uint32_t high = Read16(m, address);
  return high << 16 | Read16(m, address + 2);
}

inline void Write8(M68K& m, uint32_t address, uint8_t value) {
  uint32_t a = address & 0xFFFFFF;
  if (a >= 0xFF0000)
    m.workRam[a & 0xFFFF] = value;
  else
    m.bus->Write8(a, value);
}

inline void Write16(M68K& m, uint32_t address, uint16_t value) {
  uint32_t a = address & 0xFFFFFE;
  if (a >= 0xFF0000) {
    uint8_t* p = m.workRam + (a & 0xFFFE);
    p[0] = uint8_t(value >> 8);
    p[1] = uint8_t(value);
  } else {
    m.bus->Write16(a, value);
  }
}

inline void Write32(M68K& m, uint32_t address, uint32_t value) {
  Write16(m, address, uint16_t(value >> 16));
  Write16(m, address + 2, uint16_t(value));
}

// Program-relative word: the instruction image below the program size, else the bus's fetch.
inline uint16_t ReadProgram16(M68K& m, uint32_t address) {
  uint32_t a = address & 0xFFFFFE;
  // Uses the instructions image rather than the program pointer that data reads use, and leaves
  // work RAM to the bus fetch.
  if (a < m.programSize) return BigEndian16(m.instructions + a);
  return m.bus->Fetch16(a);
}

inline uint8_t ReadProgram8(M68K& m, uint32_t address) {
  uint16_t w = ReadProgram16(m, address);
  return uint8_t(address & 1 ? w : w >> 8);
}

}  // namespace velcor::native
