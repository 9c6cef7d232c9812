// The record that adapts the launcher to this game: its texts, toggles, controls table and key
// help, how its ROM set is checked and found, and the options the game program is started with.
#pragma once

#include <SDL3/SDL_video.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "shared/bindings.h"
#include "shared/ini.h"

namespace launcher {

// What an extra page of the description receives (App::Context is this type).
struct PageContext {
  float width = 0;  // of the page's content
  SDL_Window* window = nullptr;
  recomp::Ini* launcher_ini = nullptr;
  recomp::Ini* settings_ini = nullptr;
  std::string data_path;
  std::string launcher_path;
  bool running = false;  // the game runs at this moment
  int exit_code = 0;     // the last game's exit code
  std::string message;   // the last failed start's text
  std::function<bool()> play;
};

// An extra page drawn before the standard ones.
struct Page {
  const char* name = "";  // sidebar label
  std::function<void(PageContext&)> draw;
  std::function<void(PageContext&, const std::string& path)> drop;  // optional
  std::function<bool()> busy;                                       // optional
};

// A display switch kept in section "video" of launcher.ini.
struct Toggle {
  const char* name = "";   // key in section "video" and the feature key passed to the game
  const char* label = "";
  const char* help = "";
  bool default_on = false;
  const char* required = nullptr;  // a toggle that must be on for this one to count, or none
};

struct KeyHelp {
  const char* label = "";
  const char* text = "";
};

struct Check {
  int status = 2;  // 0 usable, 2 not usable
  std::string message;
};

// What the builder of the game's options receives.
struct StartInputs {
  std::string path;  // the chosen file
  std::filesystem::path data_folder;
  std::function<bool(const std::string& name)> toggle_on;
};

struct Description {
  const char* subtitle = "";
  std::vector<Page> pages;
  bool uses_game_file = false;
  const char* features_title = "";
  const char* features_intro = nullptr;  // none: the Features page writes its own
  bool shows_presets = false;
  const char* pure_phrase = "";
  const char* game_file_title = "";
  const char* game_file_help = "";
  const char* no_game_file_text = "";
  const char* not_set_up_text = "";
  const char* file_filter_name = "";
  const char* file_filter_pattern = "";
  const char* game_file_key = "";
  Check (*check)(const std::string& path) = nullptr;
  bool check_on_worker = false;
  std::string (*find_game_file)(const std::string& start) = nullptr;  // optional
  std::vector<std::string> (*arguments)(const StartInputs& inputs) = nullptr;
  bool keeps_saves = false;
  const char* mute_option = nullptr;  // none: no mute switch is passed
  bool preset_on_game_page = false;
  std::vector<Toggle> toggles;  // the built-in fullscreen toggle first
  port::BindingSpan controls;
  const char* keys_title = "";
  std::vector<KeyHelp> key_help;
};

// The one description of this build, made on first use.
const Description& describe();

// One record of a toggle text.
struct ToggleText {
  std::string name;
  std::string label;
  std::string help;
};

// Records separated by "||", each "name | label | help"; a record with fewer than two "|" or
// an empty name is skipped.
std::vector<ToggleText> parse_toggles(std::string_view text);

// Status 0 when the whole trvnu set loads from path, else 2 with the reason.
Check check_rom_set(const std::string& path);

// The first usable folder named "rom" in start or one of its 7 parents; empty when none.
std::string find_rom_set(const std::string& start);
// The same search with another check (find_rom_set passes check_rom_set).
std::string find_rom_folder(const std::string& start, Check (*check)(const std::string& path));

// --rom, --eeprom, --settings, --fullscreen and --features for a start.
std::vector<std::string> game_arguments(const StartInputs& inputs);

// The complete option list for a start with the description's toggles and mute option.
std::vector<std::string> arguments_for(const Description& description,
                                       const recomp::Ini& launcher_ini,
                                       const std::filesystem::path& data_folder);
std::vector<std::string> arguments_for(const recomp::Ini& launcher_ini,
                                       const std::filesystem::path& data_folder);

}  // namespace launcher
