#include "port/stop_signals.h"

#include <signal.h>

#include <atomic>

#if TRVN_HAS_SDL
#include <SDL3/SDL_hints.h>
#endif

namespace port {

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Set from the handler, read by the loops: lock-free, so safe in a signal handler.
std::atomic<int> gStopSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);
// Which of the three are caught, as bits by signal number; written before any is caught.
std::atomic<unsigned> gCaught{0};

void OnStopSignal(int signal) {
  const bool second = gStopSignal.exchange(signal) != 0;
  // From now on any of them ends the program at once.
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  for (int s : kStopSignals)
    if (gCaught.load() & (1u << s)) sigaction(s, &plain, nullptr);
  // One that came on another thread while the first was handled ends it now.
  if (second) raise(signal);
}

}  // namespace

void CatchStopSignals() {
#if TRVN_HAS_SDL
  // SDL would turn SIGINT and SIGTERM into a quit event of its own.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
#endif
  struct sigaction catching {};
  catching.sa_handler = OnStopSignal;
  catching.sa_flags = SA_RESTART;
  sigemptyset(&catching.sa_mask);
  for (int s : kStopSignals) sigaddset(&catching.sa_mask, s);
  for (int s : kStopSignals) {
    struct sigaction before {};
    if (sigaction(s, nullptr, &before) != 0 || before.sa_handler == SIG_IGN) continue;
    gCaught.fetch_or(1u << s);
    sigaction(s, &catching, nullptr);
  }
}

bool StopAsked() { return gStopSignal.load() != 0; }

}  // namespace port
