/*
 * Turns the command line into an Options value that starts from the struct's defaults, with
 * read_size accepting or refusing a window size as a whole.
 */
#include "launcher/options.h"

#include <cstdio>
#include <string_view>

namespace launcher {

bool read_size(const char* text, int& width, int& height) {
  int w = 0, h = 0;
  if (std::sscanf(text, "%dx%d", &w, &h) != 2 || w < 320 || h < 240) return false;
  width = w;
  height = h;
  return true;
}

Options read_options(int argc, const char* const* argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    std::string_view word = argv[i];
    bool has_value = i + 1 < argc;
    if (word == "--play") {
      options.play = true;
    } else if (word == "--screenshot" && has_value) {
      // Stepping i past the value keeps it from being read as an option: in "--press --play" the
      // second word is the key script.
      options.screenshot = argv[++i];
    } else if (word == "--press" && has_value) {
      options.press = argv[++i];
      options.script = true;
    } else if (word == "--size" && has_value) {
      // A refused size restores the defaults even after a good one: "--size 1200x800 --size 10x10"
      // ends at 980 x 660.
      if (!read_size(argv[++i], options.width, options.height)) {
        options.width = 980;
        options.height = 660;
      }
    }
  }
  return options;
}

}  // namespace launcher

namespace launcher {

const char* source_revision() { return ""; }

}  // namespace launcher
