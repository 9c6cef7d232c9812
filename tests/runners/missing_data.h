// What a conformance runner answers when its data is not there: 77, which ctest counts as a
// skip, on a developer's machine; a failure under CI (CI=true), where the data must be there.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>

constexpr int kMissingSkipped = 77;
constexpr int kMissingUnderCi = 2;  // the runners' code for input that cannot be read

// Reports path as missing and returns the exit code. Outside CI the line is program, path and
// skipped (the runner's own wording); under CI it says that the data must be there.
inline int MissingData(const char* program, const char* path, const char* skipped) {
  const char* ci = std::getenv("CI");
  if (ci && std::strcmp(ci, "true") == 0) {
    std::fprintf(stderr, "%s: %s is not there; under CI (CI=true) the conformance data must be\n",
                 program, path);
    return kMissingUnderCi;
  }
  std::fprintf(stderr, "%s: %s%s\n", program, path, skipped);
  return kMissingSkipped;
}
