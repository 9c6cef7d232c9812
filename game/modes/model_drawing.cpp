/*
 * Draws the fighter again with the board's own video, objects only, into a buffer of marked pixels
 * and copies the marked ones over the machine's picture at the chosen size. DrawModel switches the
 * video's settings for one or two renders, puts them back and works out the anchors; ScaleModel
 * does the copying. The two buffers are shared by all calls and overwritten by the next one.
 */
#include "game/modes/model_drawing.h"

#include <algorithm>
#include <vector>

#include "game/modes/model_filters.h"
#include "runtime/board/machine.h"

namespace velcor {

namespace {

// Quarters of the character's own size, in model_size's order.
constexpr int kQuarters[kModelSizes] = {4, 6, 8, 12, 16, 24, 32, 48, 64, 100, 1, 2, 3};
constexpr int kFirstCentred = 3;  // 3x
constexpr int kLastCentred = 9;   // 25x
constexpr int kHeight = Machine::kPictureHeight;
constexpr int kCentreRow = 112;
constexpr int kHalfCharacter = 56;  // rows from the feet to the middle of a standing character
constexpr int kObjectsOnly = 1;
constexpr int kAllLayers = 15;
constexpr uint32_t kMarked = 0x80000000;
constexpr uint32_t kColour = 0x00FFFFFF;
constexpr uint32_t kWhite = 0x00FFFFFF;

std::vector<uint32_t> gModel;
std::vector<uint32_t> gFront;

// Source pixels from the anchor for an output distance d, rounded so that every output pixel
// takes the source pixel it lies over.
int SourceOffset(int d, int quarters) {
  // Negative distances need their own formula because integer division drops towards zero and
  // would give offset 0 on both sides of the anchor. At 8 quarters (2x), d = 0 and 1 give 0, d = 2
  // gives 10 / 8 = 1, d = -1 and -2 give -1, and d = -3 gives -(17 / 8) = -2.
  return d >= 0 ? (4 * d + 2) / quarters : -((4 * -d - 3 + quarters) / quarters);
}

void Render(const Video& video, std::vector<uint32_t>& into, int width) {
  into.resize(size_t(width) * kHeight);
  for (int line = 0; line < kHeight; ++line) video.RenderLine(line, into.data() + size_t(line) * width);
}

}  // namespace

void ScaleModel(uint32_t* picture, int width, const uint32_t* model, const uint32_t* front,
                int quarters, int outX, int outY, int srcX, int srcY) {
  int columns[Machine::kPictureWidth];
  width = std::clamp(width, 0, Machine::kPictureWidth);
  for (int j = 0; j < width; ++j) {
    const int column = srcX + SourceOffset(j - outX, quarters);
    // An output column that falls outside the source gets -1 and leaves the picture as it is.
    columns[j] = column >= 0 && column < width ? column : -1;
  }
  for (int i = 0; i < kHeight; ++i) {
    const int row = srcY + SourceOffset(i - outY, quarters);
    if (row < 0 || row >= kHeight) continue;
    const uint32_t* from = model + size_t(row) * width;
    const uint32_t* over = front ? front + size_t(row) * width : nullptr;
    uint32_t* to = picture + size_t(i) * width;
    for (int j = 0; j < width; ++j) {
      if (columns[j] < 0) continue;
      const uint32_t pixel = from[columns[j]];
      if (!(pixel & kMarked)) continue;
      uint32_t colour = pixel & kColour;
      // DrawModel's front render still contains the fighter, so an equal colour means that nothing
      // covers it here, and a different one belongs to whatever lies in front.
      if (over && (over[columns[j]] & kColour) != colour) colour = over[columns[j]] & kColour;
      to[j] = colour;
    }
  }
}

void DrawModel(Machine& machine, const ModelLook& look) {
  Video& video = machine.video;
  const int width = std::clamp(int(machine.rowWidth), 0, Machine::kPictureWidth);
  const int size = std::clamp(look.size, 0, kModelSizes - 1);
  const bool stage = look.background >= 0 && look.background < kWhiteBackground;
  const bool front = size == 0 && stage && look.shift == 0 && look.inFront;

  const int32_t layers = video.layers;
  const bool mark = video.mark_objects;
  bool (*const filter)(uint32_t, uint16_t) = video.object_filter;
  video.layers = kObjectsOnly;
  video.mark_objects = true;
  video.object_filter = OnlyTheModel;
  Render(video, gModel, width);
  if (front) {
    video.layers = kAllLayers;
    video.mark_objects = false;
    video.object_filter = NotTheOther;
    Render(video, gFront, width);
  }
  video.layers = layers;
  video.mark_objects = mark;
  video.object_filter = filter;

  uint32_t* picture = machine.picture.data();
  if (!stage) std::fill_n(picture, size_t(width) * kHeight, look.background == kWhiteBackground ? kWhite : 0u);

  const bool centred = size >= kFirstCentred && size <= kLastCentred;
  const int outX = (centred ? width / 2 : look.screenX) - look.shift;
  const int outY = centred ? kCentreRow : look.screenRow;
  // Enlarged sizes put the fighter's middle, not its feet, at the picture's centre: with the feet
  // at row 200, source row 144 lands on output row 112, and at 3x the feet fall at 112 + 56 * 3 =
  // 280, below the picture.
  const int srcY = centred ? look.screenRow - kHalfCharacter : look.screenRow;
  ScaleModel(picture, width, gModel.data(), front ? gFront.data() : nullptr, kQuarters[size],
             outX, outY, look.screenX, srcY);
}

}  // namespace velcor
