// committer.hpp -- every write to the database, made by one thread in group commits: the
// writes waiting when a transaction begins go into it together, and each caller is answered
// only once that transaction is committed (on disk). A write that fails is run again alone,
// so that it fails by itself.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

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

  // `after_changes` runs after each commit that took numbers of the change sequence, before
  // the writers of that commit are answered.
  Committer(std::unique_ptr<sql::Connection> connection, std::function<void()> after_changes,
            std::size_t max_batch = 256);
  ~Committer();

  // Runs `w` in the next transaction and returns once it is committed; rethrows what it threw
  // (sql::Error when the database failed).
  void run(Write w);

 private:
  struct Pending {
    Write write;
    std::promise<void> done;
  };
  void loop();
  // Runs the writes in one transaction; false when one of them or the commit threw.
  bool commit_together(std::deque<std::shared_ptr<Pending>>& batch, bool& changed);

  std::unique_ptr<sql::Connection> connection_;
  std::function<void()> after_changes_;
  const std::size_t max_batch_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::shared_ptr<Pending>> queue_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace svc
