/*
 * Builds the Game page's status texts from values passed in, keeping no state. The order of tests
 * decides which message the player sees when several would apply.
 */
#include "launcher/app/game_page_text.h"

#include "launcher/game_process.h"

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
  // This code has its own text, so it is tested before the line that prints a number. Exit codes
  // are ignored while a game runs, as they belong to an earlier one.
  if (!running && exit_code == GameProcess::kWaitFailed)
    return GameProcess::kEndNotSeen;
  if (!running && exit_code != 0) {
    return "The game stopped with code " + std::to_string(exit_code) + ".";
  }
  return "";
}

std::string page_problems(const std::vector<std::string>& problems) {
  std::string lines;
  // Points into problems, which doesn't change during the call. "a", "", "a", "b" gives two lines,
  // "a" and "b".
  std::vector<const std::string*> shown;
  for (const std::string& problem : problems) {
    if (problem.empty()) continue;
    bool seen = false;
    for (const std::string* s : shown) seen = seen || *s == problem;
    if (seen) continue;
    shown.push_back(&problem);
    if (!lines.empty()) lines += '\n';
    lines += problem;
  }
  return lines;
}

std::string steam_help() {
  return "Adds \"Torvane\" (straight into the game) and \"Torvane Launcher\" to your Steam "
         "library, to play from Game Mode.";
}

}  // namespace launcher
