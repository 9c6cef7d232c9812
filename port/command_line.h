// The game program's command line: options read left to right.
#pragma once

#include "port/options.h"

namespace port {

enum class ReadResult {
  Run,           // every argument was an option
  ListFeatures,  // --list-features was reached; later arguments are not read
  Usage,         // an argument that is no option
};

ReadResult ReadOptions(int argc, char** argv, Options& options);

// The usage text, to standard error.
void PrintUsage();

}  // namespace port
