// The stage behind the fighters: a spare machine's stage with the live fighters laid over it,
// cross-faded (shuffle) or scrolled (scroll) into the next stage, and a ring out's drop into the
// next stage.
#include <algorithm>

#include "game/game_state.h"
#include "game/modes/battle_modes.h"
#include "game/modes/battle_pictures.h"
#include "game/modes/battle_random.h"
#include "game/modes/battle_record.h"
#include "game/modes/widescreen.h"
#include "game/player_input.h"
#include "game/work_ram.h"
#include "port/registry/feature_values.h"
#include "runtime/board/machine.h"

namespace velcor {

namespace {

constexpr int32_t kShuffleMinutes[] = {1, 2, 3, 5, 10};
constexpr int32_t kFramesAMinute = 3600;
constexpr int32_t kQueueStart = 32;
constexpr int32_t kDroppedFrames = 176;  // the drop of a fighter already gone
constexpr int32_t kDropEnd = 80;
constexpr int32_t kJumpAfter = 37;
constexpr int32_t kInTheAir = 40;
constexpr int32_t kPlacedX = 640;
constexpr int32_t kPlacedLower = 240;
constexpr uint32_t kFallSpeed = 0x44;  // long

bool SameSize(const Made& a, const Made& b) { return a.picture.size() == b.picture.size(); }

int32_t Width(const Made& made) { return int32_t(made.picture.size() / kPictureRows); }

void Append(std::vector<int16_t>& queue, const std::vector<int16_t>& samples) {
  queue.insert(queue.end(), samples.begin(), samples.end());
}

// The first palette of the fallen player, -1 when nobody is falling out of the picture.
int32_t FallenPalette(const BattleRecord& r) {
  if (r.fallen < 0 || r.state < kOver || r.state > kDropping) return -1;
  return RamByte((r.fallen ? kPlayer2 : kPlayer1) + kPaletteByte) & 31;
}

// Only kFalling lets the drop grow with r.frames. In kOver and kDropping the fighter has already
// gone, so a fixed count keeps the drop from starting again when r.frames does.
int32_t FallenDrop(const BattleRecord& r) {
  if (r.fallen < 0 || r.state < kOver || r.state > kDropping) return 0;
  return DropRows(r.state == kFalling ? r.frames : kDroppedFrames);
}

// The clamp keeps the setting inside the table. Choice 2 means 3 minutes, so the shuffle is due
// once stageFrames reaches 3 * 3600 = 10800.
bool ShuffleDue(const BattleRecord& r) {
  const int32_t minutes = kShuffleMinutes[std::clamp(FeatureValue("endless_shuffle"), 0, 4)];
  return r.stageFrames >= minutes * kFramesAMinute;
}

// Frames of the next stage; true when it was ready before this frame (its picture is made).
bool RunNextStage(Machine& machine, Battle& b, int32_t x, int32_t y) {
  BattleRecord& r = b.record;
  const int32_t m = WideMargin(), speed = std::max(ScrollSpeed(), 1);
  int32_t steps = 3;
  if (r.stageKind == kScroll) {
    // Shares a supposed 2000 frames of preparation over the frames left before the scroll ends,
    // rounded up and held to 3 to 6. With m 0, r.scroll 0x10000 and speed 256, e is 384: a fresh
    // spare gets 2383 / 384 = 6 steps, one at frame 1000 gets 1383 / 384 = 3.
    const int32_t e = std::max(1, (kStageEnd - (m * 256 + r.scroll)) / speed);
    steps = std::clamp((e - b.nextStage.frames + 1999) / e, 3, 6);
    // The incoming stage is held at the position SwitchOver later gives r.scroll, so the view does
    // not jump when it takes over.
    x = (m * 256 + kStageStart) / 256;
  }
  if (b.nextStage.ready) {
    RunStage(machine, b.nextStage, r.next, x, y, b.nextMade);
    return true;
  }
  for (int i = 0; i < steps && !b.nextStage.ready; ++i)
    RunStage(machine, b.nextStage, r.next, x, y, b.nextMade);
  return false;
}

// Makes the next stage the current one. Its sound queue moves with it, so samples still waiting
// are kept, and r.next at 0 lets ComposeStage choose another stage.
void SwitchOver(Battle& b) {
  BattleRecord& r = b.record;
  std::swap(b.stage, b.nextStage);
  b.nextStage = Spare{};
  b.stageSound.swap(b.nextSound);
  b.nextSound.clear();
  r.current = r.next;
  r.next = 0;
  r.stageFrames = r.progress = r.scrolledIn = 0;
  r.scroll = WideMargin() * 256 + kStageStart;
}

bool SpareGaveUp(const Battle& b) {
  return (!b.stage.ready && b.stage.frames > kSpareBound) ||
         (b.record.next && !b.nextStage.ready && b.nextStage.frames > kSpareBound);
}

}  // namespace

// Lays the live fighters over the spare's stage and mixes in the next one. The live frame is taken
// before the spares run on the same machine, and every return after that gives it back first.
void ComposeStage(Machine& machine, int32_t a) {
  Battle& b = TheBattle();
  BattleRecord& r = b.record;
  const int32_t m = WideMargin(), speed = ScrollSpeed();
  Take(machine, b.samplesAtStart, b.live);
  const int32_t y = Signed(kCameraY);
  const int32_t x = r.stageKind == kScroll ? r.scroll / 256 : Signed(kCameraX);

  if (r.state != kStarting && r.next == 0 &&
      (r.stageKind == kScroll || (r.stageKind == kShuffle && ShuffleDue(r)))) {
    r.next = OtherStage(r.random, r.current);
    b.nextStage = Spare{};
    Silence(b.nextSound);
  }

  RunStage(machine, b.stage, r.current, x, y, b.stageMade);
  if (!b.stage.ready) {
    RunStage(machine, b.stage, r.current, x, y, b.stageMade);
    Give(machine, b.live);
    if (SpareGaveUp(b)) EndBattle();
    return;
  }
  Append(b.stageSound, b.stageMade.samples);
  if (r.state == kStarting) {
    if (r.next) RunNextStage(machine, b, x, y);
    // Nothing is mixed while starting, so the queue is cut back to 32 values; otherwise it would
    // grow by a frame's samples on each call.
    b.stageSound.resize(kQueueStart, 0);
    Give(machine, b.live);
    return;
  }

  int32_t u = 0;
  bool nextShown = false, nextPicture = false;
  if (r.next) {
    const bool wasReady = RunNextStage(machine, b, x, y);
    r.stageFrames++;
    if (wasReady) {
      Append(b.nextSound, b.nextMade.samples);
      nextPicture = SameSize(b.stageMade, b.nextMade);
      if (nextPicture && r.stageKind == kShuffle) {
        // Progress stops at 150. At 75, u is 75 * 256 / 150 = 128, an even mix; at 150 it is 256
        // and the old stage's sound is scaled by 0.
        r.progress = std::min(r.progress, kShuffleFrames - 1) + 1;
        u = r.progress * 256 / kShuffleFrames;
        CrossFade(b.stageMade.picture, b.nextMade.picture, u);
        nextShown = true;
      }
    }
  } else if (r.stageKind == kScroll) {
    r.stageFrames++;
  }

  const int32_t full = WideSide() * 512 + kScrollIn;
  if (r.stageKind == kScroll) {
    // The stage scrolls until one more step would reach the end, then stands there while the next
    // one comes in. Without a usable next picture it waits, with scrolledIn at 0.
    if (r.scrolledIn == 0 && r.scroll + speed < kStageEnd - m * 256) {
      r.scroll += speed;
    } else {
      r.scroll = kStageEnd - m * 256;
      r.scrolledIn = nextPicture ? std::min(full, r.scrolledIn + speed) : 0;
    }
    const int32_t width = Width(b.stageMade);
    const int32_t k = std::min(r.scrolledIn / 256, width);
    if (nextPicture && width > 0) {
      u = k * 256 / width;
      ScrollRows(b.stageMade.picture, b.nextMade.picture, width, k);
      nextShown = true;
    }
  }

  BlendFighters(b.stageMade.picture, b.live.picture, a, FallenPalette(r), FallenDrop(r));
  b.live.picture.swap(b.stageMade.picture);
  AddScaled(b.live.samples, b.stageSound, 256 - u);
  if (nextShown) AddScaled(b.live.samples, b.nextSound, u);

  // Comes after the mixing, because SwitchOver exchanges the very queues that this frame's u
  // applies to.
  if ((r.stageKind == kShuffle && r.progress >= kShuffleFrames) ||
      (r.stageKind == kScroll && r.scrolledIn >= full))
    SwitchOver(b);
  Give(machine, b.live);
  if (SpareGaveUp(b)) EndBattle();
}

// One frame of the drop, which ends at r.frames 80. The next fight runs first, since its camera
// places the drop stage; the two are joined and panned in over the live picture, and the last
// frame puts them in place of the old fight and stage.
void DropFrame(Machine& machine) {
  Battle& b = TheBattle();
  BattleRecord& r = b.record;
  Take(machine, b.samplesAtStart, b.dropLive);
  if (r.frames == 1) {
    Silence(b.fightSound);
    Silence(b.dropSound);
  }

  const int32_t n = r.frames;
  RunSpare(
      machine, b.nextFight,
      [&r, n](Machine& m) {
        m.video.object_filter = FightersOnly;
        m.video.layers = 1;
        m.video.mark_objects = true;
        m.input1 = n > kJumpAfter && !r.placed ? input_bits::kUp : 0;
        SetRamByte(kPlayer1 + object::kComputer, 0);
        SetRamByte(kPlayer2 + object::kComputer, 0);
        if (n == 1) PlaySound(kStageSoundGivesWay);
      },
      &b.fightMade,
      [&r](Machine&) {
        // Once player 1's height passes 40 he is put at x 640 and 240 higher, with the fall speed
        // cleared: 41 becomes 281. r.placed keeps this to once a drop and also releases Up.
        if (!r.placed && Signed(kPlayer1 + object::kY) > kInTheAir) {
          r.placed = 1;
          SetRamWord(kPlayer1 + object::kX, kPlacedX);
          SetRamWord(kPlayer1 + object::kY, uint16_t(Signed(kPlayer1 + object::kY) + kPlacedLower));
          SetRamWord(kPlayer1 + kFallSpeed, 0);
          SetRamWord(kPlayer1 + kFallSpeed + 2, 0);
        }
        r.cameraX = Signed(kCameraX);
        r.cameraY = Signed(kCameraY);
      });
  RunStage(machine, b.dropStage, r.dropStage, r.cameraX, r.cameraY, b.dropMade);

  Append(b.fightSound, b.fightMade.samples);
  Append(b.dropSound, b.dropMade.samples);
  if (SameSize(b.fightMade, b.dropMade)) CopyFighters(b.dropMade.picture, b.fightMade.picture);

  const int32_t s = PanAmount(n);
  if (s >= 2 && SameSize(b.dropLive, b.dropMade))
    PanUp(b.dropLive.picture, b.dropMade.picture, Width(b.dropMade), s * kPictureRows / 256);
  Scale(b.dropLive.samples, 256 - s);
  AddScaled(b.dropLive.samples, b.fightSound, s);
  AddScaled(b.dropLive.samples, b.dropSound, s);
  Give(machine, b.dropLive);

  if (n < kDropEnd) return;
  // Promote has to come before the character is read from work RAM, so that the new opponent
  // differs from the one now fighting. The dropStage and player2 drawn below are what MakeDrop
  // builds from next.
  Promote(machine, b.nextFight);
  std::swap(b.stage, b.dropStage);
  b.dropStage = Spare{};
  b.stageSound.swap(b.dropSound);
  r.current = r.dropStage;
  r.dropStage = OtherStage(r.random, r.current);
  r.player2 = OtherCharacter(r.random, RamByte(kPlayer2 + object::kCharacter));
  r.fallen = -1;
  r.side = 0;
  r.placed = 0;
  r.state = kFighting;
  r.frames = 0;
}

}  // namespace velcor
