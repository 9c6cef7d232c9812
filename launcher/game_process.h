// Runs the game program: a start with its working folder and log file, watched by a waiter
// thread, and a short run whose standard output is read through a pipe.
#pragma once

#include <atomic>
#include <chrono>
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
  // own), with no descriptor above 2 open. False with the reason in error when it cannot start or a game already runs. When
  // the game ends, exit_code is stored, running cleared and an SDL user event pushed.
  bool start(const std::filesystem::path& program, const std::vector<std::string>& args,
             const std::filesystem::path& folder, std::string& error,
             const std::filesystem::path& log);

  // What a short run wrote on its standard output.
  struct Output {
    std::string text;        // empty when the program cannot be started
    bool timed_out = false;  // still running at the deadline: ended and reaped
  };
  // Runs program with args to its end, or until limit has passed.
  static Output output_of(const std::filesystem::path& program,
                          const std::vector<std::string>& args,
                          std::chrono::milliseconds limit = kAnswerTime);

  static constexpr std::chrono::milliseconds kAnswerTime{10000};
  static constexpr int kSignalled = -1;   // exit_code when a signal ended the game
  static constexpr int kWaitFailed = -2;  // exit_code when the end could not be waited for
  static constexpr const char* kEndNotSeen =
      "The game's end could not be seen, so how it ended is not known.";

  std::thread waiter;                           // the last start's waiter
  std::atomic<bool>& running = shared_->running;  // the game runs
  std::atomic<int>& exit_code = shared_->exit_code;  // 0-255, kSignalled or kWaitFailed
};
