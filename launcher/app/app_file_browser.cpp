// The in-window file browser: a modal list of one folder, worked with a gamepad alone.
#include <SDL3/SDL_filesystem.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "launcher/app/app.h"
#include "launcher/app/file_browser_list.h"
#include "launcher/ui/ui.h"

namespace fs = std::filesystem;

// Only prepares the list and raises a flag. App::frame may call this before any window has begun,
// while ImGui needs the popup opened in the same ID scope that draws it, so browser does the
// opening.
void App::open_browser() {
  list_folder(launcher::browser_start(game_file, SDL_GetUserFolder(SDL_FOLDER_HOME)));
  browser_open = true;
}

// Replaces the folder and its entries together and asks the next drawing to scroll to the top and
// focus the first row. The folder shown may differ from the one passed in, so later steps start
// from browser_folder.
void App::list_folder(const fs::path& folder) {
  const fs::path shown = launcher::folder_to_show(folder);
  browser_folder = shown.string();
  browser_entries =
      launcher::list_entries(shown, launcher::file_filter(description.file_filter_pattern));
  browser_reset = true;
}

// Draws the modal if it is open. The rows only note which one was activated; the change of folder
// or the choice of a file happens after the list is finished.
void App::browser() {
  if (browser_open) {
    ImGui::OpenPopup("##browse");
    browser_open = false;
  }

  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  // At most 640 by 520, and 48 less than the window: at scale 1 a window 600 wide gives a popup
  // 552 wide.
  const ImVec2 size(std::min(viewport->Size.x - ui::px(48), ui::px(640)),
                    std::min(viewport->Size.y - ui::px(48), ui::px(520)));
  ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  // In a tiny window the subtraction above can go to zero or below, hence the floor of 1.
  ImGui::SetNextWindowSize(ImVec2(std::max(size.x, 1.0f), std::max(size.y, 1.0f)),
                           ImGuiCond_Always);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(ui::px(18), ui::px(18)));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, ui::px(14));
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                 ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                                 ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoSavedSettings;
  const bool open = ImGui::BeginPopupModal("##browse", nullptr, flags);
  // Popped before the early return, so the style stack balances whether or not the popup is open.
  // EndPopup, in contrast, may be called only when BeginPopupModal returned true.
  ImGui::PopStyleVar(2);
  if (!open) return;

  const ui::Palette& colours = ui::palette();
  const float w = ImGui::GetWindowWidth() - ui::px(36);
  ui::text("Choose the file", ui::Font::SemiBold, 17, colours[ui::kText]);
  ui::gap(4);
  const std::string shown = ui::fit_start(browser_folder, ui::Font::Regular, 12.5f, w);
  ui::text(shown.c_str(), ui::Font::Regular, 12.5f, colours[ui::kTextDim]);
  ui::gap(12);

  const fs::path folder(browser_folder);
  const bool way_up = launcher::has_way_up(folder);
  // Kept as a copy, because the flag is cleared before the rows that still need it are drawn.
  const bool reset = browser_reset;

  // The list's items join the window's navigation as if they stood in it.
  const float list_height = std::max(ImGui::GetContentRegionAvail().y - ui::px(48), 1.0f);
  ImGui::BeginChild("##list", ImVec2(w, list_height), ImGuiChildFlags_NavFlattened);
  if (browser_reset) {
    browser_reset = false;
    ImGui::SetScrollY(0);
  }
  const float line = w - ui::px(14);
  const float line_width = line / ui::scale();  // the widget takes lengths at scale 1
  // Negative values cannot clash with an entry's index, which starts at 0.
  constexpr int kNone = -2, kUp = -1;
  int activated = kNone;
  if (way_up) {
    if (ui::list_item("..", false, line_width)) activated = kUp;
    if (reset) ui::focus_item();
  }
  for (size_t i = 0; i < browser_entries.size(); ++i) {
    const BrowserEntry& entry = browser_entries[i];
    ImGui::PushID(static_cast<int>(i));
    // The slash marks a folder in the label only; the path is built from the plain name.
    const std::string label = ui::fit_start(entry.folder ? entry.name + "/" : entry.name,
                                            ui::Font::Regular, 14, line - ui::px(24));
    if (ui::list_item(label.c_str(), false, line_width)) activated = static_cast<int>(i);
    // The first entry takes the focus only where no \"..\" row has already taken it.
    if (reset && !way_up && i == 0) ui::focus_item();
    ImGui::PopID();
  }
  if (browser_entries.empty()) {
    ui::gap(8);
    ui::text("Nothing here to choose.", ui::Font::Regular, 14, colours[ui::kTextDim]);
  }
  ImGui::EndChild();

  ui::gap(12);
  bool close = ui::button("Cancel", ui::Kind::Ordinary, 110, true, 36);
  close = close || ImGui::IsKeyPressed(ImGuiKey_Escape, false) ||
          ImGui::IsKeyPressed(ImGuiKey_GamepadFaceRight, false);

  if (activated == kUp) {
    list_folder(folder.parent_path());
  } else if (activated >= 0) {
    // A copy, because list_folder replaces the vector that holds the entry.
    const BrowserEntry entry = browser_entries[static_cast<size_t>(activated)];
    const fs::path target = folder / entry.name;
    if (entry.folder) {
      list_folder(target);
    } else {
      // The browser closes even if the path is refused; the reason then appears on the Game page.
      use_game_file(target.string());
      close = true;
    }
  }
  // Must come before EndPopup, since it acts on the popup being drawn.
  if (close) ImGui::CloseCurrentPopup();
  ImGui::EndPopup();
}
