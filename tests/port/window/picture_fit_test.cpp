/*
 * Checks how a picture's proportions become a rectangle in the window, and how large a window may
 * open. PictureShape gives width over height, FitPicture centres the largest picture of that shape
 * its scaling allows, and FitWindowScale picks a whole scale by the same proportions. The tables
 * need no window or display.
 */
#include "port/window/picture_fit.h"

#include <gtest/gtest.h>

namespace {

using port::Scaling;
using port::Shape;

TEST(PictureShape, ByShape) {
  // The last argument matters for Fill alone, hence the odd 9 elsewhere. Widening 384 to 512
  // pixels turns 4:3 into 16:9.
  EXPECT_FLOAT_EQ(port::PictureShape(384, 224, Shape::FourByThree, 9), 1.3333334f);
  EXPECT_FLOAT_EQ(port::PictureShape(512, 224, Shape::FourByThree, 9), 1.7777778f);
  EXPECT_FLOAT_EQ(port::PictureShape(512, 224, Shape::SquarePixels, 9), 512.0f / 224.0f);
  EXPECT_FLOAT_EQ(port::PictureShape(384, 224, Shape::Fill, 2.5f), 2.5f);
}

TEST(FitPicture, Cases) {
  struct Case {
    const char* name;
    int window_w, window_h, picture_w;
    Shape shape;
    Scaling scaling;
    SDL_FRect rect;
  } cases[] = {
      {"whole pixels, 4x fits", 1920, 1080, 384, Shape::FourByThree, Scaling::WholePixels,
       {362, 92, 1195, 896}},
      {"whole pixels, 4x too wide, 3x fits", 1000, 1080, 384, Shape::FourByThree,
       Scaling::WholePixels, {52, 204, 896, 672}},
      {"whole pixels, only 1x fits", 400, 300, 384, Shape::FourByThree, Scaling::WholePixels,
       {50, 38, 299, 224}},
      {"sharp", 1920, 1080, 384, Shape::FourByThree, Scaling::Sharp, {240, 0, 1440, 1080}},
      {"smooth fits the width", 800, 1080, 384, Shape::FourByThree, Scaling::Smooth,
       {0, 240, 800, 600}},
      {"square pixels, widened", 1024, 448, 512, Shape::SquarePixels, Scaling::Sharp,
       {0, 0, 1024, 448}},
      {"4:3 widened is 16:9", 1920, 1080, 512, Shape::FourByThree, Scaling::Sharp,
       {0, 0, 1920, 1080}},
      {"fill, sharp", 1000, 700, 384, Shape::Fill, Scaling::Sharp, {0, 0, 1000, 700}},
      {"fill, smooth", 1000, 700, 384, Shape::Fill, Scaling::Smooth, {0, 0, 1000, 700}},
      {"fill, whole pixels keeps the width", 1000, 700, 384, Shape::Fill,
       Scaling::WholePixels, {0, 14, 1000, 672}},
      {"lower than the picture falls back", 300, 200, 384, Shape::FourByThree,
       Scaling::WholePixels, {16.666687f, 0, 266.66663f, 200}},
      {"no whole size fits the width", 200, 500, 384, Shape::FourByThree, Scaling::WholePixels,
       {0, 175, 200, 150}},
      {"fill with no height", 100, 0, 384, Shape::Fill, Scaling::Sharp, {50, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Whole pixels means whole multiples of the 224 lines: 4 * 224 = 896 high, 1194.67 rounded to
    // 1195 wide, and x is 362.5 cut to 362. Where even 1x is too large, the unrounded smooth fit
    // is used.
    SDL_FRect r = port::FitPicture(c.window_w, c.window_h, c.picture_w, 224, c.shape, c.scaling);
    // Tight enough to catch a half pixel; a NaN from a window without height fails as well.
    EXPECT_NEAR(r.x, c.rect.x, 0.01);
    EXPECT_NEAR(r.y, c.rect.y, 0.01);
    EXPECT_NEAR(r.w, c.rect.w, 0.01);
    EXPECT_NEAR(r.h, c.rect.h, 0.01);
  }
}

TEST(FitWindowScale, AsLargeAsTheDisplayTakes) {
  const float k43 = 1.3333334f, k169 = 1.7777778f;
  struct Case {
    const char* name;
    int asked, display_w, display_h;
    float ratio;
    int scale;
  } cases[] = {
      {"fits", 3, 1920, 1080, k43, 3},
      {"one too tall", 5, 1920, 1080, k43, 4},
      {"far too tall", 200, 1920, 1080, k43, 4},
      {"too large for an int's lines", 99999999, 1920, 1080, k43, 4},
      {"largest int", 2147483647, 1920, 1080, k43, 4},
      {"too wide before too tall", 4, 1280, 1024, k169, 3},
      {"display not known", 5, 0, 0, k43, 5},
      {"display not known, far too large", 20000, 0, 0, k43, 16},
      {"a display larger than the largest scale", 40, 16384, 16384, k43, 16},
      {"nothing fits", 2, 640, 200, k43, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both sides must fit: at 16:9, 4x is 896 lines but 1593 wide, too much for 1280, so 3 is
    // left. The result stays within 1 to 16, even when asked * 224 would overflow an int or the
    // display size is 0.
    EXPECT_EQ(port::FitWindowScale(c.asked, c.display_w, c.display_h, c.ratio), c.scale);
  }
}

}  // namespace
