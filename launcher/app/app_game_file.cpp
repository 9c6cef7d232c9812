#include <SDL3/SDL_dialog.h>
#include <SDL3/SDL_events.h>

#include "launcher/app/app.h"

namespace {

// Wakes the frame loop, which may be waiting for events.
void wake_loop() {
  SDL_Event event = {};
  event.type = SDL_EVENT_USER;
  SDL_PushEvent(&event);
}

}  // namespace

void App::use_game_file(const std::string& path) {
  if (checking) return;
  if (path.size() > launcher::kLongestPath) {
    message = "That path is too long to use.";
    return;
  }
  if (check_thread.joinable()) check_thread.join();
  // Play starts what launcher.ini holds, so a path that is not stored is not shown either.
  if (std::string problem = launcher::set_game_file(description, launcher_ini, path);
      !problem.empty()) {
    message = std::move(problem);
    return;
  }
  message.clear();
  save_message.clear();
  game_file = path;
  if (description.check_on_worker) {
    checking = true;
    check_thread = std::thread(check_worker_main, this, path);
    return;
  }
  launcher::Check check = description.check(path);
  std::lock_guard<std::mutex> lock(mutex);
  game_file_status = check.status;
  game_file_message = std::move(check.message);
}

void App::check_worker_main(App* app, std::string path) {
  launcher::Check check = app->description.check(path);
  {
    std::lock_guard<std::mutex> lock(app->mutex);
    app->game_file_status = check.status;
    app->game_file_message = std::move(check.message);
  }
  app->checking = false;
  wake_loop();
}

void App::choose_game_file() {
  // SDL reads these until the dialog answers; one dialog is open at a time.
  static SDL_DialogFileFilter filter;
  static std::string start;
  filter.name = description.file_filter_name;
  filter.pattern = description.file_filter_pattern;
  start = game_file.empty() ? std::string() : std::filesystem::path(game_file).parent_path().string();
  SDL_ShowOpenFileDialog(file_dialog_callback, this, window, &filter, 1,
                         start.empty() ? nullptr : start.c_str(), false);
}

void SDLCALL App::file_dialog_callback(void* userdata, const char* const* files, int) {
  App* app = static_cast<App*>(userdata);
  // No list at all: SDL could not show the dialog (an empty list is a cancel).
  if (!files || files[0]) {
    std::lock_guard<std::mutex> lock(app->mutex);
    if (files)
      app->chosen_path = files[0];
    else
      app->dialog_failed = true;
  }
  wake_loop();
}
