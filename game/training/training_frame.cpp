// Training mode around each frame: the start sequence, the character choice handed to player 2,
// the dummy, and after the frame the snapshot, the fight test and the readouts.
#include <algorithm>
#include <cstdio>

#include "game/game_state.h"
#include "game/modes/attract_mode.h"
#include "game/modes/battle_modes.h"
#include "game/modes/widescreen.h"
#include "game/player_input.h"
#include "game/rewrites/collision_boxes.h"
#include "game/rewrites/guard_queries.h"
#include "game/training/dummy.h"
#include "game/training/picture_boxes.h"
#include "game/training/readouts.h"
#include "game/training/training_mode.h"
#include "game/training/training_state.h"
#include "game/work_ram.h"
#include "port/registry/feature_values.h"
#include "runtime/board/machine.h"
#include "runtime/state/archive.h"

namespace velcor {

namespace {

using input_bits::kGameBits;

constexpr uint32_t kPlayers[] = {0xFF8400, 0xFF8800};
constexpr uint32_t kChoosing = 0xFF80AC;  // byte: bit 0 player 1 has chosen, bit 1 player 2
constexpr uint32_t kCameraX = 0xFF8290;   // signed words
constexpr uint32_t kCameraY = 0xFF8294;

// Player object fields.
constexpr uint32_t kFightState = 0x04;  // byte: 2 while fighting
constexpr uint32_t kMoveState = 0x05;   // byte: 0 free of any reel, 2 knocked down
constexpr uint32_t kAction = 0x06;      // byte: 18 stunned
constexpr uint32_t kFacing = 0x0B;      // byte: 0 facing left
constexpr uint32_t kX = 0x10;           // word
constexpr uint32_t kHealth = 0x50;      // word, and its shown copy at +0x52
constexpr uint32_t kShownHealth = 0x52;
constexpr uint32_t kComputer = 0xA5;    // byte: the game plays this player
constexpr uint32_t kStunTaken = 0x137;  // byte
constexpr uint32_t kStunLimit = 0x13A;  // byte
constexpr uint32_t kVorlashTime = 0x142;  // byte
constexpr uint32_t kDown = 0x134;       // byte: not 0 while lying down

constexpr uint8_t kFighting = 2;
constexpr uint8_t kKnockedDown = 2;
constexpr uint8_t kStunned = 18;
constexpr int16_t kFullHealth = 144;
constexpr int32_t kRefillAfter = 91;  // steps without a hit

constexpr uint8_t kBothIn = 3;
constexpr int32_t kJoinFrames = 4000;
constexpr int32_t kPressPeriod = 16;
constexpr int32_t kPressFrames = 6;
constexpr uint16_t kMashClear = input_bits::kLeft | input_bits::kLP;
constexpr uint16_t kMashSet = input_bits::kRight | input_bits::kLK;

constexpr float kLeftSide = 0.03f, kRightSide = 0.97f;
constexpr float kVorlashY = 0.11f, kComboY = 0.17f, kDummyY = 0.17f;
constexpr int kFloor = 239;

// Health is compared as a signed word: 0xFFFF is -1 and passes, 145 does not. Both players must
// also be in fight state 2.
bool BothFighting() {
  for (uint32_t player : kPlayers)
    if (int16_t(RamWord(player + kHealth)) > kFullHealth ||
        RamByte(player + kFightState) != kFighting)
      return false;
  return true;
}

// Switches fast-forward off only when training switched it on, so a fast-forward from elsewhere is
// left running.
void EndJoining(TrainingRecord& t) {
  t.joining = false;
  if (t.fast_forward) SetFastForward(false);
  t.fast_forward = false;
}

// Coin and start for both players, under fast-forward, until both are in.
void Join(TrainingRecord& t, Machine& machine) {
  const int32_t n = t.join_count;
  // Cleared before anything else, so nothing held by the users reaches the game while the sequence
  // runs, not even in the frame that ends it.
  machine.input1 = machine.input2 = 0;
  const uint8_t in = RamByte(kPlayersIn);
  if (in == kBothIn) return EndJoining(t);
  ++t.join_count;
  // Gives up after 4000 frames, so a game that never lets both players in does not stay under
  // fast-forward.
  if (n >= kJoinFrames) return EndJoining(t);
  // Each period of 16 frames presses for 6 and lets go for 10, so the game sees separate presses:
  // n of 0 to 5 presses, 6 to 15 releases, 16 presses again.
  if (n % kPressPeriod >= kPressFrames) return;
  // With 0 or 1 credits and no free play a coin goes in. From 2 credits on start is pressed, for
  // player 1 until bit 0 of the joined players is set, then for player 2.
  if (RamByte(kCredits) > 1 || FeatureOn("free_play"))
    (in & 1 ? machine.input2 : machine.input1) |= input_bits::kStart;
  else
    machine.input1 |= input_bits::kCoin;
}

// Player 1 has chosen and player 2 not yet: player 1's controls choose for player 2.
bool ChoosingForPlayer2() {
  return FeatureOn("training_mode") && RamWord(kGameMode) == 2 && RamWord(kGameMode + 4) == 2 &&
         RamByte(kPlayersIn) == kBothIn && (RamByte(kChoosing) & 3) == 1;
}

void ChooseForPlayer2(TrainingRecord& t, Machine& machine) {
  const uint16_t c = machine.input1 & kGameBits;
  // Buttons still down from player 1's own choice must not choose for player 2 at once. The first
  // frame holds back everything pressed; a button let go leaves the mask for good, so only its
  // next press is passed on.
  const uint16_t held = (t.held_valid ? t.held_mask : kGameBits) & c;
  machine.input2 |= c & ~held;
  // Player 1 keeps start and coin alone, so one press does not act for both players.
  machine.input1 &= input_bits::kStart | input_bits::kCoin;
  // The mask is not part of the saved state, so going back after a frame run ahead would not undo
  // a change to it; such a frame uses the mask without keeping the result.
  if (RunningAhead()) return;
  t.held_mask = held;
  t.held_valid = true;
}

fight::DummyView ViewOfPlayer2(Machine& machine, bool fightOn) {
  fight::DummyView view;
  view.fight_on = fightOn;
  view.kind = PlayerKind(1);
  view.player2_right = RamWord(kPlayers[1] + kX) >= RamWord(kPlayers[0] + kX);
  // The guard questions are asked only in a fight with the guard option on, and standing or
  // crouching only for an attack in range; otherwise the view keeps its defaults.
  if (fightOn && FeatureValue("dummy_guard") != 0) {
    view.in_range = AttackInRange(machine.m68k, kPlayers[1]);
    if (view.in_range) view.standing = GuardStanding(machine.m68k, kPlayers[1]);
  }
  view.steps_since_hit = StepsSinceHit(1);
  view.knockdown_known = true;
  // Both bytes are needed: move state 2 alone does not yet mean that the player is lying down.
  view.knocked_down = RamByte(kPlayers[1] + kMoveState) == kKnockedDown &&
                      RamByte(kPlayers[1] + kDown) != 0;
  return view;
}

// Runs on each frame without a settled fight. The waiting boxes go too, or the last picture of one
// round would show its boxes over the next.
void Reset(TrainingRecord& t) {
  ResetReadouts();
  SetHud({});
  SetBoxes({});
  t.boxes.clear();
}

void RefillHealth(uint32_t player, int index) {
  // Health is compared unsigned here, so 0xFFFF counts as large and is not refilled. Being free to
  // act is asked for as well as the 91 steps, so no refill falls in the middle of a reel.
  if (StepsSinceHit(index) < kRefillAfter || RamWord(player + kHealth) >= uint16_t(kFullHealth) ||
      !FreeToAct(player))
    return;
  SetRamWord(player + kHealth, kFullHealth);
  SetRamWord(player + kShownHealth, kFullHealth);
}

std::string VorlashBars(uint8_t time) {
  // Rounds up to a twelfth of 176, so any time left shows at least one bar: 1 gives 187 / 176 = 1,
  // 88 gives 1231 / 176 = 6, and values above 176 stop at 12.
  const int n = std::min(12, (12 * time + 175) / 176);
  return "VORLASH " + std::string(size_t(n), '|');
}

std::string StunText(uint32_t player) {
  const uint8_t taken = RamByte(player + kStunTaken), limit = RamByte(player + kStunLimit);
  if (!FeatureOn("stun_readout") || !taken || !limit) return {};
  char text[32];
  std::snprintf(text, sizeof text, "stun %u / %u", unsigned(taken), unsigned(limit));
  return text;
}

void PlayerReadouts(int index, std::vector<HudLine>& lines) {
  const uint32_t player = kPlayers[index];
  const float x = index == 0 ? kLeftSide : kRightSide;
  const int32_t alignment = index == 0 ? -1 : 1;
  if (FeatureOn("health_refill")) RefillHealth(player, index);
  if (const uint8_t time = RamByte(player + kVorlashTime); time && FeatureOn("vorlash_readout"))
    lines.push_back({x, kVorlashY, alignment, VorlashBars(time)});
  if (FeatureOn("damage_readout") || FeatureOn("stun_readout")) {
    // With the combo readout on, the stun text is handed to it to place; otherwise it gets a line
    // of its own at the same height. It is empty when its option is off or either byte is 0.
    const std::string stun = StunText(player);
    if (FeatureOn("damage_readout"))
      ComboReadout(index, lines, stun);
    else if (!stun.empty())
      lines.push_back({x, kComboY, alignment, stun});
  }
  // Recorded in every fight frame, even with the display off; the option decides only whether it
  // is drawn.
  PushInput(index, RamByte(player + kFacing) == 0);
  if (FeatureOn("input_display")) InputReadout(index, lines);
}

// The boxes over this frame's picture: those made after the last frame; this frame's are kept.
void HitBoxes(TrainingRecord& t, Machine& machine, std::vector<HudBox>& boxes) {
  const int shift = WideStage();
  std::vector<HudBox> shown = std::move(t.boxes);
  // Kept boxes hold unshifted picture positions; the widescreen shift is added as they are shown,
  // so a change of width applies at once.
  for (HudBox& box : shown) box.x += shift;
  boxes.insert(boxes.begin(), shown.begin(), shown.end());
  t.boxes.clear();
  // The camera words are signed: 0xFFF0 is -16, not 65520.
  const int cameraX = int16_t(RamWord(kCameraX)), cameraY = int16_t(RamWord(kCameraY));
  std::vector<fight::StageBox> stage = AllBoxes(machine);
  if (FeatureOn("throw_range")) AddThrowRange(machine, stage);
  for (const fight::StageBox& box : stage)
    t.boxes.push_back(fight::ToPicture(box, cameraX, cameraY, kFloor));
}

}  // namespace

void ResetReadouts() {
  ResetCounters();
  fight::TheDummy().Afresh();
}

// Joining and the choice for player 2 each take the whole frame; the dummy's part below runs only
// when neither does. The order matters, as Join has to own both inputs until both players are in.
void TrainingBeforeFrame(Machine& machine) {
  TrainingRecord& t = Training();
  if (t.joining) return Join(t, machine);
  if (ChoosingForPlayer2()) return ChooseForPlayer2(t, machine);
  // What is kept here and not saved changes only in frames that are not run ahead.
  const bool ahead = RunningAhead();
  // Outside the handed-over choice the mask is dropped, so the next choice again starts by holding
  // back every button that is down.
  if (!ahead) t.held_valid = false;

  // fight_seen comes from the frame before, so the first frame in which both fight does not count
  // yet.
  const bool fightOn = RoundFought() && BothFighting() && t.fight_seen;
  const fight::DummyView view = ViewOfPlayer2(machine, fightOn);
  const bool computer = fightOn && FeatureOn("dummy_computer");
  // Written while the option is on, and again with 0 once it goes off, to give player 2 back.
  // After that the game's own value is left alone.
  if (computer || t.computer) SetRamByte(kPlayers[1] + kComputer, computer);
  if (!ahead) t.computer = computer;

  fight::TheDummy().BeforeFrame(machine.input1, machine.input2, view);

  const uint32_t dummy = kPlayers[1];
  if (!computer && FeatureOn("dummy_stun_mash") && fightOn &&
      RamByte(dummy + kMoveState) == 0 && RamByte(dummy + kAction) == kStunned) {
    // Comes after the dummy's turn and replaces its whole input. The two masks share no bit, so
    // every frame brings a new direction and a new button press.
    machine.input2 = t.mash_toggle ? kMashSet : kMashClear;
    if (!ahead) t.mash_toggle = !t.mash_toggle;
  }
}

void TrainingFrame(Machine& machine) {
  TrainingRecord& t = Training();
  // Clearing both flags here makes the first fought frame after these modes count as a round's
  // start.
  if (StageViewer() || BattleMode()) {
    t.round_fought = t.fight_seen = false;
    return;
  }
  const bool fought = RoundFought();
  // Taken once, as RoundFought() turns from false to true, which is why round_fought is updated
  // only after this test.
  if (fought && !t.round_fought && FeatureOn("training_mode")) {
    t.snapshot.clear();
    Archive ar = Archive::Saving(t.snapshot);
    machine.Serialize(ar);
  }
  t.round_fought = fought;

  // The first frame in which both fight sets fight_seen but still resets, so the readouts begin
  // with the frame after. Any break in the fight clears the flag and brings that wait back.
  if (!fought || !BothFighting() || !t.fight_seen) {
    t.fight_seen = fought && BothFighting();
    return Reset(t);
  }

  std::vector<HudLine> lines;
  CountersFrame();
  for (int index = 0; index < 2; ++index) PlayerReadouts(index, lines);
  std::vector<HudBox> boxes;
  FrameDataReadout(lines, boxes);
  // With the option off the kept boxes are emptied, or switching it on later would first show
  // those of an old frame.
  if (FeatureOn("hit_boxes"))
    HitBoxes(t, machine, boxes);
  else
    t.boxes.clear();
  SetBoxes(std::move(boxes));
  fight::TheDummy().Hud(lines, kDummyY);
  SetHud(std::move(lines));
}

}  // namespace velcor
