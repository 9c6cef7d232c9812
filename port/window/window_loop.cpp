/*
 * Runs the game in an SDL window, or reports that the build has none. RunWindowed loads the
 * bindings, starts SDL, sizes and opens the window, then sets up the presenter and the sound
 * before it enters the loop. Each pass handles input, refits the window and picture, and then
 * either shows the menu or ticks the game, plays its samples, shows its picture and waits for the
 * next deadline. The window's last sizing is kept in one static record, which tells a changed
 * setting from a window the player resized by hand.
 */
#include "port/port.h"

#include <cstdio>

#if TRVN_HAS_SDL
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <SDL3/SDL.h>

#include "port/registry/frontend_services.h"
#include "port/registry/game_registry.h"
#include "port/registry/port_features.h"
#include "port/stop_signals.h"
#include "port/window/audio_output.h"
#include "port/window/pacing.h"
#include "port/window/picture_fit.h"
#include "port/window/presenter.h"
#include "port/window/window_input.h"
#include "runtime/board/machine.h"

namespace port {

namespace {

constexpr int kLines = 224;

// What the window was last sized for; kept for the whole program.
struct WindowSizing {
  int width = 0;
  int scale = 0;
  Shape shape = Shape::FourByThree;
};

WindowSizing& LastSizing() {
  static WindowSizing sizing;
  return sizing;
}

int PictureWidth() {
  // A game without the hook has the plain 384-pixel picture; a hook's answer is held to 384 to
  // 512.
  auto hook = velcor::TheGame().picture_width;
  return hook ? std::clamp(hook(), 384, 512) : 384;
}

// The window's width-to-height ratio for a picture of that width.
float WindowShape(int pictureWidth) {
  // The fill ratio gives 384 pixels a 4:3 picture and widens in proportion: 512 * 4 / 3 / 384 is
  // about 1.78, close to 16:9.
  float fill = float(pictureWidth) * 4.0f / 3.0f / 384.0f;
  return PictureShape(pictureWidth, kLines, DisplayShape(), fill);
}

int WindowWidth(int pictureWidth, int height) {
  return int(std::lroundf(WindowShape(pictureWidth) * float(height)));
}

// --scale, as large as the screen takes; 0 when not given.
int ScaleOption(const Port& port) {
  int asked = port.options.scale;
  if (asked < 1) return 0;
  SDL_Rect screen{};
  // Needs SDL's video to be started. When the bounds cannot be read, the fit is worked out for a 0
  // x 0 screen.
  if (!SDL_GetDisplayUsableBounds(SDL_GetPrimaryDisplay(), &screen)) screen = {};
  int scale = FitWindowScale(asked, screen.w, screen.h, WindowShape(PictureWidth()));
  if (scale != asked)
    std::fprintf(stderr, "--scale %d: the window opens at %d, the largest that fits\n", asked,
                 scale);
  return scale;
}

// A scale from the command line overrides the window size setting for the whole run.
int Scale(int scaleOption) { return scaleOption >= 1 ? scaleOption : WindowSize(); }

// The window follows the picture's width, the window size and the shape, unless it is full
// screen or maximised.
void FollowPicture(int scaleOption, SDL_Window* window) {
  WindowSizing now{PictureWidth(), Scale(scaleOption), DisplayShape()};
  WindowSizing& last = LastSizing();
  // Nothing changed since the last sizing, so a size the player dragged the window to is left
  // alone.
  if (now.width == last.width && now.scale == last.scale && now.shape == last.shape) return;
  if (!(SDL_GetWindowFlags(window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED))) {
    int height = now.scale * kLines;
    // With the scale unchanged only the width has to follow, so the current height is kept. A new
    // scale sets the height afresh: scale 3 gives 3 * 224 = 672.
    if (now.scale == last.scale) SDL_GetWindowSize(window, nullptr, &height);
    SDL_SetWindowSize(window, WindowWidth(now.width, height), height);
  }
  last = now;
}

}  // namespace

int RunWindowed(Port& port) {
  // The hint must be set before the audio device is opened, or it has no effect on that device.
  SDL_SetHint("SDL_AUDIO_DEVICE_SAMPLE_FRAMES", "256");
  if (!port.options.settings_path.empty())
    LiveBindings() = LoadBindings(port.options.settings_path, BindingTable());
  if (!SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_GAMEPAD)) {
    std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
    return 1;
  }

  // Comes after SDL_Init because it asks for the display's size. Filling the record here keeps the
  // first FollowPicture from resizing the new window when nothing has changed.
  int scaleOption = ScaleOption(port);
  WindowSizing& sizing = LastSizing();
  sizing = {PictureWidth(), Scale(scaleOption), DisplayShape()};
  int height = sizing.scale * kLines;
  SDL_WindowFlags flags = SDL_WINDOW_RESIZABLE;
  if (port.options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN;
  if (std::getenv("VELCOR_HIDDEN_WINDOW")) flags |= SDL_WINDOW_HIDDEN;
  WindowInput input;
  input.window = SDL_CreateWindow("Torvane Recomp", WindowWidth(sizing.width, height), height, flags);
  if (!input.window) {
    std::fprintf(stderr, "SDL window: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }

  const char* video = SDL_GetCurrentVideoDriver();
  // SDL's dummy video driver shows nothing, so the GPU path is not tried on it.
  bool wantGpu = port.options.renderer != "sdl" && !(video && std::strcmp(video, "dummy") == 0);
  Presenter presenter;
  std::string message;
  if (!presenter.Open(input.window, wantGpu, message)) {
    std::fprintf(stderr, "SDL window: %s\n", message.c_str());
    SDL_DestroyWindow(input.window);
    SDL_Quit();
    return 1;
  }
  // Open also succeeds when the 2D renderer had to stand in, so a missing device is the sign that
  // message holds the GPU's error.
  if (wantGpu && !presenter.Device())
    std::fprintf(stderr, "no GPU device (%s): the picture goes through SDL's renderer\n",
                 message.c_str());
  if (port.options.stats)
    std::fprintf(stderr, "picture: %s\n",
                 presenter.Device() ? SDL_GetGPUDeviceDriver(presenter.Device())
                                    : SDL_GetRendererName(presenter.Renderer()));

  bool audioLog = std::getenv("VELCOR_AUDIO_LOG") != nullptr;
  port.menu.muted = port.options.muted;
  AudioOutput audio;
  audio.Open(audioLog);

  std::vector<uint32_t> shown, drawnMenu;
  velcor::Machine& machine = *port.machine;
  uint64_t deadline = SDL_GetTicksNS();
  while (!port.quit) {
    // Checked before the tick: with a limit of 600 the loop ends once port.frame reaches 600. A
    // limit of 0 means none.
    if (port.options.frame_limit != 0 && port.frame >= port.options.frame_limit) break;
    HandleEvents(port, input);
    ReadControls(port, input);
    FollowPicture(scaleOption, input.window);

    int outWidth = 0, outHeight = 0;
    presenter.Size(outWidth, outHeight);
    presenter.scaling = DisplayScaling();
    SDL_FRect rect = FitPicture(outWidth, outHeight, machine.rowWidth, kLines, DisplayShape(),
                                presenter.scaling);

    if (port.menu.IsOpen()) {
      if (input.menu.redraw) {
        // The menu is drawn on a fresh copy of the background, so nothing of its previous drawing
        // shows through.
        drawnMenu = input.menu.picture;
        port.menu.menu.Draw(drawnMenu.data(), int(input.menu.width), int(input.menu.height));
        input.menu.redraw = false;
      }
      if (!drawnMenu.empty())
        presenter.Show(drawnMenu.data(), int(input.menu.width), int(input.menu.height), rect);
      SDL_Delay(8);
      // The deadline moves along while the menu is open; otherwise the game would resume with all
      // that time to catch up.
      deadline = SDL_GetTicksNS();
    } else {
      int slow = port.stopped ? 1 : port.menu.SlowBy();
      bool ran = port.Tick();
      audio.SetMuted(audioLog || port.menu.muted);
      if (ran) audio.Put(machine.samples, slow, port.frame);
      // Cleared even when the tick did not run or the sound is muted, so samples neither pile up
      // nor play twice.
      machine.samples.clear();
      port.Shown(shown);
      presenter.Show(shown.data(), machine.rowWidth, kLines, rect);
      if (!port.options.unthrottled && !velcor::FastForward()) {
        uint64_t now = SDL_GetTicksNS();
        PaceStep step = Pace(deadline, now);
        // Pace decides both the next deadline and whether to wait; the subtraction is made only
        // when it asks for a wait.
        if (step.wait) SDL_DelayPrecise(step.deadline - now);
        deadline = step.deadline;
      }
    }
    if (!input.running || StopAsked()) break;
  }

  // The gamepads, the sound and the presenter go before the window and SDL itself, since they hold
  // SDL objects that SDL_Quit would pull from under them.
  CloseGamepads(input);
  audio.Close();
  presenter.Close();
  SDL_DestroyWindow(input.window);
  SDL_Quit();
  return 0;
}

}  // namespace port

#else

namespace port {

// Keeps callers linking in a build without SDL; the 1 tells them that no game was run.
int RunWindowed(Port&) {
  std::fprintf(stderr, "trvn: this build has no window (built without SDL); use --headless\n");
  return 1;
}

}  // namespace port

#endif
