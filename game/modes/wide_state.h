// Widescreen's own state and the game's places it reads, shared by its layout, its video
// callbacks and its camera and wall rewrites.
#pragma once

#include <cstdint>

namespace velcor {

class Machine;

inline constexpr uint32_t kFirstLayerX = 0xFF8220;  // signed words: the scroll objects' x
inline constexpr uint32_t kCameraX = 0xFF82A0;
inline constexpr uint32_t kThirdLayerX = 0xFF8320;
inline constexpr uint32_t kCameraLeft = 0xFF82C4;  // unsigned words
inline constexpr uint32_t kCameraRight = 0xFF82C6;
inline constexpr uint32_t kPlanKind = 0xFF8203;    // byte: 2, 4 or 6 with a plan, else 0
inline constexpr uint32_t kPlanBlocks = 0xFF2B44;  // block numbers, bytes
inline constexpr uint32_t kPlanPieces = 0xFF8230;  // long: the block table
inline constexpr uint32_t kPlanTiles = 0xFF8234;   // long: the tile table
inline constexpr uint32_t kStageWord = 0xFF8100;   // stage number x 2
inline constexpr uint16_t kLastStageWord = 35;     // above it: no stage tables
inline constexpr int kWideSide = 64;
inline constexpr int kBoardWidth = 384;

struct Wide {
  bool fight = false;  // widescreen on, a fight on, no stage viewer
  bool play = false;   // and the walls moved out
  int32_t side = 0;
  int32_t offset = 0;
  // The camera and layer x of the previous frame: of the frames shown, and of the frames run
  // ahead of them (which start from the shown ones).
  struct Previous {
    int16_t camera = 0, layer1 = 0, layer3 = 0;
  } shown, ahead;
  int16_t layer1 = 0;  // the first layer's x and total shift the picture is drawn with
  int32_t shift = 0;
  const Machine* machine = nullptr;  // set once the layout has run
  struct Kept {
    int32_t side = 0, offset = 0, shift = 0;
    int16_t layer1 = 0;
  } kept;  // the live values around a spare's frame
};
Wide& TheWide();

// CameraAcross, CameraUp, KeepIn and KeepBothIn.
void RegisterCameraRewrites();

// The stage's extra right margin of the camera: 8 on stage 12, else 0.
int ExtraRightMargin(uint16_t stageWord);

}  // namespace velcor
