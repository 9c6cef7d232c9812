/* The main program: sets the board up, then runs one frame of game logic after another,
   each ended by a wait for the vertical blank. The game's base 0xFF8000 stays in a5. */
#include "cartridge/m68k/board.h"
#include "cartridge/m68k/game.h"

/* Writes a pattern into the 16 KiB at 0x660000 and reads it back. */
static int CheckRam660(void) {
  volatile u16* ram = (volatile u16*)RAM_660;
  int i, good = 1;
  for (i = 0; i < 0x2000; i++) ram[i] = (u16)(i * 0x0101) ^ 0xA55A;
  for (i = 0; i < 0x2000; i++)
    if (ram[i] != ((u16)(i * 0x0101) ^ 0xA55A)) good = 0;
  return good;
}

static void StaticText(u16 boots, int fresh, int ram_good) {
  Print(2, 1, 1, "TRVN BOARD TEST CARTRIDGE");
  Print(2, 3, 0, "BOOTS");
  PrintDecimal(8, 3, 3, boots, 5);
  Print(15, 3, fresh ? 4 : 3, fresh ? "EEPROM NEW" : "EEPROM KEPT");
  Print(2, 4, 0, "FRAME");
  Print(2, 5, 0, "P1");
  Print(11, 5, 0, "P2");
  Print(2, 6, 0, "Z80");
  Print(11, 6, 0, "CMD");
  Print(2, 7, 0, "ID");
  PrintHex(5, 7, 3, BOARD_ID, 4);
  Print(11, 7, ram_good ? 3 : 4, ram_good ? "RAM660 OK" : "RAM660 BAD");
  Print(2, 8, 0, "RASTER");
  Print(2, 25, 2, "PUNCH, KICK: SOUNDS   START: TUNE");
  Print(2, 26, 2, "STICK: MOVE   COIN: DRUM");
}

static void ShowFrame(u16 frame) {
  PrintDecimal(8, 4, 3, frame, 5);
  PrintHex(5, 5, 3, players[0].held, 4);
  PrintHex(14, 5, 3, players[1].held, 4);
  PrintHex(6, 6, 3, SoundTicks(), 2);
  PrintHex(15, 6, 3, SoundLastCommand(), 2);
  PrintDecimal(9, 8, 3, next_shown.raster_line, 3);
}

static void WaitVblank(void) {
  while (!vblank_done) {
  }
  vblank_done = 0;
}

void main(void) {
  int fresh;
  u16 frame = 0;
  __asm__ volatile("lea 0xFF8000,%%a5" ::: "memory");
  VideoInit();
  u16 boots = CountBoot(&fresh);
  StaticText(boots, fresh, CheckRam660());
  ReadBoardSettings(fresh);
  SoundInit();
  __asm__ volatile("move.w #0x2000,%%sr" ::: "memory"); /* take interrupts */
  for (;;) {
    ReadInputs();
    FlowFrame();
    SoundFrame(frame);
    BuildObjects(frame);
    VideoFrame(frame);
    ShowFrame(frame);
    WaitVblank();
    frame++;
  }
}
