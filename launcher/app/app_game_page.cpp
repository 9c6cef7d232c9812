// The Game page: the ROM set, the display and sound switches, and Play.
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>

#include "launcher/app/app.h"
#include "launcher/app/game_page_text.h"
#include "launcher/launcher_files.h"
#include "launcher/ui/ui.h"
#include "shared/presets.h"

namespace fs = std::filesystem;

namespace {

// Something is at the path (a dangling link counts as nothing).
bool exists_at(const fs::path& path) {
  // With an error code the call reports failure through its result instead of throwing. A path
  // that cannot be examined has an unknown status and counts as nothing there.
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  return fs::status_known(status) && status.type() != fs::file_type::not_found;
}

}  // namespace

// Draws the page from copies of the check's result and passes each click on to the method that
// does the work. Whether Play is enabled is worked out once and also governs the Steam button.
void App::game_page(float width) {
  // The game writes the same files while it runs: the page shows its values but takes no edits.
  const ui::Disabled no_edits(process.running);
  const ui::Palette& colours = ui::palette();
  const char* intro = description.game_file_help;
  ui::page_head("Torvane", intro && *intro ? intro : nullptr, width);

  int status;
  std::string status_message;
  {
    // The worker thread writes the status and its message as a pair, so both are copied under one
    // lock. The lock ends before the drawing, because choosing a file in the browser below can
    // lock the same mutex.
    std::lock_guard<std::mutex> lock(mutex);
    status = game_file_status;
    status_message = game_file_message;
  }
  const bool busy_checking = checking.load();
  const bool chosen = !game_file.empty();

  // The ROM set.
  ui::heading(description.game_file_title);
  ui::Card file_card = ui::begin_card(width);
  {
    // Shortens a long path to leave 200 for the button, which is 130 wide, and the space around
    // it.
    const std::string title = ui::fit_start(chosen ? game_file : description.no_game_file_text,
                                            ui::Font::Regular, 14, width - ui::px(200));
    const std::string help = busy_checking ? "Checking…" : chosen ? status_message : "";
    const ui::Row row = ui::begin_row(file_card, title.c_str(), help.c_str(), 130, 36);
    // Disabled during a check, when use_game_file would ignore a new choice anyway.
    if (ui::button("Choose…", ui::Kind::Ordinary, 130, !busy_checking, 36)) {
      // The in-window browser can be worked with a gamepad alone, so it replaces the system dialog
      // when one is in use.
      if (ui::gamepad_in_use()) {
        open_browser();
      } else {
        choose_game_file();
      }
    }
    ui::end_row(row);
    // Called in each frame, open or not, and from this one place, so that the popup keeps the same
    // ID scope.
    browser();
  }
  const ImVec2 card_corner = file_card.top_left;
  ui::end_card(file_card);
  if (chosen && !busy_checking) {
    const ImVec2 centre(card_corner.x - ui::px(14), card_corner.y + ui::px(24));
    // Status 2 is the failed result: it draws the cross and keeps Play disabled. 0 draws the check
    // mark in the success colour, other values in the accent colour.
    if (status == 2) {
      ui::cross_mark(centre, ui::px(12), colours[ui::kError]);
    } else {
      ui::check_mark(centre, ui::px(12), colours[status == 0 ? ui::kSuccess : ui::kAccent]);
    }
  }

  if (!description.toggles.empty()) {
    ui::gap(24);
    ui::heading("DISPLAY");
    ui::Card card = ui::begin_card(width);
    for (const launcher::Toggle& toggle : description.toggles) {
      const ui::Row row = ui::begin_row(card, toggle.label, toggle.help, 42, 24);
      const bool on = toggle_on(toggle);
      const std::string id = std::string("##") + toggle.name;
      // The switch reports a click, and the value to store is the opposite of the one just shown.
      if (ui::toggle(id.c_str(), on)) set_toggle(toggle, !on);
      ui::end_row(row);
    }
    ui::end_card(card);
  }

  if (description.mute_option) {
    ui::gap(24);
    ui::heading("SOUND");
    ui::Card card = ui::begin_card(width);
    const ui::Row row = ui::begin_row(card, "Muted",
                                      "Start the game with no sound. The game's menu switches "
                                      "it back on.",
                                      42, 24);
    const bool on = launcher::muted(launcher_ini);
    if (ui::toggle("##muted", on)) set_muted(!on);
    ui::end_row(row);
    ui::end_card(card);
  }

  ui::gap(28);
  const bool running = process.running.load();
  const bool program_found = exists_at(game_program());
  // The program is looked for again in each frame, so Play follows a file that appears or goes
  // away while the page is open.
  const bool play_enabled = !busy_checking && status != 2 && program_found && !running;

  if (description.preset_on_game_page) {
    const std::string line =
        launcher::preset_line(recomp::Preset(settings_ini), description.pure_phrase);
    ui::text(line.c_str(), ui::Font::Regular, 12.5f, colours[ui::kTextDim]);
    ui::gap(12);
  }

  if (ui::button(running ? "Playing…###play" : "Play###play", ui::Kind::Primary, 200, play_enabled,
                 48)) {
    play();
  }
  // The first item focused at start hands the focus on to Play once Play can take it.
  if (first_focus_id != 0) {
    // The focus has moved off the first item, so the handover is dropped for good rather than
    // pulling it back.
    if (ImGui::GetFocusID() != first_focus_id) {
      first_focus_id = 0;
    } else if (play_enabled) {
      // Acts on the item drawn last, so nothing may be drawn between the Play button and this
      // call.
      ui::focus_item();
      first_focus_id = 0;
    }
  }

  // A refused choice is said even when the missing program comes first.
  const std::string problem =
      launcher::page_problems({launcher::start_problem(program_found, message, running,
                                                       process.exit_code.load()),
                               message, save_message, folder_message, features_message});
  if (!problem.empty()) {
    ui::gap(10);
    ui::text(problem.c_str(), ui::Font::Regular, 12.5f, colours[ui::kError], width);
  }

  // Asked once, when the page is first drawn, and kept for the rest of the run.
  static const bool steam = can_add_to_steam();
  if (steam) {
    ui::gap(28);
    ui::heading("STEAM");
    ui::Card card = ui::begin_card(width);
    const std::string help = steam_message.empty() ? launcher::steam_help() : steam_message;
    const ui::Row row = ui::begin_row(card, "Play from Steam", help.c_str(), 150, 36);
    if (ui::button("Add to Steam", ui::Kind::Ordinary, 150, play_enabled, 36)) {
      // The row's help was already drawn, so the new message shows from the next frame on.
      add_to_steam(steam_message);
    }
    ui::end_row(row);
    ui::end_card(card);
  }
}
