// The 68000 support functions that are too long to inline: shifts and decimal arithmetic.
#include "runtime/m68k/m68k_native.h"

namespace velcor::native {

// Turns run-time shift arguments into one of twelve compile-time ShiftBy variants, indexed by kind
// times three plus the size index, and does packed-decimal addition and subtraction, leaving the
// flags in m.
uint32_t Shift(M68K& m, unsigned kind, bool left, uint32_t value, unsigned count, unsigned size) {
  switch ((kind & 3) * 3 + SizeIndex(size)) {
    case 0: return ShiftBy<0, 0>(m, left, value, count);
    case 1: return ShiftBy<0, 1>(m, left, value, count);
    case 2: return ShiftBy<0, 2>(m, left, value, count);
    case 3: return ShiftBy<1, 0>(m, left, value, count);
    case 4: return ShiftBy<1, 1>(m, left, value, count);
    case 5: return ShiftBy<1, 2>(m, left, value, count);
    case 6: return ShiftBy<2, 0>(m, left, value, count);
    case 7: return ShiftBy<2, 1>(m, left, value, count);
    case 8: return ShiftBy<2, 2>(m, left, value, count);
    case 9: return ShiftBy<3, 0>(m, left, value, count);
    case 10: return ShiftBy<3, 1>(m, left, value, count);
    default: return ShiftBy<3, 2>(m, left, value, count);
  }
}

uint8_t Bcd(M68K& m, bool add, uint32_t source, uint32_t destination) {
  int s = int(source & 0xFF), d = int(destination & 0xFF), x = m.x;
  int t;
  bool carry;
  if (add) {
    t = s + d + x;
    if ((s & 0xF) + (d & 0xF) + x >= 10) t += 6;
    // Tested after the low digit is corrected: 0x99 + 0x01 gives 0x9A, then 0xA0, so 0x60 is added
    // and 0x00 remains with carry.
    carry = t >= 0x9A;
    if (carry) t += 0x60;
  } else {
    t = d - s - x;
    // Borrow out of the low digit: 0x00 - 0x01 gives -1, then -7 here and -103 below, whose low
    // byte is 0x99.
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
