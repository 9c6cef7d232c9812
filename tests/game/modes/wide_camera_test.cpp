// Widescreen's camera and wall rewrites on a fixture camera object and two players: cases
// worked out by hand from the game's rules, with the margin of wide play and without, and the
// camera's right stop on every stage.
#include <gtest/gtest.h>

#include <string>

#include "game/modes/wide_state.h"
#include "game/modes/widescreen.h"
#include "tests/game/rewrite_fixture.h"

namespace velcor {
namespace {

// Runs the camera and wall rewrites by name on objects laid out by hand, then compares the words,
// bytes and registers they leave. WideRewrites sets up the camera object and its limits; WideWalls
// adds the two players and the picture's left edge. A case starts from Fresh, fills the objects
// and registers, calls Run, and in most tests checks through Calls which stubbed routines were
// reached. Wide play shifts the stops by a margin of 64: inwards for the camera, outwards for the
// players.
constexpr uint32_t kCamera = 0xFF8280;
constexpr uint32_t kEdgeObject = 0xFF8290;  // its x word (+0x10) is the camera's x
constexpr uint16_t kLeftLimit = 256, kRightLimit = 640;

// The routines that the rewrites call are replaced by named stubs, whose names Calls gives back in
// order. Edge also carries an instruction, because its caller needs A3 to point at the edge
// object. The address's upper half is written out as 0x00FF, so it must be changed by hand if
// kEdgeObject leaves that 64K.
std::vector<testing::Stub> CameraStubs() {
  return {{0x01BFE0, "PlayersX"},
          {0x01C1D0, "Height"},
          {0x01CA9C, "Moved1"},
          {0x01C9FE, "Moved2"},
          {0x01CA34, "Moved3"},
          {0x01CAB8, "Columns"},
          {0x01CB40, "Rows"},
          // movea.l #kEdgeObject,a3
          {0x019216, "Edge", {0x267C, 0x00FF, uint16_t(kEdgeObject)}}};
}

class WideRewrites : public testing::RewriteTest {
 protected:
  WideRewrites() : RewriteTest(RegisterCameraRewrites, CameraStubs()) {}

  // Wide play (or the board's play) on a stage.
  void Play(bool wide, uint16_t stage = 0) {
    // The margin is switched directly, without a layout being worked out first. The stage word is
    // twice the stage number, so stage 12 is 24.
    TheWide().play = wide;
    b->SetWord(kStageWord, uint16_t(2 * stage));
  }

  void Camera(int16_t x, int16_t y = 0) {
    b->m.a[6] = kCamera;
    b->SetWord(kCamera + 0x20, uint16_t(x));
    b->SetWord(kCamera + 0x24, uint16_t(y));
    b->SetWord(kCamera + 0x44, kLeftLimit);
    b->SetWord(kCamera + 0x46, kRightLimit);
    b->SetWord(kCamera + 0x42, 0);    // lowest
    b->SetWord(kCamera + 0x40, 100);  // highest
    // The reference points lie midway between the limits, 448 between 256 and 640 and 50 between 0
    // and 100. They decide the side bytes: +0x3B is 8 left of 448 and 12 past it, +0x3A is 4 below
    // 50 and 0 above it.
    b->SetWord(kCamera + 0x28, 448);
    b->SetWord(kCamera + 0x2C, 50);
  }
};

TEST_F(WideRewrites, CameraAcrossFollowsThePlayersWithinItsLimits) {
  struct Case {
    const char* name;
    bool wide;
    uint16_t stage;
    int32_t forced;
    int16_t a, b, c;
    int16_t x;     // the camera's x word afterwards (no adjustment)
    uint32_t d2;   // whole register, from 0xAAAA0000
    uint8_t side;  // +0x3B
  } cases[] = {
      {"apart: the middle held at the centre", false, 0, -1, 400, 700, 300, 305, 5, 8},
      {"close: the right player past its reach", false, 0, -1, 500, 600, 300, 305, 5, 8},
      {"a small move right", false, 0, -1, 500, 591, 300, 303, 0xAAAA0003, 8},
      {"both within reach: no move", false, 0, -1, 450, 550, 300, 300, 0xAAAA0036, 8},
      {"left player past its reach", false, 0, -1, 380, 500, 300, 295, 5, 8},
      {"a small move left", false, 0, -1, 393, 500, 300, 297, 0xAAAA0003, 8},
      {"left stop", false, 0, -1, 300, 400, 258, 256, 5, 8},
      {"left stop in wide play", true, 0, -1, 300, 400, 322, 320, 5, 8},
      {"past the reference", false, 0, -1, 600, 900, 500, 505, 5, 12},
      {"right stop", false, 0, -1, 800, 1100, 638, 640, 5, 12},
      {"right stop in wide play", true, 3, -1, 800, 1100, 574, 576, 5, 12},
      {"right stop in wide play on stage 12", true, 12, -1, 800, 1100, 567, 568, 5, 12},
      {"stage 12 with the board's walls", false, 12, -1, 800, 1100, 638, 640, 5, 12},
      {"forced past the right limit", false, 0, 1000, 0, 0, 300, 640, 0xAAAA0000, 12},
      {"forced past the wide right stop", true, 12, 1000, 0, 0, 300, 568, 0xAAAA0000, 12},
      {"forced left of the wide left stop", true, 0, 100, 0, 0, 300, 320, 0xAAAA0000, 8},
  };
  // The camera's x is the picture's left edge. With the players close together it follows once the
  // left one is less than 96 from that edge or the right one more than 288: at camera 300, a right
  // player at 591 is 3 past 588, so the camera goes to 303. An unforced move is at most 5 pixels.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Play(c.wide, c.stage);
    Camera(c.c);
    // A forced x skips the limit of 5 pixels but not the stops: 1000 takes the camera from 300 to
    // 640 in one call.
    CameraAt().x = c.forced;
    // PlayersX is a stub, so the players' x values are put in D0 and D1 here. The upper halves are
    // marks: D0 keeps its 0x5555 because only the low word is written, while D2 loses its 0xAAAA
    // when the step is held to 5.
    b->m.d[0] = uint32_t(uint16_t(c.a)) | 0x55550000;
    b->m.d[1] = uint32_t(uint16_t(c.b)) | 0x55550000;
    b->m.d[2] = 0xAAAA0000;
    EXPECT_GE(Run("CameraAcross"), 253u);
    EXPECT_EQ(int16_t(b->Word(kCamera + 0x20)), c.x);
    EXPECT_EQ(b->m.d[0], 0x55550000u | uint16_t(c.x));
    EXPECT_EQ(b->m.d[2], c.d2);
    EXPECT_EQ(b->Byte(kCamera + 0x3B), c.side);
    EXPECT_EQ(Calls(), "PlayersX");  // the camera object's flag byte is 0
  }
}

TEST_F(WideRewrites, CameraAcrossAddsItsAdjustmentAndBringsInColumnsOnAHalfTileCross) {
  struct Case {
    uint8_t flags, state;
    const char* calls;
    uint8_t state_after;
    uint8_t d0;
  } cases[] = {
      {0, 0x00, "PlayersX", 0x00, 0x2F},  // v = 0x12F: nothing more without the flag
      {1, 0x00, "PlayersX Moved1 Moved2 Moved3 Columns", 0x10, 8},  // crossed: D0 takes +0x3B
      {1, 0x10, "PlayersX", 0x10, 0x10},  // not crossed: D0 the difference
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    Fresh();
    Play(false);
    Camera(0x12A);
    b->SetWord(kCamera + 0x50, 5);  // adjustment
    b->SetByte(kCamera + 0x03, c.flags);
    // The state byte holds the opposite of the last bit 4 of v, so equal bits mean a half tile was
    // crossed. 0x12F has bit 4 clear: state 0x00 matches, flips to 0x10 and brings in columns,
    // while state 0x10 differs and leaves 0x10 in D0.
    b->SetByte(kCamera + 0x38, c.state);
    b->m.d[0] = 400;  // both within reach: no move
    b->m.d[1] = 512;
    Run("CameraAcross");
    EXPECT_EQ(b->Word(kCamera + 0x20), 0x12F);
    EXPECT_EQ(b->Byte(kCamera + 0x38), c.state_after);
    EXPECT_EQ(Calls(), c.calls);
    EXPECT_EQ(b->m.d[0] & 0xFF, c.d0);
  }
}

TEST_F(WideRewrites, TheCameraStopsAtTheRightLimitLessTheMarginOnEveryStage) {
  // The extra right margin: 8 on stage 12, none elsewhere; none for a stage word above 35.
  for (uint16_t stageWord = 0; stageWord <= 40; stageWord += 2) {
    SCOPED_TRACE(stageWord);
    for (bool wide : {false, true}) {
      Fresh();
      TheWide().play = wide;
      b->SetWord(kStageWord, stageWord);
      Camera(600);
      // Forced far to the right, so the stop alone decides the result and the players' positions
      // do not matter.
      CameraAt().x = 2000;
      Run("CameraAcross");
      // In wide play 640 becomes 576, and 568 on stage 12, whose word is 24.
      const int extra = wide ? 64 + (stageWord == 24 ? 8 : 0) : 0;
      EXPECT_EQ(b->Word(kCamera + 0x20), kRightLimit - extra);
    }
  }
}

TEST_F(WideRewrites, CameraUpMovesAPixelAFrameWithinItsLimits) {
  struct Case {
    const char* name;
    int32_t forced;
    int16_t wanted, c;
    int16_t y;
    uint32_t d2;
    uint8_t below;  // +0x3A
  } cases[] = {
      {"far above", -1, 200, 10, 11, 1, 4},
      {"one above", -1, 107, 10, 11, 0xAAAA0001, 4},
      {"level", -1, 106, 10, 10, 0xAAAA0000, 4},
      {"one below", -1, 105, 10, 9, 0xAAAA0001, 4},
      {"far below", -1, 0, 10, 9, 1, 4},
      {"highest", -1, 300, 100, 100, 1, 0},
      {"lowest", -1, 0, 0, 0, 1, 4},
      {"forced above the highest", 500, 0, 10, 100, 0xAAAA0000, 0},
      {"forced", 60, 0, 10, 60, 0xAAAA0000, 0},
  };
  // The camera aims for the wanted height less 96, so 106 is level with a camera at 10. A
  // difference of 1 stays in D2's low word under the 0xAAAA mark; a larger one is cut to 1 and
  // replaces the whole register.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    TheWide().play = true;  // the vertical follow has no margin
    Camera(0, c.c);
    CameraAt().y = c.forced;
    b->m.d[1] = uint16_t(c.wanted);
    b->m.d[2] = 0xAAAA0000;
    EXPECT_GE(Run("CameraUp"), 218u);
    EXPECT_EQ(int16_t(b->Word(kCamera + 0x24)), c.y);
    EXPECT_EQ(b->m.d[2], c.d2);
    EXPECT_EQ(b->Byte(kCamera + 0x3A), c.below);
    EXPECT_EQ(Calls(), "Height");
  }
  Fresh();
  Camera(0, 10);
  b->SetByte(kCamera + 0x03, 1);
  b->SetByte(kCamera + 0x39, 0x00);
  b->SetWord(kCamera + 0x54, 5);
  b->m.d[1] = 106;  // level: y 10, v 15, whose bit 4 matches the state's
  Run("CameraUp");
  EXPECT_EQ(Calls(), "Height Moved1 Moved2 Moved3 Rows");
  EXPECT_EQ(b->Byte(kCamera + 0x39), 0x10);
  EXPECT_EQ(b->m.d[0] & 0xFF, 4u);  // +0x3A: 15 is below the reference 50
}

class WideWalls : public WideRewrites {
 protected:
  static constexpr uint32_t kOne = 0xFF8400, kTwo = 0xFF8800;

  // A player's x stays half a width inside the picture. With the edge at 300 and a half of 20 the
  // stops are 320 and 664 (300 + 384 - 20), or 256 and 728 in wide play. The word at +0x38 is the
  // low half of the other player's address.
  void Players(uint16_t x1, uint16_t x2, uint16_t half = 20) {
    b->SetWord(kEdgeObject + 0x10, 300);  // the picture's left edge
    for (uint32_t o : {kOne, kTwo}) {
      b->SetWord(o + 0x38, uint16_t(o == kOne ? kTwo : kOne));
      b->SetWord(o + 0x12A, half);
    }
    b->SetWord(kOne + 0x10, x1);
    b->SetWord(kTwo + 0x10, x2);
  }
};

TEST_F(WideWalls, KeepInStopsThePlayerAtThePicturesEdges) {
  struct Case {
    const char* name;
    bool wide;
    uint16_t x, other;
    uint16_t x_after, other_after;
    uint8_t wall;
    uint16_t d0;
  } cases[] = {
      {"past the left edge", false, 310, 500, 320, 500, 1, 0xFFF6},
      {"at the left edge", false, 320, 500, 320, 500, 1, 0},
      {"inside", false, 660, 500, 660, 500, 0, 0xFFFC},
      {"past the right edge", false, 700, 500, 664, 500, 2, 36},
      {"past the wide left edge", true, 250, 500, 256, 500, 1, 0xFFFA},
      {"inside the wide picture", true, 700, 500, 700, 500, 0, 0xFFE4},
      {"past the wide right edge", true, 740, 500, 728, 500, 2, 12},
  };
  // D0 ends as x less the stop tested last: 310 - 320 is 0xFFF6, and 660 - 664 is 0xFFFC for a
  // player inside. Standing exactly on the left stop already counts as touching the wall.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Play(c.wide);
    b->m.a[6] = kOne;
    Players(c.x, c.other);
    // A value that no case expects, so a wall of 0 proves the byte was cleared.
    b->SetByte(kOne + 0x13C, 7);
    EXPECT_GE(Run("KeepIn"), 230u);
    EXPECT_EQ(b->Word(kOne + 0x10), c.x_after);
    EXPECT_EQ(b->Word(kTwo + 0x10), c.other_after);
    EXPECT_EQ(b->Byte(kOne + 0x13C), c.wall);
    EXPECT_EQ(b->m.d[0] & 0xFFFF, c.d0);
    // The other player's address is loaded from a word, which the 68000 extends by its sign:
    // 0x8800 becomes 0xFFFF8800.
    EXPECT_EQ(b->m.a[4], 0xFFFF8800u);
    EXPECT_EQ(Calls(), "Edge");
  }
}

TEST_F(WideWalls, KeepInPushesACloseOpponentAlongWhenStandingInPlay) {
  struct Case {
    const char* name;
    uint16_t state;
    uint8_t posture, anyway, pinned, other_posture, health;
    uint16_t other;
    uint16_t other_after;
    uint16_t d0;
  } cases[] = {
      {"pushed along", 0x0202, 0, 0, 0, 0, 0, 650, 614, 36},
      {"not standing in play", 0x0204, 0, 0, 0, 0, 0, 650, 650, 36},
      {"in a posture", 0x0202, 1, 0, 0, 0, 0, 650, 650, 36},
      {"in a posture that pushes less", 0x0202, 1, 1, 0, 0, 0, 650, 620, 30},
      {"pinned", 0x0202, 0, 0, 1, 0, 0, 650, 650, 36},
      {"opponent in a posture", 0x0202, 0, 0, 0, 1, 0, 650, 650, 36},
      {"too far", 0x0202, 0, 0, 0, 0, 0, 300, 300, 36},
      {"knocked out: reach 0x100", 0x0202, 0, 0, 0, 0, 0xFF, 440, 440, 36},
      {"knocked out, close", 0x0202, 0, 0, 0, 0, 0xFF, 460, 424, 36},
  };
  // The opponent moves by the player's overshoot, 700 - 664 = 36, so 650 becomes 614. In the
  // posture that pushes less, the word at +0x40 comes off first: 36 - 6 = 30, giving 620.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Play(false);
    b->m.a[6] = kOne;
    Players(700, c.other);  // 36 past the right edge
    b->SetWord(kOne + 0x04, c.state);
    b->SetByte(kOne + 0x31, c.posture);
    b->SetByte(kOne + 0x23F, c.anyway);
    b->SetWord(kOne + 0x40, 6);
    b->SetByte(kOne + 0x13F, c.pinned);
    b->SetByte(kTwo + 0x31, c.other_posture);
    // The reach is measured from the x before the player is stopped: 700 - 440 = 260 is beyond
    // 0x100, though 664 - 440 would not be; 700 - 460 = 240 is within it.
    b->SetByte(kOne + 0x50, c.health);
    Run("KeepIn");
    EXPECT_EQ(b->Word(kOne + 0x10), 664);
    EXPECT_EQ(b->Word(kTwo + 0x10), c.other_after);
    EXPECT_EQ(b->m.d[0] & 0xFFFF, c.d0);
  }
}

TEST_F(WideWalls, KeepBothInKeepsThePairWithinThePicturesWidth) {
  struct Case {
    const char* name;
    bool wide;
    uint32_t a6;
    uint16_t x1, x2;
    uint16_t x1_after, x2_after;
    uint8_t wall;  // the other player's
    uint16_t d0;
  } cases[] = {
      {"left player past the left edge", false, kOne, 290, 600, 320, 630, 1, 0xFFE2},
      {"right player past the right edge", false, kOne, 400, 700, 364, 664, 2, 36},
      {"both inside", false, kOne, 400, 650, 400, 650, 0, 0xFFF2},
      {"the other on the left", false, kOne, 700, 290, 730, 320, 1, 0xFFE2},
      {"called for player 2", false, kTwo, 400, 700, 364, 664, 2, 36},
      {"inside the wide picture", true, kOne, 400, 700, 400, 700, 0, 0xFFE4},
      {"past the wide right edge", true, kOne, 400, 740, 388, 728, 2, 12},
  };
  // Both players move by the same amount, so their distance is kept: 290 is 30 short of 320, and
  // 600 becomes 630 with it. The left stop is settled first, so 700 and 290 become 730 and 320
  // without a pull back from the right.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Play(c.wide);
    b->m.a[6] = c.a6;
    Players(c.x1, c.x2);
    // The wall is recorded on the player that A6 does not point at, whichever of the two met the
    // edge.
    const uint32_t other = c.a6 == kOne ? kTwo : kOne;
    b->SetByte(other + 0x13C, 9);
    EXPECT_GE(Run("KeepBothIn"), 210u);
    EXPECT_EQ(b->Word(kOne + 0x10), c.x1_after);
    EXPECT_EQ(b->Word(kTwo + 0x10), c.x2_after);
    EXPECT_EQ(b->Byte(other + 0x13C), c.wall);
    EXPECT_EQ(b->m.d[0] & 0xFFFF, c.d0);
    EXPECT_EQ(Calls(), "Edge");
  }
}

}  // namespace
}  // namespace velcor
