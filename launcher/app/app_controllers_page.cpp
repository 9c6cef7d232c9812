// The Controllers page: the connected gamepads, a live test of one of them, the bindings of
// each player with their capture chips, and the game's key help.
#include <SDL3/SDL.h>

#include <algorithm>
#include <string>
#include <vector>

#include "launcher/app/app.h"
#include "launcher/app/binding_capture.h"
#include "launcher/ui/ui.h"

namespace {

// Caps the rows drawn, not the count itself: with six pads connected, four are listed, while the
// bindings section below still opens all six.
constexpr int kListedPads = 4;
// The live test polls button numbers 0 to 25.
constexpr int kTestedButtons = 26;

// A linear search, enough for the handful of ids that opened_pads holds.
bool contains(const std::vector<SDL_JoystickID>& ids, SDL_JoystickID id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

// Draws the whole page anew in each frame and applies edits as the widgets report them. Binding
// takes two steps: a click on a chip sets capture_slot and capture_pad here, and App::capture
// later turns the next suitable input event into the binding. The id array is owned by this method
// until the SDL_free at its end, so an early return would leak it.
void App::controllers_page(float width) {
  // The game writes the same files while it runs: the page shows its values but takes no edits.
  const ui::Disabled no_edits(process.running);
  const ui::Palette& colours = ui::palette();
  ui::page_head("Controllers",
                "The keyboard always works. Gamepads show up here when connected; press buttons "
                "and move the sticks to check they work.",
                width);

  int count = 0;
  SDL_JoystickID* ids = SDL_GetGamepads(&count);
  // SDL returns null on failure. Forcing the count to 0 keeps each later use of ids from touching
  // the null pointer.
  if (!ids) count = 0;

  ui::heading("CONNECTED");
  ui::Card connected = ui::begin_card(width);
  if (count == 0) {
    ui::Row row = ui::begin_row(connected, "No controllers connected", "", 0, 0);
    ui::end_row(row);
  }
  for (int i = 0; i < std::min(count, kListedPads); ++i) {
    ImGui::PushID(i);
    const char* name = SDL_GetGamepadNameForID(ids[i]);
    std::string help = launcher::controller_help(i);
    // SDL may have no name for a pad, so a null or empty name is shown as a question mark.
    ui::Row row = ui::begin_row(connected, name && *name ? name : "?", help.c_str(), 110, 36);
    bool testing = i == test_pad;
    // By ImGui's label rule the part after ### alone makes the ID, so the button stays the same
    // item when its visible text changes. PushID(i) keeps the rows apart.
    if (ui::button(testing ? "Testing###test" : "Test###test",
                   testing ? ui::Kind::Primary : ui::Kind::Ordinary, 110, true, 36)) {
      test_pad = i;
    }
    ui::end_row(row);
    ImGui::PopID();
  }
  ui::end_card(connected);
  ui::gap(24);

  if (count > 0) {
    // An already open pad is used as it is; opening it again would only add a reference.
    SDL_JoystickID id = ids[launcher::test_position(test_pad, count)];
    // The tested position must lie in 0 to count - 1, because it indexes ids directly; test_pad
    // may still name a pad that has since been unplugged.
    SDL_Gamepad* pad = SDL_GetGamepadFromID(id);
    if (!pad) {
      pad = SDL_OpenGamepad(id);
      // Records the pad so that the loop in the bindings section does not open it a second time.
      if (pad && !contains(opened_pads, id)) opened_pads.push_back(id);
    }
    if (pad) {
      ui::heading("TEST");
      ui::Card card = ui::begin_card(width);
      std::vector<int> held;
      for (int button = 0; button < kTestedButtons; ++button) {
        if (SDL_GetGamepadButton(pad, SDL_GamepadButton(button))) held.push_back(button);
      }
      std::string buttons = launcher::held_buttons_text(held);
      ui::Row row = ui::begin_row(card, "Buttons", buttons.c_str(), 0, 0);
      ui::end_row(row);
      // SDL numbers the sticks' axes 0 to 3 (left x, left y, right x, right y); the triggers come
      // after them and are not read here.
      int16_t axes[4];
      for (int axis = 0; axis < 4; ++axis) axes[axis] = SDL_GetGamepadAxis(pad, SDL_GamepadAxis(axis));
      std::string sticks = launcher::sticks_text(axes);
      row = ui::begin_row(card, "Sticks", sticks.c_str(), 0, 0);
      ui::end_row(row);
      ui::end_card(card);
      ui::gap(24);
      // The frame loop may be waiting for events, so the live test asks for further frames as long
      // as it is shown.
      ui::request_frames(2);
    }
  }

  const port::BindingSpan controls = description.controls;
  // A description with more rows than there are binding slots is cut off here, since i also
  // indexes keys and pads below.
  int rows = std::min<int>(controls.count, port::kBindingSlots);
  if (rows > 0) {
    // Open pads send their buttons to the capture.
    for (int i = 0; i < count; ++i) {
      // Ids already recorded are skipped, so a pad is not opened again in each frame. One that
      // fails to open is not recorded and is tried again in the next frame.
      if (!contains(opened_pads, ids[i]) && SDL_OpenGamepad(ids[i])) opened_pads.push_back(ids[i]);
    }
    ui::heading("BUTTONS");
    // A left click anywhere ends the wait. This must come before the chips are drawn, or it would
    // cancel the wait that a clicked chip has just started.
    if (capture_slot >= 0 && ImGui::IsMouseClicked(ImGuiMouseButton_Left)) capture_slot = -1;

    int players = std::min<int>(controls.players, port::kBindingPlayers);
    if (players >= 2) {
      for (int p = 0; p < players; ++p) {
        std::string label = "Player " + std::to_string(p + 1);
        if (ui::button(label.c_str(), p == capture_player ? ui::Kind::Primary : ui::Kind::Ordinary,
                       110, true, 36)) {
          capture_player = p;
          // capture reads capture_player when the input arrives, so a wait left running would bind
          // the next press to the newly selected player.
          capture_slot = -1;
        }
        ImGui::SameLine(0, ui::px(8));
      }
    }
    if (ui::button("Back to the usual layout", ui::Kind::Quiet, 200, true, 36)) {
      launcher::reset_to_usual_layout(keys, pads, controls, capture_player);
      // Ends the wait as well, so that a later press does not change the layout just restored.
      capture_slot = -1;
      save_bindings();
    }
    ui::gap(10);

    ui::Card card = ui::begin_card(width);
    launcher::PlayerHeader header = launcher::player_header(players, capture_player);
    ui::Row head = ui::begin_row(card, header.title, header.help, 350, 18);
    ImGui::SetCursorScreenPos(head.control);
    ui::text("Keyboard", ui::Font::SemiBold, 12.5f, colours[ui::kTextDim]);
    // The second column starts 180 to the right: a chip of 170 and a gap of 10. With the second
    // chip that makes 350, the control width the rows ask for.
    ImGui::SetCursorScreenPos(ImVec2(head.control.x + ui::px(180), head.control.y));
    ui::text("Gamepad", ui::Font::SemiBold, 12.5f, colours[ui::kTextDim]);
    ui::end_row(head);

    // Keeps the index within the binding arrays whatever capture_player holds.
    int player = std::clamp(capture_player, 0, port::kBindingPlayers - 1);
    for (int i = 0; i < rows; ++i) {
      ImGui::PushID(i);
      ui::Row row = ui::begin_row(card, controls.rows[i].label, "", 350, 34);
      ImRect rect;
      // One slot and one flag describe the wait, so at most one chip on the page is waiting.
      bool key_waits = capture_slot == i && !capture_pad;
      std::string key_text =
          key_waits ? launcher::waiting_chip_text(false) : launcher::key_chip_text(keys[player][i]);
      ImGui::SetCursorScreenPos(row.control);
      if (ui::key_chip("##key", key_text.c_str(), key_waits, 170, rect)) {
        capture_slot = i;
        capture_pad = false;
      }
      // Worked out after the key chip, so a click on that chip in this frame already counts.
      bool pad_waits = capture_slot == i && capture_pad;
      std::string pad_text =
          pad_waits ? launcher::waiting_chip_text(true) : launcher::pad_chip_text(pads[player][i]);
      ImGui::SetCursorScreenPos(ImVec2(row.control.x + ui::px(180), row.control.y));
      if (ui::key_chip("##pad", pad_text.c_str(), pad_waits, 170, rect)) {
        capture_slot = i;
        capture_pad = true;
      }
      ui::end_row(row);
      ImGui::PopID();
    }
    ui::end_card(card);

    ui::gap(8);
    ui::text("While a button waits: Esc leaves it as it was, Backspace leaves it with nothing. "
             "Giving a key or a button that is in use swaps the two. A gamepad's left stick "
             "always works as the directions.",
             ui::Font::Regular, 12.5f, colours[ui::kTextDim], width);
    ui::gap(24);
    if (capture_slot >= 0) ui::request_frames(2);
  }

  if (!description.key_help.empty()) {
    ui::heading(description.keys_title);
    ui::Card card = ui::begin_card(width);
    for (size_t i = 0; i < description.key_help.size(); ++i) {
      ImGui::PushID(int(i));
      const launcher::KeyHelp& entry = description.key_help[i];
      ui::Row row = ui::begin_row(card, entry.label, entry.text, 0, 0);
      ui::end_row(row);
      ImGui::PopID();
    }
    ui::end_card(card);
  }

  // SDL_free accepts null, so the failed listing needs no case of its own.
  SDL_free(ids);
}
