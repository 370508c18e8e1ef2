// stop_signals.hpp -- SIGINT and SIGTERM in a headless run: the run stops after the frame under
// way, finishes the save writes still queued, and then ends by the same signal, so that whoever
// sent it sees the run end by it and no progress on its way to the disk is dropped.
#pragma once

namespace app {

class StopSignals {
 public:
  // Catches SIGINT and SIGTERM while it lives; a second one ends the process at once.
  StopSignals();
  ~StopSignals();  // what was there before comes back
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // The signal caught, or 0.
  int caught() const;
  // Waits for the queued save writes, then ends the process by the caught signal.
  [[noreturn]] void end_by_it() const;
};

}  // namespace app
