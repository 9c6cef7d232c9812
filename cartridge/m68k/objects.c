/* Inputs and objects: two players moved by their controls (in a round the fighters, drawn
   from their frame records in their own palettes), eight orbiting stars and a bobbing
   banner, written into the back object bank each frame. */
#include "cartridge/art_ids.h"
#include "cartridge/m68k/board.h"
#include "cartridge/m68k/game.h"
#include "cartridge/m68k/work_ram.h"
#include "cartridge/sine_table.h"

#define BUTTONS (IN_LP | IN_MP | IN_HP | IN_LK | IN_MK | IN_HK)
#define SPEED 2

struct Player players[2] = {{96, 140, 0, 0}, {256, 140, 0, 0}};

/* Builds both players' input words (1 = pressed) from the three ports. */
void ReadInputs(void) {
  u16 p0 = ~PORT_0, p1 = ~PORT_1, p2 = ~PORT_2;
  u16 one = (p0 & 0x7F) | ((p1 & 7) << 7) | (((p2 >> 8) & 1) << 10) | (((p2 >> 12) & 1) << 11);
  u16 two = ((p0 >> 8) & 0x7F) | (((p1 >> 4) & 3) << 7) | (((p2 >> 14) & 1) << 9) |
            (((p2 >> 9) & 1) << 10) | (((p2 >> 13) & 1) << 11);
  players[0].pressed = one & ~players[0].held;
  players[0].held = one;
  players[1].pressed = two & ~players[1].held;
  players[1].held = two;
}

static s16 Clamp(s16 v, s16 low, s16 high) { return v < low ? low : (v > high ? high : v); }

void MovePlayers(void) {
  int i;
  for (i = 0; i < 2; i++) {
    struct Player* p = &players[i];
    if (p->held & IN_RIGHT) p->x += SPEED;
    if (p->held & IN_LEFT) p->x -= SPEED;
    if (p->held & IN_DOWN) p->y += SPEED;
    if (p->held & IN_UP) p->y -= SPEED;
    p->x = Clamp(p->x, 0, 384 - 32);
    p->y = Clamp(p->y, 0, 224 - 32);
  }
}

static volatile u16* Entry(int e) { return (volatile u16*)(OBJECT_BACK + 8 * e); }

/* An entry placed through the object offsets; x, y are picture coordinates. */
static void Put(int e, int priority, s16 x, s16 y, u16 tile, u16 attributes) {
  volatile u16* o = Entry(e);
  o[0] = (u16)(priority << 13) | ((x + 64) & 0x3FF);
  o[1] = (y + 16) & 0x3FF;
  o[2] = tile;
  o[3] = attributes;
}

/* An entry with the absolute bit: the offsets do not move it. */
static void PutAbsolute(int e, int priority, s16 x, s16 y, u16 tile, u16 attributes) {
  volatile u16* o = Entry(e);
  o[0] = (u16)(priority << 13) | (x & 0x3FF);
  o[1] = y & 0x3FF;
  o[2] = tile;
  o[3] = attributes | 0x80;
}

#define SIZE(w, h) ((((w) - 1) << 8) | (((h) - 1) << 12))
#define FLIP_X 0x20
#define FIGHTER_PRIORITY 3 /* between the middle layer and the text */
#define FIST 16            /* a star's size */

/* A fighter as its frame record looks, from entry e on; answers the next free entry. The
   ball's bottom is at the feet, the diamond head above it, the fist's middle fist_up above
   the feet. */
static int PutFighter(int e, int p) {
  u32 o = OBJECT(p);
  const struct Look* look = ((const struct FrameRecord*)O32(o, FRAME))->look;
  u16 palette = O8(o, FIRST_PALETTE);
  s16 left = players[p].x, top = players[p].y;
  int mirror = O8(o, FACING) ? -1 : 1; /* dx is for a fighter facing left */
  if (!look) return e;
  Put(e++, FIGHTER_PRIORITY, left, top, OBJ_BALL, palette | SIZE(2, 2));
  Put(e++, FIGHTER_PRIORITY, left + mirror * look->lean, top - FIGHTER_BODY, OBJ_DIAMOND,
      palette | SIZE(2, 2));
  if (look->fist)
    Put(e++, FIGHTER_PRIORITY, left + FIGHTER_BODY / 2 - FIST / 2 + mirror * look->fist_dx,
        top + FIGHTER_BODY - FIST / 2 - look->fist_up, OBJ_STAR + (p << 1),
        (palette + 1) | (mirror < 0 ? FLIP_X : 0) | SIZE(1, 1));
  return e;
}

void BuildObjects(u16 frame) {
  int i, e = 8;
  /* Stars around the middle of the picture, placed with the CPS-B multiplier:
     (sine + 128) x 160 x 256 has 0-159 in its high word. Even stars pass behind the
     middle layer, odd ones in front of everything. */
  for (i = 0; i < 8; i++) {
    u8 angle = (u8)(frame * 2 + i * 32);
    u16 high_x, high_y;
    HardwareMultiply((u16)(kSine[angle] + 128), 160 * 256, &high_x);
    HardwareMultiply((u16)(kSine[(u8)(angle + 64)] + 128), 96 * 256, &high_y);
    u16 flips = ((i & 1) ? 0x20 : 0) | ((i & 2) ? 0x40 : 0);
    Put(i, (i & 1) ? 4 : 1, 192 - 8 - 80 + high_x, 112 - 8 - 48 + high_y,
        OBJ_STAR + (((frame >> 3) + i) & 3), STAR_PALETTE | flips | SIZE(1, 1));
  }
  if (MODE_MAIN == MAIN_GAME && MODE_STEP == STEP_ROUND) {
    e = PutFighter(e, 1);
    e = PutFighter(e, 0);
  } else {
    /* The players: yellow while a button is held. */
    Put(e++, FIGHTER_PRIORITY, players[1].x, players[1].y, OBJ_DIAMOND,
        ((players[1].held & BUTTONS) ? 2 : 1) | SIZE(2, 2));
    Put(e++, FIGHTER_PRIORITY, players[0].x, players[0].y, OBJ_BALL,
        ((players[0].held & BUTTONS) ? 2 : 0) | SIZE(2, 2));
  }
  PutAbsolute(e++, 4, 300, 12 + kSine[(u8)(frame * 3)] / 32, OBJ_BANNER,
              BANNER_PALETTE | SIZE(4, 1));
  /* End of the list. */
  Entry(e)[1] = 0x8000;
  Entry(e)[3] = 0xFF00;
  list_ready = 1;
}
