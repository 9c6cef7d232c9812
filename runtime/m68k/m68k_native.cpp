// The 68000 support functions that are too long to inline: shifts and decimal arithmetic.
#include "runtime/m68k/m68k_native.h"

namespace velcor::native {

uint32_t Shift(M68K& m, unsigned kind, bool left, uint32_t value, unsigned count, unsigned size) {
  unsigned i = SizeIndex(size);
  uint32_t mask = kSizeMask[i], sign = kSizeSign[i];
  uint32_t v = value & mask;
  m.v = 0;
  m.c = kind == 2 ? m.x : 0;
  unsigned bits = 8 * kSizeBytes[i];
  if (count > 0 && (kind == 3 || (kind < 2 && count < bits))) {
    // Closed forms of the steps below.
    uint64_t wide = v;
    if (kind == 3) {
      unsigned r = count % bits;
      v = r ? uint32_t(left ? (wide << r | wide >> (bits - r)) : (wide >> r | wide << (bits - r))) & mask : v;
      m.c = left ? (v & 1) : (v & sign) != 0;
    } else if (left) {
      m.c = m.x = uint8_t((wide >> (bits - count)) & 1);
      if (kind == 0) {
        uint32_t top = uint32_t(((uint64_t(1) << (count + 1)) - 1) << (bits - 1 - count));
        m.v = (v & top) != 0 && (v & top) != top;
      }
      v = uint32_t(wide << count) & mask;
    } else {
      m.c = m.x = uint8_t((v >> (count - 1)) & 1);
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
      if (kind == 2) m.x = uint8_t(out);
    }
    m.c = uint8_t(out);
    if (kind != 3) m.x = uint8_t(out);
  }
  m.n = (v & sign) != 0;
  m.z = v == 0;
  return v;
}

uint8_t Bcd(M68K& m, bool add, uint32_t source, uint32_t destination) {
  int s = int(source & 0xFF), d = int(destination & 0xFF), x = m.x;
  int t;
  bool carry;
  if (add) {
    t = s + d + x;
    if ((s & 0xF) + (d & 0xF) + x >= 10) t += 6;
    carry = t >= 0x9A;
    if (carry) t += 0x60;
  } else {
    t = d - s - x;
    if ((d & 0xF) < (s & 0xF) + x) t -= 6;
    carry = t < 0;
    if (carry) t -= 0x60;
  }
  uint8_t result = uint8_t(t & 0xFF);
  m.c = m.x = carry;
  if (result) m.z = 0;
  m.n = (result & 0x80) != 0;
  return result;
}

}  // namespace velcor::native
