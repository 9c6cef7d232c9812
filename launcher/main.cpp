// trvn-launcher: chooses the ROM set, the features and the controls, and starts the game.
#include <SDL3/SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl3.h>
#include <imgui_impl_sdlrenderer3.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "launcher/app/app.h"
#include "launcher/key_script.h"
#include "launcher/options.h"
#include "launcher/play_directly.h"
#include "launcher/ui/ui.h"
#include "port/outputs/files.h"

namespace {

// Shows the last SDL error in a box and returns 1 for the process's exit code. The text is fetched
// before SDL_Quit, which may clear it.
int fail() {
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Torvane", SDL_GetError(), nullptr);
  SDL_Quit();
  return 1;
}

// An unknown system theme counts as light. Both callers run ui::apply_style right afterwards,
// because the ImGui style takes its colours from the theme chosen here.
void set_theme() { ui::set_dark(SDL_GetSystemTheme() == SDL_SYSTEM_THEME_DARK); }

// Reads the rendered picture back and saves it as PNG; false when it cannot be read or written.
bool save_screenshot(SDL_Renderer* renderer, const std::string& file) {
  SDL_Surface* shot = SDL_RenderReadPixels(renderer, nullptr);
  if (!shot) return false;
  // The conversion gives one known layout whatever format the renderer uses: 32-bit words with red
  // in the lowest byte.
  SDL_Surface* rgba = SDL_ConvertSurface(shot, SDL_PIXELFORMAT_ABGR8888);
  SDL_DestroySurface(shot);
  if (!rgba) return false;
  std::vector<uint32_t> pixels(size_t(rgba->w) * rgba->h);
  for (int y = 0; y < rgba->h; ++y) {
    // Rows are found through pitch, since a surface may pad its rows beyond width x 4 bytes. The
    // copy is tightly packed and drops the opacity byte: 0xFF332211 becomes 0x332211.
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(rgba->pixels) +
                                                        size_t(y) * rgba->pitch);
    for (int x = 0; x < rgba->w; ++x) pixels[size_t(y) * rgba->w + x] = row[x] & 0xFFFFFF;
  }
  const bool written = port::WritePng(file.c_str(), pixels.data(), unsigned(rgba->w), unsigned(rgba->h));
  SDL_DestroySurface(rgba);
  return written;
}

// One character typed into the window; SDL keeps the pointer, so the texts are static.
void push_text(SDL_Window* window, char c) {
  // One two-byte slot per byte value, so characters still waiting in the queue don't overwrite
  // each other. Static storage starts zeroed, which leaves the second byte as the terminator. The
  // unsigned cast keeps bytes above 127 from giving a negative index.
  static char texts[256][2];
  char* text = texts[static_cast<unsigned char>(c)];
  text[0] = c;
  SDL_Event event = {};
  event.type = SDL_EVENT_TEXT_INPUT;
  event.text.timestamp = SDL_GetTicksNS();
  event.text.windowID = SDL_GetWindowID(window);
  event.text.text = text;
  SDL_PushEvent(&event);
}

// The test gamepad the key script presses buttons on.
SDL_Joystick* attach_test_gamepad(SDL_JoystickID& id) {
  // Without this hint SDL drops joystick input while the window lacks focus, and a screenshot run
  // keeps its window hidden.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  SDL_VirtualJoystickDesc desc;
  SDL_INIT_INTERFACE(&desc);
  desc.type = SDL_JOYSTICK_TYPE_GAMEPAD;
  desc.vendor_id = 1;
  desc.product_id = 1;
  desc.naxes = 6;
  desc.nbuttons = 26;
  desc.name = "Test gamepad";
  // An id of 0 means the attach failed. The id goes out separately from the handle because
  // run_window detaches the device even when opening it failed.
  id = SDL_AttachVirtualJoystick(&desc);
  return id ? SDL_OpenJoystick(id) : nullptr;
}

// Sets up SDL, ImGui and the App, then loops: events, script input, page drawing, screenshot,
// present. The loop ends on a quit or close event, on the script's last shot or on a failed
// screenshot. Returns 1 when setup or a screenshot fails, otherwise 0.
int run_window(const launcher::Options& options) {
  if (!SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMEPAD)) return fail();
  float scale = SDL_GetDisplayContentScale(SDL_GetPrimaryDisplay());
  // SDL reports 0 when the scale can't be read; 1 then keeps the window from getting no size. At
  // 1.5 the default 980 x 660 becomes 1470 x 990.
  if (!(scale > 0)) scale = 1;
  SDL_Window* window = SDL_CreateWindow(
      "Torvane", int(options.width * scale), int(options.height * scale),
      SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN | SDL_WINDOW_HIGH_PIXEL_DENSITY);
  if (!window) return fail();
  SDL_Renderer* renderer = SDL_CreateRenderer(window, nullptr);
  if (!renderer) {
    SDL_DestroyWindow(window);
    return fail();
  }
  SDL_SetWindowMinimumSize(window, int(800 * scale), int(540 * scale));
  SDL_SetRenderVSync(renderer, 1);
  SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);

  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  // A null name stops ImGui from reading and writing its own settings file in the working folder.
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard | ImGuiConfigFlags_NavEnableGamepad;
  io.ConfigNavEscapeClearFocusItem = false;
  ImGuiContext& context = *ImGui::GetCurrentContext();
  // Empty key chords and the gamepad switch turn off ImGui's built-in window switcher, leaving
  // focus movement inside the launcher's pages.
  context.ConfigNavWindowingKeyNext = 0;
  context.ConfigNavWindowingKeyPrev = 0;
  context.ConfigNavWindowingWithGamepad = false;

  ui::load_fonts();
  ImGui_ImplSDL3_InitForSDLRenderer(window, renderer);
  ImGui_ImplSDLRenderer3_Init(renderer);
  ImGui_ImplSDL3_SetGamepadMode(ImGui_ImplSDL3_GamepadMode_AutoAll);
  // The theme must be set before apply_style, which builds the style from the current palette. The
  // scale now comes from the window itself, not from the primary display.
  set_theme();
  ui::apply_style(SDL_GetWindowDisplayScale(window));

  auto app = std::make_unique<App>(window);
  const bool shooting = !options.screenshot.empty();
  if (!shooting) {
    SDL_ShowWindow(window);
    app->set_interactive();
  }
  SDL_JoystickID pad_id = 0;
  SDL_Joystick* gamepad = nullptr;
  if (launcher::script_uses_gamepad(options.press)) gamepad = attach_test_gamepad(pad_id);

  launcher::FrameScript script(options.press, options.script, options.screenshot);
  Uint64 previous = SDL_GetTicksNS();
  bool keep_running = true;
  int exit_code = 0;
  while (keep_running) {
    SDL_Event event;
    bool have;
    // While nothing moves on screen the loop waits; the game's waiter wakes it at the end.
    if (shooting || ui::animating() || app->needs_frames())
      have = SDL_PollEvent(&event);
    else
      have = SDL_WaitEventTimeout(&event, 250);
    // Empties the queue before drawing, beginning with the event fetched above. A wait that times
    // out skips this loop but still draws a frame, so an idle window redraws about four times a
    // second.
    for (; have; have = SDL_PollEvent(&event)) {
      // Events the app consumes are kept from ImGui, yet the quit and theme checks below still see
      // them.
      if (!app->consume(event)) ImGui_ImplSDL3_ProcessEvent(&event);
      if (event.type == SDL_EVENT_QUIT || event.type == SDL_EVENT_WINDOW_CLOSE_REQUESTED)
        keep_running = false;
      if (event.type == SDL_EVENT_SYSTEM_THEME_CHANGED) {
        set_theme();
        ui::apply_style(ui::scale());
      }
      ui::request_frames(3);
    }
    // begin_frame isn't reached here, so animating() can stay true and the loop would poll without
    // pause; the delay prevents that. Script steps also wait until the window is restored.
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED) {
      SDL_Delay(50);
      continue;
    }
    // Navigation is off while a control is being captured, just after a pad capture and while the
    // game runs, so the same presses don't also move the focus. The flags are set before NewFrame,
    // which reads them.
    const bool navigate =
        app->capture_slot < 0 && !app->pad_capture_ended && !app->process.running;
    const ImGuiConfigFlags nav = ImGuiConfigFlags_NavEnableKeyboard | ImGuiConfigFlags_NavEnableGamepad;
    if (navigate)
      io.ConfigFlags |= nav;
    else
      io.ConfigFlags &= ~nav;

    Uint64 now = SDL_GetTicksNS();
    ui::begin_frame(float(double(now - previous) / 1e9));
    previous = now;
    ImGui_ImplSDLRenderer3_NewFrame();
    ImGui_ImplSDL3_NewFrame();
    ImGui::NewFrame();

    // The script acts before the app draws, so a page change shows in this very frame. A typed
    // character goes through the SDL queue and reaches ImGui on the next pass.
    launcher::ScriptStep step = script.before_frame(app->busy(), app->page_count());
    switch (step.type) {
      case launcher::ScriptStep::kPage: app->current_page = step.page; break;
      case launcher::ScriptStep::kText: push_text(window, step.key); break;
      case launcher::ScriptStep::kPress: launcher::script_event(window, gamepad, step.key, true); break;
      case launcher::ScriptStep::kRelease:
        launcher::script_event(window, gamepad, step.key, false);
        break;
      case launcher::ScriptStep::kNone: break;
    }

    app->frame();
    ImGui::Render();
    // ImGui lays out in window units; this scale maps them to the larger pixel count of a
    // high-density window.
    SDL_SetRenderScale(renderer, io.DisplayFramebufferScale.x, io.DisplayFramebufferScale.y);
    const unsigned clear = ui::palette()[ui::kBackground];
    // The palette word holds red in its lowest byte: 0xFF332211 clears to red 0x11, green 0x22,
    // blue 0x33.
    SDL_SetRenderDrawColor(renderer, clear & 0xFF, (clear >> 8) & 0xFF, (clear >> 16) & 0xFF, 255);
    SDL_RenderClear(renderer);
    ImGui_ImplSDLRenderer3_RenderDrawData(ImGui::GetDrawData(), renderer);

    launcher::ShotStep shot = script.after_frame(app->busy(), app->page_count());
    // The picture is read before SDL_RenderPresent, after which the back buffer's contents are
    // undefined.
    if (shot.shoot && !save_screenshot(renderer, shot.file)) {
      std::fprintf(stderr, "cannot write %s\n", shot.file.c_str());
      exit_code = 1;
      keep_running = false;
    }
    if (shot.last) keep_running = false;
    SDL_RenderPresent(renderer);
  }

  // Taken down in reverse: the handle before its device, the ImGui backends before the context,
  // and the renderer after the backend whose textures it holds.
  if (gamepad) SDL_CloseJoystick(gamepad);
  if (pad_id) SDL_DetachVirtualJoystick(pad_id);
  ImGui_ImplSDLRenderer3_Shutdown();
  ImGui_ImplSDL3_Shutdown();
  ImGui::DestroyContext();
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  app.reset();
  return exit_code;
}

}  // namespace

// With --play the game's result becomes the exit code, and the window, script and screenshot
// options have no effect. SIGCHLD is reset before either path can start a child.
int main(int argc, char** argv) {
  // A parent that ignores SIGCHLD would leave no game to wait for.
  std::signal(SIGCHLD, SIG_DFL);
  SDL_SetAppMetadata("Torvane", "0.1", "org.torvane.launcher");
  launcher::Options options = launcher::read_options(argc, argv);
  if (options.play) return launcher::play_directly();
  return run_window(options);
}
