// rank_index.hpp -- one board period's entries in rank order, in memory: a player's rank, a
// page of the top and the entries around a player each in O(log n), without counting the rows
// above. Ties rank the earlier post first. Not locked: the leaderboards guard each index.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>

namespace svc {

struct RankEntry {
  std::int64_t player = 0;
  std::int64_t value = 0;
  std::int64_t posted_at = 0;
  bool verified = false;
  std::int64_t seq = 0;  // the change that set it
  std::int64_t rank = 0;  // 1 for the first; filled in by reads
  std::int64_t post = 0;  // the post it came from (its run, to watch)
  bool offline = false;   // a run of a session without the server's ticket
};

class RankIndex {
 public:
  // Sets the player's entry unless the index already holds a later change for it.
  void apply(const RankEntry& e);
  void remove(std::int64_t player);

  std::int64_t size() const { return static_cast<std::int64_t>(by_player_.size()); }
  // The player's entry with its rank, or nothing when unranked.
  std::optional<RankEntry> find(std::int64_t player) const;
  // Entries from rank offset + 1, at most `limit` of them.
  std::vector<RankEntry> page(std::int64_t offset, std::int64_t limit) const;
  // The player's entry with up to k entries above and k below; empty when unranked.
  std::vector<RankEntry> around(std::int64_t player, std::int64_t k) const;

 private:
  // The order of the board: greater value first, then the earlier post, then the player.
  struct Key {
    std::int64_t value, posted_at, player;
    bool operator<(const Key& o) const {
      if (value != o.value) return value > o.value;
      if (posted_at != o.posted_at) return posted_at < o.posted_at;
      return player < o.player;
    }
  };
  using Tree = __gnu_pbds::tree<Key, __gnu_pbds::null_type, std::less<Key>, __gnu_pbds::rb_tree_tag,
                                __gnu_pbds::tree_order_statistics_node_update>;
  struct Held {
    std::int64_t value, posted_at, seq, post;
    bool verified, offline;
  };
  RankEntry entry_at(Tree::const_iterator it, std::int64_t rank) const;

  Tree tree_;
  std::unordered_map<std::int64_t, Held> by_player_;
};

}  // namespace svc
