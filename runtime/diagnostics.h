// The runtime's one way to standard error: fatal errors, report lines rationed per kind, and the
// debug switches read from the environment once.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace velcor {

// Fatal's code for ending with abort() (a core to look at) instead of exit().
inline constexpr int kAbortCode = -1;

// Prints the line (the newline is added) to standard error and ends the program with the code.
[[noreturn, gnu::cold]] void Fatal(int code, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

// Prints the line (the newline is added) to standard error.
[[gnu::cold]] void Print(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Prints the line while reports are left of its kind, and spends one.
[[gnu::cold]] void Report(int& left, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Appends the formatted text to a line being put together.
void Append(std::string& line, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Debugging settings taken from VELCOR_* environment variables.
struct DebugSwitches {
  std::optional<int32_t> layers{};  // VELCOR_LAYERS: layer mask in place of the video's
  std::optional<int> wide{};        // VELCOR_WIDE: widening (0..64) in place of the video's
  bool unmapped = false;            // VELCOR_UNMAPPED: report accesses to nothing
  bool qsoundLog = false;           // VELCOR_QSOUND_LOG: print every QSound register write
  bool soundCommands = false;       // VELCOR_SOUND_COMMANDS: print each sound command taken
  bool soundGaps = false;           // VELCOR_SOUND_GAPS: time the chip writes in the sound check
  std::string skipRewrites{};       // VELCOR_SKIP_REWRITES: rewrite names, comma-separated
};

// The switches as the lookup (std::getenv for the environment) gives them.
DebugSwitches ReadDebugSwitches(const std::function<const char*(const char*)>& lookup);

// Reads the switches from the environment: the game program at start-up, others on first use.
[[gnu::cold]] void LoadDebugSwitches();

// Puts the switches in force in place of the environment's (tests).
void SetDebugSwitches(const DebugSwitches& switches);

namespace detail {
extern bool gDebugSwitchesLoaded;
extern DebugSwitches gDebugSwitches;
}  // namespace detail

// The switches in force.
inline const DebugSwitches& Debug() {
  if (!detail::gDebugSwitchesLoaded) [[unlikely]] LoadDebugSwitches();
  return detail::gDebugSwitches;
}

// Puts switches in force until the end of the scope (tests).
class ScopedDebugSwitches {
 public:
  explicit ScopedDebugSwitches(const DebugSwitches& switches) : saved_(Debug()) {
    SetDebugSwitches(switches);
  }
  ~ScopedDebugSwitches() { SetDebugSwitches(saved_); }
  ScopedDebugSwitches(const ScopedDebugSwitches&) = delete;
  ScopedDebugSwitches& operator=(const ScopedDebugSwitches&) = delete;

 private:
  DebugSwitches saved_;
};

}  // namespace velcor
