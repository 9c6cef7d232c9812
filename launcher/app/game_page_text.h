// Texts of the Game page that depend on the launcher's state.
#pragma once

#include <string>
#include <vector>

namespace launcher {

// The line naming the stored preset: "pure", "enhanced", anything else custom.
std::string preset_line(const std::string& preset, const std::string& pure_phrase);

// The one problem shown under Play, empty when there is none: a missing game program first,
// then the last failed start's text, then a game whose end could not be seen, then a game that
// ended with a code other than 0.
std::string start_problem(bool program_found, const std::string& start_message, bool running,
                          int exit_code);

// The problems shown under Play, one per line in the given order, each once; empty texts are
// left out.
std::string page_problems(const std::vector<std::string>& problems);

// What "Add to Steam" does, shown until it has answered.
std::string steam_help();

}  // namespace launcher
