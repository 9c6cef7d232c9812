// --check-rewrites on the game layer's registrations: ClearHit and BoxesOverlap held against
// hand-written 68000 routines that do the same work, and against a copy that differs in one flag.
#include <gtest/gtest.h>

#include <string>

#include "game/rewrites/collision.h"
#include "game/rewrites/fight_layout.h"
#include "tests/game/fight_fixture.h"

namespace velcor {
namespace {

constexpr uint32_t kClearHit = 0x011324, kBoxesOverlap = 0x0113AA;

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

// The box test as a 68000 routine on words would do it: x centres (dx mirrored by facing), their
// distance against the sum of the half widths, then the same for y.
void PutBoxesOverlap(testing::GameBoard& b) {
  b.bus.Words(kBoxesOverlap,
              {0x3013,                  // move.w (a3),d0
               0x4A2E, 0x000B,          // tst.b 11(a6)
               0x6702, 0x4440,          // beq.s +2; neg.w d0
               0x3212,                  // move.w (a2),d1
               0x4A29, 0x000B,          // tst.b 11(a1)
               0x6702, 0x4441,          // beq.s +2; neg.w d1
               0xD06E, 0x0010,          // add.w 16(a6),d0
               0xD269, 0x0010,          // add.w 16(a1),d1
               0x3B40, 0xA7F8,          // move.w d0,-0x5808(a5)
               0x3B41, 0xA7FA,          // move.w d1,-0x5806(a5)
               0x9240, 0x6A02, 0x4441,  // sub.w d0,d1; bpl.s +2; neg.w d1
               0x302B, 0x0004,          // move.w 4(a3),d0
               0x342A, 0x0004,          // move.w 4(a2),d2
               0xD440, 0xB242,          // add.w d0,d2; cmp.w d2,d1
               0x622A,                  // bhi.s the return
               0x302B, 0x0002,          // move.w 2(a3),d0
               0xD06E, 0x0014,          // add.w 20(a6),d0
               0x3B40, 0xA7FC,          // move.w d0,-0x5804(a5)
               0x322A, 0x0002,          // move.w 2(a2),d1
               0xD269, 0x0014,          // add.w 20(a1),d1
               0x3B41, 0xA7FE,          // move.w d1,-0x5802(a5)
               0x9240, 0x6A02, 0x4441,  // sub.w d0,d1; bpl.s +2; neg.w d1
               0x302B, 0x0006,          // move.w 6(a3),d0
               0x342A, 0x0006,          // move.w 6(a2),d2
               0xD440, 0xB242,          // add.w d0,d2; cmp.w d2,d1
               0x4E75});                // rts
}

TEST(RewriteCheck, BoxesOverlapAgreesWithTheRoutineOnEveryBranch) {
  struct Side {
    int16_t x, y;
    uint8_t facing;
    testing::BoxRecord box;
  };
  const struct {
    Side a, b;
  } scenes[] = {
      {{100, 50, 0, {10, -20, 15, 25}}, {130, 40, 0, {-5, 0, 12, 8}}},      // overlap
      {{100, 0, 0, {0, 0, 10, 10}}, {120, 20, 0, {0, 0, 10, 10}}},         // touching
      {{0, 0, 0, {0, 0, 10, 10}}, {21, 0, 0, {0, 0, 10, 10}}},             // x apart
      {{0, 0, 0, {0, 0, 10, 10}}, {0, -30, 0, {0, 0, 10, 10}}},            // y apart
      {{100, 0, 1, {30, 5, 5, 1}}, {40, 5, 1, {-20, 0, 5, 1}}},            // both mirrored
      {{-5, 0, 0, {0, 0, 0x7FFF, 1}}, {5, 0, 0, {0, 0, -0x7FFF, 1}}},      // X from the sum
      {{-32768, 0, 0, {0, 0, 4, 4}}, {32767, 0, 0, {0, 0, 4, 4}}},         // wrapping centres
  };
  testing::ForgetGameLayer();
  RegisterCollision();
  SetRewrites(true, false);
  testing::GameBoard b;
  PutBoxesOverlap(b);
  ::testing::internal::CaptureStderr();
  for (const auto& scene : scenes) {
    const Side* sides[] = {&scene.a, &scene.b};
    const uint32_t objects[] = {kPlayer1, kPlayer2}, boxes[] = {0x30000, 0x30100};
    for (int k = 0; k < 2; ++k) {
      testing::PutPosition(b, objects[k], sides[k]->x, sides[k]->y);
      b.SetByte(objects[k] + object::kFacing, sides[k]->facing);
      testing::PutBox(b, boxes[k], sides[k]->box);
    }
    M68K& m = b.m;
    m.a[5] = kGameBase, m.a[6] = kPlayer1, m.a[3] = 0x30000, m.a[1] = kPlayer2, m.a[2] = 0x30100;
    m.d[0] = 0x11110000, m.d[1] = 0x22220000, m.d[2] = 0x33330000;
    m.x = 1;
    EXPECT_TRUE(b.CallAt(kBoxesOverlap));
  }
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(Hooks().list[6].calls, std::size(scenes));
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(ReportRewrites());
  ::testing::internal::GetCapturedStderr();
  testing::ForgetGameLayer();
}

}  // namespace
}  // namespace velcor
