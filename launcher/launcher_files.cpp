/*
 * Locates the launcher's folders and files and carries the player's choices into launcher.ini and
 * settings.ini. The setters end in save_changes, whose answer is empty or a sentence to show, so
 * callers can pass it straight on. Changes that depend on what a file holds are handed over as an
 * edit, while plain values are set first and then saved. Bindings go through tables instead:
 * load_bindings fills them, bind changes them in memory and save_bindings writes them out.
 */
#include "launcher/launcher_files.h"

#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_gamepad.h>
#include <SDL3/SDL_keyboard.h>
#include <SDL3/SDL_stdinc.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include "shared/presets.h"

namespace launcher {

namespace fs = std::filesystem;

namespace {

// The link itself is looked at, not its target, so a dangling link still counts as there. A path
// that cannot be examined counts as absent.
bool Exists(const fs::path& path) {
  std::error_code ec;
  fs::file_status status = fs::symlink_status(path, ec);
  return !ec && status.type() != fs::file_type::not_found && status.type() != fs::file_type::none;
}

// The span's counts are held to the table sizes, so loops over KeyTable and PadTable cannot run
// past their ends.
int Rows(port::BindingSpan controls) {
  return std::clamp<int>(controls.count, 0, port::kBindingSlots);
}

int Players(port::BindingSpan controls) {
  return std::clamp<int>(controls.players, 0, port::kBindingPlayers);
}

// SDL answers with null or an empty text for a code without a name; both are written as "none".
std::string NameOr(const char* name) { return name && *name ? name : "none"; }

// A requirement loop counts as off rather than running forever.
bool ToggleOn(const Description& description, const recomp::Ini& launcher_ini,
              const Toggle& toggle, int depth) {
  if (toggle.required) {
    // A chain without a loop cannot have more links than there are toggles. Two toggles that
    // require each other are visited at depths 0, 1 and 2, and depth 3 exceeds their number, so
    // the answer is off. A required name that matches no toggle sets no condition.
    if (depth > int(description.toggles.size())) return false;
    for (const Toggle& t : description.toggles)
      if (std::string_view(t.name) == toggle.required &&
          !ToggleOn(description, launcher_ini, t, depth + 1))
        return false;
  }
  return toggle_value(launcher_ini, toggle);
}

}  // namespace

fs::path launcher_folder() {
  std::error_code ec;
  // The kernel's link to the running program, so neither the current folder nor the way the
  // launcher was called matters.
  fs::path exe = fs::canonical("/proc/self/exe", ec);
  if (!ec && exe.has_parent_path()) return exe.parent_path();
  if (const char* base = SDL_GetBasePath()) return fs::path(base);
  return fs::current_path(ec);
}

fs::path find_data_folder() {
  if (const char* home = std::getenv("TRVN_HOME"); home && *home) {
    // Made absolute so that the game, started in this folder, finds the same files.
    std::error_code ec;
    fs::path absolute = fs::absolute(home, ec);
    return ec ? fs::path(home) : absolute;
  }
  if (char* prefs = SDL_GetPrefPath("", "Torvane")) {
    // Copied before the free, because the text belongs to SDL's allocator.
    fs::path folder(prefs);
    SDL_free(prefs);
    return folder;
  }
  return launcher_folder() / "user";
}

fs::path game_program_in(const fs::path& folder) {
  fs::path app = folder / "trvn_app";
  return Exists(app) ? app : folder / "trvn";
}

fs::path game_program_path() { return game_program_in(launcher_folder()); }

fs::path launcher_ini_path(const fs::path& data_folder) { return data_folder / "launcher.ini"; }
fs::path settings_ini_path(const fs::path& data_folder) { return data_folder / "settings.ini"; }
fs::path saves_folder(const fs::path& data_folder) { return data_folder / "saves"; }
fs::path logs_folder(const fs::path& data_folder) { return data_folder / "logs"; }
fs::path game_log_path(const fs::path& data_folder) { return logs_folder(data_folder) / "game.log"; }

std::string make_start_folders(const fs::path& data_folder, bool keeps_saves) {
  std::error_code ec;
  // create_directories also returns false when the folder is already there, so only false together
  // with an error is a failure.
  if (keeps_saves && !fs::create_directories(saves_folder(data_folder), ec) && ec)
    return "The folder " + saves_folder(data_folder).string() + " could not be made.";
  if (!fs::create_directories(logs_folder(data_folder), ec) && ec)
    return "The folder " + logs_folder(data_folder).string() + " could not be made.";
  return "";
}

std::string data_folder_problem(const fs::path& data_folder) {
  std::error_code ec;
  // The error is not looked at here: if the folder could not be made, the open below fails and
  // reports it.
  fs::create_directories(data_folder, ec);
  // The process id keeps two launchers from using the same name. O_EXCL refuses a name that
  // exists, so no file already there is opened and then removed.
  const fs::path probe = data_folder / (".write-test-" + std::to_string(::getpid()));
  int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) {
    ::close(fd);
    ::unlink(probe.c_str());
    return "";
  }
  return "The data folder " + data_folder.string() + " cannot be written, so no change is kept.";
}

std::string save_changes(recomp::Ini& ini, const std::function<void(recomp::Ini&)>& edit) {
  std::string message;
  if (ini.save_changes(message, edit)) return "";
  return "Not saved: " + message + ".";
}

std::string first_run_preset(recomp::Ini& launcher_ini, recomp::Ini& settings_ini) {
  // The mark ends the first run, not the preset: a player who later empties the preset does not
  // get "enhanced" put back.
  if (!launcher_ini.get("launcher", "preset_chosen").empty()) return "";
  if (settings_ini.get("features", "preset").empty()) {
    auto choose = [](recomp::Ini& file) {
      // Asked again inside the edit, since the file on disk may have gained a preset after
      // settings_ini was read.
      if (file.get("features", "preset").empty()) file.set("features", "preset", "enhanced");
    };
    // The choice is tried again at the next start until the preset is on disk.
    if (std::string problem = save_changes(settings_ini, choose); !problem.empty()) return problem;
  }
  launcher_ini.set("launcher", "preset_chosen", "1");
  return save_changes(launcher_ini);
}

bool toggle_value(const recomp::Ini& launcher_ini, const Toggle& toggle) {
  std::string value = launcher_ini.get("video", toggle.name);
  // Any other text falls to the toggle's default side: "yes" reads as on for a default_on toggle
  // and as off for the rest.
  return toggle.default_on ? value != "0" : value == "1";
}

bool toggle_on(const Description& description, const recomp::Ini& launcher_ini,
               const Toggle& toggle) {
  return ToggleOn(description, launcher_ini, toggle, 0);
}

std::string set_toggle(const Description& description, recomp::Ini& launcher_ini,
                       const Toggle& toggle, bool on) {
  // All switches change in one edit, so a single save covers them. Only direct links are followed:
  // if C requires B and B requires A, turning A off writes "0" for A and B, while C keeps its own
  // switch and toggle_on counts it as off through B.
  return save_changes(launcher_ini, [&](recomp::Ini& file) {
    file.set("video", toggle.name, on ? "1" : "0");
    for (const Toggle& t : description.toggles) {
      if (on && toggle.required && std::string_view(t.name) == toggle.required)
        file.set("video", t.name, "1");
      if (!on && t.required && std::string_view(t.required) == toggle.name)
        file.set("video", t.name, "0");
    }
  });
}

bool muted(const recomp::Ini& launcher_ini) { return launcher_ini.get("audio", "muted") == "1"; }

std::string set_muted(recomp::Ini& launcher_ini, bool on) {
  launcher_ini.set("audio", "muted", on ? "1" : "0");
  return save_changes(launcher_ini);
}

std::string game_file(const Description& description, const recomp::Ini& launcher_ini) {
  return launcher_ini.get("game", description.game_file_key);
}

std::string set_game_file(const Description& description, recomp::Ini& launcher_ini,
                          const std::string& path) {
  if (game_file(description, launcher_ini) == path) return "";
  // Play starts the path the file gives back, so one it would not give back unchanged (the
  // file refuses it, or trims its blanks) is not taken.
  recomp::Ini trial("");
  // Tried on a scratch Ini, so a refused path leaves launcher_ini and the path it holds untouched.
  if (!trial.set("game", description.game_file_key, path) ||
      game_file(description, trial) != path)
    return kPathNotKept;
  launcher_ini.set("game", description.game_file_key, path);
  return save_changes(launcher_ini);
}

std::string set_preset(recomp::Ini& settings_ini, const std::vector<recomp::FeatureInfo>& features,
                       const std::string& name) {
  // The preset is applied inside the edit, so it works on the file's present contents, as in
  // set_feature.
  return save_changes(settings_ini,
                      [&](recomp::Ini& file) { recomp::SetPreset(file, features, name); });
}

std::string set_feature(recomp::Ini& settings_ini,
                        const std::vector<recomp::FeatureInfo>& features, size_t index,
                        int value) {
  // Worked out from the file as it is now: turning a preset into values must not undo a
  // change the game wrote since the page was read.
  return save_changes(settings_ini, [&](recomp::Ini& file) {
    recomp::SetFeature(file, features, index, value);
  });
}

void load_bindings(const fs::path& settings_path, port::BindingSpan controls, KeyTable& keys,
                   PadTable& pads) {
  port::Bindings loaded = port::LoadBindings(settings_path.string(), controls);
  // Copies the whole tables, not just the rows in use, so no slot keeps a value from before the
  // load.
  for (int p = 0; p < port::kBindingPlayers; ++p)
    for (int i = 0; i < port::kBindingSlots; ++i) {
      keys[p][i] = loaded.keys[p][i];
      pads[p][i] = loaded.pads[p][i];
    }
}

std::string save_bindings(recomp::Ini& settings_ini, port::BindingSpan controls,
                          const KeyTable& keys, const PadTable& pads) {
  for (int p = 0; p < Players(controls); ++p) {
    // Sections count players from 1 and the tables from 0: player 0 is written to keyboard1 and
    // gamepad1.
    std::string keyboard = "keyboard" + std::to_string(p + 1);
    std::string gamepad = "gamepad" + std::to_string(p + 1);
    for (int i = 0; i < Rows(controls); ++i) {
      const char* name = controls.rows[i].name;
      int key = keys[p][i];
      // 0 means no key, and a number outside SDL's range never reaches the name lookup; both are
      // written as "none".
      settings_ini.set(keyboard, name,
                       key > 0 && key < SDL_SCANCODE_COUNT
                           ? NameOr(SDL_GetScancodeName(SDL_Scancode(key)))
                           : "none");
      const recomp::PadInput& pad = pads[p][i];
      std::string value = "none";
      // A button goes before an axis when both are set; with both negative the value stays "none".
      if (pad.button >= 0)
        value = NameOr(SDL_GetGamepadStringForButton(SDL_GamepadButton(pad.button)));
      else if (pad.axis >= 0)
        value = NameOr(SDL_GetGamepadStringForAxis(SDL_GamepadAxis(pad.axis)));
      settings_ini.set(gamepad, name, value);
    }
  }
  // The loops change only the Ini in memory, so all players' bindings reach the disk with one
  // save.
  return save_changes(settings_ini);
}

void bind(port::BindingSpan controls, KeyTable& keys, PadTable& pads, int player, bool pad,
          int slot, SDL_Scancode key, recomp::PadInput input) {
  int rows = Rows(controls), players = Players(controls);
  // A player or slot outside the controls in use is ignored, and the tables stay as they were.
  if (player < 0 || player >= players || slot < 0 || slot >= rows) return;
  if (pad) {
    // An empty input just clears the slot. Put through the swap, it would match every unbound
    // control of the player and give each the old input.
    if (input != recomp::PadInput{}) {
      recomp::PadInput old = pads[player][slot];
      // If slot 0 holds South and slot 2 East, binding East to slot 0 moves South to slot 2. Other
      // players' gamepad rows are not searched, so two players may use the same button.
      for (int i = 0; i < rows; ++i)
        if (i != slot && pads[player][i] == input) pads[player][i] = old;
    }
    pads[player][slot] = input;
    return;
  }
  // As with the gamepad, 0 clears the slot without a swap, or unbound controls would take the old
  // key.
  if (key != 0) {
    int old = keys[player][slot];
    // Keys are searched across all players. Say player 0 has Up in slot 0 and Down in slot 1, and
    // player 1 has Down in slot 3. Binding Down to player 0's slot 0 gives slot 1 Up and clears
    // player 1's slot 3.
    for (int p = 0; p < players; ++p)
      for (int i = 0; i < rows; ++i)
        if (!(p == player && i == slot) && keys[p][i] == int(key))
          keys[p][i] = p == player ? old : 0;
  }
  // Written after the search, which needs the slot's old key for the swap.
  keys[player][slot] = key;
}

}  // namespace launcher
