/*
 * Measures moves and hit advantage from step-by-step views of both players. Step classifies one
 * player's step, and once both have stepped BothStepped closes the round: it settles a pending
 * advantage and extends the meter. The players share one round counter, so their times can be
 * compared directly. Contact must name the player struck, before that player becomes free, or no
 * advantage is worked out for the hit.
 */
#include "game/training/frame_data.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "port/registry/frontend_services.h"
#include "runtime/diagnostics.h"
#include "runtime/state/archive.h"

namespace velcor::fight {

static_assert(std::endian::native == std::endian::little, "FRAM is saved as it lies in memory");

namespace {

constexpr uint32_t kFramTag = MakeTag("FRAM");
constexpr uint8_t kBoth = 3;

}  // namespace

void Frames::Step(int player, const StepView& view) {
  if (player != 0 && player != 1) return;
  const uint8_t bit = uint8_t(1u << player);
  // The player steps again before the other did: that round is over.
  if (state_.stepped & bit) BothStepped();
  // The counter moves on the round's first step, so both players' steps in a round carry the same
  // number.
  if (state_.stepped == 0) state_.counter++;
  state_.stepped |= bit;

  Record& r = state_.players[player];
  const uint8_t oldKind = r.kind;
  const uint8_t oldFrozen = r.frozen;
  r.frozen = (view.frozen && view.reel == 0) ? 1 : 0;
  uint8_t kind = kFree;

  if (view.reel != 0) {
    r.inMove = 0;
    kind = view.reel == 1 ? (r.guarded ? kGuardReel : kHitReel) : kOtherReel;
  } else if (view.free) {
    if (r.inMove) {
      r.inMove = 0;
      // The startup figure includes the first live step: live on steps 5 to 7 of a 20-step move
      // gives startup 5, active 3 and recovery 13. A move that was never live leaves the earlier
      // figures standing.
      if (r.liveSeen) {
        r.startup = r.firstLive;
        r.active = r.liveCount;
        r.recovery = uint16_t(r.steps - r.lastLive);
        r.endStep = state_.counter;
      }
    }
    kind = kFree;
  } else if (!r.inMove) {
    if (view.airborne && !view.attacking) {
      kind = kAirborne;
    } else {
      r.inMove = 1;
      r.steps = 1;
      r.liveSeen = view.live ? 1 : 0;
      r.firstLive = r.liveCount = r.lastLive = view.live ? 1 : 0;
      kind = view.live ? kActive : kStartup;
    }
  } else if (oldFrozen) {
    // Goes by the freeze of the step before, so a freeze seen on steps 5 to 7 leaves 6 to 8
    // uncounted.
    kind = oldKind;
  } else {
    r.steps++;
    if (view.live) {
      if (!r.liveSeen) {
        r.liveSeen = 1;
        r.firstLive = r.steps;
      }
      r.liveCount++;
      r.lastLive = r.steps;
      kind = kActive;
    } else {
      kind = r.liveSeen ? kRecovery : kStartup;
    }
  }

  r.kind = kind;
  if (kind == kFree && oldKind != kFree) {
    if (Logging() && r.endStep == state_.counter) {
      Print("frames: player %d startup %u active %u recovery %u", player + 1, unsigned(r.startup),
            unsigned(r.active), unsigned(r.recovery));
    }
    r.freeStep = state_.counter;
    if (r.contact) {
      state_.pending = 1;
      state_.pendingPlayer = player;
      state_.pendingStep = state_.counter;
      state_.pendingGuarded = oldKind == kGuardReel ? 1 : 0;
    }
    // The contact flag lasts until the player is free, so several hits in one combo lead to a
    // single result.
    r.contact = 0;
  }

  if (state_.stepped == kBoth) BothStepped();
}

void Frames::Contact(int player, bool guarded) {
  if (player != 0 && player != 1) return;
  state_.players[player].contact = 1;
  state_.players[player].guarded = guarded ? 1 : 0;
}

void Frames::BothStepped() {
  state_.stepped = 0;
  const uint8_t k[2] = {state_.players[0].kind, state_.players[1].kind};

  if (state_.pending) {
    const int d = state_.pendingPlayer & 1;
    const int a = 1 - d;
    // If the struck player is busy again before the attacker is free, the result is dropped; while
    // only the attacker is busy, it waits. Struck player free at 130 and attacker at 127 gives +3;
    // attacker at 132 gives -2.
    if (k[d] != kFree) {
      state_.pending = 0;
    } else if (k[a] == kFree) {
      Advantage& adv = state_.advantage;
      adv.player = a;
      adv.steps = int32_t(state_.pendingStep - state_.players[a].freeStep);
      adv.guarded = state_.pendingGuarded;
      adv.step = state_.counter;
      state_.pending = 0;
      if (Logging()) {
        Print("frames: player %d %+d on %s", a + 1, int(adv.steps), adv.guarded ? "guard" : "hit");
      }
    }
  }

  if (k[0] != kFree || k[1] != kFree) {
    // Rounds with both players free add no cell; after kIdleRestart of them in a row the next
    // action starts the meter over. A full meter drops its oldest cell and moves the rest one
    // place left.
    if (state_.idle >= kIdleRestart) state_.cells = 0;
    state_.idle = 0;
    if (state_.cells >= kCells) {
      for (auto& row : state_.meter) std::memmove(row, row + 1, kCells - 1);
      state_.cells = kCells - 1;
    }
    state_.meter[0][state_.cells] = k[0];
    state_.meter[1][state_.cells] = k[1];
    state_.cells++;
  } else if (state_.idle < kIdleRestart) {
    state_.idle++;
  }
}

void Frames::Reset() { state_ = State{}; }

// Run-ahead frames are counted but print nothing: they are run again.
bool Frames::Logging() const { return log_ && !RunningAhead(); }

namespace {

uint8_t KindIn(uint8_t kind) { return kind < kFrameKinds ? kind : uint8_t(kFree); }
uint8_t Flag(uint8_t value) { return value ? 1 : 0; }

void Clamp(Frames::Record& r) {
  r.kind = KindIn(r.kind);
  r.inMove = Flag(r.inMove);
  r.liveSeen = Flag(r.liveSeen);
  r.frozen = Flag(r.frozen);
  r.guarded = Flag(r.guarded);
  r.contact = Flag(r.contact);
}

// Every value that indexes or selects brought into its range.
void Clamp(Frames::State& s) {
  for (Frames::Record& r : s.players) Clamp(r);
  s.pending = Flag(s.pending);
  s.stepped &= kBoth;
  if (s.stepped == kBoth) s.stepped = 0;  // at rest, never both
  s.pendingPlayer = s.pendingPlayer == 1 ? 1 : 0;
  s.pendingGuarded = Flag(s.pendingGuarded);
  if (s.advantage.player != 0 && s.advantage.player != 1) s.advantage.player = -1;
  s.advantage.guarded = Flag(s.advantage.guarded);
  for (auto& row : s.meter) {
    for (uint8_t& kind : row) kind = KindIn(kind);
  }
  s.cells = std::clamp(s.cells, int32_t(0), int32_t(Frames::kCells));
  s.idle = std::min(s.idle, Frames::kIdleRestart);
}

}  // namespace

void Frames::Serialize(Archive& archive) {
  archive.Tag(kFramTag);
  if (archive.saving) {
    archive.Bytes(&state_, sizeof state_);
    return;
  }
  State read;
  archive.Bytes(&read, sizeof read);
  if (!archive.ok) return;
  // The checks run on the copy, so a failed read changes nothing and an out-of-range cells value
  // does not reach the indexing in BothStepped.
  Clamp(read);
  state_ = read;
  if (!RunningAhead()) loads_++;
}

Frames& TheFrames() {
  static Frames frames;
  return frames;
}

}  // namespace velcor::fight
