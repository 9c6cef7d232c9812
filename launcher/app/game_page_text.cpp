#include "launcher/app/game_page_text.h"

namespace launcher {

std::string preset_line(const std::string& preset, const std::string& pure_phrase) {
  if (preset == "pure") return "Features: Pure (exactly as " + pure_phrase + ")";
  if (preset == "enhanced") return "Features: Enhanced";
  return "Features: Custom";
}

std::string start_problem(bool program_found, const std::string& start_message, bool running,
                          int exit_code) {
  if (!program_found) return "The game program wasn't found next to the launcher.";
  if (!start_message.empty()) return start_message;
  if (!running && exit_code != 0) {
    return "The game stopped with code " + std::to_string(exit_code) + ".";
  }
  return "";
}

std::string steam_help() {
  return "Adds \"Torvane\" (straight into the game) and \"Torvane Launcher\" to your Steam "
         "library, to play from Game Mode.";
}

}  // namespace launcher
