// Runs the built game program in a folder of its own and collects what it left behind.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/built_program.h"
#include "tests/temp_folder.h"

namespace runprogram {

struct Result {
  int code = -1;   // exit code; -1 when it did not exit normally
  int signal = 0;  // the signal that ended it, 0 when it exited
  std::string out;
  std::string err;
};

inline std::string TrvnPath() { return testfiles::BuiltProgram("trvn"); }

// The test cartridge's zip, or "" when it has not been built.
inline std::string CartridgeZip() {
  std::string zip = std::string(TRVN_BINARY_DIR) + "/cartridge/trvnu.zip";
  return std::filesystem::exists(zip) ? zip : "";
}

// A run of trvn started and not yet waited for.
struct Started {
  pid_t pid = -1;
  std::filesystem::path folder;
};

// Starts trvn with the arguments, its working folder the given one; standard output and error
// go to files there. `environment` holds NAME=VALUE entries over the test's own.
inline Started StartTrvn(const std::filesystem::path& folder, const std::vector<std::string>& args,
                         const std::vector<std::string>& environment = {},
                         std::string program = TrvnPath()) {
  std::vector<char*> argv = {program.data()};
  std::vector<std::string> copies = args;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);

  std::vector<std::string> names;
  for (const std::string& entry : environment)
    names.push_back(entry.substr(0, entry.find('=') + 1));
  std::vector<std::string> entries = environment;
  std::vector<char*> envp;
  for (char** e = environ; *e; ++e) {
    bool replaced = false;
    for (const std::string& name : names)
      replaced = replaced || std::string(*e).rfind(name, 0) == 0;
    if (!replaced) envp.push_back(*e);
  }
  for (std::string& entry : entries) envp.push_back(entry.data());
  envp.push_back(nullptr);

  std::string outPath = (folder / ".stdout").string(), errPath = (folder / ".stderr").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  // As from a terminal, whatever the test was started from: the signals that stop a run are not
  // ignored or held back.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t stopping, none;
  sigemptyset(&stopping);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&stopping, s);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &stopping);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  Started started;
  started.folder = folder;
  if (posix_spawn(&started.pid, program.c_str(), &actions, &attributes, argv.data(), envp.data()) !=
      0)
    started.pid = -1;
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return started;
}

// Waits for a started run and collects what it said. With a time limit in seconds, a run that
// is still going then is killed (and its result says so: signal SIGKILL).
inline Result WaitTrvn(const Started& run, int seconds = 0) {
  Result result;
  if (run.pid > 0) {
    int status = 0;
    if (seconds > 0) {
      auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
      while (waitpid(run.pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
          kill(run.pid, SIGKILL);
          waitpid(run.pid, &status, 0);
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    } else {
      waitpid(run.pid, &status, 0);
    }
    if (WIFEXITED(status)) result.code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  }
  std::string outPath = (run.folder / ".stdout").string(),
              errPath = (run.folder / ".stderr").string();
  result.out = testfiles::ReadFile(outPath);
  result.err = testfiles::ReadFile(errPath);
  std::filesystem::remove(outPath);
  std::filesystem::remove(errPath);
  return result;
}

// Runs trvn with the arguments, its working folder the given one, and waits for it.
inline Result RunTrvn(const std::filesystem::path& folder, const std::vector<std::string>& args,
                      std::string program = TrvnPath()) {
  return WaitTrvn(StartTrvn(folder, args, {}, std::move(program)));
}

}  // namespace runprogram
