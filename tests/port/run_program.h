// Runs the built game program in a folder of its own and collects what it left behind.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/as_nobody.h"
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

// The argument vector and environment of a program about to start, made before any fork:
// the arguments after the program, and NAME=VALUE entries over the test's own environment.
// Neither copied nor moved, as the vectors point into it.
class Launch {
 public:
  Launch(std::string program, std::vector<std::string> args,
         std::vector<std::string> environment)
      : program_(std::move(program)), args_(std::move(args)), entries_(std::move(environment)) {
    argv_.push_back(program_.data());
    for (std::string& a : args_) argv_.push_back(a.data());
    argv_.push_back(nullptr);
    for (char** e = environ; *e; ++e) {
      const std::string_view entry = *e;
      bool replaced = false;
      for (const std::string& mine : entries_)
        replaced = replaced || entry.substr(0, entry.find('=') + 1) ==
                                   std::string_view(mine).substr(0, mine.find('=') + 1);
      if (!replaced) envp_.push_back(*e);
    }
    for (std::string& entry : entries_) envp_.push_back(entry.data());
    envp_.push_back(nullptr);
  }
  Launch(const Launch&) = delete;
  Launch& operator=(const Launch&) = delete;

  const char* program() const { return program_.c_str(); }
  char* const* argv() { return argv_.data(); }
  char* const* envp() { return envp_.data(); }

 private:
  std::string program_;
  std::vector<std::string> args_, entries_;
  std::vector<char*> argv_, envp_;
};

// Starts trvn with the arguments, its working folder the given one; standard output and error
// go to files there. `environment` holds NAME=VALUE entries over the test's own.
inline Started StartTrvn(const std::filesystem::path& folder, const std::vector<std::string>& args,
                         const std::vector<std::string>& environment = {},
                         std::string program = TrvnPath()) {
  Launch launch(std::move(program), args, environment);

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
  if (posix_spawn(&started.pid, launch.program(), &actions, &attributes, launch.argv(),
                  launch.envp()) != 0)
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

using testfiles::Nobody;
using testfiles::User;

// Whether the user may pass through every folder above the path.
inline bool Reaches(const User& user, const std::filesystem::path& path) {
  std::filesystem::path at = std::filesystem::absolute(path);
  while (at.has_relative_path()) {
    at = at.parent_path();
    struct stat st;
    if (stat(at.c_str(), &st) != 0) return false;
    const mode_t search = st.st_uid == user.uid   ? S_IXUSR
                          : st.st_gid == user.gid ? S_IXGRP
                                                  : S_IXOTH;
    if (!(st.st_mode & search)) return false;
  }
  return true;
}

// The shared libraries the program loads, where the dynamic loader finds them.
inline std::vector<std::filesystem::path> LoadedLibraries(const std::string& program) {
  std::vector<std::filesystem::path> found;
  FILE* pipe = popen(("ldd '" + program + "' 2>/dev/null").c_str(), "r");
  if (!pipe) return found;
  char buffer[4096];
  while (fgets(buffer, sizeof buffer, pipe)) {
    const std::string_view line = buffer;
    const size_t from = line.find(" => /"), to = line.rfind(" (0x");
    if (from != line.npos && to != line.npos && to > from)
      found.emplace_back(line.substr(from + 4, to - from - 4));
  }
  pclose(pipe);
  return found;
}

// Runs trvn as the user in a forked child that gives up root before the program starts; the
// folder and everything in it become the user's. The program, and each library it loads from a
// place the user cannot reach (the libraries under root's own home), are copied into the
// folder's ".program" and found there. Files the arguments name must be ones the user reaches.
inline Result RunTrvnAs(const User& user, const std::filesystem::path& folder,
                        const std::vector<std::string>& args) {
  namespace fs = std::filesystem;
  Result result;
  const fs::path own = folder / ".program";
  if (!fs::exists(own)) {
    fs::create_directory(own);
    fs::copy_file(TrvnPath(), own / "trvn");
    for (const fs::path& library : LoadedLibraries(TrvnPath()))
      if (!Reaches(user, library)) fs::copy_file(library, own / library.filename());
  }
  if (!testfiles::GiveTo(user, folder)) {
    result.err = "cannot give " + folder.string() + " to user " + std::to_string(user.uid) + "\n";
    return result;
  }

  Launch launch((own / "trvn").string(), args, {"LD_LIBRARY_PATH=" + own.string()});
  const std::string outPath = (folder / ".stdout").string();
  const std::string errPath = (folder / ".stderr").string();
  const std::string refused =
      "cannot run as user " + std::to_string(user.uid) + " in " + folder.string() + "\n";

  Started started;
  started.folder = folder;
  started.pid = fork();
  if (started.pid == 0) {
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(126);
    if (!testfiles::Become(user) || chdir(folder.c_str()) != 0) {
      [[maybe_unused]] const ssize_t said = write(2, refused.data(), refused.size());
      _exit(126);
    }
    execve(launch.program(), launch.argv(), launch.envp());
    _exit(127);
  }
  return WaitTrvn(started);
}

}  // namespace runprogram
