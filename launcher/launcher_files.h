// Where the launcher keeps the player's data, and what it reads and writes in launcher.ini and
// settings.ini: the first-run preset, the display toggles, feature choices and bindings.
#pragma once

#include <SDL3/SDL_scancode.h>

#include <climits>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "launcher/description.h"
#include "shared/bindings.h"
#include "shared/feature_list.h"
#include "shared/ini.h"

namespace launcher {

// The longest path the launcher keeps or hands on (the platform's limit, its end byte left out).
inline constexpr size_t kLongestPath = PATH_MAX - 1;

// The folder of the launcher's executable, links resolved; else SDL's base folder; else the
// current folder.
std::filesystem::path launcher_folder();

// TRVN_HOME when set and not empty; else SDL's preference folder for "Torvane"; else "user"
// beside the launcher.
std::filesystem::path find_data_folder();

// trvn_app in the launcher folder when anything is there by that name, else trvn there.
std::filesystem::path game_program_path();
std::filesystem::path game_program_in(const std::filesystem::path& folder);

// Files and folders in the data folder.
std::filesystem::path launcher_ini_path(const std::filesystem::path& data_folder);
std::filesystem::path settings_ini_path(const std::filesystem::path& data_folder);
std::filesystem::path saves_folder(const std::filesystem::path& data_folder);
std::filesystem::path logs_folder(const std::filesystem::path& data_folder);
std::filesystem::path game_log_path(const std::filesystem::path& data_folder);

// The functions below that return a text return "" when all went well, else the problem as a
// sentence for the Game page. Every change is written at once with recomp::Ini::save_changes.

// Makes "saves" (when keeps_saves) and "logs" in the data folder before a start.
std::string make_start_folders(const std::filesystem::path& data_folder, bool keeps_saves);

// Makes the data folder when it is missing and tries to write a file in it.
std::string data_folder_problem(const std::filesystem::path& data_folder);

// Writes the file's changes, and edit's when given (made to the file as it is on disk), with
// "Not saved: " and the reason when that fails.
std::string save_changes(recomp::Ini& ini, const std::function<void(recomp::Ini&)>& edit = {});

// First run: when launcher.ini has no preset_chosen, settings.ini gets the preset "enhanced"
// unless it names one (and is saved), then preset_chosen=1 is saved in launcher.ini; nothing
// is marked chosen while the preset cannot be saved.
std::string first_run_preset(recomp::Ini& launcher_ini, recomp::Ini& settings_ini);

// The toggle's own switch in section "video": a default_on toggle is on unless "0", others
// only at "1".
bool toggle_value(const recomp::Ini& launcher_ini, const Toggle& toggle);
// The switch, counted off when a toggle it requires is off.
bool toggle_on(const Description& description, const recomp::Ini& launcher_ini,
               const Toggle& toggle);
// Writes the switch (turning on also the one it requires, turning off also those requiring
// it) and saves launcher.ini.
std::string set_toggle(const Description& description, recomp::Ini& launcher_ini,
                       const Toggle& toggle, bool on);

// Section "audio", key "muted": exactly "1" is muted. set_muted saves launcher.ini.
bool muted(const recomp::Ini& launcher_ini);
std::string set_muted(recomp::Ini& launcher_ini, bool on);

// The stored game file under section "game" and the description's key.
std::string game_file(const Description& description, const recomp::Ini& launcher_ini);
// Stores the path and saves launcher.ini; the path stored already needs no save. Any answer
// but "" leaves the path unstored: kPathNotKept for a path the file would not give back
// unchanged, or the save's problem (the file in memory is then as the disk has it).
inline constexpr const char* kPathNotKept =
    "That path can't be kept: it holds a line break, a blank at one end or a character that "
    "isn't text.";
std::string set_game_file(const Description& description, recomp::Ini& launcher_ini,
                          const std::string& path);

// recomp::SetPreset or recomp::SetFeature, then settings.ini saved.
std::string set_preset(recomp::Ini& settings_ini, const std::vector<recomp::FeatureInfo>& features,
                       const std::string& name);
std::string set_feature(recomp::Ini& settings_ini,
                        const std::vector<recomp::FeatureInfo>& features, size_t index,
                        int value);

// The bindings as the launcher holds them: per player and control a scancode (0 none) and a
// gamepad input (-1 none).
using KeyTable = int[port::kBindingPlayers][port::kBindingSlots];
using PadTable = recomp::PadInput[port::kBindingPlayers][port::kBindingSlots];

// Reads the binding sections of settings.ini (defaults for what is not there).
void load_bindings(const std::filesystem::path& settings_path, port::BindingSpan controls,
                   KeyTable& keys, PadTable& pads);

// Writes every control of every player into keyboardN and gamepadN and saves settings.ini.
std::string save_bindings(recomp::Ini& settings_ini, port::BindingSpan controls,
                          const KeyTable& keys, const PadTable& pads);

// Binds slot of player to key (pad false) or input (pad true) with the swap rules: a gamepad
// input already used by another control of the same player moves there the slot's old input;
// a key used by another control of the same player swaps with the slot's old key, and one used
// by the other player is cleared. Does not save.
void bind(port::BindingSpan controls, KeyTable& keys, PadTable& pads, int player, bool pad,
          int slot, SDL_Scancode key, recomp::PadInput input);

}  // namespace launcher
