// The whole board on the test cartridge with the game layer handed its work RAM, program
// image and settings memory; the game layer is forgotten after each test.
#pragma once

#include <memory>

#include "game/game_entry.h"
#include "port/registry/game_memory.h"
#include "port/registry/game_registry.h"
#include "runtime/board/machine.h"
#include "support/cartridge_set.h"
#include "tests/game/game_fixture.h"

namespace velcor::testing {

class CartridgeGame : public CartridgeSet {
 protected:
  void SetUp() override {
    CartridgeSet::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    board = std::make_unique<Machine>(set);
    SetRam(board->workRam.data());
    SetProgram(set.program_image.data(), set.program_image.size());
    SetEeprom(&board->eeprom);
  }
  void TearDown() override {
    ForgetGameLayer();
    SetRam(nullptr);
    SetProgram(nullptr, 0);
  }

  // One frame as the frontend runs it, with the game's hooks around it.
  void Frame(uint16_t input1 = 0, uint16_t input2 = 0) {
    board->input1 = input1;
    board->input2 = input2;
    TheGame().before_frame(*board);
    board->RunFrame();
    TheGame().after_frame(*board);
    board->samples.clear();
  }

  std::unique_ptr<Machine> board;
};

}  // namespace velcor::testing
