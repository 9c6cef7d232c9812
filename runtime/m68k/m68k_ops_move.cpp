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

// The work-RAM offset of the block of bytes (at most 64) at an even address when the whole
// block lies in work RAM: then each access inside it is a plain one there.
VELCOR_ALWAYS_INLINE bool BlockInWorkRam(uint32_t address, uint32_t bytes, uint32_t& offset) {
  const uint32_t a = address & 0xFFFFFF;
  offset = a - 0xFF0000u;
  return !(a & 1) && offset <= 0x10000u - bytes;
}

// Register i of a MOVEM list: D0-D7, then A0-A7.
VELCOR_ALWAYS_INLINE uint32_t& ListRegister(M68K& m, unsigned i) { return (i < 8 ? m.d : m.a)[i & 7]; }

// One element of a MOVEM at a work-RAM offset.
template <int SZ>
VELCOR_ALWAYS_INLINE void PutRam(uint8_t* ram, uint32_t offset, uint32_t value) {
  if constexpr (SZ == 2) {
    const uint32_t v = __builtin_bswap32(value);
    std::memcpy(ram + offset, &v, 4);
  } else {
    const uint16_t v = __builtin_bswap16(uint16_t(value));
    std::memcpy(ram + offset, &v, 2);
  }
}

// A word element is sign-extended.
template <int SZ>
VELCOR_ALWAYS_INLINE uint32_t GetRam(const uint8_t* ram, uint32_t offset) {
  if constexpr (SZ == 2) {
    uint32_t v;
    std::memcpy(&v, ram + offset, 4);
    return __builtin_bswap32(v);
  } else {
    return uint32_t(int32_t(int16_t(native::BigEndian16(ram + offset))));
  }
}

// MOVEM registers to memory; SZ 1 words, 2 longs. Answers the number of registers and leaves the
// address past the last one moved (below it for MI 4, -(An)).
template <int MI, int SZ>
[[gnu::noinline]] unsigned MovemOut(M68K& m, unsigned list, uint32_t& address) {
  constexpr uint32_t step = SZ == 2 ? 4 : 2;
  unsigned count = 0;
  for (unsigned bits = list; bits; bits &= bits - 1, ++count) {
    if constexpr (MI == 4) {
      address -= step;
      WriteData<SZ>(m, address, ListRegister(m, 15 - unsigned(std::countr_zero(bits))));
    } else {
      WriteData<SZ>(m, address, ListRegister(m, unsigned(std::countr_zero(bits))));
      address += step;
    }
  }
  return count;
}

// MOVEM memory to registers, likewise.
template <int MI, int SZ>
[[gnu::noinline]] unsigned MovemIn(M68K& m, unsigned list, uint32_t& address) {
  constexpr uint32_t step = SZ == 2 ? 4 : 2;
  unsigned count = 0;
  for (unsigned bits = list; bits; bits &= bits - 1, address += step, ++count) {
    uint32_t value = (MI == 9 || MI == 10) ? ReadProgramData<SZ>(m, address) : ReadData<SZ>(m, address);
    if constexpr (SZ == 1) value = uint32_t(int32_t(int16_t(value)));
    ListRegister(m, unsigned(std::countr_zero(bits))) = value;
  }
  return count;
}

// MOVEM registers to memory. When the room that a full list would take lies in work RAM and no
// --watch range is set, the registers are stored there directly.
template <int MI, int SZ>
struct MovemToMemory {
  static Next Run(M68K& m, uint16_t op, uint32_t pc) {
    const unsigned list = FetchWord(m, pc);
    const unsigned ry = op & 7;
    constexpr uint32_t step = SZ == 2 ? 4 : 2;
    uint32_t address = MI == 4 || MI == 3 ? m.a[ry] : LocateT<MI, SZ>(m, pc, ry).value;
    const uint32_t room = MI == 4 ? address - 16 * step : address;
    unsigned count = 0;
    uint32_t offset;
    if (m.watchFirst > m.watchLast && BlockInWorkRam(room, 16 * step, offset)) [[likely]] {
      uint8_t* const ram = m.workRam;
      for (unsigned bits = list; bits; bits &= bits - 1, ++count) {
        if constexpr (MI == 4) {
          PutRam<SZ>(ram, offset + 16 * step - (count + 1) * step,
                     ListRegister(m, 15 - unsigned(std::countr_zero(bits))));
        } else {
          PutRam<SZ>(ram, offset + count * step, ListRegister(m, unsigned(std::countr_zero(bits))));
        }
      }
      address = MI == 4 ? address - count * step : address + count * step;
    } else {
      count = MovemOut<MI, SZ>(m, list, address);
    }
    if constexpr (MI == 4 || MI == 3) m.a[ry] = address;
    return {pc, count * (SZ == 2 ? 8 : 4) + kMovemToMemory[MI]};
  }
};

// MOVEM memory to registers; when the room that a full list would take lies in work RAM, the
// registers are read there directly.
template <int MI, int SZ>
struct MovemToRegisters {
  static Next Run(M68K& m, uint16_t op, uint32_t pc) {
    const unsigned list = FetchWord(m, pc);
    const unsigned ry = op & 7;
    constexpr uint32_t step = SZ == 2 ? 4 : 2;
    uint32_t address = MI == 3 ? m.a[ry] : LocateT<MI, SZ>(m, pc, ry).value;
    unsigned count = 0;
    uint32_t offset;
    if (!(MI == 9 || MI == 10) && BlockInWorkRam(address, 16 * step, offset)) [[likely]] {
      const uint8_t* const ram = m.workRam;
      for (unsigned bits = list; bits; bits &= bits - 1, ++count)
        ListRegister(m, unsigned(std::countr_zero(bits))) = GetRam<SZ>(ram, offset + count * step);
      address += count * step;
    } else {
      count = MovemIn<MI, SZ>(m, list, address);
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
