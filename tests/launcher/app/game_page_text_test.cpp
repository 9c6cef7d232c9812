/*
 * Checks the short texts on a game's start page. start_problem picks one message about starting or
 * the last exit, page_problems joins several messages into lines, and preset_line names the chosen
 * preset.
 */
#include "launcher/app/game_page_text.h"

#include <gtest/gtest.h>

#include "launcher/game_process.h"

TEST(GamePageText, OneProblemUnderPlayInOrderOfWeight) {
  struct Case {
    bool program_found;
    const char* start_message;
    bool running;
    int exit_code;
    const char* shown;
  };
  // The first row has three problems at once and shows just the missing program. The start message
  // comes next, and the exit code counts last, when the game isn't running and the code isn't 0.
  const Case cases[] = {
      {false, "The game is already running.", false, 3,
       "The game program wasn't found next to the launcher."},
      {true, "The game could not be started (2).", false, 3, "The game could not be started (2)."},
      {true, "", false, 3, "The game stopped with code 3."},
      {true, "", false, -1, "The game stopped with code -1."},
      {true, "", false, GameProcess::kWaitFailed,
       "The game's end could not be seen, so how it ended is not known."},
      {true, "", true, 3, ""},  // the code is the last game's while the next one runs
      {true, "", false, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(launcher::start_problem(c.program_found, c.start_message, c.running, c.exit_code),
              c.shown);
  }
}

TEST(GamePageText, EveryProblemOnALineOfItsOwnAndEachOnce) {
  EXPECT_EQ(launcher::page_problems({}), "");
  EXPECT_EQ(launcher::page_problems({"", ""}), "");
  // Empty entries leave no blank line, and a repeated message keeps its first place.
  EXPECT_EQ(launcher::page_problems({"The game stopped with code 3.", "", "Not saved: x.",
                                     "The game stopped with code 3."}),
            "The game stopped with code 3.\nNot saved: x.");
}

TEST(GamePageText, PresetLine) {
  EXPECT_EQ(launcher::preset_line("pure", "in the arcade"),
            "Features: Pure (exactly as in the arcade)");
  EXPECT_EQ(launcher::preset_line("enhanced", "in the arcade"), "Features: Enhanced");
  EXPECT_EQ(launcher::preset_line("custom", "in the arcade"), "Features: Custom");
  // The name must match exactly; unlike in preset_index, an unknown one reads as Custom here.
  EXPECT_EQ(launcher::preset_line("Pure", "in the arcade"), "Features: Custom");
}
