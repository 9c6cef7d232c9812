#include "launcher/game_process.h"

#include <SDL3/SDL_events.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The vector execve takes: program, then args, then the end marker. Points into the strings.
std::vector<char*> ArgumentVector(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.reserve(args.size() + 2);
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  return argv;
}

// Paths read before the child changes folder, so that relative ones keep their meaning.
std::string Absolute(const fs::path& path) {
  std::error_code ec;
  fs::path absolute = fs::absolute(path, ec);
  return (ec ? path : absolute).string();
}

int WaitFor(pid_t pid) {
  int status = 0;
  pid_t r;
  do {
    r = waitpid(pid, &status, 0);
  } while (r < 0 && errno == EINTR);
  if (r < 0) return 0;
  if (WIFSIGNALED(status)) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 0;
}

}  // namespace

GameProcess::~GameProcess() {
  if (waiter.joinable()) waiter.detach();
}

bool GameProcess::start(const fs::path& program, const std::vector<std::string>& args,
                        const fs::path& folder, std::string& error, const fs::path& log) {
  if (running.load()) {
    error = "The game is already running.";
    return false;
  }
  if (waiter.joinable()) waiter.join();

  const std::string path = program.string();
  const std::string exe = Absolute(program);
  const std::string log_path = log.empty() ? std::string() : Absolute(log);
  const std::string folder_path = folder.string();
  std::vector<char*> argv = ArgumentVector(path, args);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!folder_path.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder_path.c_str());
  if (!log_path.empty()) {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log_path.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  }
  pid_t pid = 0;
  int result = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (result != 0) {
    error = "The game could not be started (" + std::to_string(result) + ").";
    return false;
  }

  running.store(true);
  // The waiter keeps the shared state alive, so it may outlive this object.
  waiter = std::thread([shared = shared_, pid] {
    shared->exit_code.store(WaitFor(pid));
    shared->running.store(false);
    SDL_Event event{};
    event.type = SDL_EVENT_USER;
    SDL_PushEvent(&event);
  });
  return true;
}

std::string GameProcess::output_of(const fs::path& program, const std::vector<std::string>& args) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return "";
  const std::string path = program.string();
  std::vector<char*> argv = ArgumentVector(path, args);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  pid_t pid = 0;
  int result = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (result != 0) {
    close(fds[0]);
    return "";
  }

  std::string output;
  char buffer[4096];
  while (true) {
    ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    output.append(buffer, size_t(n));
  }
  close(fds[0]);
  WaitFor(pid);
  return output;
}
