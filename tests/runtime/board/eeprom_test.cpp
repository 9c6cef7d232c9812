#include "runtime/board/eeprom.h"

#include <gtest/gtest.h>

#include <vector>

namespace velcor {
namespace {

// Drives the lines as the 68000 does: data set with the clock low, then the clock raised.
struct Driver {
  explicit Driver(Eeprom& eeprom) : e(eeprom) {}
  Eeprom& e;
  std::vector<int> shown;  // data out after each rising edge

  void Bit(int data) {
    e.SetLines(true, false, data);
    e.SetLines(true, true, data);
    shown.push_back(e.data_out);
  }
  void Bits(uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i) Bit((value >> i) & 1);
  }
  // Start bit, two opcode bits and six address bits.
  void Command(int opcode, int address) {
    Bit(1);
    Bits(uint32_t(opcode << 6 | address), 8);
  }
  void Deselect() { e.SetLines(false, false, false); }
  void EnableWrites() {
    Command(0, 0x30);
    Deselect();
  }
  uint16_t Read(int address) {
    Command(2, address);
    shown.clear();
    Bits(0, 16);
    Deselect();
    uint16_t word = 0;
    for (int b : shown) word = uint16_t(word << 1 | b);
    return word;
  }
};

TEST(Eeprom, NewReadsAllOnes) {
  Eeprom e;
  Driver d{e};
  EXPECT_EQ(e.data_out, 1);
  EXPECT_FALSE(e.changed);
  for (int a = 0; a < 64; ++a) EXPECT_EQ(d.Read(a), 0xFFFF) << a;
}

TEST(Eeprom, WriteNeedsTheEnableCommand) {
  Eeprom e;
  Driver d{e};
  d.Command(1, 5);
  d.Bits(0x1234, 16);
  d.Deselect();
  EXPECT_EQ(e.words[5], 0xFFFF);
  EXPECT_FALSE(e.changed);

  d.EnableWrites();
  EXPECT_FALSE(e.changed);
  d.Command(1, 5);
  d.Bits(0x1234, 16);
  EXPECT_EQ(e.words[5], 0x1234);
  EXPECT_TRUE(e.changed);
  d.Deselect();
  EXPECT_EQ(d.Read(5), 0x1234);

  // Erase, then disable: a later write is dropped.
  d.Command(3, 5);
  d.Deselect();
  EXPECT_EQ(e.words[5], 0xFFFF);
  d.Command(0, 0x00);
  d.Deselect();
  d.Command(1, 6);
  d.Bits(0x5555, 16);
  d.Deselect();
  EXPECT_EQ(e.words[6], 0xFFFF);
}

// Each command that changes words, with writes never enabled, enabled, and enabled then disabled
// again: only with writes enabled does a word or the changed flag change.
TEST(Eeprom, EveryChangeNeedsWritesEnabled) {
  enum class Writes { Never, Enabled, Disabled };
  struct Case {
    const char* name;
    int opcode, address;
    int data;  // the 16 data bits, -1 for a command without data
    uint16_t word5, word6;  // afterwards, with writes enabled
  };
  const Case cases[] = {
      {"write 5", 1, 5, 0x1234, 0x1234, 0x0606},
      {"erase 5", 3, 5, -1, 0xFFFF, 0x0606},
      {"write all", 0, 0x10, 0x1234, 0x1234, 0x1234},
      {"erase all", 0, 0x20, -1, 0xFFFF, 0xFFFF},
  };
  const char* const kWrites[] = {"never enabled", "enabled", "enabled, then disabled"};
  for (const Case& c : cases) {
    for (Writes writes : {Writes::Never, Writes::Enabled, Writes::Disabled}) {
      SCOPED_TRACE(::testing::Message() << c.name << ", writes " << kWrites[int(writes)]);
      Eeprom e;
      e.words[5] = 0x0505;
      e.words[6] = 0x0606;
      Driver d{e};
      if (writes != Writes::Never) d.EnableWrites();
      if (writes == Writes::Disabled) {
        d.Command(0, 0x00);
        d.Deselect();
      }
      d.Command(c.opcode, c.address);
      if (c.data >= 0) d.Bits(uint32_t(c.data), 16);
      d.Deselect();
      const bool enabled = writes == Writes::Enabled;
      EXPECT_EQ(e.words[5], enabled ? c.word5 : 0x0505);
      EXPECT_EQ(e.words[6], enabled ? c.word6 : 0x0606);
      EXPECT_EQ(e.changed, enabled);
    }
  }
}

TEST(Eeprom, WriteAllAndEraseAll) {
  Eeprom e;
  Driver d{e};
  d.EnableWrites();
  d.Command(0, 0x10);
  d.Bits(0xA5A5, 16);
  d.Deselect();
  for (uint16_t w : e.words) EXPECT_EQ(w, 0xA5A5);

  std::vector<uint8_t> state;
  auto save = Archive::Saving(state);
  e.Serialize(save);

  d.Command(0, 0x20);
  d.Deselect();
  for (uint16_t w : e.words) EXPECT_EQ(w, 0xFFFF);
  EXPECT_TRUE(e.changed);

  e.changed = false;
  auto load = Archive::Loading(state, 0);
  e.Serialize(load);
  EXPECT_TRUE(load.ok);
  EXPECT_EQ(e.words[17], 0xA5A5);
  EXPECT_FALSE(e.changed);
}

TEST(Eeprom, ReadShowsTheLeadingZeroThenGoesOnToTheNextWords) {
  Eeprom e;
  e.words[63] = 0x8001;
  e.words[0] = 0x7FFE;
  Driver d{e};
  d.Command(2, 63);
  EXPECT_EQ(d.shown.back(), 0);  // the eighth command bit's edge shows the leading 0
  d.shown.clear();
  d.Bits(0xFFFFFFFF, 32);  // the data line is ignored while reading
  std::vector<int> expected;
  for (uint16_t w : {e.words[63], e.words[0]})
    for (int b = 15; b >= 0; --b) expected.push_back((w >> b) & 1);
  EXPECT_EQ(d.shown, expected);
  d.Deselect();
  EXPECT_EQ(e.data_out, 1);
}

TEST(Eeprom, DroppingSelectAbandonsTheCommand) {
  for (int cut : {3, 8 + 5}) {  // inside the command bits, inside the data bits
    Eeprom e;
    Driver d{e};
    d.EnableWrites();
    d.Bit(1);
    std::vector<int> bits;
    for (int i = 7; i >= 0; --i) bits.push_back(((1 << 6 | 9) >> i) & 1);
    for (int i = 15; i >= 0; --i) bits.push_back((0x0F0F >> i) & 1);
    for (int i = 0; i < cut; ++i) d.Bit(bits[i]);
    d.Deselect();
    EXPECT_EQ(e.words[9], 0xFFFF) << cut;
    d.Command(1, 10);
    d.Bits(0x0F0F, 16);
    d.Deselect();
    EXPECT_EQ(e.words[10], 0x0F0F) << cut;
  }
}

TEST(Eeprom, OnlyRisingEdgesAct) {
  Eeprom e;
  Driver d{e};
  d.Bit(1);  // start bit
  e.SetLines(true, true, true);  // clock written 1 again: no edge
  e.SetLines(true, true, false);
  EXPECT_EQ(e.bit_count, 0);
  EXPECT_EQ(e.shift_register, 0u);
  d.Bit(0);
  EXPECT_EQ(e.bit_count, 1);
}

TEST(Eeprom, SectionLayoutAndHostileValues) {
  Eeprom e;
  e.words[1] = 0x1234;
  std::vector<uint8_t> state;
  auto save = Archive::Saving(state);
  e.Serialize(save);
  ASSERT_EQ(state.size(), 161u);
  EXPECT_EQ(state[0], 'R');  // tag stored little-endian
  EXPECT_EQ(state[4 + 2], 0x34);
  EXPECT_EQ(state[4 + 3], 0x12);

  // Out-of-range counters, address and flags are brought into range on loading.
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) state[at + i] = uint8_t(v >> (8 * i));
  };
  size_t flags = 4 + 128, fields = flags + 5;
  for (int i = 0; i < 5; ++i) state[flags + i] = 0xFF;
  put32(fields + 4, 1000);         // bit count
  put32(fields + 8, 40);           // read bit
  put32(fields + 16, 0x80000000);  // address
  put32(fields + 20, 7);           // pending data
  auto load = Archive::Loading(state, 0);
  e.Serialize(load);
  EXPECT_TRUE(load.ok);
  EXPECT_TRUE(e.select && e.clock && e.write_enable && e.started);
  EXPECT_EQ(e.data_out, 1);
  EXPECT_EQ(e.bit_count, 0);
  EXPECT_EQ(e.read_bit, -1);
  EXPECT_EQ(e.address, 0);
  EXPECT_EQ(e.pending_data, Eeprom::PendingData::kNone);

  // Clock edges after such a load stay inside the words.
  Driver d{e};
  for (int i = 0; i < 40; ++i) d.Bit(i & 1);
  d.Deselect();
  EXPECT_EQ(d.Read(1), 0x1234);

  put32(fields + 8, uint32_t(-5));
  put32(fields + 16, uint32_t(-1));
  put32(fields + 4, uint32_t(-3));
  put32(fields + 20, uint32_t(-1));
  auto again = Archive::Loading(state, 0);
  e.Serialize(again);
  EXPECT_EQ(e.pending_data, Eeprom::PendingData::kNone);
  EXPECT_EQ(e.read_bit, -1);
  EXPECT_EQ(e.address, 63);
  EXPECT_EQ(e.bit_count, 0);
}

}  // namespace
}  // namespace velcor
