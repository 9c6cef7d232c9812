/* The fighters' frame records and box tables, laid out as the game lays out its own: 24-byte
   frame records, 8-byte hurt and push boxes, 32-byte attack boxes. Box dx is for a fighter
   facing left; facing right mirrors it. The records lie where the game keeps its own (from
   0x100000), and every character's first animation list names the four animations. */
#include <stddef.h>

#include "cartridge/m68k/game.h"
#include "cartridge/m68k/work_ram.h"

#define FULL_TIME 0x0FFF /* shown 30 frames, then the animation starts again */
#define LOOK_STAND 0
#define LOOK_JUMP 1
#define LOOK_STARTUP 2
#define LOOK_ACTIVE 3
#define LOOK_REEL 4

#define RECORD(duration, look, h0, h1, attack, level)                                      \
  {duration, 0, &kMoves.looks[look], {h0, h1, 0}, attack, 1, 0, {0}, level, {0}, 0}
/* The record after an animation's last: no animation starts there, and the walks over
   records stop at its flags. */
#define END {0, FRAME_END, 0, {0}, 0, 0, 0, {0}, 0, {0}, 0}
#define ENTRY(record) offsetof(struct Moves, frames[record])

const struct Moves kMoves __attribute__((section(".moves"))) = {
    .list = {ENTRY(FRAME_STAND), ENTRY(FRAME_JUMP), ENTRY(FRAME_STARTUP), ENTRY(FRAME_REEL)},
    .no_list = {ENTRY(FRAME_STAND + 1) - offsetof(struct Moves, no_list)},
    .frames =
        {
            [FRAME_STAND] = RECORD(FULL_TIME, LOOK_STAND, 1, 2, 0, 0),
            [FRAME_STAND + 1] = END,
            [FRAME_JUMP] = RECORD(FULL_TIME, LOOK_JUMP, 1, 3, 0, 0),
            [FRAME_JUMP + 1] = END,
            [FRAME_STARTUP] = RECORD(5, LOOK_STARTUP, 1, 2, 0, 0),
            [FRAME_ACTIVE] = RECORD(4, LOOK_ACTIVE, 1, 2, 1, 2),
            [FRAME_RECOVERY] = RECORD(12, LOOK_STARTUP, 1, 2, 0, 0),
            [FRAME_RECOVERY + 1] = END,
            [FRAME_REEL] = RECORD(14, LOOK_REEL, 2, 0, 0, 0),
            [FRAME_REEL + 1] = END,
        },
    .looks =
        {
            [LOOK_STAND] = {0, 0, 0, 0},
            [LOOK_JUMP] = {0, 72, 1, 0},
            [LOOK_STARTUP] = {-12, 24, 1, 0},
            [LOOK_ACTIVE] = {-30, 24, 1, 0},
            [LOOK_REEL] = {0, 0, 0, 8},
        },
};

/* The game's animation lists of each character (A, B, C); only A has animations here. */
#define CHARACTERS 24
#define ALL(list) {[0 ... CHARACTERS - 1] = list}
const void* const kListsA[CHARACTERS] __attribute__((section(".animations.a"))) = ALL(kMoves.list);
const void* const kListsB[CHARACTERS] __attribute__((section(".animations.b"))) = ALL(kMoves.no_list);
const void* const kListsC[CHARACTERS] __attribute__((section(".animations.c"))) = ALL(kMoves.no_list);

/* dx, dy, half width, half height; entry 0 is never used (index 0 means no box). */
const s16 kHurtBoxes[4][4] = {{0, 0, 0, 0}, {-2, 26, 7, 6}, {0, 12, 12, 12}, {0, 14, 11, 9}};
const s16 kPushBoxes[2][4] = {{0, 0, 0, 0}, {0, 14, 10, 14}};
const struct AttackBox kAttackBoxes[2] = {
    {{0, 0, 0, 0}, {0}},
    /* the punch: guard kind 0 (+0x0D), hit id 1 (+0x12), one hit (+0x18) */
    {{-24, 20, 10, 5}, {[0x0D - 8] = 0, [0x12 - 8] = 1, [0x18 - 8] = 1}},
};
