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
#define PALETTES 0xC000      /* six pages of 512 colours */
#define BAND_PAGE 0x16000    /* page 3 as the raster band shows it */

/* Object palettes of the stage (27-31): the stars and the banner. */
#define STAR_PALETTE 27
#define BANNER_PALETTE 28
#define FIGHTER_BODY 32 /* a fighter: a ball this size, a diamond head as big above it */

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
void ClearRows(int first, int last);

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
void ReadBoardSettings(int fresh);

/* moves.c: frame records (the first of each animation), how they are drawn, box tables and
   the characters' animation lists */
#define FRAME_STAND 0
#define FRAME_JUMP 2
#define FRAME_STARTUP 4
#define FRAME_ACTIVE 5
#define FRAME_RECOVERY 6
#define FRAME_REEL 8
#define FRAME_RECORDS 10
#define ANIMATIONS 4
/* A record's look: the body (a ball with a diamond for a head, leaning back by `lean`) and,
   when `fist` is set, a star in the fighter's second palette, fist_dx to the side (for a
   fighter facing left) and fist_up above the feet. */
struct Look {
  s16 fist_dx, fist_up;
  u8 fist, lean;
};
struct FrameRecord {
  u16 duration, flags;
  const struct Look* look;
  u8 hurt[3], attack, push, guard;
  u8 unused[5], level, unused_too[3], attributes;
};
struct Moves {
  u16 list[ANIMATIONS]; /* each animation's first record, as an offset from the list */
  u16 no_list[2];       /* a list whose first entry is no animation */
  struct FrameRecord frames[FRAME_RECORDS];
  struct Look looks[5];
};
struct AttackBox {
  s16 box[4];  /* dx, dy, half width, half height */
  u8 rest[24]; /* guard kind at +0x0D, hit id at +0x12, most hits at +0x18 */
};
extern const struct Moves kMoves;
extern const s16 kHurtBoxes[4][4];
extern const s16 kPushBoxes[2][4];
extern const struct AttackBox kAttackBoxes[2];

/* fight.c */
void FightSetUp(void);
int FightFrame(void);
void FightPlace(void);
void FightText(void);
int FightEnd(void);
void ColourFighter(u32 object, int first_palette);

/* flow.c */
void FlowFrame(void);

/* sound.c */
void SoundInit(void);
void SoundFrame(u16 frame);
u8 SoundTicks(void);
u8 SoundLastCommand(void);

#endif
