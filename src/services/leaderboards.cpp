/*
 * Keeps ranked boards in memory and follows the store's change sequence to hold them current. slot
 * loads a board's period on first use, catch_up_locked applies the scores, names and removals that
 * follow tailed_to_, and top and around copy entries out and add names. Loads and tails take turns
 * under tail_mutex_, which is taken before the slots, names or slot locks; reading a loaded slot
 * does not need it. start loads the names and the current periods before its thread begins to
 * tail.
 */
#include "services/leaderboards.hpp"

#include <algorithm>
#include <cstdio>

namespace svc {

namespace {
constexpr std::int64_t kIdlePeriodMs = 10 * 60'000;  // a past period unread this long is let go
constexpr std::size_t kMaxPastPeriods = 64;          // past periods held at once, the least read let go

RankEntry entry_of(const ScoreRow& r) { return {r.player, r.value, r.posted_at, r.verified, r.seq, 0, r.post, r.offline}; }
}  // namespace

Leaderboards::Leaderboards(Store& store) : store_(store) {}

Leaderboards::~Leaderboards() {
  {
    std::lock_guard lock(stop_mutex_);
    stopping_ = true;
  }
  stop_cv_.notify_all();
  if (tailer_.joinable()) tailer_.join();
}

void Leaderboards::start(int interval_ms) {
  {
    std::lock_guard tail(tail_mutex_);
    // The counter before the names: a rename racing the load is tailed again.
    tailed_to_ = store_.changes_since(0).seq;
    auto names = store_.load_names();
    std::unique_lock lock(names_mutex_);
    for (auto& [id, name] : names) names_[id] = std::move(name);
  }
  const std::int64_t now = now_ms();
  for (const Board b : kBoards) {
    for (const Period p : periods_of(b)) slot(b, period_at(p, now));
  }
  // With an interval of 0 no thread runs, and the boards move only when catch_up is called or a
  // slot is loaded.
  if (interval_ms > 0) tailer_ = std::thread([this, interval_ms] { tail_loop(interval_ms); });
}

void Leaderboards::tail_loop(int interval_ms) {
  std::int64_t last_sweep = now_ms();
  std::unique_lock lock(stop_mutex_);
  while (!stop_cv_.wait_for(lock, std::chrono::milliseconds(interval_ms), [&] { return stopping_; })) {
    // Released while working, so that the destructor can set stopping_ meanwhile; the next wait
    // sees it at once.
    lock.unlock();
    try {
      catch_up();
      if (now_ms() - last_sweep > 60'000) {
        let_go_of_old_periods();
        last_sweep = now_ms();
      }
    } catch (const sql::Error& e) {
      // The loop goes on after a database error: tailed_to_ moves forward only when a tail is
      // complete, so the next round reads the same changes again.
      std::fprintf(stderr, "yatai-services: the boards could not catch up: %s\n", e.brief().c_str());
    }
    lock.lock();
  }
}

// Hands out a shared pointer, so a slot erased from the map lives on until its last reader is
// done.
std::shared_ptr<Leaderboards::Slot> Leaderboards::find_slot(const SlotKey& key) {
  std::lock_guard lock(slots_mutex_);
  const auto it = slots_.find(key);
  return it == slots_.end() ? nullptr : it->second;
}

std::shared_ptr<Leaderboards::Slot> Leaderboards::slot(Board b, const PeriodKey& k) {
  SlotKey key{b, k.key()};
  std::shared_ptr<Slot> s = find_slot(key);
  if (!s) {
    std::lock_guard tail(tail_mutex_);
    // Another thread may have loaded the slot while this one waited for tail_mutex_.
    s = find_slot(key);
    if (!s) {
      BoardLoad load = store_.load_board(b, key.second);
      s = std::make_shared<Slot>();
      for (const ScoreRow& r : load.rows) s->index.apply(entry_of(r));
      // Set before the slot enters the map, or the sweep below would take it for long unread.
      s->last_read.store(now_ms(), std::memory_order_relaxed);
      {
        std::lock_guard lock(slots_mutex_);
        // In the map before the tail runs, because catch_up_locked finds slots only there.
        slots_.emplace(key, s);
      }
      let_go_of_old_periods();
      // The load may be older than the tail: what came between is taken in again (applying a
      // change twice changes nothing).
      tailed_to_ = std::min(tailed_to_, load.seq);
      catch_up_locked();
    }
  }
  s->last_read.store(now_ms(), std::memory_order_relaxed);
  return s;
}

void Leaderboards::catch_up() {
  std::lock_guard tail(tail_mutex_);
  catch_up_locked();
}

void Leaderboards::catch_up_locked() {
  Changes ch = store_.changes_since(tailed_to_);
  if (ch.seq <= tailed_to_) return;
  for (const ScoreRow& r : ch.scores) {
    // Scores of a period not held are skipped; a later load reads them from the store.
    if (auto s = find_slot({r.board, r.period})) {
      std::unique_lock lock(s->mutex);
      s->index.apply(entry_of(r));
    }
  }
  {
    std::unique_lock lock(names_mutex_);
    for (auto& [id, name] : ch.names) names_[id] = std::move(name);
    for (const std::int64_t id : ch.removed) names_.erase(id);
  }
  if (!ch.removed.empty()) {
    // The slots are copied out first, so that slots_mutex_ is not held while waiting for each
    // slot's readers.
    std::vector<std::shared_ptr<Slot>> all;
    {
      std::lock_guard lock(slots_mutex_);
      for (auto& [key, s] : slots_) all.push_back(s);
    }
    for (auto& s : all) {
      std::unique_lock lock(s->mutex);
      // Removals come after the scores, so a player with both in one batch ends up off the boards.
      for (const std::int64_t id : ch.removed) s->index.remove(id);
    }
    if (on_removed_) {
      // Runs under tail_mutex_, so a slow callback holds up loads and tails.
      for (const std::int64_t id : ch.removed) on_removed_(id);
    }
  }
  // Moved last: if anything above throws, the same changes are applied again.
  tailed_to_ = ch.seq;
}

void Leaderboards::let_go_of_old_periods() {
  const std::int64_t now = now_ms();
  std::vector<std::string> current;
  for (const Period p : {Period::All, Period::Week, Period::Day}) current.push_back(period_at(p, now).key());
  const auto past = [&](const auto& kv) {
    // Only the period's key is compared, so the all-time boards and the running week and day are
    // never let go.
    return std::find(current.begin(), current.end(), kv.first.second) == current.end();
  };
  std::lock_guard lock(slots_mutex_);
  std::erase_if(slots_, [&](const auto& kv) {
    return past(kv) && now - kv.second->last_read.load(std::memory_order_relaxed) > kIdlePeriodMs;
  });
  // However often old periods are asked for, only so many are held.
  for (;;) {
    auto oldest = slots_.end();
    std::size_t held = 0;
    for (auto it = slots_.begin(); it != slots_.end(); ++it) {
      if (!past(*it)) continue;
      // Counts slots, not periods: one past day held for two boards counts twice. With 66 held,
      // two rounds each erase the least recently read.
      ++held;
      if (oldest == slots_.end() || it->second->last_read < oldest->second->last_read) oldest = it;
    }
    if (held <= kMaxPastPeriods) break;
    slots_.erase(oldest);
  }
}

BoardEntry Leaderboards::named(const RankEntry& e) {
  BoardEntry out{e, std::nullopt};
  std::shared_lock lock(names_mutex_);
  // A player without a known name is still listed, with name left empty.
  if (const auto it = names_.find(e.player); it != names_.end()) out.name = it->second;
  return out;
}

BoardRead Leaderboards::top(Board b, const PeriodKey& k, std::int64_t offset, std::int64_t limit,
                            std::int64_t reader) {
  auto s = slot(b, k);
  BoardRead out;
  std::vector<RankEntry> page;
  std::optional<RankEntry> me;
  {
    // Size, page and the reader's entry are taken under one lock so that they agree; names are
    // added after it is released.
    std::shared_lock lock(s->mutex);
    out.ranked = s->index.size();
    page = s->index.page(offset, limit);
    // A reader of 0 means nobody is asking, and me stays empty.
    if (reader) me = s->index.find(reader);
  }
  for (const RankEntry& e : page) out.entries.push_back(named(e));
  if (me) out.me = named(*me);
  return out;
}

BoardRead Leaderboards::around(Board b, const PeriodKey& k, std::int64_t reader, std::int64_t span) {
  auto s = slot(b, k);
  BoardRead out;
  std::vector<RankEntry> near;
  std::optional<RankEntry> me;
  {
    std::shared_lock lock(s->mutex);
    out.ranked = s->index.size();
    near = s->index.around(reader, span);
    // Empty when the reader has no entry on this board.
    me = s->index.find(reader);
  }
  for (const RankEntry& e : near) out.entries.push_back(named(e));
  if (me) out.me = named(*me);
  return out;
}

}  // namespace svc
