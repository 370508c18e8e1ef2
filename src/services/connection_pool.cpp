/*
 * Lends connections, at most max_ at once: out_ counts those lent, and each take is matched by one
 * give_back or lost.
 */
#include "services/connection_pool.hpp"

namespace svc {

ConnectionPool::ConnectionPool(std::string url, std::size_t max) : url_(std::move(url)), max_(max) {}

std::unique_ptr<sql::Connection> ConnectionPool::take() {
  std::unique_lock lock(mutex_);
  freed_.wait(lock, [&] { return !idle_.empty() || out_ < max_; });
  ++out_;
  if (!idle_.empty()) {
    auto c = std::move(idle_.back());
    idle_.pop_back();
    return c;
  }
  // Connecting can be slow, so others are not held up; out_ already reserves the place.
  lock.unlock();
  try {
    return sql::connect(url_);
  } catch (...) {
    // Without this a failed connect would use up a place for good.
    lost();
    throw;
  }
}

void ConnectionPool::give_back(std::unique_ptr<sql::Connection> c) {
  {
    std::lock_guard lock(mutex_);
    idle_.push_back(std::move(c));
    --out_;
  }
  freed_.notify_one();
}

void ConnectionPool::lost() {
  {
    std::lock_guard lock(mutex_);
    --out_;
  }
  freed_.notify_one();
}

}  // namespace svc
