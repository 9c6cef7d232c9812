// The battle modes: survival, ring out and endless battle.
#pragma once

#include <cstdint>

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
// Ends a running battle mode; nothing when none runs.
void EndBattle();
// Common start of the three modes (1 survival, 2 endless battle, 3 ring out).
void StartBattle(Machine& machine, int mode);
void StartSurvival(Machine& machine);
void StartEndless(Machine& machine);
void StartRingOut(Machine& machine);
// Whether ring out lets the player object out past the picture's edge.
bool RingOutLetsOut(uint32_t object);

}  // namespace velcor
