/*
 * Writes printf-style lines to standard error and keeps the process-wide debug switches. Fatal,
 * Print and Report pass their arguments to PrintLine, while Append adds to a string and prints
 * nothing. LoadDebugSwitches fills the switches from the environment, and SetDebugSwitches also
 * marks them loaded, so that Debug() does not read the environment over them.
 */
#include "runtime/diagnostics.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "runtime/video/video.h"  // ParseLayerMask, Video::kMaxWide

namespace velcor {

namespace {

// One line, kept whole against other threads' writes to standard error.
void PrintLine(const char* format, va_list args) {
  flockfile(stderr);
  std::vfprintf(stderr, format, args);
  putc_unlocked('\n', stderr);
  funlockfile(stderr);
}

}  // namespace

void Fatal(int code, const char* format, ...) {
  va_list args;
  va_start(args, format);
  PrintLine(format, args);
  va_end(args);
  if (code == kAbortCode) std::abort();
  std::exit(code);
}

void Print(const char* format, ...) {
  va_list args;
  va_start(args, format);
  PrintLine(format, args);
  va_end(args);
}

void Report(int& left, const char* format, ...) {
  if (left <= 0) return;
  --left;
  va_list args;
  va_start(args, format);
  PrintLine(format, args);
  va_end(args);
}

void Append(std::string& line, const char* format, ...) {
  va_list args, again;
  va_start(args, format);
  // The first pass uses up its argument list, so the second needs a copy taken beforehand.
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  if (length > 0) {
    const size_t end = line.size();
    // Leaves room for the terminating zero, which is then cut off: adding "abc" to 5 characters
    // makes 9, then 8.
    line.resize(end + size_t(length) + 1);
    std::vsnprintf(line.data() + end, size_t(length) + 1, format, again);
    line.resize(end + size_t(length));
  }
  va_end(again);
}

namespace detail {
bool gDebugSwitchesLoaded = false;
DebugSwitches gDebugSwitches;
}  // namespace detail

DebugSwitches ReadDebugSwitches(const std::function<const char*(const char*)>& lookup) {
  DebugSwitches s;
  if (const char* text = lookup("VELCOR_LAYERS")) s.layers = ParseLayerMask(text);
  // Text that holds no number gives 0, which still counts as set; only a missing variable leaves
  // wide empty.
  if (const char* text = lookup("VELCOR_WIDE"))
    s.wide = int(std::clamp(std::strtol(text, nullptr, 10), 0L, long(Video::kMaxWide)));
  // Presence alone turns these four on, even with the value "0".
  s.unmapped = lookup("VELCOR_UNMAPPED") != nullptr;
  s.qsoundLog = lookup("VELCOR_QSOUND_LOG") != nullptr;
  s.soundCommands = lookup("VELCOR_SOUND_COMMANDS") != nullptr;
  s.soundGaps = lookup("VELCOR_SOUND_GAPS") != nullptr;
  if (const char* text = lookup("VELCOR_SKIP_REWRITES")) s.skipRewrites = text;
  return s;
}

void LoadDebugSwitches() {
  SetDebugSwitches(ReadDebugSwitches([](const char* name) { return std::getenv(name); }));
}

void SetDebugSwitches(const DebugSwitches& switches) {
  detail::gDebugSwitches = switches;
  detail::gDebugSwitchesLoaded = true;
}

}  // namespace velcor
