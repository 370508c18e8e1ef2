#include "services/committer.hpp"

namespace svc {

std::int64_t WriteTx::next_seq() {
  changed_ = true;
  const sql::Rows r = c.query("UPDATE counters SET value = value + 1 WHERE name = 'changes' RETURNING value");
  return sql::as_int(r.at(0).at(0));
}

Committer::Committer(std::unique_ptr<sql::Connection> connection, std::function<void()> after_changes,
                     std::size_t max_batch)
    : connection_(std::move(connection)), after_changes_(std::move(after_changes)), max_batch_(max_batch) {
  thread_ = std::thread([this] { loop(); });
}

Committer::~Committer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void Committer::run(Write w) {
  auto p = std::make_shared<Pending>();
  p->write = std::move(w);
  std::future<void> done = p->done.get_future();
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(p);
  }
  wake_.notify_one();
  done.get();
}

bool Committer::commit_together(std::deque<std::shared_ptr<Pending>>& batch, bool& changed) {
  try {
    connection_->begin(sql::Mode::Write);
    WriteTx tx(*connection_);
    for (auto& p : batch) p->write(tx);
    connection_->commit();
    changed = changed || tx.changed();
    return true;
  } catch (...) {
    connection_->rollback();
    return false;
  }
}

void Committer::loop() {
  for (;;) {
    std::deque<std::shared_ptr<Pending>> batch;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;  // stopping, nothing left
      while (!queue_.empty() && batch.size() < max_batch_) {
        batch.push_back(std::move(queue_.front()));
        queue_.pop_front();
      }
    }
    bool changed = false;
    std::deque<std::shared_ptr<Pending>> answered;
    if (commit_together(batch, changed)) {
      answered.swap(batch);
    } else {
      // One write (or the commit) failed: each again alone, so that only a failing one fails.
      for (auto& p : batch) {
        try {
          connection_->begin(sql::Mode::Write);
          WriteTx tx(*connection_);
          p->write(tx);
          connection_->commit();
          changed = changed || tx.changed();
          answered.push_back(p);
        } catch (...) {
          connection_->rollback();
          p->done.set_exception(std::current_exception());
        }
      }
    }
    if (changed && after_changes_) {
      try {
        after_changes_();
      } catch (...) {
        // The boards catch up on their next tail; the writes are committed all the same.
      }
    }
    for (auto& p : answered) p->done.set_value();
  }
}

}  // namespace svc
