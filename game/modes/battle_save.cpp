// Section BATT: the battle record and the four spare machines. A loaded section is outside
// input: it is read whole into temporaries, every value that steers the modes is checked, each
// spare's state must load on the board, and only then does it replace what runs.
#include <algorithm>
#include <array>

#include "game/game_state.h"
#include "game/modes/battle_modes.h"
#include "game/modes/battle_record.h"
#include "port/registry/frontend_services.h"
#include "port/registry/game_memory.h"
#include "runtime/board/machine.h"
#include "runtime/state/archive.h"

namespace velcor {

namespace {

constexpr uint32_t kBattleTag = MakeTag("BATT");

Machine* gBoard = nullptr;
const uint8_t* gBoardRam = nullptr;  // the board's work RAM when it was last seen

// The board of the frames, while it is still the one whose RAM the game layer reads.
Machine* Board() { return gBoard && Ram(0xFF0000) == gBoardRam ? gBoard : nullptr; }

bool In(int32_t v, int32_t low, int32_t high) { return v >= low && v <= high; }

bool IsStage(int32_t v) { return In(v, 0, 18); }

int32_t Character(int32_t v) { return In(v, -1, 23) ? v : -1; }

// The values that pick a path or a slot must be ones the modes write; amounts are held to
// their ranges.
bool CheckRecord(BattleRecord& r) {
  if (!In(r.mode, kNoBattle, kRingOut) || !In(r.state, kStarting, kDropping) ||
      !In(r.stageKind, kOneStage, kRingOutStages) || !IsStage(r.stage) || !IsStage(r.current) ||
      !IsStage(r.next) || !IsStage(r.dropStage) || !In(r.fallen, -1, 1) || !In(r.side, -1, 1) ||
      r.gamePlays[0] > 1 || r.gamePlays[1] > 1 || r.placed > 1)
    return false;
  r.player1 = Character(r.player1);
  r.player2 = Character(r.player2);
  r.progress = std::clamp(r.progress, 0, kShuffleFrames);
  r.scrolledIn = std::clamp(r.scrolledIn, 0, 64 * 512 + kScrollIn);
  r.scroll = std::clamp(r.scroll, 0, kStageEnd);
  r.fadeIn = std::clamp(r.fadeIn, 0, kFadeFrames);
  r.frames = std::max(r.frames, 0);
  r.count = std::max(r.count, 0);
  if (r.random == 0) r.random = 1;
  return true;
}

// Whether the bytes load as a state of the board; the board is put back as it was.
bool LoadsOn(Machine& board, const std::vector<uint8_t>& bytes) {
  if (bytes.empty()) return true;
  static std::vector<uint8_t> live, copy;
  live.clear();
  auto keep = Archive::Saving(live);
  board.Serialize(keep);
  copy = bytes;
  auto trial = Archive::Loading(copy, 0);
  board.Serialize(trial);
  const bool ok = trial.ok && trial.Remaining() == 0;
  auto back = Archive::Loading(live, 0);
  board.Serialize(back);
  return ok;
}

void SpareState(Archive& ar, Spare& spare) {
  ar.Vector(spare.state);
  uint8_t ready = spare.ready;
  ar.Raw(ready);
  ar.Raw(spare.frames);
  spare.ready = ready != 0;
  if (!ar.saving && ready > 1) ar.ok = false;
}

}  // namespace

void BattleBoard(Machine* machine) {
  gBoard = machine;
  gBoardRam = machine ? machine->workRam.data() : nullptr;
}

bool SparesLoadOn(Machine& board) {
  const Battle& b = TheBattle();
  for (const Spare* s : {&b.nextFight, &b.stage, &b.nextStage, &b.dropStage})
    if (!LoadsOn(board, s->state)) return false;
  return true;
}

void BattleState(Archive& ar) {
  Battle& b = TheBattle();
  ar.Tag(kBattleTag);
  if (ar.saving) {
    ar.Raw(b.record);
    for (Spare* s : {&b.nextFight, &b.stage, &b.nextStage, &b.dropStage}) SpareState(ar, *s);
    return;
  }
  BattleRecord record;
  std::array<Spare, 4> spares;
  ar.Raw(record);
  for (Spare& s : spares) SpareState(ar, s);
  if (!ar.ok) return;
  Machine* board = Board();
  bool good = CheckRecord(record);
  for (const Spare& s : spares) good = good && (!board || LoadsOn(*board, s.state));
  if (!good) {
    ar.ok = false;
    return;
  }
  const bool ran = b.record.mode != kNoBattle;
  b.record = record;
  b.nextFight = std::move(spares[0]);
  b.stage = std::move(spares[1]);
  b.nextStage = std::move(spares[2]);
  b.dropStage = std::move(spares[3]);
  // Loaded before the first frame: the spares are tried on the board at its first frame.
  b.sparesUnchecked = !board;
  if (RunningAhead()) return;
  // What the mode that ran set is put back, as ending it does; a loaded mode sets its own again
  // before its next frame, and its video settings now, as its last frame left them.
  if (ran) {
    Wanted() = WantedChoices{};
    CameraAt() = Camera{};
    b.ringOutFrame = false;
    SetHud({});
  }
  if (board) BattleVideo(*board, b.record);
  if (b.fastForwardSet) {
    SetFastForward(false);
    b.fastForwardSet = false;
  }
  Silence(b.stageSound);
  Silence(b.nextSound);
}

}  // namespace velcor
