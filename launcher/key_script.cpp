/*
 * Plans a scripted run frame by frame: before_frame turns the counter and the current script
 * character into a step, and after_frame advances the counter and decides when a screenshot is
 * due. Both share counter_ and are meant to be called in turn, once per frame. A script plays to
 * its end before the countdown to its single shot begins; without one, the shots go through the
 * pages. The free functions turn a step's character into an SDL key event or a virtual gamepad
 * button.
 */
#include "launcher/key_script.h"

#include <SDL3/SDL_gamepad.h>
#include <SDL3/SDL_keyboard.h>
#include <SDL3/SDL_timer.h>

#include <algorithm>
#include <utility>

namespace launcher {

namespace {

// Counting from 0, 44 calls of after_frame reach this value and the 45th takes the shot, which
// gives a page time to settle.
constexpr int kShotFrame = 44;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

FrameScript::FrameScript(std::string press, bool script, std::string prefix)
    : press_(std::move(press)), script_(script), prefix_(std::move(prefix)) {
  // An empty script has no character to read, so it starts in the state a played one ends in.
  if (script_ && press_.empty()) {
    finished_ = true;
    counter_ = -1;
  }
}

ScriptStep FrameScript::before_frame(bool busy, int page_count) {
  ScriptStep step;
  if (!script_) {
    // The counter is 0 on the first frame and again after each shot, so each page is chosen once,
    // at the start of its countdown.
    if (!prefix_.empty() && counter_ == 0) {
      step.type = ScriptStep::kPage;
      step.page = shot_;
    }
    return step;
  }
  if (finished_ || counter_ < 10 || busy) return step;
  const char c = press_[position_];
  // Each character takes eight counts. The first is pressed at 10 (10 % 8 = 2), released at 14 and
  // left behind at 17; the next is pressed at 18.
  switch (counter_ % 8) {
    case 2:
      // A quote only switches typing on or off. The script 2"a1"e opens page 2, types a and 1,
      // then presses Return.
      if (c == '"') {
        typing_ = !typing_;
      } else if (typing_) {
        step.type = ScriptStep::kText;
        step.key = c;
      } else if (is_digit(c)) {
        step.type = ScriptStep::kPage;
        // A digit past the last page picks the last one: 9 with four pages gives page 3.
        step.page = std::min(c - '0', page_count - 1);
      } else {
        step.type = ScriptStep::kPress;
        step.key = c;
      }
      break;
    case 6:
      // Lets go only what was pressed. The quote needs its own test, since a closing one has
      // already cleared typing_.
      if (!typing_ && !is_digit(c) && c != '"') {
        step.type = ScriptStep::kRelease;
        step.key = c;
      }
      break;
    case 1:
      if (++position_ >= press_.size()) {
        finished_ = true;
        // after_frame raises this to 0 in the same frame, so the countdown to the shot starts
        // fresh.
        counter_ = -1;
      }
      break;
    default:
      break;
  }
  return step;
}

ShotStep FrameScript::after_frame(bool busy, int page_count) {
  ShotStep step;
  if (script_ && !finished_) {
    ++counter_;
    return step;
  }
  if (prefix_.empty()) return step;
  // While busy, the counter rests at kShotFrame, so the first idle frame takes the shot.
  if (counter_ >= kShotFrame && !busy) {
    step.shoot = true;
    if (script_) {
      step.file = prefix_ + ".png";
      step.last = true;
    } else {
      step.file = prefix_ + std::to_string(shot_) + ".png";
      // Files count from 0: three pages give the numbers 0, 1 and 2, and the third shot sets last
      // as shot_ reaches 3.
      step.last = ++shot_ >= page_count;
    }
    counter_ = 0;
    return step;
  }
  if (counter_ < kShotFrame) ++counter_;
  return step;
}

bool script_uses_gamepad(const std::string& press) {
  // These characters must match the button cases in script_event.
  return press.find_first_of("ABDLRU[]") != std::string::npos;
}

bool script_key(char c, bool down, SDL_WindowID window, SDL_Event& event) {
  SDL_Scancode scancode;
  SDL_Keymod mod = SDL_KMOD_NONE;
  switch (c) {
    case 'd': scancode = SDL_SCANCODE_DOWN; break;
    case 'e': scancode = SDL_SCANCODE_RETURN; break;
    case 'f':  // Ctrl+F: Control is let go with the F, or it would stay held after
      scancode = SDL_SCANCODE_F;
      mod = down ? SDL_KMOD_LCTRL : SDL_KMOD_NONE;
      break;
    case 'l': scancode = SDL_SCANCODE_LEFT; break;
    case 'r': scancode = SDL_SCANCODE_RIGHT; break;
    case 's': scancode = SDL_SCANCODE_SPACE; break;
    case 'u': scancode = SDL_SCANCODE_UP; break;
    case 'x': scancode = SDL_SCANCODE_ESCAPE; break;
    default: return false;
  }
  // Written only once c is known to be a key; on false the caller's event is unchanged.
  event = {};
  event.type = down ? SDL_EVENT_KEY_DOWN : SDL_EVENT_KEY_UP;
  event.key.timestamp = SDL_GetTicksNS();
  event.key.windowID = window;
  event.key.scancode = scancode;
  event.key.key = SDL_GetKeyFromScancode(scancode, SDL_KMOD_NONE, false);
  event.key.mod = mod;
  event.key.down = down;
  return true;
}

bool script_event(SDL_Window* window, SDL_Joystick* gamepad, char c, bool down) {
  SDL_Event event;
  if (script_key(c, down, window ? SDL_GetWindowID(window) : 0, event)) {
    SDL_PushEvent(&event);
    return true;
  }
  int button;
  switch (c) {
    case 'A': button = SDL_GAMEPAD_BUTTON_SOUTH; break;
    case 'B': button = SDL_GAMEPAD_BUTTON_EAST; break;
    case 'D': button = SDL_GAMEPAD_BUTTON_DPAD_DOWN; break;
    case 'L': button = SDL_GAMEPAD_BUTTON_DPAD_LEFT; break;
    case 'R': button = SDL_GAMEPAD_BUTTON_DPAD_RIGHT; break;
    case 'U': button = SDL_GAMEPAD_BUTTON_DPAD_UP; break;
    case '[': button = SDL_GAMEPAD_BUTTON_LEFT_SHOULDER; break;
    case ']': button = SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER; break;
    default: return false;
  }
  // Without a gamepad the button is dropped, yet the character still counts as known.
  if (gamepad) SDL_SetJoystickVirtualButton(gamepad, button, down);
  return true;
}

}  // namespace launcher
