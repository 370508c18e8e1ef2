// replay_worker.hpp -- one run replayed in a process of its own: the server's own program
// started again as `yatai-services replay`, its processor time capped (RLIMIT_CPU), given the
// run on its standard input, answering one line on its standard output. The game core's
// globals are one per process, and a run that takes too long, or breaks the core, takes only
// its worker down.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "services/run_core.hpp"

namespace svc {

struct WorkerLimits {
  int cpu_seconds = 5;    // processor time for one replay, start-up included
  int wall_seconds = 30;  // past this (a machine far too busy) the worker is stopped and the run tried again
};

// What a program started with `input` on its standard input gave back: its standard output
// (its first 4 KB), and how it ended.
struct WorkerEnd {
  bool started = false;
  bool answered = false;  // it closed its output within the wall-clock time
  std::string output;
  int status = 0;  // as waitpid gives it
  double cpu_seconds = 0;
};
WorkerEnd run_worker(const std::vector<std::string>& command, std::string_view input, const WorkerLimits& limits);

// Replays `run` with `command` (a program and its arguments: `yatai-services replay --data-dir
// DIR`). A worker over its processor time is a refusal; one that dies otherwise, or answers
// nothing sensible, is a failure.
RunVerdict replay_in_worker(const std::vector<std::string>& command, std::string_view run, const WorkerLimits& limits);

// The worker's side: reads the run from standard input, replays it, writes its line. Returns
// the exit status.
int replay_worker_main(const std::string& data_dir);

}  // namespace svc
