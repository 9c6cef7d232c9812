// What a run of the game program leaves in the process: the game it registered and the game
// layer's hooks. Tests that start several runs in one process forget both after each.
#pragma once

#include "port/registry/game_registry.h"
#include "runtime/dispatch/hooks.h"

namespace port_testing {

inline void ForgetRun() {
  velcor::TheGame() = velcor::Game{};
  velcor::Hooks() = velcor::HookTable{};
  velcor::gAnyHook = false;
}

}  // namespace port_testing
