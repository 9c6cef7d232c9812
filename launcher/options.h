// The launcher's command line, read once at start.
#pragma once

#include <string>

namespace launcher {

struct Options {
  std::string screenshot;  // prefix of screenshot files; empty: no screenshots
  int width = 980;         // window size at scale 1
  int height = 660;
  std::string press;       // key script
  bool script = false;     // --press was given
  bool play = false;       // start the game at once, without a window
};

// Arguments left to right; an option missing its value and unknown arguments are ignored.
Options read_options(int argc, const char* const* argv);

// "WxH" with W >= 320 and H >= 240; false leaves width and height alone.
bool read_size(const char* text, int& width, int& height);

}  // namespace launcher

namespace launcher {

// The source revision the build was made from; empty in this build.
const char* source_revision();

}  // namespace launcher
