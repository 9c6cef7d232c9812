// 68000 group 14: shifts and rotates, of a data register or of a memory word by one.
#include "runtime/m68k/m68k_interp.h"

namespace velcor::interp {
namespace {

template <int SZ, int Kind, bool Left, bool CountInRegister>
Next ShiftRegister(M68K& m, uint16_t op, uint32_t pc) {
  unsigned rx = (op >> 9) & 7;
  unsigned count = CountInRegister ? (m.d[rx] & 63) : (rx ? rx : 8);
  uint32_t& r = m.d[op & 7];
  uint32_t result = native::ShiftBy<Kind, SZ>(m, Left, r, count);
  r = WithLow(r, result, kSizeMask[SZ]);
  return {pc, (SZ == 2 ? 8 : 6) + 2 * count};
}

template <int MI>
struct ShiftMemory {
  static Next Run(M68K& m, uint16_t op, uint32_t pc) {
    unsigned kind = (op >> 9) & 3;
    Operand o = LocateT<MI, 1>(m, pc, op & 7);
    uint32_t value = LoadT<1>(m, o);
    uint32_t result = native::Shift(m, kind, op & 0x100, value, 1, 1);
    const uint32_t cycles = 8 + EaTime<MI, 1>();
    StoreT<1>(m, o, result);
    return {pc, cycles};
  }
};

// Index: size (3) x kind (4) x left (2) x count in register (2).
template <int... I>
constexpr std::array<Handler, sizeof...(I)> ShiftTable(std::integer_sequence<int, I...>) {
  return {&ShiftRegister<I / 16, (I / 4) % 4, (I / 2) % 2 == 1, I % 2 == 1>...};
}

}  // namespace

Handler DecodeShift(uint16_t op) {
  static constexpr auto table = ShiftTable(std::make_integer_sequence<int, 48>{});
  unsigned s = (op >> 6) & 3;
  if (s == 3) return PickMode<ShiftMemory>(ModeIndex((op >> 3) & 7, op & 7));
  unsigned kind = (op >> 3) & 3;
  return table[s * 16 + kind * 4 + ((op >> 8) & 1) * 2 + ((op >> 5) & 1)];
}

}  // namespace velcor::interp
