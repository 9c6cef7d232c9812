/* The serial EEPROM (93C46 style, 64 words): chip select, clock and data in on the high
   byte of 0x804040, data out on bit 0 of port 2. Keeps the boot counter and the board
   settings. */
#include "cartridge/m68k/board.h"
#include "cartridge/m68k/game.h"
#include "cartridge/m68k/game_hooks.h"
#include "cartridge/m68k/work_ram.h"

#define MAGIC 0x5456    /* word 0 once the counter is set up */
#define COUNTER 1       /* word 1: boots so far */
#define SETTINGS 2      /* words 2-6: the board settings, two a word, high byte first */
#define SETTING_WORDS 5

#define OP_READ 0x80    /* command byte after the start bit: 2 opcode bits, 6 address bits */
#define OP_WRITE 0x40
#define OP_ENABLE 0x30
#define OP_DISABLE 0x00

static void Lines(u8 lines) { EEPROM_LINES = lines; }

static int DataOut(void) { return PORT_2 & 1; }

/* One bit in on a rising clock edge. */
static void SendBit(int bit) {
  u8 data = EEPROM_SELECT | (bit ? EEPROM_DATA : 0);
  Lines(data);
  Lines(data | EEPROM_CLOCK);
  Lines(data);
}

/* Select the chip and send the start bit and a command byte. */
static void Command(u8 command) {
  int i;
  Lines(0);
  Lines(EEPROM_SELECT);
  SendBit(1);
  for (i = 7; i >= 0; i--) SendBit((command >> i) & 1);
}

static void Deselect(void) { Lines(0); }

/* After a write: select again and wait until data out shows ready (1). */
static void WaitReady(void) {
  int tries;
  Lines(EEPROM_SELECT);
  for (tries = 0; tries < 1000 && !DataOut(); tries++) {
  }
  Deselect();
}

u16 EepromRead(int address) {
  int i;
  u16 value = 0;
  Command(OP_READ | (address & 63));
  for (i = 0; i < 16; i++) {
    Lines(EEPROM_SELECT | EEPROM_CLOCK);
    value = (value << 1) | DataOut();
    Lines(EEPROM_SELECT);
  }
  Deselect();
  return value;
}

void EepromWrite(int address, u16 value) {
  int i;
  Command(OP_ENABLE);
  Deselect();
  Command(OP_WRITE | (address & 63));
  for (i = 15; i >= 0; i--) SendBit((value >> i) & 1);
  Deselect();
  WaitReady();
  Command(OP_DISABLE);
  Deselect();
}

/* Counts this boot; *fresh is 1 when the EEPROM held no counter before. */
u16 CountBoot(int* fresh) {
  u16 count = 0;
  *fresh = EepromRead(0) != MAGIC;
  if (!*fresh) count = EepromRead(COUNTER);
  count++;
  EepromWrite(COUNTER, count);
  EepromWrite(0, MAGIC);
  return count;
}

/* Where each setting byte goes in work RAM, in the order the EEPROM keeps them. */
static const u32 kSettingPlaces[2 * SETTING_WORDS] = {
    0xFF80A0, 0xFF80A1, 0xFF80A2, 0xFF80A3, 0xFF80A4, 0xFF80A5, 0xFF80BB, 0xFF8098, 0xFF8099, 0};
/* Normal difficulty, damage, timer and speed; 3 rounds, no event; automatic guard, continue
   and demo sound on. */
static const u16 kDefaultSettings[SETTING_WORDS] = {0x0102, 0x0100, 0x0200, 0x0101, 0x0100};

/* Reads the board settings into work RAM (a new EEPROM gets the defaults first). */
void ReadBoardSettings(int fresh) {
  int i;
  for (i = 0; i < SETTING_WORDS; i++) {
    u16 word;
    if (fresh) EepromWrite(SETTINGS + i, kDefaultSettings[i]);
    word = EepromRead(SETTINGS + i);
    RAM8(kSettingPlaces[2 * i]) = word >> 8;
    if (kSettingPlaces[2 * i + 1]) RAM8(kSettingPlaces[2 * i + 1]) = (u8)word;
  }
  SettingsRead();
}
