#include "services/verifier.hpp"

#include <chrono>
#include <cstdio>

#include "services/periods.hpp"
#include "services/run_core.hpp"

namespace svc {

namespace {
constexpr int kIdleMs = 250;
}  // namespace

Verifier::Verifier(Store& store, VerifierOptions options) : store_(store), options_(std::move(options)) {
  for (int i = 0; i < options_.workers; ++i) threads_.emplace_back([this] { work(); });
}

Verifier::~Verifier() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& t : threads_) t.join();
}

void Verifier::wake() {
  {
    std::lock_guard lock(mutex_);
    ++wakes_;
  }
  wake_.notify_one();
}

void Verifier::work() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    const std::uint64_t seen = wakes_;
    lock.unlock();
    bool busy = false;
    try {
      busy = replay_one();
    } catch (const sql::Error& e) {
      std::fprintf(stderr, "yatai-services: a run's replay could not be recorded: %s\n", e.brief().c_str());
    }
    lock.lock();
    if (!busy) wake_.wait_for(lock, std::chrono::milliseconds(kIdleMs), [&] { return stopping_ || wakes_ != seen; });
  }
}

// Claims a run and decides it; false when none waited.
bool Verifier::replay_one() {
  if (!store_.runs_to_claim(now_ms())) return false;
  // The lease outlasts the longest a worker is given, so that a live replay keeps its run.
  const std::int64_t lease_ms = (options_.limits.wall_seconds + 30) * 1000LL;
  const std::vector<ClaimedRun> claimed = store_.claim_runs(1, now_ms(), lease_ms);
  if (claimed.empty()) return false;
  const ClaimedRun& run = claimed.front();
  // The core of the run's build (a run waits only when its build is replayed here, or by
  // another process of the database: this one's own core then says what is wrong).
  const auto facts = read_run(run.run);
  const Core* core = std::holds_alternative<RunFacts>(facts) ? options_.cores->find(std::get<RunFacts>(facts).build)
                                                             : nullptr;
  const RunVerdict v = replay_in_worker((core ? *core : options_.cores->own()).command, run.run, options_.limits);
  switch (v.kind) {
    case RunVerdict::Kind::Verified: store_.decide_run(run, true, "", "", now_ms()); break;
    case RunVerdict::Kind::Refused: store_.decide_run(run, false, v.reason, v.code, now_ms()); break;
    case RunVerdict::Kind::Failed:
      std::fprintf(stderr, "yatai-services: the replay of post %lld failed: %s\n", static_cast<long long>(run.post),
                   v.reason.c_str());
      if (run.attempts >= options_.max_attempts) {
        store_.decide_run(run, false, "its replay failed " + std::to_string(run.attempts) + " times", "failed",
                          now_ms());
      }
      break;  // otherwise its lease runs out and it is tried again
  }
  return true;
}

}  // namespace svc
