/* The game's work-RAM places that the cartridge keeps as the game does, so that the game
   layer finds its way about: the game-mode words, credits, players, board settings, input
   bytes, camera and the two character objects. */
#ifndef CARTRIDGE_WORK_RAM_H
#define CARTRIDGE_WORK_RAM_H

#define RAM8(a) (*(volatile unsigned char*)(a))
#define RAM16(a) (*(volatile unsigned short*)(a))
#define RAM32(a) (*(volatile unsigned long*)(a))

/* Game-mode words. The first: 0 memory test, 8 notices and introduction, 0x10 title, 2 game. */
#define MODE_MAIN RAM16(0xFF8000)
#define MODE_STEP RAM16(0xFF8004) /* title: appearing (up to 14); game: 2 choice, 4 round */
#define MODE_ROUND RAM16(0xFF8008) /* 4 in a round */
#define MODE_FIGHT RAM16(0xFF800C) /* round: 0 beginning, 2 fought, 4 over */
#define MAIN_MEMORY_TEST 0
#define MAIN_INTRODUCTION 8
#define MAIN_TITLE 0x10
#define MAIN_GAME 2
#define STEP_CHOICE 2
#define STEP_ROUND 4
#define ROUND_ON 4
#define FIGHT_BEGINS 0
#define FIGHT_FOUGHT 2
#define FIGHT_OVER 4

#define CREDITS RAM8(0xFF8076)
#define PLAYERS_IN RAM8(0xFF80A8)  /* bit 0 player 1, bit 1 player 2 */
#define CHOSEN RAM8(0xFF80AC)      /* bit 0 player 1 has chosen, bit 1 player 2 */
#define OBJECT_MODE RAM16(0xFF8138) /* 0: the thrown-object scan of a plain fight */
#define STAGE_WORD RAM16(0xFF8100)  /* the stage number times 2 */
#define CLOCK RAM8(0xFF8109)        /* the round's seconds left */
#define FIGHT_DOWN RAM8(0xFF810C)   /* at the round's end: bit 0 player 2 down, bit 1 player 1 */

/* Board settings as read from the EEPROM. */
#define SET_DIFFICULTY RAM8(0xFF80A0)
#define SET_DAMAGE RAM8(0xFF80A1)
#define SET_TIMER RAM8(0xFF80A2)
#define SET_SPEED RAM8(0xFF80A3)
#define SET_ROUNDS RAM8(0xFF80A4)
#define SET_EVENT RAM8(0xFF80A5)
#define SET_AUTOMATIC RAM8(0xFF80BB)
#define SET_CONTINUE RAM8(0xFF8098)
#define SET_DEMO_SOUND RAM8(0xFF8099)

/* Input bytes per player (player 2 at +4): buttons (punches bits 0-2, kicks 4-6), stick
   (right, left, down, up in bits 0-3). */
#define INPUT_BUTTONS(p) RAM8(0xFF8058 + 4 * (p))
#define INPUT_STICK(p) RAM8(0xFF8059 + 4 * (p))

/* Camera: x in four words, y. */
#define CAMERA_X_0 RAM16(0xFF8026)
#define CAMERA_X_1 RAM16(0xFF82A0)
#define CAMERA_X_2 RAM16(0xFF82A8)
#define CAMERA_X RAM16(0xFF8290)
#define CAMERA_Y RAM16(0xFF8294)
#define CAMERA_LEFT_LIMIT RAM16(0xFF82C4) /* how far the camera x goes each way */
#define CAMERA_RIGHT_LIMIT RAM16(0xFF82C6)

/* Character objects: player 1's at 0xFF8400, player 2's at 0xFF8800, 0x400 bytes each. */
#define OBJECT(p) (0xFF8400 + 0x400 * (p))
#define OBJECT_SIZE 0x400
#define O8(o, f) RAM8((o) + (f))
#define O16(o, f) RAM16((o) + (f))
#define O32(o, f) RAM32((o) + (f))
#define IN_USE 0x00       /* byte */
#define STATE 0x04        /* byte: 2 in play */
#define SUB_STATE 0x05    /* byte: 0 free, 2 reeling from a hit */
#define ACTION 0x06       /* byte: 0 standing, 2 walking, 6 jumping, 10 attacking */
#define FACING 0x0B       /* byte: 0 faces left, else right (box dx mirrored) */
#define FIRST_PALETTE 0x0D /* byte: the first of the fighter's five palettes */
#define X 0x10            /* long, 16.16 */
#define Y 0x14            /* long, 16.16: the height, 40 on the floor */
#define FRAME 0x1C        /* long: the current frame record */
#define FRAME_LEFT 0x32   /* word: frames left of the record; at 0 a standing fighter stands anew */
#define FRAME_FLAGS 0x34  /* word: the record's flags */
#define OPPONENT 0x38     /* word: low 16 bits of the opponent's address */
#define SPEED_Y 0x44      /* long, 16.16: the vertical speed of a jump */
#define HEALTH 0x50       /* word, signed: negative once knocked out */
#define HEALTH_TOO 0x52   /* word */
#define REEL_KIND 0x55    /* byte: 0xFF for a guarded hit */
#define SIDE 0x59         /* byte: 0 player 1, 1 player 2 */
#define FROZEN 0x5F       /* byte: hit stop */
#define HELD 0x67         /* byte: not 0 while held; a held fighter stays where it is put */
#define CHARACTER 0x82    /* byte */
#define COMPUTER 0xA5     /* byte: not 0 while the game plays this fighter */
#define COLOUR_SET 0xA8   /* byte: the colour set, chosen by the confirming button */
#define COLOURS_FROM 0xCC /* long: the set's colours in the program */
#define COLOURS_TO 0xD0   /* long: the first palette's place in graphics RAM */
#define HURT_TABLE_0 0x110 /* longs: hurt box tables for the frame's three hurt indices */
#define HURT_TABLE_1 0x114
#define HURT_TABLE_2 0x118
#define ATTACK_TABLE 0x11C /* long: attack boxes, 32 bytes each */
#define PUSH_TABLE 0x120   /* long: push boxes */
#define ATTACKING 0x132    /* byte */

/* Frame record, 24 bytes in the program. */
#define FR_DURATION 0x00  /* word: frames shown; 0x0FFF: 30, and the animation starts again */
#define FR_FLAGS 0x02     /* word: bit 15 marks the end of an animation */
#define FR_LOOK 0x04      /* long: how the record is drawn */
#define FR_HURT 0x08      /* three hurt box indices */
#define FR_ATTACK 0x0B    /* attack box index */
#define FR_PUSH 0x0C      /* push box index */
#define FR_LEVEL 0x13     /* hit level */
#define FR_ATTRIBUTES 0x17 /* bit 7: the attack box is not live */
#define FRAME_SIZE 24
#define FRAME_END 0x8000

#define FULL_HEALTH 144
#define FLOOR 40
#define ROUND_SECONDS 99

/* The characters' colours in the program: six sets of five palettes each. */
#define CHARACTER_COLOURS 0x26D0E0
#define CHARACTER_COLOUR_BYTES 960
#define SET_COLOUR_BYTES 160
#define FIGHTER_PALETTES 5
#define PLAYER_1_PALETTE 0x10 /* fighters use palettes 11-26, five each */
#define PLAYER_2_PALETTE 0x15

#endif
