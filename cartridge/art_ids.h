/* Tile numbers and sample places shared by the generator and the 68000 program. */
#ifndef CARTRIDGE_ART_IDS_H
#define CARTRIDGE_ART_IDS_H

/* Object tiles (16 x 16). A block of w x h tiles at t uses t + 16 * row + column. */
#define OBJ_BALL 0x100    /* 2 x 2, player 1 */
#define OBJ_DIAMOND 0x102 /* 2 x 2, player 2 */
#define OBJ_STAR 0x104    /* 4 frames of 1 x 1 */
#define OBJ_BANNER 0x120  /* 4 x 1, the word TEST */

/* Layer 1 (8 x 8): the code of a character is its ASCII value; both halves of a code
   hold the same glyph, so it shows in even and odd columns alike. */
#define TEXT_FIRST 0x20
#define TEXT_LAST 0x5F

/* Layer 2 (16 x 16). */
#define MID_EMPTY 0x200
#define MID_BRICK 0x201
#define MID_TOP 0x202
#define MID_PILLAR 0x203
#define MID_WINDOW 0x204

/* Layer 3 (32 x 32). */
#define BACK_SKY 0x100
#define BACK_CLOUD 0x101
#define BACK_HILL 0x102

#endif
