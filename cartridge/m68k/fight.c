/* The round: two fighters in the game's character objects walk, jump and punch from their
   input words, or as the game plays them; a punch whose attack box meets a hurt box takes
   health off and knocks the target back, a knockout or the clock running out ends the round
   and names who went down. Stage x runs from 256 to 1024, the camera follows. A reeling
   fighter can be knocked past the stage's ends. */
#include "cartridge/m68k/board.h"
#include "cartridge/m68k/game.h"
#include "cartridge/m68k/game_hooks.h"
#include "cartridge/m68k/work_ram.h"

#define BUTTONS (IN_LP | IN_MP | IN_HP | IN_LK | IN_MK | IN_HK)
#define WALK 0x20000L /* 2 pixels a step, 16.16 */
#define JUMP_SPEED 0x60000L
#define GRAVITY 0x6000L
#define STARTUP_STEPS 5
#define ACTIVE_STEPS 4
#define RECOVERY_STEPS 12
#define REEL_STEPS 14
#define KNOCK_BACK 0x60000L /* 6 pixels a step of a reel */
#define LEFT_WALL 264
#define RIGHT_WALL 1016
#define CAMERA_LEFT 256
#define CAMERA_RIGHT 640
#define PICTURE_HALF 192
#define FEET_ROW 223      /* picture row of height 0 with the camera's y at 0 */
#define CAMERA_HEIGHT -24 /* the camera's y: the floor shows on the grass */
#define COMPUTER_REACH 40 /* the game walks its fighter this close ... */
#define COMPUTER_WAIT 60  /* ... and punches after this many frames there */

enum { STANDING = 0, WALKING = 2, JUMPING = 6, ATTACKING_ACTION = 10 };

/* What the cartridge keeps beside each object. */
struct Fighter {
  long vx;
  u8 timer; /* steps in the current action */
  u8 hit;   /* the current attack has landed */
  u8 wait;  /* the game's fighter: frames within reach */
  u16 held; /* the game's fighter: its input word */
};
static struct Fighter fighters[2];
static u8 ticks;

static s16 Abs(s16 v) { return v < 0 ? -v : v; }

static void Show(u32 o, int record) {
  const struct FrameRecord* r = &kMoves.frames[record];
  O32(o, FRAME) = (u32)r;
  O16(o, FRAME_LEFT) = r->duration == 0x0FFF ? 30 : r->duration;
  O16(o, FRAME_FLAGS) = r->flags;
}

static s16 Whole(u32 o, int field) { return (s16)O16(o, field); }

/* A box's centre x: dx mirrored when the object faces right. */
static s16 BoxX(u32 o, s16 dx) { return Whole(o, X) + (O8(o, FACING) ? -dx : dx); }

/* The fighter's five palettes from the colours its object names, as the game colours a
   player at the start of a round. */
void ColourFighter(u32 o, int first) {
  const u16* from = (const u16*)O32(o, COLOURS_FROM);
  volatile u16* to = (volatile u16*)(GFX_RAM + PALETTES + 32 * first);
  int i;
  O8(o, FIRST_PALETTE) = first;
  O32(o, COLOURS_TO) = (u32)to;
  for (i = 0; i < 16 * FIGHTER_PALETTES; i++) to[i] = from[i];
}

void FightSetUp(void) {
  int p;
  for (p = 0; p < 2; p++) {
    u32 o = OBJECT(p), i;
    u8 character = O8(o, CHARACTER), set = O8(o, COLOUR_SET);
    u32 colours = O32(o, COLOURS_FROM);
    for (i = 0; i < OBJECT_SIZE; i += 4) O32(o, i) = 0;
    O8(o, CHARACTER) = character;
    O8(o, COLOUR_SET) = set;
    O32(o, COLOURS_FROM) = colours;
    ColourFighter(o, p == 0 ? PLAYER_1_PALETTE : PLAYER_2_PALETTE);
    O8(o, IN_USE) = 1;
    O8(o, STATE) = 2;
    O8(o, FACING) = p == 0;
    O32(o, X) = (u32)(p == 0 ? 544 : 736) << 16;
    O32(o, Y) = (u32)FLOOR << 16;
    Show(o, FRAME_STAND);
    O16(o, OPPONENT) = (u16)OBJECT(1 - p);
    O16(o, HEALTH) = FULL_HEALTH;
    O16(o, HEALTH_TOO) = FULL_HEALTH;
    O8(o, SIDE) = p;
    O32(o, HURT_TABLE_0) = (u32)kHurtBoxes;
    O32(o, HURT_TABLE_1) = (u32)kHurtBoxes;
    O32(o, HURT_TABLE_2) = (u32)kHurtBoxes;
    O32(o, ATTACK_TABLE) = (u32)kAttackBoxes;
    O32(o, PUSH_TABLE) = (u32)kPushBoxes;
    fighters[p].timer = fighters[p].hit = fighters[p].wait = 0;
    fighters[p].held = 0;
  }
  OBJECT_MODE = 0;
  CLOCK = ROUND_SECONDS;
  FIGHT_DOWN = 0;
  ticks = 0;
  FightPlace();
}

static void Free(u32 o) {
  O8(o, ACTION) = STANDING;
  O8(o, ATTACKING) = 0;
  Show(o, FRAME_STAND);
}

/* Stands anew once the record's frames have run out. */
static void Stand(u32 o) {
  if ((s16)--O16(o, FRAME_LEFT) <= 0) Show(o, FRAME_STAND);
}

/* The game's play of a fighter: it walks up to the other and punches now and then. */
static u16 ComputerInput(int p) {
  struct Fighter* f = &fighters[p];
  s16 d = Whole(OBJECT(1 - p), X) - Whole(OBJECT(p), X);
  if (Abs(d) > COMPUTER_REACH) return d > 0 ? IN_RIGHT : IN_LEFT;
  if (++f->wait < COMPUTER_WAIT) return 0;
  f->wait = 0;
  return IN_LP;
}

/* One step of one fighter from its input. */
static void Step(int p) {
  u32 o = OBJECT(p);
  struct Fighter* f = &fighters[p];
  u16 held = players[p].held, pressed = players[p].pressed;
  if (O8(o, COMPUTER)) {
    u16 last = f->held;
    held = f->held = ComputerInput(p);
    pressed = held & ~last;
  }
  if (O8(o, SUB_STATE) == 2) {
    O32(o, X) += O8(o, FACING) ? -KNOCK_BACK : KNOCK_BACK;
    if (++f->timer >= REEL_STEPS) {
      O8(o, SUB_STATE) = 0;
      Free(o);
    }
  } else if (O8(o, ACTION) == JUMPING) {
    O32(o, X) += f->vx;
    O32(o, Y) += O32(o, SPEED_Y);
    O32(o, SPEED_Y) -= GRAVITY;
    if ((long)O32(o, Y) <= ((long)FLOOR << 16)) {
      O32(o, Y) = (u32)FLOOR << 16;
      Free(o);
    }
  } else if (O8(o, ACTION) == ATTACKING_ACTION) {
    u8 t = ++f->timer;
    if (t >= STARTUP_STEPS + ACTIVE_STEPS + RECOVERY_STEPS) Free(o);
    else
      Show(o, t < STARTUP_STEPS                  ? FRAME_STARTUP
              : t < STARTUP_STEPS + ACTIVE_STEPS ? FRAME_ACTIVE
                                                 : FRAME_RECOVERY);
  } else if (pressed & BUTTONS) {
    O8(o, ACTION) = ATTACKING_ACTION;
    O8(o, ATTACKING) = 1;
    f->timer = 0;
    f->hit = 0;
    Show(o, FRAME_STARTUP);
  } else if (held & IN_UP) {
    O8(o, ACTION) = JUMPING;
    O32(o, SPEED_Y) = JUMP_SPEED;
    f->vx = (held & IN_RIGHT) ? WALK : (held & IN_LEFT) ? -WALK : 0;
    Show(o, FRAME_JUMP);
  } else if (held & (IN_LEFT | IN_RIGHT)) {
    O8(o, ACTION) = WALKING;
    O32(o, X) += (held & IN_RIGHT) ? WALK : -WALK;
    Stand(o);
  } else {
    O8(o, ACTION) = STANDING;
    Stand(o);
  }
}

/* The cartridge's own hit test: player p's live attack box against the other's hurt boxes. */
static void HitTest(int p) {
  u32 a = OBJECT(p), t = OBJECT(1 - p);
  const u8* attack_frame = (const u8*)O32(a, FRAME);
  const u8* target_frame = (const u8*)O32(t, FRAME);
  const s16* box;
  s16 ax, ay;
  int i;
  if (fighters[p].hit || !attack_frame[FR_ATTACK]) return;
  box = kAttackBoxes[attack_frame[FR_ATTACK]].box;
  ax = BoxX(a, box[0]);
  ay = Whole(a, Y) + box[1];
  for (i = 0; i < 3; i++) {
    const s16* hurt;
    u8 index = target_frame[FR_HURT + i];
    if (!index) continue;
    hurt = kHurtBoxes[index];
    if (Abs(ax - BoxX(t, hurt[0])) > box[2] + hurt[2]) continue;
    if (Abs(ay - (Whole(t, Y) + hurt[1])) > box[3] + hurt[3]) continue;
    fighters[p].hit = 1;
    O16(t, HEALTH) -= 8 + 4 * (SET_DAMAGE & 3);
    O16(t, HEALTH_TOO) = O16(t, HEALTH);
    O8(t, SUB_STATE) = 2;
    O8(t, REEL_KIND) = 0;
    O32(t, Y) = (u32)FLOOR << 16;
    fighters[1 - p].timer = 0;
    Free(t);
    Show(t, FRAME_REEL);
    return;
  }
}

/* Keeps the push boxes from overlapping and the fighters inside the walls, but for a reeling
   one; a held fighter stays where it is. */
static void PushApart(void) {
  u32 one = OBJECT(0), two = OBJECT(1);
  s16 d = Whole(two, X) - Whole(one, X), reach = 2 * kPushBoxes[1][2];
  int p;
  if (O8(one, HELD) || O8(two, HELD)) return;
  if (Abs(d) < reach && Abs(Whole(one, Y) - Whole(two, Y)) < 2 * kPushBoxes[1][3]) {
    s16 push = (reach - Abs(d) + 1) / 2;
    if (d < 0) push = -push;
    O16(one, X) -= push;
    O16(two, X) += push;
  }
  for (p = 0; p < 2; p++) {
    u32 o = OBJECT(p);
    if (O8(o, SUB_STATE) == 2) continue;
    if (Whole(o, X) < LEFT_WALL) O32(o, X) = (u32)LEFT_WALL << 16;
    if (Whole(o, X) > RIGHT_WALL) O32(o, X) = (u32)RIGHT_WALL << 16;
  }
}

/* A fought round's step; answers 1 when the round is over. */
int FightFrame(void) {
  static const u8 kTicksPerSecond[4] = {80, 60, 45, 30};
  int p;
  for (p = 0; p < 2; p++) {
    PlayerStep(OBJECT(p));
    if (!O8(OBJECT(p), HELD)) Step(p);
  }
  HitTest(0);
  HitTest(1);
  PushApart();
  for (p = 0; p < 2; p++) {
    u32 o = OBJECT(p);
    if (O8(o, ACTION) != JUMPING && O8(o, SUB_STATE) == 0)
      O8(o, FACING) = Whole(o, X) < Whole(OBJECT(1 - p), X);
  }
  if (++ticks >= kTicksPerSecond[SET_TIMER & 3]) {
    ticks = 0;
    if (CLOCK) CLOCK--;
  }
  return CLOCK == 0 || (s16)O16(OBJECT(0), HEALTH) < 0 || (s16)O16(OBJECT(1), HEALTH) < 0;
}

/* Who went down: a knocked-out fighter, or at the time's end the one with less health (both
   when even). Answers 1 for a knockout. */
int FightEnd(void) {
  s16 one = (s16)O16(OBJECT(0), HEALTH), two = (s16)O16(OBJECT(1), HEALTH);
  if (one < 0 || two < 0) {
    FIGHT_DOWN = (two < 0 ? 1 : 0) | (one < 0 ? 2 : 0);
    return 1;
  }
  FIGHT_DOWN = one < two ? 2 : two < one ? 1 : 3;
  return 0;
}

/* The camera over the fighters not held, and their places in the picture. */
void FightPlace(void) {
  u32 one = OBJECT(0), two = OBJECT(1);
  s16 middle = O8(two, HELD)   ? Whole(one, X)
               : O8(one, HELD) ? Whole(two, X)
                               : (Whole(one, X) + Whole(two, X)) / 2;
  int p;
  middle -= PICTURE_HALF;
  if (middle < CAMERA_LEFT) middle = CAMERA_LEFT;
  if (middle > CAMERA_RIGHT) middle = CAMERA_RIGHT;
  CAMERA_X_0 = CAMERA_X_1 = CAMERA_X_2 = CAMERA_X = middle;
  CAMERA_Y = (u16)CAMERA_HEIGHT;
  CAMERA_LEFT_LIMIT = CAMERA_LEFT;
  CAMERA_RIGHT_LIMIT = CAMERA_RIGHT;
  for (p = 0; p < 2; p++) {
    u32 o = OBJECT(p);
    players[p].x = Whole(o, X) - middle - FIGHTER_BODY / 2;
    players[p].y = FEET_ROW + CAMERA_HEIGHT - Whole(o, Y) - FIGHTER_BODY;
  }
}

static u16 Shown(u32 o) {
  s16 health = (s16)O16(o, HEALTH);
  return health < 0 ? 0 : (u16)health;
}

void FightText(void) {
  Print(2, 10, 0, "P1");
  PrintDecimal(5, 10, 3, Shown(OBJECT(0)), 3);
  Print(18, 10, 0, "TIME");
  PrintDecimal(23, 10, 1, CLOCK, 2);
  Print(36, 10, 0, "P2");
  PrintDecimal(39, 10, 3, Shown(OBJECT(1)), 3);
}
