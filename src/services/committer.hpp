// committer.hpp -- every write to the database, made in group commits by a few writer threads,
// each with its connection: the writes waiting when a transaction begins go into it together,
// and each caller is answered only once that transaction is committed (on disk). A write that
// fails is run again alone, so that it fails by itself. Writes are shared out by player, so that
// two writers never touch one player's rows: the change counter is the only row they share, and
// they cannot deadlock.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "services/sql.hpp"

namespace svc {

// What a write sees: the connection in its transaction, and the change sequence.
class WriteTx {
 public:
  explicit WriteTx(sql::Connection& c) : c(c) {}
  sql::Connection& c;
  // The next number of the change sequence. Taking one locks the counter until the commit, so
  // that changes commit in the order of their numbers, in every process.
  std::int64_t next_seq();
  bool changed() const { return changed_; }

 private:
  bool changed_ = false;
};

class Committer {
 public:
  using Write = std::function<void(WriteTx&)>;

  // One writer for each connection. `after_changes` runs after each commit that took numbers
  // of the change sequence, before the writers of that commit are answered.
  Committer(std::vector<std::unique_ptr<sql::Connection>> connections, std::function<void()> after_changes,
            std::size_t max_batch = 256);
  ~Committer();

  // Runs `w` in the next transaction of the writer of `player` and returns once it is
  // committed; rethrows what it threw (sql::Error when the database failed).
  void run(std::int64_t player, Write w);

 private:
  struct Pending {
    Write write;
    std::promise<void> done;
  };
  struct Writer {
    std::unique_ptr<sql::Connection> connection;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::shared_ptr<Pending>> queue;
    std::thread thread;
  };
  void loop(Writer& w);
  // Runs the writes in one transaction; false when one of them or the commit threw.
  bool commit_together(Writer& w, std::deque<std::shared_ptr<Pending>>& batch, bool& changed);

  std::function<void()> after_changes_;
  const std::size_t max_batch_;
  std::vector<std::unique_ptr<Writer>> writers_;
  std::atomic<bool> stopping_{false};
};

}  // namespace svc
