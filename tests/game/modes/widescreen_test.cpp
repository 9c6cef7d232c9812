// Widescreen's layout of the picture from the game's camera and layers, its object shift and
// tile source, and the board's picture with it: fixture work RAM on the test cartridge's board,
// values worked out by hand from the layer-range and margin tables.
#include <gtest/gtest.h>

#include <memory>

#include "game/modes/attract_mode.h"
#include "game/modes/mode_record.h"
#include "game/modes/wide_state.h"
#include "game/modes/widescreen.h"
#include "game/spare_machines.h"
#include "game/work_ram.h"
#include "tests/game/modes/modes_fixture.h"

namespace velcor {
namespace {

constexpr uint32_t kPanelTile = 0x1A400;

class Widescreen : public testing::ModesTest {
 protected:
  void SetUp() override {
    ModesTest::SetUp();
    LoadFeatures("", "widescreen");
  }

  void Fight(bool on = true) {
    SetRamWord(kGameMode, on ? 2 : 0x10);
    SetRamWord(kGameMode + 4, 4);
    SetRamWord(kGameMode + 8, 4);
  }
  void Limits(uint16_t left, uint16_t right) {
    SetRamWord(kCameraLeft, left);
    SetRamWord(kCameraRight, right);
  }
  // Two frames' layouts: the camera at prev, then at cur; the layers stand still.
  void Frames(int16_t prev, int16_t cur, int16_t layer1 = 0, int16_t layer3 = 0) {
    SetRamWord(kFirstLayerX, uint16_t(layer1));
    SetRamWord(kThirdLayerX, uint16_t(layer3));
    SetRamWord(kCameraX, uint16_t(prev));
    WidescreenBeforeFrame(*board);
    SetRamWord(kCameraX, uint16_t(cur));
    WidescreenBeforeFrame(*board);
  }
};

TEST_F(Widescreen, TheLayoutWidensFightsWithinTheCamerasLimits) {
  struct Case {
    const char* name;
    const char* features;
    bool fight;
    uint16_t left, right, stage_word;
    int16_t prev, cur;
    int side, offset;
    bool play;
  } cases[] = {
      {"camera in the middle", "widescreen", true, 256, 1024, 40, 500, 500, 64, 0, true},
      {"at the left limit", "widescreen", true, 256, 1024, 40, 256, 256, 64, -64, true},
      {"near the left limit", "widescreen", true, 256, 1024, 40, 300, 300, 64, -20, true},
      {"at the right limit", "widescreen", true, 256, 1024, 22, 1024, 1024, 64, 64, true},
      {"at the right limit of stage 12", "widescreen", true, 256, 1024, 24, 1024, 1024, 64, 72,
       true},
      {"stage 12's extra past the tables", "widescreen", true, 256, 1024, 36, 1024, 1024, 64, 64,
       true},
      {"invisible walls", "widescreen,widescreen_walls", true, 256, 1024, 40, 500, 500, 64, 0,
       false},
      {"camera outside its limits", "widescreen", true, 256, 1024, 40, 500, 200, 0, 0, true},
      {"previous camera outside", "widescreen", true, 256, 1024, 40, 1100, 500, 0, 0, true},
      {"limits 128 apart", "widescreen", true, 256, 384, 40, 300, 300, 0, 0, true},
      {"limits 129 apart", "widescreen", true, 256, 385, 40, 320, 320, 64, 0, true},
      {"outside a fight", "widescreen", false, 256, 1024, 40, 500, 500, 0, 0, false},
      {"widescreen off", "", true, 256, 1024, 40, 500, 500, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetWidescreen();
    LoadFeatures("", c.features);
    Fight(c.fight);
    Limits(c.left, c.right);
    SetRamWord(kStageWord, c.stage_word);
    Frames(c.prev, c.cur);
    EXPECT_EQ(WideSide(), c.side);
    EXPECT_EQ(WideStage(), c.side + c.offset);
    EXPECT_EQ(WidePlay(), c.play);
    EXPECT_EQ(WideMargin(), c.play ? 64 : 0);
    const Video& v = board->video;
    EXPECT_EQ(v.wide, c.side);
    EXPECT_EQ(v.layer_shift[1], c.offset);
    if (c.stage_word > 35) {  // no layer ranges: all three layers shifted alike
      EXPECT_EQ(v.layer_shift[0], c.offset);
      EXPECT_EQ(v.layer_shift[2], c.offset);
    }
    EXPECT_EQ(v.object_shift != nullptr, c.side == 64);
    EXPECT_EQ(v.fill_holes, c.side == 64);
    EXPECT_EQ(v.tile_source, nullptr);  // no plan
  }
}

// A spare's frame has the live picture's width even where its own board is no wide fight, and
// the live layout comes back after it.
TEST_F(Widescreen, ASparesPictureHasTheLiveWidthAndTheLiveLayoutComesBack) {
  Fight();
  Limits(256, 1024);
  SetRamWord(kStageWord, 40);
  Frames(300, 300, 123);
  ASSERT_EQ(WideSide(), 64);
  ASSERT_EQ(WideStage(), 44);
  Spare spare;  // from a reset board: no fight
  Made made;
  int sideInSpare = -1;
  RunSpare(*board, spare, [&](Machine& m) { sideInSpare = m.video.wide; }, &made, {});
  EXPECT_EQ(sideInSpare, 64);
  EXPECT_EQ(made.picture.size(), 512u * 224u);
  EXPECT_EQ(WideSide(), 64);
  EXPECT_EQ(WideStage(), 44);
  EXPECT_EQ(board->video.wide, 64);
  // What the tile source draws the live picture's margins with.
  EXPECT_EQ(TheWide().layer1, 123);
  EXPECT_EQ(TheWide().shift, -20);
}

TEST_F(Widescreen, TheFirstAndThirdLayersStayWithinTheirPicturesRanges) {
  struct Case {
    const char* name;
    uint16_t stage;
    int16_t cur, layer1, layer3;
    int shift1, shift3;
  } cases[] = {
      // Stage 7: first layer 8..888, third 336..496.
      {"inside both ranges", 7, 500, 100, 400, 0, 0},
      {"the view's left edge left of the first range", 7, 500, 50, 400, -22, 0},
      {"the view's right edge right of the third range", 7, 500, 100, 450, 0, 18},
      {"left of the third range", 7, 500, 100, 300, 0, -100},
      // Stage 10: the first layer's range is 96 wide: centred.
      {"a narrow range", 10, 500, 200, 420, 136, 0},
      // Stage 1: no first-layer range; stage 4: no third.
      {"no first range", 1, 500, 0, 200, 0, -144},
      {"no third range", 4, 500, 400, 0, 0, 0},
      // At the left limit the offset (-64) is taken off the layer values first.
      {"offset and range together", 7, 256, -20, 400, -64 - 28, -64 + 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetWidescreen();
    Fight();
    Limits(256, 1024);
    SetRamWord(kStageWord, uint16_t(2 * c.stage));
    Frames(c.cur, c.cur, c.layer1, c.layer3);
    const Video& v = board->video;
    EXPECT_EQ(v.layer_shift[0], c.shift1);
    EXPECT_EQ(v.layer_shift[1], WideStage() - 64);
    EXPECT_EQ(v.layer_shift[2], c.shift3);
  }
}

TEST_F(Widescreen, PanelObjectsStayWhereTheBoardPutsThem) {
  Fight();
  Limits(256, 1024);
  SetRamWord(kStageWord, 40);
  Frames(256, 256);
  ASSERT_EQ(board->video.object_shift, WideObjectShift);
  EXPECT_EQ(WideObjectShift(kPanelTile, 0, 3), 0);
  EXPECT_EQ(WideObjectShift(0xA400, 5, 3), 0);     // panel tiles in panel palettes
  EXPECT_EQ(WideObjectShift(0xA400, 12, 3), -64);  // the same tiles in a fighter's palette
  EXPECT_EQ(WideObjectShift(0x100, 12, 3), -64);
}

TEST_F(Widescreen, TheWindowIsWideWheneverWidescreenIsOn) {
  EXPECT_EQ(TheGame().picture_width, WidescreenWidth);
  EXPECT_EQ(WidescreenWidth(), 512);
  LoadFeatures("", "");
  EXPECT_EQ(WidescreenWidth(), 384);
}

TEST_F(Widescreen, TheStageViewerIsNeverWidened) {
  Fight();
  Limits(256, 1024);
  TheModes().record.mode = kStageViewer;
  Frames(500, 500);
  EXPECT_EQ(WideSide(), 0);
  EXPECT_EQ(board->video.wide, 0);
}

TEST_F(Widescreen, FramesRunAheadKeepTheirOwnPreviousCamera) {
  Fight();
  Limits(256, 1024);
  SetRamWord(kStageWord, 40);
  Frames(500, 500);
  // Run ahead, the camera leaves its limits: those frames are narrow.
  SetRunningAhead(true);
  SetRamWord(kCameraX, 2000);
  WidescreenBeforeFrame(*board);
  SetRamWord(kCameraX, 600);
  WidescreenBeforeFrame(*board);
  EXPECT_EQ(WideSide(), 0);
  SetRunningAhead(false);
  // The shown frame after them compares with the shown frame before them.
  WidescreenBeforeFrame(*board);
  EXPECT_EQ(WideSide(), 64);
}

// A stage plan laid out in work RAM: kind 2 (four blocks across, two down).
class StagePlan : public Widescreen {
 protected:
  static constexpr uint32_t kPieces = 0xFFA000, kTiles = 0xFFB000;

  void SetUp() override {
    Widescreen::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    SetRamByte(kPlanKind, 2);
    SetRamLong(kPlanPieces, kPieces);
    SetRamLong(kPlanTiles, kTiles);
    SetRamByte(kPlanBlocks + 1, 5);
  }
  static void SetRamLong(uint32_t address, uint32_t value) {
    SetRamWord(address, uint16_t(value >> 16));
    SetRamWord(address + 2, uint16_t(value));
  }
};

TEST_F(StagePlan, ATileIsFoundThroughItsBlockAndPiece) {
  // (300, 70): block 1, which holds block number 5; piece word at 5 x 128 + 0x10 + 4; piece 7;
  // tile entry at 7 x 64 + 16.
  SetRamWord(kPieces + 0x294, 7);
  SetRamWord(kTiles + 0x1D0, 0x1234);
  SetRamWord(kTiles + 0x1D2, 0x0056);
  uint16_t tile = 0, attributes = 0;
  ASSERT_TRUE(StagePlanTile(300, 70, &tile, &attributes));
  EXPECT_EQ(tile, 0x1234);
  EXPECT_EQ(attributes, 0x0056);

  struct Kind {
    uint8_t kind;
    int x, y;
    uint32_t block;
  } kinds[] = {{2, 256 * 5, 64, 1}, {2, 0, 64 * 4, 4},  {4, 256 * 7, 0, 7},
               {4, 0, 32 * 8, 8},   {6, 256 * 3, 0, 1}, {6, 0, 128 * 3, 2}};
  for (const Kind& k : kinds) {
    SCOPED_TRACE(::testing::PrintToString(k.kind) + " " + ::testing::PrintToString(k.block));
    SetRamByte(kPlanKind, k.kind);
    for (uint32_t b = 0; b < 16; ++b) SetRamByte(kPlanBlocks + b, uint8_t(b == k.block));
    for (uint32_t i = 0; i < 64; ++i) SetRamWord(kPieces + 128 + 2 * i, 3);  // block number 1
    for (uint32_t i = 0; i < 16; ++i) SetRamWord(kTiles + 3 * 64 + 4 * i, 0x0ABC);
    ASSERT_TRUE(StagePlanTile(k.x, k.y, &tile, &attributes));
    EXPECT_EQ(tile, 0x0ABC);
  }
}

TEST_F(StagePlan, NoPlanOrAPlanOutsideTheProgramGivesNoTile) {
  uint16_t tile = 0x1111, attributes = 0x2222;
  SetRamByte(kPlanKind, 0);
  EXPECT_FALSE(StagePlanTile(0, 0, &tile, &attributes));
  SetRamByte(kPlanKind, 3);
  EXPECT_FALSE(StagePlanTile(0, 0, &tile, &attributes));
  SetRamByte(kPlanKind, 2);
  SetRamLong(kPlanPieces, 0xF00000);  // neither program nor work RAM
  EXPECT_FALSE(StagePlanTile(0, 0, &tile, &attributes));
  SetRamLong(kPlanPieces, kPieces);
  SetRamWord(kPieces, 0xFFFF);  // a piece past the program's end
  SetRamLong(kPlanTiles, 0x300000);
  EXPECT_FALSE(StagePlanTile(0, 0, &tile, &attributes));
  EXPECT_EQ(tile, 0x1111);
  EXPECT_EQ(attributes, 0x2222);
  // A tile table in the program image is read from it.
  SetRamWord(kPieces, 0);
  SetRamLong(kPlanTiles, 0);
  EXPECT_TRUE(StagePlanTile(0, 0, &tile, &attributes));
  EXPECT_EQ(tile, uint16_t(set.program_image[0] << 8 | set.program_image[1]));
}

TEST_F(StagePlan, TheTileSourceAnswersTheFirstLayersMarginsFromThePlan) {
  uint16_t tile = 0, attributes = 0;
  EXPECT_FALSE(WideTiles(0, 0, 0, 0, &tile, &attributes));  // no layout yet
  Fight();
  Limits(256, 2048);
  SetRamWord(kStageWord, 40);
  // The layer at 1000: picture x 10 in the left margin shows stage x 946, in column 54 of the
  // layer's 512-pixel space (stage x 944 in this repeat).
  Frames(600, 600, 1000, 0);
  ASSERT_EQ(board->video.tile_source, WideTiles);
  // Piece 0's sixteen tiles: tile 0x100 + i, attributes 0x200 + i.
  for (uint32_t i = 0; i < 16; ++i) {
    SetRamWord(kTiles + 4 * i, uint16_t(0x100 + i));
    SetRamWord(kTiles + 4 * i + 2, uint16_t(0x200 + i));
  }
  // Stage (944, 16): block 3 (number 0), piece 0, its tile 2 | 8.
  ASSERT_TRUE(WideTiles(0, 54, 2, 10, &tile, &attributes));
  EXPECT_EQ(tile, 0x10A);
  EXPECT_EQ(attributes, 0x20A);
  // The layer at 500: stage (440, 16), block 1 (number 5), piece 0, its tile 2 | 12.
  Frames(600, 600, 500, 0);
  ASSERT_TRUE(WideTiles(0, 55, 2, 10, &tile, &attributes));
  EXPECT_EQ(tile, 0x10E);
  EXPECT_FALSE(WideTiles(1, 55, 2, 10, &tile, &attributes));  // only the first layer
}

TEST_F(StagePlan, ThePlanCheckComparesTheViewsTilesWithTheMap) {
  SetRamWord(kFirstLayerX, 0);
  board->cpsA[CpsA::kScroll1Y] = 0x1F0;  // r = 0
  board->cpsA[CpsA::kScroll1Base] = 0x9000 >> 8;
  // x from -32 to 280 (40 columns), y from 0 to 216 (28 rows).
  const PlanCheck check = CheckPlan(*board);
  EXPECT_EQ(check.tiles, 40 * 28);
  EXPECT_EQ(check.differ, 0);  // an empty plan against an empty map
  // One map entry of column 1, row 2 that the plan does not hold.
  board->graphicsRam[0x9000 + 2 * 4 + 1 * 128 + 1] = 0x77;
  EXPECT_EQ(CheckPlan(*board).differ, 1);
  // A map base past graphics RAM reads as empty.
  board->cpsA[CpsA::kScroll1Base] = 0x3C000 >> 8;
  EXPECT_EQ(CheckPlan(*board).differ, 0);
}

TEST_F(Widescreen, TheBoardDrawsFights512PixelsWide) {
  int32_t counter = 0;
  int frames = 0;
  while (!ToRound(*board, counter, false) && frames++ < 2000) {
    TheGame().before_frame(*board);
    board->RunFrame();
  }
  ASSERT_LT(frames, 2000);
  for (int f = 0; f < 3; ++f) {
    TheGame().before_frame(*board);
    board->RunFrame();
  }
  EXPECT_EQ(WideSide(), 64);
  EXPECT_EQ(board->rowWidth, 512);
  // The margins hold the layers' pictures.
  int coloured = 0;
  for (int y = 0; y < 224; ++y)
    for (int x = 0; x < 64; ++x) coloured += board->picture[size_t(y) * 512 + size_t(x)] != 0;
  EXPECT_GT(coloured, 64 * 224 / 2);

  LoadFeatures("", "");
  TheGame().before_frame(*board);
  board->RunFrame();
  EXPECT_EQ(board->rowWidth, 384);
}

}  // namespace
}  // namespace velcor
