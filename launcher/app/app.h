// The launcher window's state and behaviour: both files in memory, the feature list, the
// bindings, the chosen ROM set and its check, the game process, and the focus state of the
// sidebar and the pages. The pages are methods of App and keep no state of their own.
#pragma once

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_joystick.h>
#include <SDL3/SDL_scancode.h>
#include <SDL3/SDL_video.h>
#include <imgui.h>

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "launcher/description.h"
#include "launcher/game_process.h"
#include "launcher/launcher_files.h"
#include "shared/bindings.h"
#include "shared/feature_list.h"
#include "shared/ini.h"

// One line of the file browser's list.
struct BrowserEntry {
  std::string name;     // file name without its folder
  bool folder = false;  // a folder, or a link to one
};

// The browser's order: folders first, then names compared without letter case, the shorter
// first on a tie.
bool entry_before(const BrowserEntry& a, const BrowserEntry& b);

// Adding the game to Steam is not offered on this platform.
bool can_add_to_steam();
bool add_to_steam(std::string& answer);

class App {
 public:
  // What an extra page of the description receives.
  using Context = launcher::PageContext;

  explicit App(SDL_Window* window);
  // Another description, or another data folder (tests).
  App(SDL_Window* window, const launcher::Description& description);
  App(SDL_Window* window, const launcher::Description& description,
      const std::filesystem::path& data);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Called by the frame loop.
  void frame();
  bool consume(const SDL_Event& event);  // true: the launcher's event, kept from ImGui
  bool busy() const;          // something runs: a check, an extra page's work or the game
  bool needs_frames() const;  // busy with something the window shows as it goes (not the game)
  int page_count() const;
  void set_interactive();

  std::filesystem::path data_folder() const;   // worked out anew
  std::filesystem::path game_program() const;  // in launcher_path, worked out anew

  void load_features();
  // Both files and the bindings as they are on disk (the game may have changed them).
  void reload_files();
  void use_game_file(const std::string& path);
  void choose_game_file();  // the system's dialog, or the browser when SDL cannot show one
  bool play();

  void set_preset(const std::string& name);
  void set_feature(size_t index, int value);
  bool toggle_on(const launcher::Toggle& toggle) const;
  void set_toggle(const launcher::Toggle& toggle, bool on);
  void set_muted(bool on);
  void bind(int player, bool pad, int slot, SDL_Scancode key, recomp::PadInput input);
  void save_bindings();

  // 3 for an extra page, else 0 Game, 1 Features, 2 Controllers.
  int own_page(int index) const;
  Context context(float width);

  // Parts of frame and consume.
  bool capture(const SDL_Event& event);
  void navigation();
  void sidebar(float height);
  void page(float width, float height);

  // The pages and the in-window file browser.
  void game_page(float width);
  void features_page(float width);
  void controllers_page(float width);
  void browser();
  void open_browser();
  void list_folder(const std::filesystem::path& folder);

  // Hand-overs from other threads; both push an SDL user event.
  static void check_worker_main(App* app, std::string path);
  static void SDLCALL file_dialog_callback(void* userdata, const char* const* files, int filter);

  const launcher::Description& description;
  SDL_Window* window;
  int current_page = 0;
  recomp::Ini launcher_ini;
  recomp::Ini settings_ini;
  std::string data_path;
  std::string launcher_path;  // the launcher folder; the game program is looked for there
  std::mutex mutex;  // guards chosen_path, dialog_failed, game_file_status and game_file_message
  std::string chosen_path;
  bool dialog_failed = false;  // the open-file dialog could not be shown: the browser opens
  std::string game_file;
  int game_file_status = 2;  // 0 usable, 2 not usable
  std::string game_file_message;
  std::atomic<bool> checking{false};
  std::thread check_thread;
  std::vector<recomp::FeatureInfo> features;
  std::string features_message;
  char search[128] = {};
  bool focus_search = false;
  GameProcess process;
  bool was_running = false;
  std::string message;         // why the last start, or the last chosen file, was refused
  std::string save_message;    // why the last change could not be written
  std::string folder_message;  // the data folder cannot be written
  std::string steam_message;
  int test_pad = 0;
  launcher::KeyTable keys = {};
  launcher::PadTable pads;
  int capture_player = 0;
  int capture_slot = -1;
  bool capture_pad = false;
  std::vector<SDL_JoystickID> opened_pads;
  bool interactive = false;
  bool show_focus_pending = false;
  bool first_focus_pending = true;
  ImGuiID first_focus_id = 0;
  bool pad_capture_ended = false;
  bool to_sidebar = false;
  bool in_sidebar = false;
  ImGuiID last_nav_id = 0;
  bool to_page = false;
  bool to_page_pending = false;
  ImGuiID left_nav_id = 0;
  bool popup_open = false;
  bool browser_open = false;
  bool browser_reset = false;
  std::string browser_folder;
  std::vector<BrowserEntry> browser_entries;
};
