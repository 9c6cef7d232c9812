/*
 * Builds one frame of the window: first the results left by the file dialog, then the game's
 * state, then the sidebar and the page beside it. The sidebar runs before the page, so a newly
 * chosen page is drawn in the same frame. The two share current_page, which counts the
 * description's own pages first and the built-in ones after them. The flags to_sidebar and to_page
 * are requests to move the focus, cleared by whichever part carries them out.
 */
#include <SDL3/SDL_gamepad.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <utility>

#include "launcher/app/app.h"
#include "launcher/ui/ui.h"

namespace {

// The two flags make ImGui ignore the given ID and look for a popup at any level.
bool any_popup_open() {
  return ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel);
}

}  // namespace

void App::frame() {
  std::string chosen;
  bool no_dialog = false;
  {
    // The dialog callback fills these fields, so they are taken and cleared in one step. The lock
    // must be released before use_game_file, which can lock the same mutex itself.
    std::lock_guard<std::mutex> lock(mutex);
    chosen = std::exchange(chosen_path, std::string());
    no_dialog = std::exchange(dialog_failed, false);
  }
  if (!chosen.empty()) use_game_file(chosen);
  if (no_dialog) open_browser();

  bool running = process.running;
  // True in just the one frame after the game has ended, so the files are read again once and not
  // continuously.
  if (was_running && !running) {
    // The game may have changed its settings.
    reload_files();
    show_focus_pending = interactive && SDL_HasGamepad();
  }
  was_running = running;

  navigation();

  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(viewport->Pos);
  ImGui::SetNextWindowSize(viewport->Size);
  ImGui::Begin("##root", nullptr,
               ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                   ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse |
                   ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_NoBringToFrontOnFocus);
  const ui::Palette& colours = ui::palette();
  ImDrawList* draw = ImGui::GetWindowDrawList();
  const ImVec2 origin = viewport->Pos;
  const float side = ui::px(220);
  draw->AddRectFilled(origin, ImVec2(origin.x + side, origin.y + viewport->Size.y),
                      colours[ui::kSidebar]);
  draw->AddRectFilled(ImVec2(origin.x + side - 1, origin.y),
                      ImVec2(origin.x + side, origin.y + viewport->Size.y), colours[ui::kLine]);
  sidebar(viewport->Size.y);
  ImGui::SetCursorScreenPos(ImVec2(origin.x + side, origin.y));
  page(viewport->Size.x - side, viewport->Size.y);
  ImGui::End();
  // Read after the pages are drawn, so it includes a popup opened or closed in this frame.
  popup_open = any_popup_open();
}

void App::sidebar(float) {
  const ui::Palette& colours = ui::palette();
  const ImVec2 origin = ImGui::GetMainViewport()->Pos;
  // Takes positions at scale 1, measured from the window's top left corner.
  auto at = [&](float x, float y) {
    ImGui::SetCursorScreenPos(ImVec2(origin.x + ui::px(x), origin.y + ui::px(y)));
  };
  at(24, 28);
  ui::text("Torvane", ui::Font::SemiBold, 17, colours[ui::kText]);
  at(24, 50);
  ui::text(description.subtitle, ui::Font::Regular, 12.5f, colours[ui::kTextDim]);

  // The order here defines the page numbers: with two extra pages and a game file, Game is 2, the
  // features page 3 and Controllers 4.
  std::vector<const char*> names;
  for (const launcher::Page& extra : description.pages) names.push_back(extra.name);
  if (description.uses_game_file) names.push_back("Game");
  names.push_back(description.features_title);
  names.push_back("Controllers");

  // The highlight glides towards the current page. Half way between items 1 and 2 the value is
  // 1.5, which puts it at 100 + 38 * 1.5 = 157.
  float v = ui::animate(ImHashStr("nav-indicator"), float(current_page), 18);
  ImVec2 indicator(origin.x + ui::px(20), origin.y + ui::px(100 + 38 * v));
  ImGui::GetWindowDrawList()->AddRectFilled(
      indicator, ImVec2(indicator.x + ui::px(180), indicator.y + ui::px(36)),
      colours[ui::kControlHover], ui::px(10));

  bool found = false;
  const ImGuiID focused = ImGui::GetFocusID();
  for (int i = 0; i < int(names.size()); ++i) {
    at(20, 100 + 38.0f * i);
    ImGui::PushID(i);
    bool current = i == current_page;
    if (ui::nav_item(names[i], current, 180, current || in_sidebar)) current_page = i;
    if (focused != 0 && ImGui::GetItemID() == focused) {
      found = true;
      // Moving the focus from one item to another also selects the page. in_sidebar still holds
      // the last frame's answer, so merely entering the sidebar does not switch pages.
      if (focused != last_nav_id && in_sidebar && ui::focus_shown()) current_page = i;
    }
    if (i == current_page && to_sidebar) {
      ui::focus_item();
      to_sidebar = false;
    }
    ImGui::PopID();
  }
  // Stored after the loop, as the items above compare against the previous frame's values.
  in_sidebar = found;
  last_nav_id = ImGui::GetFocusID();
}

void App::page(float width, float height) {
  const ui::Palette& colours = ui::palette();
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(ui::px(44), ui::px(40)));
  ImGui::PushStyleColor(ImGuiCol_ChildBg, colours[ui::kBackground]);
  // An ID for each page gives each its own child window, and so its own scroll position.
  ImGui::BeginChild(ImGuiID(current_page + 100), ImVec2(width, height),
                    ImGuiChildFlags_AlwaysUseWindowPadding | ImGuiChildFlags_NavFlattened);
  const ImGuiIO& io = ImGui::GetIO();
  // The two directions are separate values from 0 to 1; their difference runs from -1 (up) to 1
  // (down).
  float s = ImGui::GetKeyData(ImGuiKey_GamepadRStickDown)->AnalogValue -
            ImGui::GetKeyData(ImGuiKey_GamepadRStickUp)->AnalogValue;
  if (to_page) {
    ImGui::SetScrollY(0);
    ui::focus_next_item();
    to_page = false;
  }
  if (s != 0 && !any_popup_open()) {
    // Scaling by the frame time makes the speed independent of the frame rate: a full tilt moves
    // 1100 a second, about 18 a frame at 60 frames a second.
    float y = ImGui::GetScrollY() + s * ui::px(1100) * io.DeltaTime;
    ImGui::SetScrollY(std::max(0.0f, std::min(ImGui::GetScrollMaxY(), y)));
  }
  // The content is at most 720 wide and otherwise fills the space between the paddings: a width of
  // 780 at scale 1 leaves 780 - 88 = 692.
  float content = std::min(ui::px(720), width - 2 * ui::px(44));
  int extra = int(description.pages.size());
  if (current_page < extra) {
    // Stays in force to the end of this block, so it covers the whole of the page's drawing. The
    // built-in pages set their own.
    const ui::Disabled no_edits(process.running);
    Context here = context(content);
    description.pages[current_page].draw(here);
  } else {
    switch (own_page(current_page)) {
      case 0: game_page(content); break;
      case 1: features_page(content); break;
      case 2: controllers_page(content); break;
      default: break;
    }
  }
  ui::gap(40);
  ImGui::EndChild();
  ImGui::PopStyleColor();
  ImGui::PopStyleVar();
}
