/* The board as the 68000 sees it: registers, RAM windows and control bits. */
#ifndef CARTRIDGE_BOARD_H
#define CARTRIDGE_BOARD_H

#define REG16(a) (*(volatile unsigned short*)(a))
#define REG8(a) (*(volatile unsigned char*)(a))

/* CPS-A registers (write only). */
#define CPSA(n) REG16(0x800100 + 2 * (n))
#define CPSA_OBJECTS 0       /* object base; unused by this board's video */
#define CPSA_TEXT_MAP 1      /* layer 1 map base: address >> 8 */
#define CPSA_MIDDLE_MAP 2    /* layer 2 map base */
#define CPSA_BACK_MAP 3      /* layer 3 map base */
#define CPSA_ROW_TABLE 4     /* row-scroll table base */
#define CPSA_PALETTE 5       /* palette base; a write uploads the palette */
#define CPSA_TEXT_X 6        /* scroll x and y of layers 1, 2, 3 */
#define CPSA_TEXT_Y 7
#define CPSA_MIDDLE_X 8
#define CPSA_MIDDLE_Y 9
#define CPSA_BACK_X 10
#define CPSA_BACK_Y 11
#define CPSA_ROW_START 16    /* row-scroll table index of line 0 */
#define CPSA_VIDEO 17        /* bit 0 row scroll, bits 2-3 enable layers 2 and 3 */

/* CPS-B registers. */
#define CPSB(n) REG16(0x800140 + 2 * (n))
#define CPSB_FACTOR_A 0      /* the multiplier: 0 x 1 reads as low word 2, high word 3 */
#define CPSB_FACTOR_B 1
#define CPSB_PRODUCT_LOW 2
#define CPSB_PRODUCT_HIGH 3
#define CPSB_RASTER_X 7      /* raster point: (value >> 1) x 4 cycles into the line */
#define CPSB_RASTER_0 8      /* raster counters: reload, bit 15 loads at once */
#define CPSB_RASTER_1 9
#define CPSB_LAYERS 19       /* slot order and layer enables */
#define CPSB_PALETTE_PAGES 24

/* Output words: layer priorities and object offsets. */
#define OUTPUT(n) REG16(0x400000 + 2 * (n))
#define OUTPUT_PRIORITIES 2
#define OUTPUT_OBJECT_X 4
#define OUTPUT_OBJECT_Y 5

#define GFX_RAM 0x900000
#define GFX16(offset) REG16(GFX_RAM + (offset))
#define OBJECT_BACK 0x708000        /* the object bank the video does not read */
#define OBJECT_BANK REG16(0x8040E0) /* which bank the video reads */
#define RAM_660 0x660000

/* Inputs: every control reads 0 while pressed. */
#define PORT_0 REG16(0x804000)      /* P1 bits 0-6, P2 bits 8-14 */
#define PORT_1 REG16(0x804010)      /* P1 kicks bits 0-2, P2 light/medium kick bits 4-5 */
#define PORT_2 REG16(0x804020)      /* EEPROM data 0, starts 8-9, coins 12-13, P2 hard kick 14 */
#define BOARD_ID REG16(0x804030)

/* 0x804040: high byte the EEPROM lines, low byte bit 3 runs the sound CPU. */
#define EEPROM_LINES REG8(0x804040)
#define EEPROM_SELECT 0x40
#define EEPROM_CLOCK 0x20
#define EEPROM_DATA 0x10
#define SOUND_CONTROL REG8(0x804041)
#define SOUND_RUN 0x08

/* Shared RAM: Z80 byte 0xC000 + i is the low byte of the word at 0x618000 + 2i. */
#define SHARED(i) REG8(0x618001 + 2 * (i))

/* Player input word bits (1 = pressed). */
#define IN_RIGHT 0x001
#define IN_LEFT 0x002
#define IN_DOWN 0x004
#define IN_UP 0x008
#define IN_LP 0x010
#define IN_MP 0x020
#define IN_HP 0x040
#define IN_LK 0x080
#define IN_MK 0x100
#define IN_HK 0x200
#define IN_START 0x400
#define IN_COIN 0x800

#endif
