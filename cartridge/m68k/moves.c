/* The fighters' frame records and box tables, laid out as the game lays out its own: 24-byte
   frame records, 8-byte hurt and push boxes, 32-byte attack boxes. Box dx is for a fighter
   facing left; facing right mirrors it. */
#include "cartridge/m68k/game.h"
#include "cartridge/m68k/work_ram.h"

/* A frame record: flags word, three hurt indices, attack and push index, hit level and the
   attributes byte. */
#define RECORD(flags, h0, h1, h2, attack, push, level, attributes)                          \
  {0, 0, (flags) >> 8, (flags) & 0xFF, 0, 0, 0, 0, h0, h1, h2, attack, push, 0, 0, 0, 0, 0, 0, \
   level, 0, 0, 0, attributes}
/* The record after an animation's last: the walks over records stop at its flags. */
#define END RECORD(FRAME_END, 0, 0, 0, 0, 0, 0, 0)

const u8 kFrames[FRAME_RECORDS][FRAME_SIZE] __attribute__((aligned(2))) = {
    [FRAME_STAND] = RECORD(0, 1, 2, 0, 0, 1, 0, 0),
    [FRAME_STAND + 1] = END,
    [FRAME_JUMP] = RECORD(0, 1, 3, 0, 0, 1, 0, 0),
    [FRAME_JUMP + 1] = END,
    [FRAME_STARTUP] = RECORD(0, 1, 2, 0, 0, 1, 0, 0),
    [FRAME_ACTIVE] = RECORD(0, 1, 2, 0, 1, 1, 2, 0),
    [FRAME_RECOVERY] = RECORD(0, 1, 2, 0, 0, 1, 0, 0),
    [FRAME_RECOVERY + 1] = END,
    [FRAME_REEL] = RECORD(0, 2, 0, 0, 0, 1, 0, 0),
    [FRAME_REEL + 1] = END,
};

/* dx, dy, half width, half height; entry 0 is never used (index 0 means no box). */
const s16 kHurtBoxes[4][4] = {{0, 0, 0, 0}, {-2, 26, 7, 6}, {0, 12, 12, 12}, {0, 14, 11, 9}};
const s16 kPushBoxes[2][4] = {{0, 0, 0, 0}, {0, 14, 10, 14}};
const struct AttackBox kAttackBoxes[2] = {
    {{0, 0, 0, 0}, {0}},
    /* the punch: guard kind 0 (+0x0D), hit id 1 (+0x12), one hit (+0x18) */
    {{-24, 20, 10, 5}, {[0x0D - 8] = 0, [0x12 - 8] = 1, [0x18 - 8] = 1}},
};
