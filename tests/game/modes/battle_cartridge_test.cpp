// Each battle mode started from its menu action on the test cartridge, run for a while with the
// whole game layer: the cartridge reaches rounds and decides fights, so the modes go from one
// fight to the next, and nothing may break.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "game/game_entry.h"
#include "game/modes/battle_modes.h"
#include "game/modes/battle_record.h"
#include "port/registry/game_memory.h"
#include "port/registry/game_registry.h"
#include "runtime/board/machine.h"
#include "tests/game/cartridge_game.h"
#include "tests/game/game_fixture.h"

namespace velcor {
namespace {

// Fewer frames under the address sanitizer (gcc's macro, clang's feature test).
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
constexpr bool kSanitized = __has_feature(address_sanitizer);
#else
constexpr bool kSanitized = false;
#endif
constexpr int kFrames = kSanitized ? 400 : 3000;

class BattleOnTheCartridge : public testing::CartridgeGame {
 protected:
  void TearDown() override {
    EndBattle();
    BattleBoard(nullptr);
    CartridgeGame::TearDown();
  }

  // Runs the action, then frames with player 1 tapping a punch (to choose a character).
  int32_t Run(const char* action, int frames) {
    for (const GameAction& a : TheGame().actions)
      if (std::strcmp(a.key, action) == 0) a.run(*board);
    EXPECT_TRUE(BattleMode());
    int32_t fought = 0;
    for (int f = 0; f < frames; ++f) {
      board->input1 = (f & 16) ? 0x10 : 0;
      board->input2 = 0;
      GameBeforeFrame(*board);
      board->RunFrame();
      GameFrame(*board);
      if (TheBattle().record.state == kFighting) ++fought;
    }
    return fought;
  }

};

TEST_F(BattleOnTheCartridge, EveryModeRunsFromItsAction) {
  struct Case {
    const char* features;
    const char* action;
  } cases[] = {
      {"", "survival_start"},
      {"", "ringout_start"},
      {"endless_stage=2", "endless_start"},
      {"endless_stage=0,endless_shuffle=0", "endless_start"},
      {"endless_stage=1,endless_scroll=2", "endless_start"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.action) + " " + c.features);
    testing::RegisterWith(c.features);
    board->Reset();
    const int32_t fought = Run(c.action, kFrames);
    EXPECT_GT(fought, 0);
    EXPECT_EQ(board->picture.size(), size_t(Machine::kPictureWidth) * Machine::kPictureHeight);
    EndBattle();
  }
}

}  // namespace
}  // namespace velcor
