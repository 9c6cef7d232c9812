#include "game/modes/battle_modes.h"

namespace velcor {

// Not built yet: registers nothing, runs nothing and keeps no state.
void RegisterBattle() {}
void BattleBeforeFrame(Machine&) {}
void BattleFrame(Machine&) {}
void BattleState(Archive&) {}
bool BattleMode() { return false; }
bool BattleNoClock() { return false; }
bool BattleNoKnockOut() { return false; }
void EndBattle() {}
void StartBattle(Machine&, int) {}
bool RingOutLetsOut(uint32_t) { return false; }

}  // namespace velcor
