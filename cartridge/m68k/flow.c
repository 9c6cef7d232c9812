/* The game's flow as the game layer expects it in the game-mode words: memory test, notices
   and introduction, title, character choice, a fought round, its end, the title again. Coins
   count credits, Start joins, light punch or light kick confirms the character (and its
   colours). */
#include "cartridge/m68k/board.h"
#include "cartridge/m68k/game.h"
#include "cartridge/m68k/game_hooks.h"
#include "cartridge/m68k/work_ram.h"

#define MEMORY_TEST_FRAMES 60
#define NOTICE_FRAMES 120
#define INTRODUCTION_FRAMES 300 /* notices included */
#define TITLE_SHOWN 14          /* the title's step once it has appeared */
#define BEGIN_FRAMES 60
#define KO_FRAMES 120   /* "K.O." or "TIME", then who won ... */
#define OVER_FRAMES 600 /* ... until the title */
#define MOST_CREDITS 9
#define CHARACTERS 24
#define STAGES 18
#define FIRST_ROW 10 /* the rows the flow writes */
#define LAST_ROW 22

static u16 timer; /* frames on the current screen */
static u8 cursor[2];
static u8 stage;

static void Enter(u16 main, u16 step) {
  MODE_MAIN = main;
  MODE_STEP = step;
  MODE_ROUND = 0;
  MODE_FIGHT = 0;
  timer = 0;
  ClearRows(FIRST_ROW, LAST_ROW);
}

/* Nobody in, nothing chosen, both character objects empty. */
static void NobodyIn(void) {
  u32 i;
  for (i = 0; i < 2 * OBJECT_SIZE; i += 4) O32(OBJECT(0), i) = 0;
  PLAYERS_IN = 0;
  CHOSEN = 0;
}

/* Credits from coins, and the input bytes the game keeps. */
static void CoinsAndInputs(void) {
  int p;
  for (p = 0; p < 2; p++) {
    u16 held = players[p].held;
    if ((players[p].pressed & IN_COIN) && CREDITS < MOST_CREDITS) CREDITS++;
    INPUT_BUTTONS(p) = ((held >> 4) & 7) | (((held >> 7) & 7) << 4);
    INPUT_STICK(p) = held & 15;
  }
}

/* A player with a credit who presses Start joins. */
static int Joins(int p) {
  if (!(players[p].pressed & IN_START) || !CREDITS) return 0;
  CREDITS--;
  PLAYERS_IN |= 1 << p;
  return 1;
}

static void Introduction(void) {
  if (timer == 0) Print(12, 12, 1, "NOTICE");
  if (timer == 0) Print(12, 14, 0, "A TEST CARTRIDGE, NOT A GAME");
  if (timer == NOTICE_FRAMES) {
    ClearRows(FIRST_ROW, LAST_ROW);
    Print(12, 12, 1, "INTRODUCTION");
  }
  if (timer >= NOTICE_FRAMES) PrintDecimal(12, 14, 3, timer - NOTICE_FRAMES, 3);
  if (CREDITS || ++timer >= INTRODUCTION_FRAMES) Enter(MAIN_TITLE, 0);
}

static void Title(void) {
  int p;
  if (MODE_STEP < TITLE_SHOWN && (timer++ & 3) == 3) MODE_STEP += 2;
  if (MODE_STEP >= TITLE_SHOWN) Print(20, 12, 1, "TORVANE");
  Print(18, 16, 0, CREDITS ? "PRESS START" : "INSERT COIN");
  Print(18, 18, 0, "CREDITS");
  PrintDecimal(26, 18, 3, CREDITS, 1);
  for (p = 0; p < 2 && MODE_STEP >= TITLE_SHOWN; p++) {
    if (players[p].pressed & IN_START && CREDITS) {
      NobodyIn();
      Joins(p);
      GameBegins();
      cursor[0] = 0;
      cursor[1] = 1;
      Enter(MAIN_GAME, STEP_CHOICE);
      return;
    }
  }
}

static void Choice(void) {
  int p;
  Print(14, 12, 1, "CHOOSE YOUR FIGHTER");
  for (p = 0; p < 2; p++) {
    u8 bit = 1 << p;
    int row = 15 + 2 * p;
    Print(8, row, 0, p ? "P2" : "P1");
    if (!(PLAYERS_IN & bit)) {
      Print(12, row, 2, "PRESS START        ");
      Joins(p);
    } else if (!(CHOSEN & bit)) {
      u16 pressed = players[p].pressed;
      if (pressed & IN_RIGHT) cursor[p] = (cursor[p] + 1) % CHARACTERS;
      if (pressed & IN_LEFT) cursor[p] = (cursor[p] + CHARACTERS - 1) % CHARACTERS;
      Print(12, row, 3, "CHARACTER          ");
      PrintDecimal(22, row, 3, cursor[p] + 1, 2);
      if (pressed & (IN_LP | IN_LK)) {
        u32 o = OBJECT(p);
        u8 set = (pressed & IN_LP) ? 0 : 1; /* the P or the K colours */
        O8(o, CHARACTER) = cursor[p];
        O8(o, COLOUR_SET) = set;
        CHOSEN |= bit;
        CharacterChosen(o);
      }
    } else {
      Print(12, row, 1, "CHARACTER    CHOSEN");
      PrintDecimal(22, row, 1, O8(OBJECT(p), CHARACTER) + 1, 2);
    }
  }
  if (PLAYERS_IN == 3 && CHOSEN == 3) {
    ChooseCharacters();
    for (p = 0; p < 2; p++) {
      u32 o = OBJECT(p);
      O32(o, COLOURS_FROM) = CHARACTER_COLOURS + CHARACTER_COLOUR_BYTES * O8(o, CHARACTER) +
                             SET_COLOUR_BYTES * O8(o, COLOUR_SET);
    }
    stage = ChooseStage(O8(OBJECT(0), CHARACTER) % STAGES);
    if (stage >= STAGES) stage = 0;
    STAGE_WORD = 2 * stage;
    FightSetUp();
    Enter(MAIN_GAME, STEP_ROUND);
    MODE_ROUND = ROUND_ON;
    MODE_FIGHT = FIGHT_BEGINS;
  }
}

static void Round(void) {
  FightText();
  if (MODE_FIGHT == FIGHT_BEGINS) {
    Print(18, 14, 1, "STAGE");
    PrintDecimal(24, 14, 1, stage + 1, 2);
    Print(18, 16, 4, timer < BEGIN_FRAMES / 2 ? "ROUND 1" : "FIGHT! ");
    if (++timer >= BEGIN_FRAMES) {
      MODE_FIGHT = FIGHT_FOUGHT;
      ClearRows(FIRST_ROW + 1, LAST_ROW);
    }
  } else if (MODE_FIGHT == FIGHT_FOUGHT) {
    if (FightFrame()) {
      MODE_FIGHT = FIGHT_OVER;
      timer = 0;
      Print(20, 14, 4, FightEnd() ? "K.O." : "TIME");
    }
  } else if (++timer == KO_FRAMES) {
    Print(18, 14, 4, FIGHT_DOWN == 3 ? "  DRAW  " : FIGHT_DOWN == 1 ? "P1 WINS " : "P2 WINS ");
  } else if (timer >= OVER_FRAMES) {
    NobodyIn();
    Enter(MAIN_TITLE, 0);
    return;
  }
  FightPlace();
}

void FlowFrame(void) {
  CoinsAndInputs();
  if (!(MODE_MAIN == MAIN_GAME && MODE_STEP == STEP_ROUND)) MovePlayers();
  switch (MODE_MAIN) {
    case MAIN_MEMORY_TEST:
      if (timer == 0) Print(12, 12, 1, "MEMORY TEST");
      if (timer == MEMORY_TEST_FRAMES / 2) Print(24, 12, 3, "OK");
      if (++timer >= MEMORY_TEST_FRAMES) Enter(MAIN_INTRODUCTION, 0);
      break;
    case MAIN_INTRODUCTION: Introduction(); break;
    case MAIN_TITLE: Title(); break;
    default:
      if (MODE_STEP == STEP_CHOICE) Choice();
      else Round();
      break;
  }
}
