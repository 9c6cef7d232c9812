// A small board for the battle modes' tests: the machine tests' tiny program, its work RAM
// handed to the game layer, the whole game layer registered and the seed fixed.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "game/modes/battle_modes.h"
#include "game/modes/battle_random.h"
#include "game/modes/battle_record.h"
#include "game/work_ram.h"
#include "tests/game/game_fixture.h"
#include "tests/runtime/board/machine_fixture.h"

namespace velcor::testing {

inline uint32_t gSeed = 0x1234;
inline uint32_t FixedSeed() { return gSeed; }

class BattleTest : public ::testing::Test {
 protected:
  void SetUp() override { Features(""); }
  void TearDown() override {
    EndBattle();
    velcor::BattleBoard(nullptr);
    SetBattleSeedSource(nullptr);
    ForgetGameLayer();
    SetRam(nullptr);
  }

  // A fresh game layer with these features, on this board.
  void Features(std::string_view features) {
    EndBattle();
    RegisterWith(features);
    SetRam(board->workRam.data());
    gSeed = 0x1234;
    SetBattleSeedSource(FixedSeed);
  }

  Battle& B() { return TheBattle(); }
  BattleRecord& R() { return TheBattle().record; }

  // The game's words for a fought round, with the characters chosen.
  void Fought(uint8_t character1 = 5, uint8_t character2 = 7) {
    for (uint32_t i = 0; i < 4; ++i) SetRamWord(kGameMode + 4 * i, i == 0 || i == 3 ? 2 : 4);
    SetRamByte(kPlayer1 + object::kCharacter, character1);
    SetRamByte(kPlayer2 + object::kCharacter, character2);
    SetRamByte(kFightWinner, 0);
  }

  // The game layer's two hooks around a frame the board does not run: the tests set its RAM.
  void Frame() {
    BattleBeforeFrame(*board);
    BattleFrame(*board);
  }

  // The board's state as a spare that has reached its round.
  void ReadySpare(Spare& spare) {
    spare.state.clear();
    auto ar = Archive::Saving(spare.state);
    board->Serialize(ar);
    spare.ready = true;
  }

  TinyBoard board;
};

}  // namespace velcor::testing
