// leaderboards.hpp -- every board period a process reads, as in-memory rank indexes, and the
// players' names, all kept current by tailing the database's change sequence: a change made
// through any process reaches every other within one tail interval, and the process that made
// it before it answers. Periods are loaded from the database when first read; past ones are let
// go when unread for a while.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "services/rank_index.hpp"
#include "services/store.hpp"

namespace svc {

struct BoardEntry {
  RankEntry entry;
  std::optional<std::string> name;  // looked up at read time, so that a rename shows at once
};

struct BoardRead {
  std::int64_t ranked = 0;  // players ranked in the period
  std::vector<BoardEntry> entries;
  std::optional<BoardEntry> me;  // the reader's own entry, when asked and ranked
};

class Leaderboards {
 public:
  explicit Leaderboards(Store& store);
  ~Leaderboards();

  // Loads the names and the current periods, then tails every `interval_ms` (0: only when
  // catch_up is called, as a command that reads once does).
  void start(int interval_ms);
  // Takes in what changed in the database since the last time (also run after each commit).
  void catch_up();
  // Called with each player removed from the boards (deleted accounts), by whatever process.
  void set_on_removed(std::function<void(std::int64_t)> f) { on_removed_ = std::move(f); }

  // A page of the top, from rank offset + 1.
  BoardRead top(Board b, const PeriodKey& k, std::int64_t offset, std::int64_t limit, std::int64_t reader);
  // The reader with up to k entries above and below.
  BoardRead around(Board b, const PeriodKey& k, std::int64_t reader, std::int64_t span);

 private:
  struct Slot {
    std::shared_mutex mutex;
    RankIndex index;
    std::atomic<std::int64_t> last_read{0};
  };
  using SlotKey = std::pair<Board, std::string>;

  std::shared_ptr<Slot> slot(Board b, const PeriodKey& k);
  std::shared_ptr<Slot> find_slot(const SlotKey& key);
  void catch_up_locked();
  void let_go_of_old_periods();
  BoardEntry named(const RankEntry& e);
  void tail_loop(int interval_ms);

  Store& store_;
  std::function<void(std::int64_t)> on_removed_;

  std::mutex tail_mutex_;  // one catch-up or load at a time
  std::int64_t tailed_to_ = 0;

  std::mutex slots_mutex_;
  std::map<SlotKey, std::shared_ptr<Slot>> slots_;

  std::shared_mutex names_mutex_;
  std::unordered_map<std::int64_t, std::string> names_;

  std::mutex stop_mutex_;
  std::condition_variable stop_cv_;
  bool stopping_ = false;
  std::thread tailer_;
};

}  // namespace svc
