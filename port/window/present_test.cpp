/*
 * Draws the run's current picture off-screen at a chosen size and writes it as a PNG. It goes
 * through the same shape, scaling and fitting functions as a window would, then through one of
 * Presenter's two off-screen paths. Without SDL it only reports that it cannot.
 */
#include "port/port.h"

#if TRVN_HAS_SDL
#include <cmath>
#include <cstdint>
#include <vector>

#include <SDL3/SDL.h>

#include "port/outputs/files.h"
#include "port/registry/port_features.h"
#include "port/window/picture_fit.h"
#include "port/window/presenter.h"
#include "runtime/board/machine.h"

namespace port {

bool PresentTest(const Port& port, std::string& message) {
  constexpr int kLines = 224;
  std::vector<uint32_t> shown;
  port.Shown(shown);
  int rowWidth = port.machine->rowWidth;
  Shape shape = DisplayShape();
  int height = port.options.present_height >= 1 ? port.options.present_height : 672;
  // With no width asked for, it follows from the height: at 4:3, the default 672 lines give 896
  // pixels.
  int width = port.options.present_width >= 1
                  ? port.options.present_width
                  : int(std::lroundf(PictureShape(rowWidth, kLines, shape, 4.0f / 3.0f) *
                                     float(height)));
  Scaling scaling = DisplayScaling();
  SDL_FRect rect = FitPicture(width, height, rowWidth, kLines, shape, scaling);

  // No window is needed: unless told otherwise, SDL's off-screen video, which offers Vulkan.
  SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "offscreen");
  bool ok = SDL_InitSubSystem(SDL_INIT_VIDEO);
  std::vector<uint32_t> out;
  if (ok) {
    ok = port.options.renderer == "sdl"
             ? Presenter::RenderSdl(shown.data(), rowWidth, kLines, width, height, rect, scaling,
                                    out, message)
             : Presenter::Render(shown.data(), rowWidth, kLines, width, height, rect, scaling,
                                 out, message);
  }
  // A message already set by the presenter is kept; SDL's own error fills in only when there is
  // none, and is read before SDL_Quit.
  if (ok)
    WritePng(port.options.present_test.c_str(), out.data(), unsigned(width), unsigned(height));
  else if (message.empty()) message = SDL_GetError();
  SDL_Quit();
  return ok;
}

}  // namespace port

#else

namespace port {

bool PresentTest(const Port&, std::string& message) {
  message = "this build has no presenter (built without SDL)";
  return false;
}

}  // namespace port

#endif
