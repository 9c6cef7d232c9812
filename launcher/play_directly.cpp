/*
 * Runs the game from the stored launcher settings and blocks until it ends. The settings are
 * loaded first, then the game file is checked, the folders are made and the process is started. A
 * failure along the way shows a message and gives 1; otherwise the game's own exit code is passed
 * on. SDL_Quit runs after either outcome.
 */
#include "launcher/play_directly.h"

#include <SDL3/SDL_init.h>
#include <SDL3/SDL_messagebox.h>
#include <SDL3/SDL_timer.h>

#include <cstdio>
#include <string>

#include "launcher/description.h"
#include "launcher/game_process.h"
#include "launcher/launcher_files.h"
#include "shared/ini.h"

namespace launcher {

namespace {

// Scripted runs read standard error; a person sees the box.
void tell(SDL_MessageBoxFlags kind, const char* text) {
  std::fprintf(stderr, "%s\n", text);
  SDL_ShowSimpleMessageBox(kind, "Torvane", text, nullptr);
}

int play(const Description& description) {
  const std::filesystem::path data = find_data_folder();
  recomp::Ini launcher_ini(launcher_ini_path(data));
  launcher_ini.load();
  // Only status 2 stops the start here; other results go on to the launch.
  if (description.uses_game_file &&
      description.check(game_file(description, launcher_ini)).status == 2) {
    tell(SDL_MESSAGEBOX_INFORMATION, description.not_set_up_text);
    return 1;
  }
  std::string error = make_start_folders(data, description.keeps_saves);
  GameProcess process;
  // A folder error short-circuits the test, so the process isn't started and the box shows that
  // error. Otherwise start receives the same string for its own message.
  if (!error.empty() ||
      !process.start(game_program_path(), arguments_for(description, launcher_ini, data), data,
                     error, game_log_path(data))) {
    tell(SDL_MESSAGEBOX_ERROR, error.c_str());
    return 1;
  }
  while (process.running) SDL_Delay(100);
  // This code marks an end that wasn't observed, so it is reported instead of being returned as
  // the game's result.
  if (process.exit_code == GameProcess::kWaitFailed) {
    tell(SDL_MESSAGEBOX_ERROR, GameProcess::kEndNotSeen);
    return 1;
  }
  return process.exit_code;
}

}  // namespace

int play_directly() {
  int code = play(describe());
  SDL_Quit();
  return code;
}

}  // namespace launcher
