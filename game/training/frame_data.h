// Frame data: startup, active and recovery of each player's moves and the advantage after a
// hit or a guarded hit, counted in the game's own steps, with the frame meter. Saved as section
// FRAM inside the training section.
#pragma once

#include <cstdint>
#include <vector>

namespace velcor {

struct Archive;
struct HudLine;
struct HudBox;

namespace fight {

// What a player does in one step, as the meter shows it.
enum FrameKind : uint8_t {
  kFree = 0,       // the player can act
  kStartup = 1,    // in a move, no attack live yet
  kActive = 2,     // an attack is live this step
  kRecovery = 3,   // in a move after its last live step
  kHitReel = 4,    // reeling from a hit
  kGuardReel = 5,  // reeling from a guarded hit
  kAirborne = 6,   // in the air without a move
  kOtherReel = 7,  // knocked down, thrown, stunned
};
inline constexpr int kFrameKinds = 8;

// One step of one player, as the step hook reads it from the player's object.
struct StepView {
  uint8_t reel = 0;  // 0 not reeling; 1 a hit or a guarded hit; 2 any other reel
  bool free = false;
  bool frozen = false;  // hit stop
  bool attacking = false;
  bool airborne = false;
  bool live = false;  // the animation frame has an attack box that can hit
};

class Frames {
 public:
  // Who acts first after a hit or a guarded hit, and by how many steps.
  struct Advantage {
    int32_t player = -1;  // whose move it was; -1 while none has been settled
    int32_t steps = 0;    // above 0 when that player acts first
    uint8_t guarded = 0;
    uint8_t padding[3] = {};
    uint32_t step = 0;  // the step counter when it was settled
  };

  // One player's counts.
  struct Record {
    uint8_t kind = kFree;  // of the last step
    uint8_t inMove = 0;
    uint8_t liveSeen = 0;
    uint8_t frozen = 0;  // the last step was frozen
    uint16_t steps = 0;  // counted in this move, the first is 1
    uint16_t firstLive = 0;
    uint16_t liveCount = 0;
    uint16_t lastLive = 0;
    uint16_t startup = 0;  // of the last finished move
    uint16_t active = 0;
    uint16_t recovery = 0;
    uint16_t padding0 = 0;
    uint32_t endStep = 0;   // when the last finished move ended; 0: none yet
    uint32_t freeStep = 0;  // when the player last became free
    uint8_t guarded = 0;    // the last contact was a guarded hit
    uint8_t contact = 0;    // hit or guarded since last becoming free
    uint8_t padding1[2] = {};
  };

  static constexpr int kCells = 60;
  static constexpr uint32_t kIdleRestart = 30;  // idle steps that start the meter afresh

  // The saved state, as it lies in memory.
  struct State {
    Record players[2];
    uint32_t counter = 0;  // goes up once for each step of both players
    uint8_t pending = 0;   // an advantage waits to be settled
    uint8_t stepped = 0;   // bit per player stepped since both last were
    uint8_t padding0[2] = {};
    int32_t pendingPlayer = 0;   // who became free after being hit or guarding
    uint32_t pendingStep = 0;    // the step counter then
    uint8_t pendingGuarded = 0;  // that player was reeling from a guarded hit
    uint8_t padding1[3] = {};
    Advantage advantage;
    uint8_t meter[2][kCells] = {};  // kinds, oldest first
    int32_t cells = 0;              // in use
    uint32_t idle = 0;              // steps since the last cell, up to kIdleRestart
  };

  // One step of player 0 or 1, in any order: the counter goes up with the first step of a
  // round, and both are taken as stepped once each has been (or when one steps again first).
  void Step(int player, const StepView& view);
  // The player is reeling from a hit or a guarded hit this step.
  void Contact(int player, bool guarded);
  // Settles a pending advantage and adds the meter's cell for the step.
  void BothStepped();

  // Section FRAM; a load is taken whole or not at all.
  void Serialize(Archive& archive);
  // The lines and the meter's boxes, appended.
  void Hud(bool frameData, bool meter, std::vector<HudLine>& lines, std::vector<HudBox>& boxes,
           float y, int meterY, int pictureWidth, int xOffset) const;

  // Every count to its start; the log flag stays.
  void Reset();
  // Prints finished moves and settled advantages on standard error.
  void SetLog(bool on) { log_ = on; }

  const State& state() const { return state_; }
  const Record& record(int player) const { return state_.players[player & 1]; }
  uint8_t Kind(int player) const { return record(player).kind; }
  uint32_t Counter() const { return state_.counter; }
  const Advantage& Settled() const { return state_.advantage; }
  // Goes up at each clean load outside run-ahead: the timeline may have changed.
  uint64_t Loads() const { return loads_; }

 private:
  bool Logging() const;

  bool log_ = false;
  uint64_t loads_ = 0;
  State state_;
};

static_assert(sizeof(Frames::Record) == 32);
static_assert(sizeof(Frames::Advantage) == 16);
static_assert(sizeof(Frames::State) == 228);

// The program's one frame data.
Frames& TheFrames();

}  // namespace fight
}  // namespace velcor
