/*
 * Queues writes for each writer thread and commits them in batches. run puts a Pending on the
 * queue of the player's writer and blocks on its future; loop takes up to max_batch_ of them,
 * tries them in one transaction through commit_together, and after a failure runs each in its own.
 * The callback after_changes_ runs between commit and answers, so it is over by the time a
 * successful caller returns.
 */
#include "services/committer.hpp"

namespace svc {

std::int64_t WriteTx::next_seq() {
  changed_ = true;
  const sql::Rows r = c.query("UPDATE counters SET value = value + 1 WHERE name = 'changes' RETURNING value");
  return sql::as_int(r.at(0).at(0));
}

Committer::Committer(std::vector<std::unique_ptr<sql::Connection>> connections, std::function<void()> after_changes,
                     std::size_t max_batch)
    : after_changes_(std::move(after_changes)), max_batch_(max_batch) {
  for (auto& c : connections) {
    writers_.push_back(std::make_unique<Writer>());
    writers_.back()->connection = std::move(c);
  }
  // The thread keeps a reference to its Writer, which stays put because writers_ holds pointers.
  for (auto& w : writers_) w->thread = std::thread([this, &w = *w] { loop(w); });
}

Committer::~Committer() {
  stopping_ = true;
  for (auto& w : writers_) {
    {
      std::lock_guard lock(w->mutex);  // no writer misses the news between its test and its wait
    }
    w->wake.notify_all();
  }
  // loop returns only on an empty queue, so writes already queued are still committed or failed,
  // and answered, before the join ends.
  for (auto& w : writers_) w->thread.join();
}

void Committer::run(std::int64_t player, Write write) {
  auto p = std::make_shared<Pending>();
  p->write = std::move(write);
  std::future<void> done = p->done.get_future();
  // The unsigned cast keeps the index in range for a negative player. With 4 writers, player 10
  // goes to writer 2 each time.
  Writer& w = *writers_[static_cast<std::uint64_t>(player) % writers_.size()];
  {
    std::lock_guard lock(w.mutex);
    w.queue.push_back(p);
  }
  w.wake.notify_one();
  done.get();
}

// A write whose batch fails is called again by loop, so what it does outside the database must
// bear being done twice.
bool Committer::commit_together(Writer& w, std::deque<std::shared_ptr<Pending>>& batch, bool& changed) {
  try {
    w.connection->begin(sql::Mode::Write);
    WriteTx tx(*w.connection);
    for (auto& p : batch) p->write(tx);
    w.connection->commit();
    // Noted only after the commit: numbers taken in a transaction that rolled back announce
    // nothing.
    changed = changed || tx.changed();
    return true;
  } catch (...) {
    w.connection->rollback();
    return false;
  }
}

void Committer::loop(Writer& w) {
  for (;;) {
    std::deque<std::shared_ptr<Pending>> batch;
    {
      std::unique_lock lock(w.mutex);
      w.wake.wait(lock, [&] { return stopping_ || !w.queue.empty(); });
      if (w.queue.empty()) return;  // stopping, nothing left
      while (!w.queue.empty() && batch.size() < max_batch_) {
        batch.push_back(std::move(w.queue.front()));
        w.queue.pop_front();
      }
    }
    bool changed = false;
    std::deque<std::shared_ptr<Pending>> answered;
    if (commit_together(w, batch, changed)) {
      answered.swap(batch);
    } else {
      // One write (or the commit) failed: each again alone, so that only a failing one fails.
      for (auto& p : batch) {
        try {
          w.connection->begin(sql::Mode::Write);
          WriteTx tx(*w.connection);
          p->write(tx);
          w.connection->commit();
          changed = changed || tx.changed();
          answered.push_back(p);
        } catch (...) {
          w.connection->rollback();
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
