// --check-rewrites on the game layer's registrations: ClearHit held against a hand-written 68000
// routine that does the same work, and against a copy that differs in one flag.
#include <gtest/gtest.h>

#include <string>

#include "game/rewrites/collision.h"
#include "game/rewrites/fight_layout.h"
#include "tests/game/game_fixture.h"

namespace velcor {
namespace {

constexpr uint32_t kClearHit = 0x011324;

// The hurt distances to -1, the hit mask and the three hit records to 0, D0 = 0: 168 cycles with
// the return, as the rewrite is charged.
void PutClearHit(testing::GameBoard& b, bool setsCarry) {
  b.bus.Words(kClearHit, {0x70FF,                       // moveq #-1,d0
                          0x3B40, 0xA800,               // move.w d0,-0x5800(a5)
                          0x3B40, 0xA802,               // move.w d0,-0x57FE(a5)
                          0x3B40, 0xA804,               // move.w d0,-0x57FC(a5)
                          0x7000,                       // moveq #0,d0
                          0x1B40, 0xA828,               // move.b d0,-0x57D8(a5)
                          0x2B40, 0xA806, 0x2B40, 0xA80A,  // move.l d0,-0x57FA(a5) ...
                          0x2B40, 0xA80E, 0x2B40, 0xA812, 0x2B40, 0xA816, 0x2B40, 0xA81A});
  const uint32_t end = kClearHit + 44;
  if (setsCarry) {
    b.bus.Words(end, {0x003C, 0x0001, 0x4E75});  // ori #1,ccr; rts
  } else {
    b.bus.Words(end, {0x4E75});  // rts
  }
}

TEST(RewriteCheck, ClearHitAgainstTheGamesRoutine) {
  struct Case {
    bool sets_carry;
    const char* report;
    bool agrees;
  } cases[] = {
      {false, "", true},
      {true, "rewrite ClearHit (011324), call 1, differs: flags 04 (the game's: 05)\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sets_carry);
    testing::ForgetGameLayer();
    RegisterCollision();
    SetRewrites(true, false);
    testing::GameBoard b;
    PutClearHit(b, c.sets_carry);
    for (uint32_t at = 0xFF27F8; at < 0xFF2830; ++at) b.SetByte(at, 0x5A);
    b.m.a[5] = kGameBase;
    b.m.d[0] = 0x12345678;
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(b.CallAt(kClearHit));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.report);
    // The game's routine decided the state.
    EXPECT_EQ(b.m.pc, testing::kReturnAddress);
    EXPECT_EQ(b.m.d[0], 0u);
    EXPECT_EQ(b.Word(0xFF2800), 0xFFFF);
    EXPECT_EQ(b.Byte(0xFF2828), 0);
    EXPECT_EQ(b.m.c, c.sets_carry);
    const Hook& hook = Hooks().list.back();
    EXPECT_STREQ(hook.name, "ClearHit");
    EXPECT_EQ(hook.calls, 1u);
    if (!c.sets_carry) {
      EXPECT_EQ(hook.short_min, 0);  // charged just what the routine takes
    }
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(ReportRewrites(), c.agrees);  // false: the game program ends with 4
    ::testing::internal::GetCapturedStderr();
  }
  testing::ForgetGameLayer();
}

}  // namespace
}  // namespace velcor
