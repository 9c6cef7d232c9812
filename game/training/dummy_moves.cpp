/*
 * Computes this game's dummy motions from the step alone, with no state between calls, so each one
 * repeats for as long as the dummy keeps asking for it.
 */
#include "game/training/dummy_moves.h"

#include "game/player_input.h"

namespace velcor {

namespace {

using namespace input_bits;

// Two steps for each part of a four-part motion.
int Part(int step) { return (step / 2) % 4; }

// As a reel's steps begin at 1, the first back lasts one step: back on 1, down-back on 2 and 3,
// down with the button on 4 and 5, nothing on 6 and 7, back again from 8. The empty part releases
// the button before the next pass.
uint16_t Counter(int step, uint16_t back, uint16_t button) {
  switch (Part(step)) {
    case 0: return back;
    case 1: return uint16_t(back | kDown);
    case 2: return uint16_t(kDown | button);
    default: return 0;
  }
}

}  // namespace

uint16_t VeskerCounterPunch(int step, uint16_t, uint16_t back) {
  return Counter(step, back, kMP);
}

uint16_t VeskerCounterKick(int step, uint16_t, uint16_t back) {
  return Counter(step, back, kMK);
}

uint16_t QuickRise(int step, uint16_t, uint16_t back) {
  switch (Part(step)) {
    case 0: return kDown;
    case 1: return uint16_t(back | kDown);
    case 2: return back;
    default: return uint16_t(back | kLP);
  }
}

uint16_t SoftenThrow(int step, uint16_t, uint16_t back) {
  // Odd steps press the buttons and even ones let go, giving a new press every second step.
  return step % 2 ? uint16_t(back | kMP | kHP) : back;
}

fight::DummyOptions GameDummyOptions() {
  fight::DummyOptions options;
  options.guard_actions = {{"Vesker counter, punch", VeskerCounterPunch, false},
                           {"Vesker counter, kick", VeskerCounterKick, false}};
  options.guard_help =
      "What player 2 does while guarding a hit: an Vesker counter (back, down-back, down with a "
      "punch or a kick; it costs a level of the super combo gauge, so pair it with \"Full gauge, "
      "player 2\").";
  options.throw_tech = SoftenThrow;
  options.throw_tech_label = "Softens throws";
  options.throw_tech_help =
      "Player 2 does a throw's own command while being thrown (a \"tech hit\", which takes less "
      "damage).";
  options.getups = {{"Quick rise", QuickRise, false}};
  options.getup_help = "How player 2 gets up after being knocked down.";
  options.knockdown_steps = 34;
  return options;
}

}  // namespace velcor
