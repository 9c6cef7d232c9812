/* The round: two fighters in the game's character objects walk, jump and punch from their
   input words; a punch whose attack box meets a hurt box takes health off, a knockout or the
   clock running out ends the round. Stage x runs from 256 to 1024, the camera follows. */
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
#define LEFT_WALL 264
#define RIGHT_WALL 1016
#define CAMERA_LEFT 256
#define CAMERA_RIGHT 640
#define PICTURE_HALF 192
#define FLOOR_ROW 239     /* picture row of height 0 with the camera's y at 0 */
#define CAMERA_HEIGHT -40 /* the camera's y: the floor shows on the grass */
#define ROUND_SECONDS 99

enum { STANDING = 0, WALKING = 2, JUMPING = 6, ATTACKING_ACTION = 10 };

/* What the cartridge keeps beside each object. */
struct Fighter {
  long vx, vy;
  u8 timer; /* steps in the current action */
  u8 hit;   /* the current attack has landed */
};
static struct Fighter fighters[2];
static u8 seconds;
static u8 ticks;

static s16 Abs(s16 v) { return v < 0 ? -v : v; }

static void Show(u32 o, int record) { O32(o, FRAME) = (u32)kFrames[record]; }

static s16 Whole(u32 o, int field) { return (s16)O16(o, field); }

/* A box's centre x: dx mirrored when the object faces right. */
static s16 BoxX(u32 o, s16 dx) { return Whole(o, X) + (O8(o, FACING) ? -dx : dx); }

void FightSetUp(void) {
  int p;
  for (p = 0; p < 2; p++) {
    u32 o = OBJECT(p), i;
    u8 character = O8(o, CHARACTER);
    for (i = 0; i < OBJECT_SIZE; i += 4) O32(o, i) = 0;
    O8(o, CHARACTER) = character;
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
    fighters[p].timer = fighters[p].hit = 0;
  }
  OBJECT_MODE = 0;
  seconds = ROUND_SECONDS;
  ticks = 0;
  FightPlace();
}

static void Free(u32 o) {
  O8(o, ACTION) = STANDING;
  O8(o, ATTACKING) = 0;
  Show(o, FRAME_STAND);
}

/* One step of one fighter from its input. */
static void Step(int p) {
  u32 o = OBJECT(p);
  struct Fighter* f = &fighters[p];
  u16 held = players[p].held, pressed = players[p].pressed;
  if (O8(o, SUB_STATE) == 2) {
    O32(o, X) += O8(o, FACING) ? -0x10000L : 0x10000L;
    if (++f->timer >= REEL_STEPS) {
      O8(o, SUB_STATE) = 0;
      Free(o);
    }
  } else if (O8(o, ACTION) == JUMPING) {
    O32(o, X) += f->vx;
    O32(o, Y) += f->vy;
    f->vy -= GRAVITY;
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
    f->vy = JUMP_SPEED;
    f->vx = (held & IN_RIGHT) ? WALK : (held & IN_LEFT) ? -WALK : 0;
    Show(o, FRAME_JUMP);
  } else if (held & (IN_LEFT | IN_RIGHT)) {
    O8(o, ACTION) = WALKING;
    O32(o, X) += (held & IN_RIGHT) ? WALK : -WALK;
  } else {
    O8(o, ACTION) = STANDING;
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

/* Keeps the push boxes from overlapping and both fighters inside the walls. */
static void PushApart(void) {
  u32 one = OBJECT(0), two = OBJECT(1);
  s16 d = Whole(two, X) - Whole(one, X), reach = 2 * kPushBoxes[1][2];
  int p;
  if (Abs(d) < reach && Abs(Whole(one, Y) - Whole(two, Y)) < 2 * kPushBoxes[1][3]) {
    s16 push = (reach - Abs(d) + 1) / 2;
    if (d < 0) push = -push;
    O16(one, X) -= push;
    O16(two, X) += push;
  }
  for (p = 0; p < 2; p++) {
    u32 o = OBJECT(p);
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
    Step(p);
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
    if (seconds) seconds--;
  }
  return seconds == 0 || (s16)O16(OBJECT(0), HEALTH) < 0 || (s16)O16(OBJECT(1), HEALTH) < 0;
}

/* The camera over the fighters, and their places in the picture. */
void FightPlace(void) {
  s16 middle = (Whole(OBJECT(0), X) + Whole(OBJECT(1), X)) / 2 - PICTURE_HALF;
  int p;
  if (middle < CAMERA_LEFT) middle = CAMERA_LEFT;
  if (middle > CAMERA_RIGHT) middle = CAMERA_RIGHT;
  CAMERA_X_0 = CAMERA_X_1 = CAMERA_X_2 = CAMERA_X = middle;
  CAMERA_Y = (u16)CAMERA_HEIGHT;
  CAMERA_LEFT_LIMIT = CAMERA_LEFT;
  CAMERA_RIGHT_LIMIT = CAMERA_RIGHT;
  for (p = 0; p < 2; p++) {
    u32 o = OBJECT(p);
    players[p].x = Whole(o, X) - middle - 16;
    players[p].y = FLOOR_ROW + CAMERA_HEIGHT - Whole(o, Y) - 32;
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
  PrintDecimal(23, 10, 1, seconds, 2);
  Print(36, 10, 0, "P2");
  PrintDecimal(39, 10, 3, Shown(OBJECT(1)), 3);
}
