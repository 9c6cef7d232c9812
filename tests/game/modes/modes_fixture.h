// The alternative modes on the test cartridge's board: a machine handed to the game layer,
// the whole layer registered, and frames run as the frontend runs them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

#include "game/modes/attract_mode.h"
#include "game/modes/mode_record.h"
#include "game/work_ram.h"
#include "tests/game/cartridge_game.h"
#include "tests/game/game_fixture.h"

namespace velcor::testing {

class ModesTest : public testing::CartridgeGame {
 protected:
  void SetUp() override {
    CartridgeGame::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    RegisterWith("");
  }

  static ModeRecord& Record() { return TheModes().record; }

};

}  // namespace velcor::testing
