/*
 * The handler only stores the signal's number in a file-wide flag, which the methods read later in
 * normal code. Flag and saved handlers are shared, so one instance may live at a time.
 */
#include "app/stop_signals.hpp"

#include <signal.h>
#include <unistd.h>

#include "game/core/save_file.hpp"

namespace app {

namespace {

volatile sig_atomic_t g_caught = 0;
struct sigaction g_old_int, g_old_term;

void on_signal(int sig) {
  // The signal stays blocked inside its own handler, so the raise acts on return.
  if (g_caught != 0) {  // asked twice: no more waiting
    ::signal(sig, SIG_DFL);
    ::raise(sig);
  }
  g_caught = sig;
}

}  // namespace

StopSignals::StopSignals() {
  g_caught = 0;
  struct sigaction sa {};
  sa.sa_handler = on_signal;
  sigemptyset(&sa.sa_mask);
  // Interrupted reads and writes resume instead of failing with EINTR.
  sa.sa_flags = SA_RESTART;
  ::sigaction(SIGINT, &sa, &g_old_int);
  ::sigaction(SIGTERM, &sa, &g_old_term);
}

StopSignals::~StopSignals() {
  ::sigaction(SIGINT, &g_old_int, nullptr);
  ::sigaction(SIGTERM, &g_old_term, nullptr);
}

int StopSignals::caught() const { return g_caught; }

void StopSignals::end_by_it() const {
  game::flush_saves();
  const int sig = g_caught;
  ::signal(sig, SIG_DFL);
  ::raise(sig);
  ::_exit(128 + sig);  // only if the signal is blocked
}

}  // namespace app
