/*
 * Sorts incoming SDL events before the rest of the program sees them; a true result means the
 * event is used up. A waiting binding chip comes first, so the key or button meant for it does
 * nothing else. Dropped files then go to the page in view, to the first page that takes drops, or
 * to the game file, in that order. The wait is shared with the Controllers page through
 * capture_slot, where -1 means that nothing waits.
 */
#include <SDL3/SDL_timer.h>

#include "launcher/app/app.h"

bool App::consume(const SDL_Event& event) {
  if (capture_slot >= 0 && capture(event)) return true;
  // SDL reports pads that are already connected as added at startup, so one seen in the first two
  // seconds brings up the focus. The event itself is not consumed.
  if (event.type == SDL_EVENT_GAMEPAD_ADDED && interactive && SDL_GetTicks() <= 1999)
    show_focus_pending = true;
  if (event.type == SDL_EVENT_DROP_FILE && event.drop.data) {
    if (process.running) return true;  // no edits while the game runs
    std::string path = event.drop.data;
    int extra = int(description.pages.size());
    if (current_page < extra && description.pages[current_page].drop) {
      Context here = context(0);
      description.pages[current_page].drop(here, path);
      return true;
    }
    for (int i = 0; i < extra; ++i) {
      if (!description.pages[i].drop) continue;
      // Switches the page before the context is made, so the user sees where the file went.
      current_page = i;
      Context here = context(0);
      description.pages[i].drop(here, path);
      return true;
    }
    if (description.uses_game_file) {
      use_game_file(path);
      current_page = extra;
    }
    return true;
  }
  return false;
}

bool App::capture(const SDL_Event& event) {
  if (capture_slot < 0) return false;
  const int player = capture_player;
  const int slot = capture_slot;
  switch (event.type) {
    case SDL_EVENT_GAMEPAD_BUTTON_DOWN:
      // A pad button pressed while a key is awaited binds nothing but still ends the wait.
      if (capture_pad) bind(player, true, slot, SDL_SCANCODE_UNKNOWN, {event.gbutton.button, -1});
      capture_slot = -1;
      pad_capture_ended = true;
      return true;
    case SDL_EVENT_KEY_DOWN: {
      // Swallows the repeats of a held key, such as the Enter that started the wait, so they are
      // not bound.
      if (event.key.repeat) return true;
      SDL_Scancode key = event.key.scancode;
      if (key == SDL_SCANCODE_ESCAPE) {
        capture_slot = -1;
      } else if (key == SDL_SCANCODE_BACKSPACE || key == SDL_SCANCODE_DELETE) {
        if (capture_pad)
          pads[player][slot] = recomp::PadInput{};
        else
          keys[player][slot] = 0;
        save_bindings();
        capture_slot = -1;
      } else if (!capture_pad) {
        // While a pad button is awaited, an ordinary key skips this branch: it is swallowed and
        // the wait goes on.
        bind(player, false, slot, key, recomp::PadInput{});
        capture_slot = -1;
      }
      return true;
    }
    case SDL_EVENT_GAMEPAD_AXIS_MOTION: {
      int axis = event.gaxis.axis;
      // A trigger counts once it passes 16000 of 32767, about half way, so a light touch binds
      // nothing. Stick movement is left unused.
      if (!capture_pad || (axis != SDL_GAMEPAD_AXIS_LEFT_TRIGGER &&
                           axis != SDL_GAMEPAD_AXIS_RIGHT_TRIGGER) || event.gaxis.value <= 16000)
        return false;
      bind(player, true, slot, SDL_SCANCODE_UNKNOWN, {-1, axis});
      capture_slot = -1;
      pad_capture_ended = true;
      return true;
    }
    default:
      return false;
  }
}
