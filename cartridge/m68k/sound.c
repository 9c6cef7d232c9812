/* Sound commands to the Z80 through shared RAM (Z80 addresses):
     0xC000 head: the slot the 68000 fills next (0-7)
     0xC001 tail: the slot the Z80 takes next
     0xC002 the Z80's tick count, 0xC003 the last command it took, 0xC004 0x5A once ready
     0xC010 + 4 x slot: command, pan (0 left - 32 right), volume (0-127), 0
   Commands: 0x01-0x24 a tone (note 1 = C3), 0x40 drum, 0x41 hiss, 0x50 tune, 0x51 quiet.

   When the board runs the sound program as native code (its sound driver) the Z80 does not
   run: the driver marks 0xCFFF with 0x77 as it is released, then takes one 16-byte command
   at 0xC000 (byte 0 the command, byte 7 the pan, byte 15 not 0xFF: new) once 0xCFFD holds
   0x88 and 0xCFFF 0xFF. Its tables play the same sounds. Byte 1, our tail, stays 0, so
   that the queue always looks full and Send takes the driver's path. Commands the driver
   has not taken yet wait in a queue of our own, one handed over each time it is free. */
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

#define DRIVER_FLAG 0x0F     /* 0xFF once the driver has taken the command */
#define DRIVER_PAN 0x07
#define DRIVER_ON 0xFFD      /* 0x88: commands may be taken */
#define DRIVER_STEREO 0xFFE
#define DRIVER_HANDSHAKE 0xFFF
#define DRIVER_RESET_MARK 0x77

#define TUNE_FIRST 30     /* the tune plays on its own at this frame ... */
#define TUNE_EVERY 240    /* ... and again this many frames later, and so on */

#define WAITING 8 /* commands held back for the driver */

static u8 head;
static u8 driver; /* 1 when the sound driver takes the commands */
static u8 waiting[WAITING][2];
static u8 first_waiting, waiting_count;

void SoundInit(void) {
  int i;
  for (i = 0; i < 0x30; i++) SHARED(i) = 0;
  head = 0;
  SOUND_CONTROL = SOUND_RUN; /* release the Z80 from reset */
  if (SHARED(DRIVER_HANDSHAKE) == DRIVER_RESET_MARK) {
    driver = 1;
    head = 7; /* no Z80 takes from the queue */
    SHARED(DRIVER_FLAG) = 0xFF;
    SHARED(DRIVER_STEREO) = 1;
    SHARED(DRIVER_ON) = 0x88;
    SHARED(DRIVER_HANDSHAKE) = 0xFF;
  }
}

/* Hands the oldest waiting command to the driver once it has taken the last one. */
static void DriverHandOver(void) {
  int i;
  if (!waiting_count || SHARED(DRIVER_FLAG) != 0xFF) return;
  for (i = 0; i < DRIVER_FLAG; i++) SHARED(i) = 0;
  SHARED(0) = waiting[first_waiting][0];
  SHARED(DRIVER_PAN) = waiting[first_waiting][1];
  SHARED(DRIVER_FLAG) = 0;
  first_waiting = (first_waiting + 1) % WAITING;
  waiting_count--;
}

/* The driver's one command place: a command waits its turn; dropped when eight wait. */
static void DriverSend(u8 command, u8 pan) {
  u8 at = (first_waiting + waiting_count) % WAITING;
  if (waiting_count == WAITING) return;
  waiting[at][0] = command;
  waiting[at][1] = pan;
  waiting_count++;
  DriverHandOver();
}

/* Queues a command; dropped when the Z80 has not taken the last seven. */
static void Send(u8 command, u8 pan, u8 volume) {
  u8 next = (head + 1) & 7;
  if (next == SHARED(TAIL)) {
    /* the driver's queue always looks full: it has a path of its own */
    if (driver) DriverSend(command, pan);
    return;
  }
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
  if (driver) DriverHandOver();
  Buttons(&players[0], 13, LEFT);
  Buttons(&players[1], 20, RIGHT);
  if (frame >= TUNE_FIRST && (frame - TUNE_FIRST) % TUNE_EVERY == 0) Send(TUNE, CENTRE, 100);
}

u8 SoundTicks(void) { return SHARED(TICKS); }
u8 SoundLastCommand(void) { return SHARED(LAST); }
