// Runs the game program: a start with its working folder and log file, watched by a waiter
// thread, and a short run whose standard output is read through a pipe.
#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class GameProcess {
  // Shared with the waiter, which may outlive this object.
  struct Shared {
    std::atomic<bool> running{false};
    std::atomic<int> exit_code{0};
  };
  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();

 public:
  GameProcess() = default;
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;
  // A game still running goes on; its waiter is detached.
  ~GameProcess();

  // Starts program with args in folder, its output and errors into log (none: the launcher's
  // own). False with the reason in error when it cannot start or a game already runs. When
  // the game ends, exit_code is stored, running cleared and an SDL user event pushed.
  bool start(const std::filesystem::path& program, const std::vector<std::string>& args,
             const std::filesystem::path& folder, std::string& error,
             const std::filesystem::path& log);

  // Runs program with args to its end and returns its standard output; empty when it cannot
  // be started.
  static std::string output_of(const std::filesystem::path& program,
                               const std::vector<std::string>& args);

  std::thread waiter;                           // the last start's waiter
  std::atomic<bool>& running = shared_->running;  // the game runs
  std::atomic<int>& exit_code = shared_->exit_code;  // 0-255, or -1 when a signal ended it
};
