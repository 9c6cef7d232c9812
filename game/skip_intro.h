// "Straight to the title": the board's power-on sequence (memory test, notices, introduction)
// runs under fast-forward after a start or a reset, so the title shows in about a second.
#pragma once

namespace velcor {

class Machine;

void RegisterTitle();
void TitleFrame(Machine& machine);

// A mode starting calls this before it sets fast-forward itself: a skip that has fast-forward
// on switches it off and ends, so the switch is never left on with no owner.
void EndSkipIntro();

// Forgets a running skip (tests).
void ResetTitle();

}  // namespace velcor
