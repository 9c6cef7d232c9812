/* Sound commands to the Z80 through shared RAM (Z80 addresses):
     0xC000 head: the slot the 68000 fills next (0-7)
     0xC001 tail: the slot the Z80 takes next
     0xC002 the Z80's tick count, 0xC003 the last command it took, 0xC004 0x5A once ready
     0xC010 + 4 x slot: command, pan (0 left - 32 right), volume (0-127), 0
   Commands: 0x01-0x24 a tone (note 1 = C3), 0x40 drum, 0x41 hiss, 0x50 tune, 0x51 quiet. */
#include "cartridge/m68k/board.h"
#include "cartridge/m68k/game.h"

#define HEAD 0x00
#define TAIL 0x01
#define TICKS 0x02
#define LAST 0x03
#define SLOTS 0x10

#define DRUM 0x40
#define HISS 0x41
#define TUNE 0x50

#define LEFT 4
#define CENTRE 16
#define RIGHT 28

#define TUNE_FIRST 30     /* the tune plays on its own at this frame ... */
#define TUNE_EVERY 600    /* ... and again this many frames later, and so on */

static u8 head;

void SoundInit(void) {
  int i;
  for (i = 0; i < 0x30; i++) SHARED(i) = 0;
  head = 0;
  SOUND_CONTROL = SOUND_RUN; /* release the Z80 from reset */
}

/* Queues a command; dropped when the Z80 has not taken the last seven. */
static void Send(u8 command, u8 pan, u8 volume) {
  u8 next = (head + 1) & 7;
  if (next == SHARED(TAIL)) return;
  SHARED(SLOTS + 4 * head) = command;
  SHARED(SLOTS + 4 * head + 1) = pan;
  SHARED(SLOTS + 4 * head + 2) = volume;
  SHARED(SLOTS + 4 * head + 3) = 0;
  head = next;
  SHARED(HEAD) = head;
}

/* Punches and light kick play tones, medium kick the drum, hard kick the hiss;
   player 1 sounds on the left, player 2 a fifth higher on the right. */
static void Buttons(const struct Player* p, u8 base, u8 pan) {
  if (p->pressed & IN_LP) Send(base, pan, 100);
  if (p->pressed & IN_MP) Send(base + 4, pan, 100);
  if (p->pressed & IN_HP) Send(base + 7, pan, 100);
  if (p->pressed & IN_LK) Send(base + 12, pan, 90);
  if (p->pressed & IN_MK) Send(DRUM, pan, 120);
  if (p->pressed & IN_HK) Send(HISS, pan, 70);
  if (p->pressed & IN_START) Send(TUNE, CENTRE, 100);
  if (p->pressed & IN_COIN) Send(DRUM, CENTRE, 127);
}

void SoundFrame(u16 frame) {
  Buttons(&players[0], 13, LEFT);
  Buttons(&players[1], 20, RIGHT);
  if (frame >= TUNE_FIRST && (frame - TUNE_FIRST) % TUNE_EVERY == 0) Send(TUNE, CENTRE, 100);
}

u8 SoundTicks(void) { return SHARED(TICKS); }
u8 SoundLastCommand(void) { return SHARED(LAST); }
