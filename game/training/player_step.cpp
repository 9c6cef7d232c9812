/*
 * Reads one player object at each game step and passes it on to the frame data and, when switched
 * on, the move log. PlayerStep first makes sure that the object is one of the two players, in its
 * fighting state, in a round being fought. StepViewOf then reduces the object's bytes to a
 * StepView, and the order after that is contact, step, log.
 */
#include "game/training/player_step.h"

#include "game/game_state.h"
#include "game/rewrites/fight_layout.h"
#include "game/rewrites/guest_memory.h"
#include "game/training/move_log.h"
#include "game/work_ram.h"
#include "port/registry/feature_values.h"
#include "runtime/m68k/m68k.h"

namespace velcor {

namespace {

constexpr uint32_t kReelState = 0x05;  // byte after the state: 0 in control, 2 reeling from a hit

constexpr uint8_t kFighting = 2;
constexpr uint8_t kInControl = 0;
constexpr uint8_t kReeling = 2;
constexpr uint8_t kGuarded = 0xFF;
constexpr uint8_t kJumping = 6;
constexpr uint8_t kAttack = 10;

constexpr uint32_t kLastRomAddress = 0x3FFFFF;
constexpr uint8_t kCannotHit = 0x80;  // in the frame record's flags

bool FreeAction(uint8_t action) {
  return action == 0 || action == 2 || action == 4 || action == 12;
}

}  // namespace

namespace fight {

StepView StepViewOf(uint32_t object) {
  StepView view;
  const uint8_t reel = RamByte(object + kReelState);
  const uint8_t action = RamByte(object + object::kAction);
  // Reel byte 0 gives 0, 2 gives 1, and every other value gives 2.
  view.reel = reel == kInControl ? 0 : reel == kReeling ? 1 : 2;
  view.free = reel == kInControl && FreeAction(action);
  view.frozen = RamByte(object + object::kFreeze) != 0;
  view.attacking = action == kAttack || RamByte(object + object::kAttacking) != 0;
  view.airborne = action == kJumping;
  const uint32_t record = RamLong(object + object::kFrame);
  // The range test comes first so that a record pointer outside the program image is never read
  // through. A live frame needs both an attack index and a clear 0x80 flag.
  view.live = record <= kLastRomAddress && ProgramByte(record + frame::kAttackIndex) != 0 &&
              !(ProgramByte(record + frame::kFlags) & kCannotHit);
  return view;
}

}  // namespace fight

bool PlayerStep(M68K& m) {
  // The 68000 has 24 address bits, so the top byte of A6 is dropped before comparing.
  const uint32_t object = m.a[6] & 0xFFFFFF;
  const int player = object == kPlayer1 ? 0 : object == kPlayer2 ? 1 : -1;
  if (player < 0 || RamByte(object + object::kState) != kFighting || !RoundFought()) return false;
  fight::Frames& frames = fight::TheFrames();
  const fight::StepView view = fight::StepViewOf(object);
  if (view.reel != 0) {
    // The guard mark counts only with reel 1; in any other reel the contact is passed as not
    // guarded.
    frames.Contact(player, view.reel == 1 && RamByte(object + object::kReelKind) == kGuarded);
  }
  frames.Step(player, view);
  // Comes after the frame data's step because the log looks for a move whose end step equals the
  // counter just reached.
  if (FeatureOn("frame_log")) fight::TheMoveLog().Step(player, frames, MoveStart);
  return false;
}

}  // namespace velcor
