// Section MODE: the mode record and the next stage's snapshot. A section read whole and in
// range replaces what the modes hold; anything else leaves them as they were.
#include <cstddef>

#include "game/game_state.h"
#include "game/modes/attract_mode.h"
#include "game/modes/mode_record.h"
#include "port/registry/frontend_services.h"
#include "runtime/state/archive.h"

namespace velcor {

namespace {

constexpr uint32_t kTag = MakeTag("MODE");

static_assert(offsetof(ModeRecord, starting) == 4 && offsetof(ModeRecord, counter) == 8 &&
              offsetof(ModeRecord, stage) == 12 && offsetof(ModeRecord, position) == 16 &&
              offsetof(ModeRecord, direction) == 20 && offsetof(ModeRecord, music) == 24 &&
              offsetof(ModeRecord, infinite) == 28 && offsetof(ModeRecord, next_stage) == 32 &&
              offsetof(ModeRecord, next_ready) == 36 && offsetof(ModeRecord, next_counter) == 40 &&
              offsetof(ModeRecord, progress) == 44);

bool Flag(uint8_t value) { return value <= 1; }

// Whether a loaded record is one the modes can have written.
bool Valid(const ModeRecord& r, const std::vector<uint8_t>& snapshot) {
  if (r.mode < kNoMode || r.mode > kStageViewer) return false;
  if (!Flag(r.starting) || !Flag(r.infinite) || !Flag(r.next_ready)) return false;
  if (r.direction != 1 && r.direction != -1) return false;
  if (r.music < 0 || r.music >= kMusicChoices) return false;
  if (r.progress < 0 || r.progress > kLastProgress) return false;
  if (r.counter < 0) return false;
  if (r.mode != kStageViewer)
    return r.stage == 0 && r.next_stage == 0 && !r.infinite && snapshot.empty();
  if (r.stage < 1 || r.stage > kStages || r.next_stage < 1 || r.next_stage > kStages) return false;
  if (r.position < kLeftEnd || r.position > kRightEnd) return false;
  return r.infinite || snapshot.empty();
}

}  // namespace

void ModesState(Archive& ar) {
  Modes& s = TheModes();
  if (ar.saving) {
    ar.Tag(kTag);
    ar.Raw(s.record);
    ar.Vector(s.snapshot);
    return;
  }
  ModeRecord record;
  std::vector<uint8_t> snapshot;
  ar.Tag(kTag);
  if (ar.Remaining() < sizeof record) ar.ok = false;
  else ar.Raw(record);
  ar.Vector(snapshot);
  if (!ar.ok || !Valid(record, snapshot)) {
    ar.ok = false;
    return;
  }
  const bool viewerRan = StageViewer();
  s.record = record;
  s.record.reserved1[0] = s.record.reserved1[1] = s.record.reserved1[2] = 0;
  s.record.reserved2[0] = s.record.reserved2[1] = s.record.reserved2[2] = 0;
  s.record.reserved3[0] = s.record.reserved3[1] = s.record.reserved3[2] = 0;
  s.snapshot = std::move(snapshot);
  if (RunningAhead()) return;
  s.filter_due = true;
  ModesFastForward(false);
  s.next_sound.assign(kSilence, 0);
  s.pending_sound.clear();
  s.chosen_stage = -1;  // the next frame takes the menu's stage without starting again
  // The wanted stage is the viewer's; a load that ends the viewer gives it back to the game.
  if (record.mode == kStageViewer) Wanted().stage = record.stage;
  else if (viewerRan) Wanted().stage = 0;
}

}  // namespace velcor
