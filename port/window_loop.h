// The game program's main loop with a window, sound and controls.
#pragma once

namespace port {

class Port;

// Runs the game in a window until it is closed, Quit is chosen or --frames frames have run.
// 0 after a normal end; 1 when SDL, the window or the picture path cannot be set up.
int RunWindowed(Port& port);

}  // namespace port
