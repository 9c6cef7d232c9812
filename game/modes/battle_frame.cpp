// The battle modes' frame hooks: the inputs and the game's own choices before each frame; the
// state machine, the picture and the video settings after it.
#include <algorithm>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "game/modes/attract_mode.h"
#include "game/modes/battle_modes.h"
#include "game/modes/battle_pictures.h"
#include "game/modes/battle_random.h"
#include "game/modes/battle_record.h"
#include "game/modes/widescreen.h"
#include "game/player_input.h"
#include "game/work_ram.h"
#include "port/registry/feature_values.h"
#include "port/registry/frontend_services.h"
#include "runtime/board/machine.h"
#include "runtime/diagnostics.h"

namespace velcor {

namespace {

using input_bits::kGameBits;
using input_bits::kLeft;
using input_bits::kRight;
constexpr int32_t kIdleGiveBack = 600;
// The fade starts at frame 207 and reaches full black at 230, the first frame on which the next
// fight may be swapped in, so the cut happens unseen.
constexpr int32_t kSwapFrom = 230;
constexpr int32_t kFadeOutFrom = 207;
constexpr int32_t kOverFrames = 481;
constexpr int32_t kFallFrames = 44;
constexpr int32_t kBestMost = 99;
constexpr int32_t kHealthMost = 120;
constexpr int32_t kHealthBack = 24;
constexpr uint32_t kCharacterObjects[] = {kPlayer1, kPlayer2, kCharacter3, kCharacter4};

// The high word goes to the lower address, the order in which the game's memory holds its 32-bit
// values.
void SetRamLong(uint32_t address, uint32_t value) {
  SetRamWord(address, uint16_t(value >> 16));
  SetRamWord(address + 2, uint16_t(value));
}

// The character choice with both players in, where the user chooses.
bool AtCharacterChoice(const BattleRecord& r) {
  // Endless battle is left out because both its fighters are picked by the program before the
  // board starts.
  return r.mode != kEndless && RamWord(kGameMode) == 2 && RamWord(kGameMode + 4) == 2 &&
         RamByte(kPlayersIn) == 3;
}

// Calls the frontend service on a change alone. The flag also tells EndBattle whether this mode
// still has fast forward on.
void WantFastForward(Battle& b, bool on) {
  if (on == b.fastForwardSet) return;
  SetFastForward(on);
  b.fastForwardSet = on;
}

// Runs before each frame until the first fight. The way there is fast-forwarded, but the character
// choice runs at normal speed so that the user can choose.
void Starting(Machine& machine, Battle& b) {
  BattleRecord& r = b.record;
  const bool choosing = AtCharacterChoice(r);
  WantFastForward(b, !choosing);
  // The bound counts only the game's own way to a round, never the user's choosing.
  const bool fought = ToRound(machine, choosing ? r.choosing : r.toRound, r.mode != kEndless);
  // Reaching the round is not enough when the stage is drawn apart: the fight also waits until the
  // spare stage is ready.
  if (fought && (r.stageKind == kOneStage || b.stage.ready)) {
    WantFastForward(b, false);
    r.state = kFighting;
    r.frames = 0;
    r.fadeIn = kFadeFrames;
    // Reads back who really stands on the board. Survival and ring out start with player1 at -1,
    // and the user's choice enters the record here.
    r.player1 = RamByte(kPlayer1 + object::kCharacter);
    r.player2 = RamByte(kPlayer2 + object::kCharacter);
    if (r.stageKind != kOneStage) PlaySound(kStageSoundGivesWay);
    if (r.mode == kRingOut) {
      // From here on player2 names the next opponent, not the one being fought, and the emptied
      // spare is built for that opponent.
      r.player2 = OtherCharacter(r.random, r.player2);
      b.nextFight = Spare{};
    }
  } else if (!choosing && r.toRound >= kLiveBound) {
    EndBattle();
  }
}

// Endless battle: a side whose controls move is the user's; ten idle seconds give it back.
void TakeOver(BattleRecord& r, int side, uint16_t bits) {
  // Counts idle frames while the user holds the side. Any input sets the count back to 0, and the
  // 600th idle frame in a row hands the side to the game.
  if (bits) {
    r.gamePlays[side] = 0;
    r.idle[side] = 0;
  } else if (!r.gamePlays[side] && ++r.idle[side] >= kIdleGiveBack) {
    r.gamePlays[side] = 1;
  }
}

// The fighters and what they throw carried left by the scroll.
void CarryLeft(int32_t speed) {
  // Positions are 32-bit with whole pixels in the high word. A speed of 64 takes off 64 x 256 =
  // 16384, a quarter pixel a frame; 256 takes off 65536, one pixel. Slots whose first byte is 0
  // are skipped.
  auto carry = [speed](uint32_t object) {
    if (RamByte(object) == 0) return;
    SetRamLong(object + object::kX, RamLong(object + object::kX) - uint32_t(speed) * 256);
  };
  for (uint32_t object : kCharacterObjects) carry(object);
  for (uint32_t i = 0; i < kThrownSlotCount; ++i) carry(kThrownSlots + i * kSlotSize);
}

// Decides who controls each side for the coming frame, both while fighting and while the next
// fight is on its way.
void Playing(Machine& machine, Battle& b) {
  BattleRecord& r = b.record;
  b.ringOutFrame = r.mode == kRingOut;
  const uint16_t bits1 = machine.input1 & kGameBits, bits2 = machine.input2 & kGameBits;
  if (r.mode == kEndless) {
    TakeOver(r, 0, bits1);
    TakeOver(r, 1, bits2);
    // TakeOver has run by now, so the first press already counts in this frame. A side the game
    // still plays has no bits set, which is why bits2 can pass unchanged below.
    machine.input1 = r.gamePlays[0] ? 0 : bits1;
    machine.input2 = bits2;
  } else {
    machine.input1 = bits1;
    machine.input2 = r.gamePlays[1] ? 0 : bits2;
  }
  SetRamByte(kPlayer1 + object::kComputer, r.gamePlays[0]);
  SetRamByte(kPlayer2 + object::kComputer, r.gamePlays[1]);
  if (r.stageKind == kScroll) CarryLeft(ScrollSpeed());
}

const char* BestKey(const BattleRecord& r) {
  return r.mode == kRingOut ? "ringout_best" : "survival_best";
}

// A better count becomes the record feature.
void KeepBest(const BattleRecord& r) {
  // The feature's value is an index into a list of 0 to 99, so a count of 120 is stored as 99.
  if (FeatureValue(BestKey(r)) < r.count)
    SetFeatureValue(BestKey(r), std::min(r.count, kBestMost));
}

void Over(BattleRecord& r) {
  r.state = kOver;
  r.frames = 0;
  KeepBest(r);
}

// A side beaten in endless battle: its fixed fighter, unless that one just lost, else someone
// new.
void Replace(BattleRecord& r, int side) {
  // With fighter 4 fixed, a beaten 4 is replaced by a random one who is neither of the two now
  // fighting; when that one loses, 4 returns.
  const int32_t fixed = FixedFighterOf(side);
  int32_t& loser = side == 0 ? r.player1 : r.player2;
  loser = fixed >= 0 && fixed != loser ? fixed : OtherCharacter(r.random, r.player1, r.player2);
}

// A fight decided by the game (survival and endless battle).
void Decided(Battle& b, uint8_t winner) {
  // Called once per fight, as the state leaves kFighting here. The emptied spare makes FightStep
  // build a new fight from the characters set below.
  BattleRecord& r = b.record;
  r.player2Won = winner == 2;
  r.state = kNextComing;
  r.frames = 0;
  b.nextFight = Spare{};
  if (r.mode == kEndless) {
    Replace(r, winner == 2 ? 0 : 1);
    r.count++;
    // Reads the setting again, so a stage changed in the menu takes effect with the next fight.
    if (r.stageKind == kOneStage) r.stage = EndlessStage();
  } else if (winner == 1) {
    r.count++;
    const int32_t health = std::max(Signed(kPlayer1 + object::kHealth), 0);
    // Both health words get the same value: 50 left gives 74, and 120 or more gives 144. A value
    // below 0 was raised to 0 above.
    r.health[0] = r.health[1] = std::min(kHealthMost, health) + kHealthBack;
    r.player2 = OtherCharacter(r.random, r.player2);
  } else {
    // Replaces the kNextComing set above with kOver. In survival, any nonzero result other than 1
    // ends the run.
    Over(r);
  }
}

// Ring out: a player past an open end of the stage falls; player 1 first.
void FallTest(BattleRecord& r) {
  // An end is open only while the camera, widened by margin m, reaches it. With X = 256 and m = 0
  // the left end is open and x below 260 falls; with X = 640 the right end is open and x above
  // 1020 falls.
  const int32_t X = Signed(kCameraX), m = WideMargin();
  for (int p = 0; p < 2; ++p) {
    const int32_t x = Signed((p ? kPlayer2 : kPlayer1) + object::kX);
    int32_t side = 0;
    if (m >= X - 256 && x < X + 4 - m) side = -1;
    else if (m >= 640 - X && x > X + m + 380) side = 1;
    if (!side) continue;
    r.fallen = p;
    r.side = side;
    r.state = kFalling;
    r.frames = 0;
    if (p == 1) r.count++;
    // One fall per fight: if both are past an end, player 1 is taken and the opponent is not
    // counted.
    return;
  }
}

// Outcome of a frame's steps: whether the mode ended, and the picture's black level.
struct Step {
  bool ended = false;
  bool composed = false;
  int32_t black = 0;
};

// Shows the result for 480 frames; on the 481st it ends the mode, resets the board and returns
// true.
bool OverScreen(Machine& machine, BattleRecord& r, std::vector<HudLine>& lines) {
  r.frames++;
  const bool ringOut = r.mode == kRingOut;
  char text[64];
  lines.push_back({0.5f, 0.36f, 0, ringOut ? "RING OUT" : "SURVIVAL OVER"});
  std::snprintf(text, sizeof text, ringOut ? "Ring outs: %d" : "Opponents beaten: %d", r.count);
  lines.push_back({0.5f, 0.46f, 0, text});
  // The stored best stops at 99, so the larger of the two is shown and a run of 120 reads "Best:
  // 120".
  std::snprintf(text, sizeof text, "Best: %d", std::max(FeatureValue(BestKey(r)), r.count));
  lines.push_back({0.5f, 0.54f, 0, text});
  if (r.frames < kOverFrames) return false;
  // This clears the record r refers to, so everything needed from it has to be read before.
  EndBattle();
  machine.Reset();
  return true;
}

// Moves ring out through its states after each frame. MakeDrop is called during the fight as well
// as the fall, to have the next fight and stage ready early.
void RingOutStep(Machine& machine, Battle& b, Step& step, std::vector<HudLine>& lines) {
  BattleRecord& r = b.record;
  switch (r.state) {
    case kFighting:
      if (r.fallen < 0) FallTest(r);
      MakeDrop(machine);
      break;
    case kOver:
      step.ended = OverScreen(machine, r, lines);
      break;
    case kFalling:
      r.frames++;
      MakeDrop(machine);
      // Both tests pass from frame 44 on. Player 1's fall ends the run there; the opponent's goes
      // on to the drop once both spares are ready, and until then the fall simply continues, up to
      // the bound.
      if (r.frames >= kFallFrames && r.fallen == 0) {
        Over(r);
      } else if (r.frames > kFallFrames - 1 && b.nextFight.ready && b.dropStage.ready) {
        r.state = kDropping;
        r.frames = 0;
      } else if (b.nextFight.frames > kSpareBound || b.dropStage.frames > kSpareBound) {
        EndBattle();
        step.ended = true;
      }
      break;
    case kDropping:
      r.frames++;
      break;
    default:
      break;
  }
}

// Survival and endless battle after each frame: a winner found in RAM goes to Decided, then
// kNextComing builds the next fight, fades out and swaps it in.
void FightStep(Machine& machine, Battle& b, Step& step, std::vector<HudLine>& lines) {
  BattleRecord& r = b.record;
  switch (r.state) {
    case kOver:
      step.ended = OverScreen(machine, r, lines);
      break;
    case kNextComing: {
      r.frames++;
      if (!b.nextFight.ready && b.nextFight.frames <= kSpareBound) MakeNext(machine, 4);
      const int32_t n = r.frames;
      if (n >= kSwapFrom && b.nextFight.ready) {
        // Composed before Promote changes the board, at 0, the weight Picture would use at full
        // black. The composed flag set below keeps Picture from doing it a second time.
        if (r.stageKind != kOneStage) ComposeStage(machine, 0);
        Promote(machine, b.nextFight);
        if (r.mode == kSurvival) {
          // Written after Promote so that the health carried over lands in the new fight.
          SetRamWord(kPlayer1 + object::kHealth, uint16_t(r.health[0]));
          SetRamWord(kPlayer1 + object::kHealth + 2, uint16_t(r.health[1]));
        }
        if (r.stageKind != kOneStage) PlaySound(kStageSoundGivesWay);
        r.state = kFighting;
        r.frames = 0;
        r.fadeIn = kFadeFrames;
        step.black = 256;
        step.composed = true;
      } else if (n >= kFadeOutFrom) {
        // 0xCE00 is 206 x 256, so frame 207 gives 256 / 24 = 10, frame 218 gives 128 and frame 230
        // gives 256. Later frames stay at 256 while the spare is not ready.
        step.black = std::clamp((n * 256 - 0xCE00) / 24, 0, 256);
      }
      if (b.nextFight.frames > kSpareBound) {
        EndBattle();
        step.ended = true;
      }
      break;
    }
    case kFighting:
      if (const uint8_t winner = RamByte(kFightWinner)) Decided(b, winner);
      break;
    default:
      break;
  }
}

// Applies the black level. With the stage drawn apart it lowers the fighters' opacity and leaves
// the stage lit; with one stage it darkens the whole picture.
void Picture(Machine& machine, Battle& b, Step& step, std::vector<HudLine>& lines) {
  BattleRecord& r = b.record;
  if (r.state == kFighting && r.fadeIn > 0) {
    // The first frame of a fight has fadeIn equal to kFadeFrames, hence 256, full black, which
    // joins on to the end of the fade-out.
    step.black = std::max(step.black, r.fadeIn * 256 / kFadeFrames);
    r.fadeIn--;
  }
  if (r.stageKind != kOneStage) {
    if (!step.composed)
      ComposeStage(machine, r.state == kDropping && r.placed ? 0 : 256 - step.black);
    if (r.state == kDropping && BattleMode()) DropFrame(machine);
  } else if (step.black) {
    // Limits the work to the visible rows and to what the buffer holds; a negative row width
    // counts as 0.
    const size_t pixels = std::min(machine.picture.size(),
                                   size_t(std::max(machine.rowWidth, 0)) * size_t(kPictureRows));
    Darken(machine.picture.data(), pixels, step.black);
  }
  if (r.mode == kSurvival && (r.state == kFighting || r.state == kNextComing)) {
    lines.push_back({0.5f, 0.21f, 0, "Beaten: " + std::to_string(r.count)});
  }
}

}  // namespace

// Runs after each frame even without a battle, which is how the normal layers and filter come back
// once a mode has ended.
void BattleVideo(Machine& machine, const BattleRecord& r) {
  if (r.mode == kNoBattle && StageViewer()) return;
  Video& v = machine.video;
  const int32_t layers = Debug().layers.value_or(0xF);
  if ((r.mode == kEndless || r.mode == kRingOut) && r.state != kStarting) {
    const bool stageApart = r.stageKind != kOneStage;
    v.layers = stageApart ? 1 : layers;
    v.object_filter = stageApart ? FightersOnly : ThePanel;
    // The marks let the picture code tell fighter pixels from the rest when it lays them over a
    // separately drawn stage.
    v.mark_objects = stageApart;
  } else {
    v.layers = layers;
    v.object_filter = nullptr;
    v.mark_objects = false;
  }
}

int32_t FixedFighterOf(int side) {
  // Choice 0 is "Random" and gives -1; choices 1 to 18 give characters 0 to 17.
  const int32_t v = FeatureValue(side == 0 ? "endless_one" : "endless_two");
  return v >= 1 && v <= 18 ? v - 1 : -1;
}

void BattleBeforeFrame(Machine& machine) {
  Battle& b = TheBattle();
  BattleRecord& r = b.record;
  BattleBoard(&machine);
  if (b.sparesUnchecked) {
    b.sparesUnchecked = false;
    if (!SparesLoadOn(machine)) {
      Print("battle mode: the loaded state's spare machines do not load; the mode ends");
      // Emptied here as well, because EndBattle returns at once when no mode is running.
      EmptySpares(b);
      EndBattle();
    }
  }
  if (r.mode == kNoBattle) return;
  b.samplesAtStart = machine.samples.size();
  // Set again before each frame, so a fighter or stage changed in the record is asked for from the
  // next frame on.
  Wanted() = WantedChoices{r.stage, r.player1, r.player2};
  // A scroll carries the fighters past a fixed camera from its first fight on.
  if (r.stageKind == kScroll && r.state != kStarting) CameraAt().x = kScrollCameraX;
  switch (r.state) {
    case kStarting:
      Starting(machine, b);
      break;
    case kOver:
      machine.input1 = machine.input2 = 0;
      break;
    case kFalling:
    case kDropping:
      machine.input1 = machine.input2 = 0;
      // For four frames of the drop, up and the direction of the open end are held for player 1,
      // in place of the zeros set above.
      if (r.state == kDropping && r.frames >= 8 && r.frames <= 11)
        machine.input1 = input_bits::kUp | (r.side > 0 ? kRight : kLeft);
      SetRamByte(kPlayer1 + object::kComputer, 0);
      SetRamByte(kPlayer2 + object::kComputer, 0);
      break;
    default:
      Playing(machine, b);
      break;
  }
}

void BattleFrame(Machine& machine) {
  Battle& b = TheBattle();
  BattleRecord& r = b.record;
  if (r.mode != kNoBattle) {
    b.ringOutFrame = false;
    // Outside the start, the game leaving this mode value means the fight is gone, so the battle
    // mode ends with it.
    if (r.state != kStarting && RamWord(kGameMode) != 2) {
      EndBattle();
    } else {
      std::vector<HudLine> lines;
      Step step;
      if (r.mode == kRingOut) RingOutStep(machine, b, step, lines);
      else FightStep(machine, b, step, lines);
      if (!step.ended && BattleMode()) {
        Picture(machine, b, step, lines);
        // Tested again so that no text is put up for a mode that ended while the picture was made.
        if (BattleMode()) {
          SetHud(std::move(lines));
          SetBoxes({});
        }
      }
    }
  }
  // r refers to the live record, so after an EndBattle above this sees no battle and restores the
  // normal settings.
  BattleVideo(machine, r);
}

}  // namespace velcor
