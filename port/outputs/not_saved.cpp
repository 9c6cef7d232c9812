/*
 * One function-local record, built on first use, backs these calls: a flag, and the set of printed
 * lines, whose insert result decides whether a line is printed.
 */
#include "port/outputs/not_saved.h"

#include <cstdio>
#include <set>

namespace port {

namespace {

struct NotSaved {
  bool any = false;
  std::set<std::string> said;
};

NotSaved& State() {
  static NotSaved state;
  return state;
}

}  // namespace

void SayNotSaved(const std::string& line) {
  MarkNotSaved();
  if (State().said.insert(line).second) std::fprintf(stderr, "%s\n", line.c_str());
}

void MarkNotSaved() { State().any = true; }

bool SomethingNotSaved() { return State().any; }

void ForgetNotSaved() { State() = NotSaved{}; }

}  // namespace port
