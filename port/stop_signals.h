// SIGINT, SIGTERM and SIGHUP end the run at the end of the frame, as its last frame would, so
// that the user's files are written as at a normal end. A second one while the run ends stops
// the program at once.
#pragma once

namespace port {

// Catches the three signals, each unless it was ignored when the program started (as under
// nohup). Call before SDL starts: SDL is told to leave them alone.
void CatchStopSignals();

// Whether one of them came: both loops end at the end of the frame.
bool StopAsked();

}  // namespace port
