// The battle modes: survival, ring out and endless battle.
#pragma once

namespace velcor {

class Machine;
struct Archive;

void RegisterBattle();
void BattleBeforeFrame(Machine& machine);
void BattleFrame(Machine& machine);
void BattleState(Archive& archive);  // section BATT
bool BattleMode();
bool BattleNoClock();     // endless battle and ring out: the round clock stands still
bool BattleNoKnockOut();  // ring out

}  // namespace velcor
