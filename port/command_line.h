// The game program's command line: options read left to right into the run state.
#pragma once

namespace port {

class Port;

enum class Options {
  Run,           // every argument was an option
  ListFeatures,  // --list-features was reached; later arguments are not read
  Usage,         // an argument that is no option
};

Options ReadOptions(int argc, char** argv, Port& port);

// The usage text, to standard error.
void PrintUsage();

}  // namespace port
