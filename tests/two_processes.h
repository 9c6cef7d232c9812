// Two processes working on the same files at once: a child that does one step many times and
// this process doing another step once while the child is under way.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace testfiles {

// Runs often(1) to often(times) in a child process; once the child has done often(1), runs
// once() here. True when every step answered true and the child ended normally.
inline bool RaceTwoProcesses(const std::function<bool(int)>& often, int times,
                             const std::function<bool()>& once) {
  int started[2];
  if (::pipe(started) != 0) return false;
  pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    ::close(started[0]);
    bool ok = often(1);
    ok = ::write(started[1], "s", 1) == 1 && ok;
    for (int i = 2; i <= times; ++i) ok = often(i) && ok;
    ::_exit(ok ? 0 : 1);
  }
  ::close(started[1]);
  char byte;
  bool ok = ::read(started[0], &byte, 1) == 1;
  ::close(started[0]);
  ok = once() && ok;
  int status = 0;
  if (::waitpid(child, &status, 0) != child) return false;
  return ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace testfiles
