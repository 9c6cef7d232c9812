/*
 * Looks for trvn-launcher in the program's own folder and starts it as a separate process, passing
 * --play when the rom entry under game in launcher.ini is not empty. A build without SDL gets
 * stubs that answer false and show nothing.
 */
#include "port/launcher_handoff.h"

#ifdef TRVN_HAS_SDL

#include <SDL3/SDL.h>

#include <filesystem>
#include <string>
#include <vector>

#include "shared/ini.h"

namespace port {

bool StartLauncher() {
  const char* base = SDL_GetBasePath();
  if (!base) return false;
  std::string launcher = std::string(base) + "trvn-launcher";
  std::error_code ec;
  auto status = std::filesystem::status(launcher, ec).type();
  if (status == std::filesystem::file_type::not_found || status == std::filesystem::file_type::none)
    return false;

  bool play = false;
  // Without a preference folder the launcher is still started, just without --play.
  if (char* prefs = SDL_GetPrefPath("", "Torvane")) {
    recomp::Ini ini(std::filesystem::path(prefs) / "launcher.ini");
    SDL_free(prefs);
    ini.load();
    play = !ini.get("game", "rom").empty();
  }
  std::vector<const char*> args = {launcher.c_str()};
  if (play) args.push_back("--play");
  args.push_back(nullptr);
  SDL_Process* process = SDL_CreateProcess(args.data(), false);
  if (!process) return false;
  // This frees SDL's handle; the launcher itself keeps running.
  SDL_DestroyProcess(process);
  return true;
}

void ShowErrorBox(const char* message) {
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Torvane", message, nullptr);
}

}  // namespace port

#else

namespace port {

// A build without SDL has no launcher and no message boxes.
bool StartLauncher() { return false; }
void ShowErrorBox(const char*) {}

}  // namespace port

#endif
