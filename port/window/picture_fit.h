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

}  // namespace port
