// verifier.hpp -- the pool that replays the posted runs: a few threads, each claiming one run
// at a time from the store's queue (for a lease, so that a run held by a process that died is
// taken up again), replaying it in a worker process of its own and recording the verdict. The
// queue is the database's, shared by every process of it; idle, a thread looks again when this
// process takes a run, or every quarter of a second.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "services/cores.hpp"
#include "services/replay_worker.hpp"
#include "services/store.hpp"

namespace svc {

struct VerifierOptions {
  int workers = 2;  // replays at once in this process (0: none; another process replays)
  const Cores* cores = nullptr;  // the worker of each build
  WorkerLimits limits;
  int max_attempts = 3;  // replays that fail (not the run's fault) before the run is refused
};

class Verifier {
 public:
  Verifier(Store& store, VerifierOptions options);
  ~Verifier();  // waits for the replays under way
  Verifier(const Verifier&) = delete;
  Verifier& operator=(const Verifier&) = delete;

  // A run was posted: an idle worker looks at once.
  void wake();

 private:
  void work();
  bool replay_one();

  Store& store_;
  const VerifierOptions options_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::uint64_t wakes_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace svc
