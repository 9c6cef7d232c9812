/*
 * Sizes the window and places the picture in it, as arithmetic on sizes, shape and scaling.
 */
#include "port/window/picture_fit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace port {

int FitWindowScale(int asked, int displayWidth, int displayHeight, float ratio) {
  int scale = std::clamp(asked, 1, kMaxWindowScale);
  if (displayWidth < 1 || displayHeight < 1) return scale;
  for (; scale > 1; --scale) {
    int64_t height = int64_t(scale) * 224;
    // For 5 asked on 1920x1080 at 4:3, 1120 lines are too many, but 896 lines by 1195 fit, so the
    // answer is 4.
    if (height <= displayHeight && std::llround(double(ratio) * double(height)) <= displayWidth)
      break;
  }
  return scale;
}

float PictureShape(int width, int height, Shape shape, float fill) {
  switch (shape) {
    case Shape::FourByThree:
      // The height plays no part: 384 pixels across give 4:3, and other widths change the ratio in
      // proportion.
      return float(width) * 1.3333334f / 384.0f;
    case Shape::SquarePixels:
      return height > 0 ? float(width) / float(height) : 1.0f;
    case Shape::Fill:
      break;
  }
  return fill;
}

SDL_FRect FitPicture(int windowWidth, int windowHeight, int pictureWidth, int pictureHeight,
                     Shape shape, Scaling scaling) {
  float ratio;
  if (shape == Shape::Fill)
    ratio = windowHeight < 1 ? 1.0f : float(windowWidth) / float(windowHeight);
  else
    ratio = PictureShape(pictureWidth, pictureHeight, shape, 1.0f);

  if (scaling == Scaling::WholePixels && pictureHeight > 0) {
    int n = windowHeight / pictureHeight;
    if (n >= 1) {
      int w = -1, h = 0;
      if (shape == Shape::Fill) {
        w = windowWidth;
        h = pictureHeight * n;
      } else {
        // Steps down until the width fits too. At 4:3 in an 800x700 window, 224 lines allow 3
        // times, but 896 is too wide, so 2 times gives 597x448.
        for (int k = n; k >= 1; --k) {
          int kh = pictureHeight * k;
          int kw = int(std::floor(double(ratio) * kh + 0.5));
          if (windowWidth >= kw) {
            w = kw;
            h = kh;
            break;
          }
        }
      }
      if (w >= 0)
        return {float((windowWidth - w) / 2), float((windowHeight - h) / 2), float(w), float(h)};
    }
  }

  // Also reached when not even one whole multiple fits.
  float w = std::min(ratio * float(windowHeight), float(windowWidth));
  float h = shape == Shape::Fill ? float(windowHeight) : w / ratio;
  return {(float(windowWidth) - w) / 2, (float(windowHeight) - h) / 2, w, h};
}

}  // namespace port
