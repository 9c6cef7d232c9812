/*
 * Pairs each player-state function declared in player_steps.h with a name and hands both to
 * AddGameRewrite when RegisterPlayer is called.
 */
#include "game/rewrites/player_states.h"

#include "game/hook_points.h"
#include "game/rewrites/player_steps.h"

namespace velcor {

// Each string repeats its function's name, but the compiler can't check the match, so a renamed or
// added rewrite needs its line here changed by hand. A function without a line is not registered
// by this routine.
void RegisterPlayer() {
  AddGameRewrite("PlayerInControl", PlayerInControl);
  AddGameRewrite("PlayerReeling", PlayerReeling);
  AddGameRewrite("Recovered", Recovered);
  AddGameRewrite("ReelFrozen", ReelFrozen);
  AddGameRewrite("ReelGoesOn", ReelGoesOn);
  AddGameRewrite("ReelStanding", ReelStanding);
  AddGameRewrite("ReelGuarding", ReelGuarding);
  AddGameRewrite("ReelHops", ReelHops);
  AddGameRewrite("ReelDown", ReelDown);
  AddGameRewrite("ReelOnFloor", ReelOnFloor);
  AddGameRewrite("ReelBegins", ReelBegins);
  AddGameRewrite("ControlFour", ControlFour);
  AddGameRewrite("PlayersStep", PlayersStep);
  AddGameRewrite("PlayerFighting", PlayerFighting);
  AddGameRewrite("QuickRecovery", QuickRecovery);
  AddGameRewrite("HeldInThrow", HeldInThrow);
  AddGameRewrite("ControlEight", ControlEight);
  AddGameRewrite("Standing", Standing);
  AddGameRewrite("Crouching", Crouching);
  AddGameRewrite("Walking", Walking);
  AddGameRewrite("Jumping", Jumping);
  AddGameRewrite("Turning", Turning);
  AddGameRewrite("Attacking", Attacking);
  AddGameRewrite("Guarding", Guarding);
  AddGameRewrite("SpecialMove", SpecialMove);
  AddGameRewrite("Stunned", Stunned);
}

}  // namespace velcor
