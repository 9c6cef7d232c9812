/* State and routines shared by the parts of the program. */
#ifndef CARTRIDGE_GAME_H
#define CARTRIDGE_GAME_H

typedef unsigned char u8;
typedef unsigned short u16;
typedef unsigned long u32;
typedef signed short s16;

/* Graphics RAM layout (offsets from 0x900000). */
#define TEXT_MAP 0x0000
#define MIDDLE_MAP 0x4000
#define BACK_MAP 0x8000
#define ROW_TABLE 0x10000
#define PALETTES 0x14000     /* six pages of 512 colours */
#define BAND_PAGE 0x16000    /* page 3 as the raster band shows it */

/* Values the vertical blank hands to the video each frame. */
struct Shown {
  u16 middle_x, back_x, row_start, raster_line;
};

/* Set by the interrupts. */
extern volatile u8 vblank_done;     /* 1 once a vertical blank has been taken */
extern volatile u16 vblank_count;   /* vertical blanks since boot */
extern volatile u8 raster_count;    /* raster interrupts in this frame */
extern volatile u8 list_ready;      /* the object list in the back bank is complete */
extern volatile struct Shown next_shown;

/* video.c */
void VideoInit(void);
void VideoFrame(u16 frame);
void OnVblank(void);
void OnRaster(void);
u16 HardwareMultiply(u16 a, u16 b, u16* high);
void SetText(int col, int row, u16 code, u16 palette);

/* text.c */
void Print(int col, int row, int palette, const char* text);
void PrintHex(int col, int row, int palette, u16 value, int digits);
void PrintDecimal(int col, int row, int palette, u16 value, int digits);

/* objects.c */
struct Player {
  s16 x, y;
  u16 held, pressed;
};
extern struct Player players[2];
void ReadInputs(void);
void MovePlayers(void);
void BuildObjects(u16 frame);

/* eeprom.c */
u16 EepromRead(int address);
void EepromWrite(int address, u16 value);
u16 CountBoot(int* fresh);

/* sound.c */
void SoundInit(void);
void SoundFrame(u16 frame);
u8 SoundTicks(void);
u8 SoundLastCommand(void);

#endif
