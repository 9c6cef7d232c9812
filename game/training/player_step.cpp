#include "game/training/player_step.h"

#include "game/game_state.h"
#include "game/rewrites/guest_memory.h"
#include "game/training/move_log.h"
#include "game/work_ram.h"
#include "port/registry/feature_values.h"
#include "runtime/m68k/m68k.h"

namespace velcor {

namespace {

constexpr uint32_t kPlayer1 = 0xFF8400;
constexpr uint32_t kPlayer2 = 0xFF8800;

// Player object fields.
constexpr uint32_t kState = 0x04;      // byte: 2 while fighting
constexpr uint32_t kPosture = 0x05;    // byte: 0 in control, 2 reeling from a hit
constexpr uint32_t kAction = 0x06;     // byte
constexpr uint32_t kFrame = 0x1C;      // long: the animation frame record
constexpr uint32_t kGuardHit = 0x55;   // byte: 0xFF when the hit was guarded
constexpr uint32_t kFrozen = 0x5F;     // byte: hit stop
constexpr uint32_t kAttacking = 0x132; // byte

constexpr uint8_t kFighting = 2;
constexpr uint8_t kInControl = 0;
constexpr uint8_t kReeling = 2;
constexpr uint8_t kGuarded = 0xFF;
constexpr uint8_t kJumping = 6;
constexpr uint8_t kAttack = 10;

// Frame record fields.
constexpr uint32_t kLastRomAddress = 0x3FFFFF;
constexpr uint32_t kAttackBox = 11;  // byte: not 0 when the frame has an attack box
constexpr uint32_t kFrameFlags = 23;  // byte: bit 7 set when the attack cannot hit
constexpr uint8_t kCannotHit = 0x80;

bool FreeAction(uint8_t action) { return action == 0 || action == 2 || action == 4 || action == 12; }

}  // namespace

namespace fight {

StepView StepViewOf(uint32_t object) {
  StepView view;
  const uint8_t posture = RamByte(object + kPosture);
  const uint8_t action = RamByte(object + kAction);
  view.reel = posture == kInControl ? 0 : posture == kReeling ? 1 : 2;
  view.free = posture == kInControl && FreeAction(action);
  view.frozen = RamByte(object + kFrozen) != 0;
  view.attacking = action == kAttack || RamByte(object + kAttacking) != 0;
  view.airborne = action == kJumping;
  const uint32_t frame = RamLong(object + kFrame);
  view.live = frame <= kLastRomAddress && ProgramByte(frame + kAttackBox) != 0 &&
              !(ProgramByte(frame + kFrameFlags) & kCannotHit);
  return view;
}

}  // namespace fight

bool PlayerStep(M68K& m) {
  const uint32_t object = m.a[6] & 0xFFFFFF;
  const int player = object == kPlayer1 ? 0 : object == kPlayer2 ? 1 : -1;
  if (player < 0 || RamByte(object + kState) != kFighting || !RoundFought()) return false;
  fight::Frames& frames = fight::TheFrames();
  const fight::StepView view = fight::StepViewOf(object);
  if (view.reel != 0) frames.Contact(player, view.reel == 1 && RamByte(object + kGuardHit) == kGuarded);
  frames.Step(player, view);
  if (FeatureOn("frame_log")) fight::TheMoveLog().Step(player, frames, MoveStart);
  return false;
}

}  // namespace velcor
