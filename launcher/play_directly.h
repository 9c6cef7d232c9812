// --play: the game started at once, without a window.
#pragma once

namespace launcher {

// Starts the game with the stored choices and waits for it; returns its exit code, or 1 when
// the game is not set up or cannot be started (after a message box).
int play_directly();

}  // namespace launcher
