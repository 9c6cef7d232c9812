// The spare machines of the battle modes: the next fight and the stages, one frame at a time.
#include "game/game_state.h"
#include "game/modes/battle_record.h"
#include "runtime/board/machine.h"

namespace velcor {

namespace {

// One frame of a fight on its way to a round, with the wanted choices.
void FightFrame(Machine& machine, Spare& spare, WantedChoices wanted) {
  RunSpare(
      machine, spare,
      [&spare, wanted](Machine& m) {
        Wanted() = wanted;
        spare.ready = ToRound(m, spare.frames, false);
      },
      nullptr, nullptr);
}

bool StillMaking(const Spare& spare) { return !spare.ready && spare.frames <= kSpareBound; }

}  // namespace

void MakeNext(Machine& machine, int most) {
  Battle& b = TheBattle();
  const BattleRecord& r = b.record;
  for (int i = 0; i < most && StillMaking(b.nextFight); ++i)
    FightFrame(machine, b.nextFight, {r.stage, r.player1, r.player2});
}

void MakeDrop(Machine& machine) {
  MakeNext(machine, 2);
  Battle& b = TheBattle();
  for (int i = 0; i < 2 && StillMaking(b.dropStage); ++i)
    FightFrame(machine, b.dropStage, {b.record.dropStage, -1, -1});
}

void RunStage(Machine& machine, Spare& spare, int32_t stage, int32_t x, int32_t y, Made& made) {
  RunSpare(
      machine, spare,
      [&spare, stage, x, y](Machine& m) {
        Wanted().stage = stage;
        if (!spare.ready) {
          spare.ready = ToRound(m, spare.frames, false);
          if (!spare.ready) return;
        }
        m.input1 = m.input2 = 0;
        m.video.object_filter = NotTheStage;
        CameraAt() = Camera{x, y};
      },
      &made, nullptr);
}

}  // namespace velcor
