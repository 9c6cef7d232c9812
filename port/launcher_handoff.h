// Started with no arguments, the game program hands over to the launcher beside it.
#pragma once

namespace port {

// Starts trvn-launcher from the program's own folder (with --play when launcher.ini names a
// ROM set) and answers true; false when there is no launcher or it cannot be started.
bool StartLauncher();

// Shows a start-up failure in a message box titled "Torvane".
void ShowErrorBox(const char* message);

}  // namespace port
