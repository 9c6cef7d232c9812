// Runs the built game program in a folder of its own and collects what it left behind.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/built_program.h"
#include "tests/temp_folder.h"

namespace runprogram {

struct Result {
  int code = -1;  // exit code; -1 when it did not exit normally
  std::string out;
  std::string err;
};

inline std::string TrvnPath() { return testfiles::BuiltProgram("trvn"); }

// The test cartridge's zip, or "" when it has not been built.
inline std::string CartridgeZip() {
  std::string zip = std::string(TRVN_BINARY_DIR) + "/cartridge/trvnu.zip";
  return std::filesystem::exists(zip) ? zip : "";
}

// Runs trvn with the arguments, its working folder the given one; standard output and error
// go to files there.
inline Result RunTrvn(const std::filesystem::path& folder, const std::vector<std::string>& args,
                      std::string program = TrvnPath()) {
  std::vector<char*> argv = {program.data()};
  std::vector<std::string> copies = args;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);

  std::string outPath = (folder / ".stdout").string(), errPath = (folder / ".stderr").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  Result result;
  pid_t pid;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) result.code = WEXITSTATUS(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  result.out = testfiles::ReadFile(outPath);
  result.err = testfiles::ReadFile(errPath);
  std::filesystem::remove(outPath);
  std::filesystem::remove(errPath);
  return result;
}

}  // namespace runprogram
