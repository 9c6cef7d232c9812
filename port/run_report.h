// The --stats lines at the end of a run.
#pragma once

namespace port {

class Port;

void PrintStats(const Port& port, double seconds);

}  // namespace port
