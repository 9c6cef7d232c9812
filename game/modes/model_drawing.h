// The model viewer's picture: the character drawn again by itself, scaled, over the picture
// of the stage (or plain white or black).
#pragma once

#include <cstdint>

namespace velcor {

class Machine;

inline constexpr int kModelSizes = 13;
inline constexpr int kWhiteBackground = 18;
inline constexpr int kBlackBackground = 19;

struct ModelLook {
  int size = 0;        // model_size: 1x, 1.5x, ... 25x, 0.25x, 0.5x, 0.75x
  int background = 0;  // 0..17 a stage, 18 white, 19 black
  bool inFront = true; // model_foreground: the stage's front drawn over the character
  int shift = 0;       // columns left of its place (the colour editor's panel)
  int screenX = 0;     // where player 1 stood in the picture
  int screenRow = 0;
};

// Draws the model layer (and the stage's front, when it shows) with the video and lays the
// character over the machine's picture. The video's settings are as they were afterwards.
void DrawModel(Machine& machine, const ModelLook& look);

// Lays the marked pixels of model (width x 224) over picture, scaled by quarters (4 is 1x)
// about the anchors: output column outX and row outY show source column srcX and row srcY.
// With front, a front pixel that differs from the model's is taken instead.
void ScaleModel(uint32_t* picture, int width, const uint32_t* model, const uint32_t* front,
                int quarters, int outX, int outY, int srcX, int srcY);

}  // namespace velcor
