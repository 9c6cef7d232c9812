// Runs without a window or sound device, as fast as it goes.
#pragma once

namespace port {

class Port;

// Ticks until --frames frames have run, Quit is chosen or the run is stopped for good; then
// the present test and the WAV dump. Answers the exit code so far.
int RunHeadless(Port& port);

}  // namespace port
