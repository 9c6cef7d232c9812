// The collision rewrites' tests: a fresh board per case with only those rewrites registered, the
// game routines they call stubbed, and a fight scene of the two players.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "game/hook_points.h"
#include "game/rewrites/collision.h"
#include "tests/game/fight_fixture.h"

namespace velcor::testing::collision {

inline constexpr uint32_t kP1 = kPlayer1, kP2 = kPlayer2;
inline constexpr uint32_t kFrame = 0x20000;        // both players' frame record
inline constexpr uint32_t kAttacks = 0x21000;      // attack table; index 2 at +0x40
inline constexpr uint32_t kHurt[] = {0x22000, 0x22100, 0x22200};
inline constexpr uint32_t kCentres = 0xFF27F8, kDistances = 0xFF2800, kRecords = 0xFF2806;
inline constexpr uint32_t kMask = 0xFF2828, kHitStopFrames = 0xFF811C, kRoundOver = 0xFF810C;

class Collision : public ::testing::Test {
 protected:
  void SetUp() override { Fresh(); }
  void TearDown() override {
    b.reset();
    testing::ForgetGameLayer();
  }
  // A new board with only the collision rewrites registered and the called routines stubbed.
  void Fresh() {
    b.reset();
    testing::ForgetGameLayer();
    RegisterCollision();
    b = std::make_unique<GameBoard>();
    testing::PutCountingStubs(*b);
    b->m.a[5] = kGameBase;
  }
  // Runs the rewrite as a JSR would; checks the return and answers the cycles it took.
  uint64_t Run(const char* name) {
    const uint32_t sp = b->m.a[7];
    const uint64_t before = b->m.cycles;
    EXPECT_TRUE(b->CallAt(HookPointNamed(name).address));
    EXPECT_EQ(b->m.pc, testing::kReturnAddress);
    EXPECT_EQ(b->m.a[7], sp);
    return b->m.cycles - before;
  }
  // The hit results as ClearHit leaves them.
  void Cleared() {
    for (uint32_t i = 0; i < 3; ++i) b->SetWord(kDistances + 2 * i, 0xFFFF);
  }
  // Both players share one frame: hurt boxes 0 and 2, attack box 2 of level 5, slot 3. Player 1
  // stands at (100, 200) facing right, player 2 at (125, 200) facing left. Player 1's attack
  // centre (120, 170) meets player 2's hurt box 0 at (125, 170); player 2's (105, 170) meets
  // player 1's at (100, 170). Hurt box 2 (dx -10, 4 x 4) is missed by both.
  void FightScene() {
    GameBoard& g = *b;
    PutFrame(g, kFrame, {.hurt = {1, 0, 3}, .attack = 2, .level = 5});
    PutBox(g, kAttacks + 0x40, {20, -30, 10, 10});
    g.SetByte(kAttacks + 0x40 + box::kHitId, 0x85);
    g.SetByte(kAttacks + 0x40 + box::kHitLimit, 3);
    PutBox(g, kHurt[0] + 8, {0, -30, 8, 20});
    PutBox(g, kHurt[2] + 24, {-10, 0, 4, 4});
    for (uint32_t player : {kP1, kP2}) {
      g.SetLong(player + object::kFrame, kFrame);
      g.SetLong(player + object::kAttackTable, kAttacks);
      for (uint32_t i = 0; i < 3; ++i) g.SetLong(player + object::kHurtTables + 4 * i, kHurt[i]);
      g.SetByte(player + object::kSlot, 3);
      g.SetWord(player + object::kHealth, 100);
      g.SetByte(player + object::kThrownHit, 1);
    }
    PutPosition(g, kP1, 100, 200);
    PutPosition(g, kP2, 125, 200);
    g.SetByte(kP2 + object::kFacing, 1);
    Cleared();
  }
  std::unique_ptr<GameBoard> b;
};

}  // namespace velcor::testing::collision
