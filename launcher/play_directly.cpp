#include "launcher/play_directly.h"

#include <SDL3/SDL_init.h>
#include <SDL3/SDL_messagebox.h>
#include <SDL3/SDL_timer.h>

#include <string>

#include "launcher/description.h"
#include "launcher/game_process.h"
#include "launcher/launcher_files.h"
#include "shared/ini.h"

namespace launcher {

namespace {

int play(const Description& description) {
  const std::filesystem::path data = find_data_folder();
  recomp::Ini launcher_ini(launcher_ini_path(data));
  launcher_ini.load();
  if (description.uses_game_file &&
      description.check(game_file(description, launcher_ini)).status == 2) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "Torvane", description.not_set_up_text,
                             nullptr);
    return 1;
  }
  make_start_folders(data, description.keeps_saves);
  GameProcess process;
  std::string error;
  if (!process.start(game_program_path(), arguments_for(description, launcher_ini, data), data,
                     error, game_log_path(data))) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Torvane", error.c_str(), nullptr);
    return 1;
  }
  while (process.running) SDL_Delay(100);
  return process.exit_code;
}

}  // namespace

int play_directly() {
  int code = play(describe());
  SDL_Quit();
  return code;
}

}  // namespace launcher
