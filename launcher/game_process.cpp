/*
 * Runs a child program with posix_spawn in two ways that share the argument vector, the closing of
 * descriptors and the wait loop. start returns once the child exists and leaves a waiter thread to
 * reap it, publish the result through the shared atomics and wake the SDL event loop. output_of
 * stays on the calling thread, collects the child's output until end of file or the deadline, and
 * reaps the child before it returns.
 */
#include "launcher/game_process.h"

#include <SDL3/SDL_events.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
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

// Folds the child's end into one int: exit codes 0 to 255 stay as they are and the special cases
// are negative, so the two cannot be confused.
int WaitFor(pid_t pid) {
  int status = 0;
  pid_t r;
  // A signal handled by this thread can interrupt waitpid while the child still runs; giving up
  // then would leave the child unreaped.
  do {
    r = waitpid(pid, &status, 0);
  } while (r < 0 && errno == EINTR);
  if (r < 0) return GameProcess::kWaitFailed;
  if (WIFSIGNALED(status)) return GameProcess::kSignalled;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 0;
}

// Descriptors the launcher inherited without close-on-exec stay out of the child.
void CloseInherited(posix_spawn_file_actions_t& actions) {
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
}

}  // namespace

GameProcess::~GameProcess() {
  // Destroying a std::thread that is still joinable would call std::terminate.
  if (waiter.joinable()) waiter.detach();
}

bool GameProcess::start(const fs::path& program, const std::vector<std::string>& args,
                        const fs::path& folder, std::string& error, const fs::path& log) {
  if (running.load()) {
    error = "The game is already running.";
    return false;
  }
  // running is false here, so an earlier waiter has little more than its event push left and the
  // join is short. Assigning a new thread over a joinable one would terminate the program.
  if (waiter.joinable()) waiter.join();

  const std::string path = program.string();
  const std::string exe = Absolute(program);
  const std::string log_path = log.empty() ? std::string() : Absolute(log);
  const std::string folder_path = folder.string();
  std::vector<char*> argv = ArgumentVector(path, args);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  CloseInherited(actions);
  if (!folder_path.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder_path.c_str());
  if (!log_path.empty()) {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log_path.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Both descriptors share one open file and one offset, so output and errors follow each other
    // in the log instead of overwriting each other.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  }
  pid_t pid = 0;
  int result = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns its error number rather than setting errno, so the result is what the
  // message shows.
  if (result != 0) {
    error = "The game could not be started (" + std::to_string(result) + ").";
    return false;
  }

  // Set before the waiter exists: a child that ends at once would otherwise have its false
  // overwritten by this true.
  running.store(true);
  // The waiter keeps the shared state alive, so it may outlive this object.
  waiter = std::thread([shared = shared_, pid] {
    // Stored before running is cleared, so whoever sees running false also finds this run's exit
    // code.
    shared->exit_code.store(WaitFor(pid));
    shared->running.store(false);
    SDL_Event event{};
    event.type = SDL_EVENT_USER;
    SDL_PushEvent(&event);
  });
  return true;
}

GameProcess::Output GameProcess::output_of(const fs::path& program,
                                           const std::vector<std::string>& args,
                                           std::chrono::milliseconds limit) {
  Output output;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return output;
  const std::string path = program.string();
  std::vector<char*> argv = ArgumentVector(path, args);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  // File actions run in the order they are added. Closing from 3 upwards before the dup2 would
  // take away the pipe end it copies.
  CloseInherited(actions);
  pid_t pid = 0;
  int result = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // While the launcher holds a write end itself, read never reports end of file.
  close(fds[1]);
  if (result != 0) {
    close(fds[0]);
    return output;
  }

  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + limit;
  char buffer[4096];
  while (true) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) {
      output.timed_out = true;
      break;
    }
    pollfd wait = {fds[0], POLLIN, 0};
    // Waits a second at most, then works out the rest again: 2500 ms become waits of about 1000,
    // 1000 and 500. The cap also keeps the count within an int.
    int ready = poll(&wait, 1, int(std::min<long long>(left.count(), 1000)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) break;
    if (ready == 0) continue;
    ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    output.text.append(buffer, size_t(n));
  }
  close(fds[0]);
  // The kill comes before the wait, which would otherwise last as long as the child runs. The pid
  // still belongs to the child because nothing has reaped it yet.
  if (output.timed_out) kill(pid, SIGKILL);
  WaitFor(pid);
  return output;
}
