// The alternative modes on the test cartridge's board: a machine handed to the game layer,
// the whole layer registered, and frames run as the frontend runs them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

#include "game/modes/attract_mode.h"
#include "game/modes/mode_record.h"
#include "game/work_ram.h"
#include "tests/game/game_fixture.h"
#include "tests/support/cartridge_set.h"

namespace velcor::testing {

class ModesTest : public CartridgeSet {
 protected:
  void SetUp() override {
    CartridgeSet::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    board = std::make_unique<Machine>(set);
    SetRam(board->workRam.data());
    SetProgram(set.program_image.data(), set.program_image.size());
    RegisterWith("");
  }
  void TearDown() override {
    ForgetGameLayer();
    SetRam(nullptr);
    SetProgram(nullptr, 0);
  }

  // One frame with the game's hooks around it.
  void Frame(uint16_t input1 = 0, uint16_t input2 = 0) {
    board->input1 = input1;
    board->input2 = input2;
    TheGame().before_frame(*board);
    board->RunFrame();
    TheGame().after_frame(*board);
    board->samples.clear();
  }

  static ModeRecord& Record() { return TheModes().record; }

  std::unique_ptr<Machine> board;
};

}  // namespace velcor::testing
