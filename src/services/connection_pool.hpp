// connection_pool.hpp -- connections to the database shared by the request threads: each
// request borrows one for its reads and gives it back; a connection that failed is dropped and
// made again on demand.
#pragma once
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

#include "services/sql.hpp"

namespace svc {

class ConnectionPool {
 public:
  ConnectionPool(std::string url, std::size_t max);

  // Runs f(connection) on a borrowed connection; waits while `max` are out. Throws sql::Error.
  template <class F>
  auto with(F&& f) -> decltype(f(std::declval<sql::Connection&>())) {
    std::unique_ptr<sql::Connection> c = take();
    try {
      if constexpr (std::is_void_v<decltype(f(*c))>) {
        f(*c);
        give_back(std::move(c));
      } else {
        auto r = f(*c);
        give_back(std::move(c));
        return r;
      }
    } catch (const sql::Error&) {
      lost();
      throw;
    } catch (...) {
      give_back(std::move(c));
      throw;
    }
  }

 private:
  std::unique_ptr<sql::Connection> take();
  void give_back(std::unique_ptr<sql::Connection> c);
  void lost();

  const std::string url_;
  const std::size_t max_;
  std::mutex mutex_;
  std::condition_variable freed_;
  std::vector<std::unique_ptr<sql::Connection>> idle_;
  std::size_t out_ = 0;
};

}  // namespace svc
