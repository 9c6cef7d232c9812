// The frame loop's test aids: the key script (--press) and the screenshots of every page
// (--screenshot), as a plan of what each drawn frame does.
#pragma once

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_joystick.h>
#include <SDL3/SDL_video.h>

#include <string>

namespace launcher {

struct ScriptStep {
  enum Type { kNone, kPage, kText, kPress, kRelease } type = kNone;
  int page = 0;    // kPage
  char key = 0;    // kText, kPress, kRelease
};

struct ShotStep {
  bool shoot = false;  // read the picture back and save it to file
  std::string file;
  bool last = false;   // the loop ends after this frame
};

class FrameScript {
 public:
  // script: whether --press was given; prefix: the screenshot prefix, empty for none.
  FrameScript(std::string press, bool script, std::string prefix);

  // Before App::frame: what the script (or the screenshot sequence) does this frame.
  ScriptStep before_frame(bool busy, int page_count);
  // After the frame is rendered, before it is presented.
  ShotStep after_frame(bool busy, int page_count);

  bool script_finished() const { return !script_ || finished_; }
  int counter() const { return counter_; }

 private:
  std::string press_;
  bool script_;
  std::string prefix_;
  size_t position_ = 0;
  int counter_ = 0;
  bool typing_ = false;
  bool finished_ = false;
  int shot_ = 0;
};

// The script needs the virtual gamepad when it holds any of A B D L R U [ ].
bool script_uses_gamepad(const std::string& press);

// One key or gamepad event for a script character: keys are pushed as events for the window,
// gamepad buttons set on the virtual gamepad (when there is one). Other characters do nothing.
// Returns whether the character means something.
bool script_event(SDL_Window* window, SDL_Joystick* gamepad, char c, bool down);

// The key event script_event would push for c, false when c is no key.
bool script_key(char c, bool down, SDL_WindowID window, SDL_Event& event);

}  // namespace launcher
