/*
 * Works out, once per call, how keyboard and gamepad input moves between the sidebar and the page.
 * A request made by one call is judged by the next: left_nav_id and to_page_pending carry it over,
 * because Dear ImGui settles where focus went only when it begins another frame. Text input and
 * the blocking states return early and drop those requests, so the order of the blocks matters.
 */
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>

#include "launcher/app/app.h"
#include "launcher/ui/ui.h"

namespace {

constexpr ImGuiKey kGamepadKeys[] = {
    ImGuiKey_GamepadStart,      ImGuiKey_GamepadBack,       ImGuiKey_GamepadFaceLeft,
    ImGuiKey_GamepadFaceRight,  ImGuiKey_GamepadFaceUp,     ImGuiKey_GamepadFaceDown,
    ImGuiKey_GamepadDpadLeft,   ImGuiKey_GamepadDpadRight,  ImGuiKey_GamepadDpadUp,
    ImGuiKey_GamepadDpadDown,   ImGuiKey_GamepadL1,         ImGuiKey_GamepadR1,
    ImGuiKey_GamepadL2,         ImGuiKey_GamepadR2,         ImGuiKey_GamepadL3,
    ImGuiKey_GamepadR3,         ImGuiKey_GamepadLStickLeft, ImGuiKey_GamepadLStickRight,
    ImGuiKey_GamepadLStickUp,   ImGuiKey_GamepadLStickDown, ImGuiKey_GamepadRStickLeft,
    ImGuiKey_GamepadRStickRight, ImGuiKey_GamepadRStickUp,  ImGuiKey_GamepadRStickDown,
};

bool pressed(ImGuiKey key, bool repeat) { return ImGui::IsKeyPressed(key, repeat); }

}  // namespace

void App::navigation() {
  bool held = std::any_of(std::begin(kGamepadKeys), std::end(kGamepadKeys),
                          [](ImGuiKey key) { return ImGui::IsKeyDown(key); });
  if (held) {
    ui::request_frames(2);
  } else if (capture_slot < 0 && pad_capture_ended) {
    // The flag outlives the capture until every gamepad key is up. Until then the early return
    // below holds, so the button just bound doesn't also navigate.
    pad_capture_ended = false;
    ui::show_focus();
  }

  const ImGuiID focused = ImGui::GetFocusID();
  if (show_focus_pending && focused != 0) {
    ui::show_focus();
    show_focus_pending = false;
    // Only the first focus is recorded; a later pending focus resets the id to 0.
    first_focus_id = first_focus_pending ? focused : 0;
    first_focus_pending = false;
  }

  if (ImGui::GetIO().WantTextInput) {
    left_nav_id = 0;
    to_page = to_page_pending = false;
    return;
  }

  // Focus still on the same item after Left means nothing lay to its left, so the move goes on to
  // the sidebar.
  bool go_left = left_nav_id != 0 && focused == left_nav_id && !in_sidebar;
  left_nav_id = 0;
  to_page = to_page_pending && in_sidebar;
  to_page_pending = false;

  if (capture_slot >= 0 || pad_capture_ended || process.running || popup_open) {
    to_page = false;
    return;
  }

  if (in_sidebar && ui::focus_shown() &&
      (pressed(ImGuiKey_RightArrow, true) || pressed(ImGuiKey_GamepadDpadRight, true) ||
       pressed(ImGuiKey_GamepadLStickRight, true))) {
    to_page_pending = true;
    ui::request_frames(3);
  }
  if (go_left) to_sidebar = true;
  if (ui::focus_shown() &&
      (pressed(ImGuiKey_LeftArrow, true) || pressed(ImGuiKey_GamepadDpadLeft, true) ||
       pressed(ImGuiKey_GamepadLStickLeft, true))) {
    left_nav_id = focused;
    ui::request_frames(3);
  }
  bool next = pressed(ImGuiKey_GamepadR1, false);
  bool back = pressed(ImGuiKey_GamepadL1, false);
  // Both shoulders in the same frame cancel out. At the last page, R1 leaves the page as it is but
  // still asks for the sidebar.
  if (next != back) {
    current_page = std::clamp(current_page + (next ? 1 : -1), 0, page_count() - 1);
    to_sidebar = true;
  }
  if (pressed(ImGuiKey_Escape, false) || pressed(ImGuiKey_GamepadFaceRight, false))
    to_sidebar = true;
}
