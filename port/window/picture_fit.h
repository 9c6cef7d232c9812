// Where in the window, and how large, the game's picture is shown.
#pragma once

#include "port/registry/port_features.h"

#if TRVN_HAS_SDL
#include <SDL3/SDL_rect.h>
#else
struct SDL_FRect {
  float x, y, w, h;
};
#endif

namespace port {

// The width-to-height ratio a width x height picture is shown at; fill is the ratio for
// Shape::Fill.
float PictureShape(int width, int height, Shape shape, float fill);

// The rectangle of a windowWidth x windowHeight output that the picture fills.
SDL_FRect FitPicture(int windowWidth, int windowHeight, int pictureWidth, int pictureHeight,
                     Shape shape, Scaling scaling);

// The largest window --scale opens, in times 224 lines.
constexpr int kMaxWindowScale = 16;

// The scale a window opens at for --scale asked (1 or more): the largest up to asked whose
// window, 224 x scale lines at the given width-to-height ratio, fits a display of
// displayWidth x displayHeight pixels (0 x 0 when not known), and at most kMaxWindowScale;
// 1 when none fits.
int FitWindowScale(int asked, int displayWidth, int displayHeight, float ratio);

}  // namespace port
