/*
 * Keeps the launcher's state in step with its files and starts the game. Construction reads both
 * ini files, applies the first-run preset, asks the game program for its features, then loads the
 * bindings and looks for a usable game file. Later changes go through the launcher functions,
 * whose answer lands in save_message, while play() puts what stops a start into message.
 */
#include "launcher/app/app.h"

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_gamepad.h>

#include <system_error>
#include <utility>

#include "shared/presets.h"

App::App(SDL_Window* window) : App(window, launcher::describe()) {}

App::App(SDL_Window* window, const launcher::Description& description)
    : App(window, description, launcher::find_data_folder()) {}

// The description is kept as a reference, so it has to outlive the App.
App::App(SDL_Window* window, const launcher::Description& description,
         const std::filesystem::path& data)
    : description(description),
      window(window),
      launcher_ini(launcher::launcher_ini_path(data)),
      settings_ini(launcher::settings_ini_path(data)),
      data_path(data.string()),
      launcher_path(launcher::launcher_folder().string()) {
  folder_message = launcher::data_folder_problem(data);
  launcher_ini.load();
  settings_ini.load();
  save_message = launcher::first_run_preset(launcher_ini, settings_ini);
  load_features();
  // Bindings are read from the settings file by its path, not from settings_ini, so this follows
  // the first-run preset, which may change that file.
  launcher::load_bindings(settings_ini.path(), description.controls, keys, pads);
  if (description.uses_game_file) {
    std::string stored = launcher::game_file(description, launcher_ini);
    // A stored path that is too long is passed over; the status then stays at 2, and the search
    // below gets its turn.
    if (!stored.empty() && stored.size() <= launcher::kLongestPath) use_game_file(stored);
    if (description.find_game_file && !checking && game_file_status == 2) {
      std::string found = description.find_game_file(launcher_path);
      if (!found.empty()) use_game_file(found);
    }
  }
}

App::~App() {
  // A std::thread destroyed while joinable ends the program, and the check's worker is given a
  // pointer to this App, so the check is waited for.
  if (check_thread.joinable()) check_thread.join();
}

std::filesystem::path App::data_folder() const { return launcher::find_data_folder(); }

std::filesystem::path App::game_program() const { return launcher::game_program_in(launcher_path); }

void App::load_features() {
  features.clear();
  features_message.clear();
  std::error_code ec;
  std::filesystem::path program = game_program();
  // symlink_status does not follow links, so a link counts as present even when its target is
  // gone. Any error in asking is reported as a missing program.
  if (std::filesystem::symlink_status(program, ec).type() !=
      std::filesystem::file_type::not_found && !ec) {
    GameProcess::Output list = GameProcess::output_of(program, {"--list-features"});
    if (list.timed_out)
      features_message = "The game program did not answer in time, so its features cannot be "
                         "shown.";
    else
      features = recomp::ParseFeatureList(list.text);
  } else {
    features_message = "The game program wasn't found next to the launcher.";
  }
}

int App::page_count() const {
  // Extra pages come first, then Game if a game file is used, then the two that are there in every
  // case, Features and Controllers.
  return int(description.pages.size()) + (description.uses_game_file ? 1 : 0) + 2;
}

int App::own_page(int index) const {
  int extra = int(description.pages.size());
  if (index < extra) return 3;
  // Without a Game page the numbers move up by one: with one extra page, index 1 gives 1 - 1 + 1 =
  // 1, Features; with a Game page it gives 0, Game.
  return index - extra + (description.uses_game_file ? 0 : 1);
}

bool App::busy() const { return needs_frames() || process.running; }

bool App::needs_frames() const {
  for (const launcher::Page& extra : description.pages)
    if (extra.busy && extra.busy()) return true;
  return checking;
}

void App::set_interactive() {
  interactive = true;
  show_focus_pending = SDL_HasGamepad();
}

App::Context App::context(float width) {
  Context context;
  context.width = width;
  context.window = window;
  context.launcher_ini = &launcher_ini;
  context.settings_ini = &settings_ini;
  context.data_path = data_path;
  context.launcher_path = launcher_path;
  context.running = process.running;
  context.exit_code = process.exit_code;
  context.message = message;
  // The callback holds this App's pointer, so a context must not be used after the App is gone.
  context.play = [this] { return play(); };
  return context;
}

void App::reload_files() {
  launcher_ini.load();
  settings_ini.load();
  launcher::load_bindings(settings_ini.path(), description.controls, keys, pads);
}

bool App::play() {
  message.clear();
  // The set shown is the one started. launcher.ini in memory may name another (read again
  // after a game, or as the disk has it after a failed save): the shown one is stored first.
  if (description.uses_game_file) {
    message = launcher::set_game_file(description, launcher_ini, game_file);
    if (!message.empty()) return false;
  }
  std::filesystem::path data = data_path;
  message = launcher::make_start_folders(data, description.keeps_saves);
  if (!message.empty()) return false;
  // Unlike the steps before it, a failed save does not stop the start: the reason goes to
  // save_message and the game runs with the settings the disk has.
  save_message = launcher::save_changes(settings_ini);
  return process.start(game_program(), launcher::arguments_for(description, launcher_ini, data),
                       data, message, launcher::game_log_path(data));
}

void App::set_preset(const std::string& name) {
  // Each change overwrites save_message, so the text belongs to the latest one and an older
  // failure does not linger.
  save_message = launcher::set_preset(settings_ini, features, name);
}

void App::set_feature(size_t index, int value) {
  save_message = launcher::set_feature(settings_ini, features, index, value);
}

bool App::toggle_on(const launcher::Toggle& toggle) const {
  return launcher::toggle_on(description, launcher_ini, toggle);
}

void App::set_toggle(const launcher::Toggle& toggle, bool on) {
  save_message = launcher::set_toggle(description, launcher_ini, toggle, on);
}

void App::set_muted(bool on) { save_message = launcher::set_muted(launcher_ini, on); }

void App::bind(int player, bool pad, int slot, SDL_Scancode key, recomp::PadInput input) {
  launcher::bind(description.controls, keys, pads, player, pad, slot, key, input);
  // The tables in memory already hold the new binding, so it stays in the window even if this save
  // fails.
  save_bindings();
}

void App::save_bindings() {
  save_message = launcher::save_bindings(settings_ini, description.controls, keys, pads);
}
