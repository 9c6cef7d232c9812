// 68000 moves: MOVE, MOVEA, MOVEQ, MOVEM, LEA and PEA.
#include <bit>

#include "runtime/m68k/m68k_interp.h"

namespace velcor::interp {
namespace {

template <int S, int D, int SZ>
struct Move {
  static Next Run(M68K& m, uint16_t op, uint32_t pc) {
    uint32_t value = ReadEa<S, SZ>(m, pc, op & 7);
    Operand o = LocateT<D, SZ>(m, pc, (op >> 9) & 7);
    LogicalFlags(m, value, SZ);
    const uint32_t cycles = 4 + EaTime<S, SZ>() + EaTime<D, SZ>();
    StoreT<SZ>(m, o, value);
    return {pc, cycles};
  }
};

template <int S, int D, int... I>
constexpr std::array<Handler, sizeof...(I)> MoveRow(std::integer_sequence<int, I...>) {
  return {&Move<S, D, I>::Run...};
}

template <int... I>
constexpr std::array<std::array<Handler, 3>, sizeof...(I)> MoveTable(std::integer_sequence<int, I...>) {
  return {MoveRow<I / 12, I % 12>(std::make_integer_sequence<int, 3>{})...};
}

template <int MI, int SZ>
struct MoveAddress {
  static Next Run(M68K& m, uint16_t op, uint32_t pc) {
    uint32_t value = ReadEa<MI, SZ>(m, pc, op & 7);
    if constexpr (SZ == 0) value = uint32_t(int32_t(int8_t(value)));
    else if constexpr (SZ == 1) value = uint32_t(int32_t(int16_t(value)));
    m.a[(op >> 9) & 7] = value;
    return {pc, 4 + EaTime<MI, SZ>()};
  }
};

Next MoveQuick(M68K& m, uint16_t op, uint32_t pc) {
  uint32_t value = uint32_t(int32_t(int8_t(op & 0xFF)));
  m.d[(op >> 9) & 7] = value;
  m.n = value >> 31;
  m.z = value == 0;
  m.v = 0;
  m.c = 0;
  return {pc, 4};
}

// Address of an operand located as long, for LEA, PEA, JMP, JSR.
template <int MI>
inline uint32_t ControlAddress(M68K& m, uint32_t& pc, unsigned reg) {
  return LocateT<MI, 2>(m, pc, reg).value;
}

inline constexpr uint8_t kLeaTime[12] = {0, 0, 4, 0, 0, 8, 12, 8, 12, 8, 12, 0};
inline constexpr uint8_t kPeaTime[12] = {0, 0, 12, 0, 0, 16, 20, 16, 20, 16, 20, 0};
inline constexpr uint8_t kMovemToMemory[12] = {0, 0, 8, 0, 8, 12, 14, 12, 16, 0, 0, 0};
inline constexpr uint8_t kMovemToRegisters[12] = {0, 0, 16, 12, 0, 20, 22, 20, 24, 20, 22, 0};

template <int MI>
struct Lea {
  static Next Run(M68K& m, uint16_t op, uint32_t pc) {
    m.a[(op >> 9) & 7] = ControlAddress<MI>(m, pc, op & 7);
    return {pc, kLeaTime[MI]};
  }
};

template <int MI>
struct Pea {
  static Next Run(M68K& m, uint16_t op, uint32_t pc) {
    PushLong(m, ControlAddress<MI>(m, pc, op & 7));
    return {pc, kPeaTime[MI]};
  }
};

// MOVEM registers to memory; SZ 1 words, 2 longs.
template <int MI, int SZ>
struct MovemToMemory {
  static Next Run(M68K& m, uint16_t op, uint32_t pc) {
    uint16_t list = FetchWord(m, pc);
    unsigned ry = op & 7;
    constexpr uint32_t step = SZ == 2 ? 4 : 2;
    unsigned count = 0;
    if constexpr (MI == 4) {
      uint32_t address = m.a[ry];
      for (unsigned bits = list; bits; bits &= bits - 1) {
        unsigned r = 15 - unsigned(std::countr_zero(bits));
        address -= step;
        WriteData<SZ>(m, address, r < 8 ? m.d[r] : m.a[r - 8]);
        ++count;
      }
      m.a[ry] = address;
    } else {
      uint32_t address = MI == 3 ? m.a[ry] : LocateT<MI, SZ>(m, pc, ry).value;
      for (unsigned bits = list; bits; bits &= bits - 1) {
        unsigned i = unsigned(std::countr_zero(bits));
        WriteData<SZ>(m, address, i < 8 ? m.d[i] : m.a[i - 8]);
        address += step;
        ++count;
      }
      if constexpr (MI == 3) m.a[ry] = address;
    }
    return {pc, count * (SZ == 2 ? 8 : 4) + kMovemToMemory[MI]};
  }
};

template <int MI, int SZ>
struct MovemToRegisters {
  static Next Run(M68K& m, uint16_t op, uint32_t pc) {
    uint16_t list = FetchWord(m, pc);
    unsigned ry = op & 7;
    constexpr uint32_t step = SZ == 2 ? 4 : 2;
    uint32_t address = MI == 3 ? m.a[ry] : LocateT<MI, SZ>(m, pc, ry).value;
    unsigned count = 0;
    for (unsigned bits = list; bits; bits &= bits - 1) {
      unsigned i = unsigned(std::countr_zero(bits));
      uint32_t value = (MI == 9 || MI == 10) ? ReadProgramData<SZ>(m, address) : ReadData<SZ>(m, address);
      if constexpr (SZ == 1) value = uint32_t(int32_t(int16_t(value)));
      (i < 8 ? m.d[i] : m.a[i - 8]) = value;
      address += step;
      ++count;
    }
    if constexpr (MI == 3) m.a[ry] = address;
    return {pc, count * (SZ == 2 ? 8 : 4) + kMovemToRegisters[MI]};
  }
};

}  // namespace

Handler DecodeMove(uint16_t op) {
  static constexpr auto table = MoveTable(std::make_integer_sequence<int, 144>{});
  unsigned group = op >> 12;
  unsigned sz = group == 1 ? 0 : group == 3 ? 1 : 2;
  unsigned smi = ModeIndex((op >> 3) & 7, op & 7);
  unsigned dmode = (op >> 6) & 7, dreg = (op >> 9) & 7;
  if (smi > 11) smi = 11;
  if (dmode == 1) return PickModeSize<MoveAddress>(smi, sz);
  unsigned dmi = ModeIndex(dmode, dreg);
  if (dmi > 11) dmi = 11;
  return table[smi * 12 + dmi][sz];
}

Handler DecodeMoveQuick(uint16_t) { return MoveQuick; }
Handler DecodeLea(uint16_t op) { return PickMode<Lea>(ModeIndex((op >> 3) & 7, op & 7)); }
Handler DecodePea(uint16_t op) { return PickMode<Pea>(ModeIndex((op >> 3) & 7, op & 7)); }

Handler DecodeMovem(uint16_t op) {
  unsigned mi = ModeIndex((op >> 3) & 7, op & 7);
  unsigned sz = (op & 0x40) ? 2 : 1;
  if (op & 0x400) return PickModeSize<MovemToRegisters>(mi, sz);
  return PickModeSize<MovemToMemory>(mi, sz);
}

}  // namespace velcor::interp
