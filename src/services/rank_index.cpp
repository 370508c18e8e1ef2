/*
 * Keeps each player's current entry in a hash map and the same entries as sorted keys in a tree
 * that counts its nodes. Reads get position from the tree and the remaining fields from the map,
 * so both must change together.
 */
#include "services/rank_index.hpp"

#include <algorithm>

namespace svc {

void RankIndex::apply(const RankEntry& e) {
  auto it = by_player_.find(e.player);
  if (it != by_player_.end()) {
    if (it->second.seq >= e.seq) return;
    // The old key is rebuilt from the held values, so it must be erased before they are
    // overwritten, or a stale row would stay in the tree.
    tree_.erase(Key{it->second.value, it->second.posted_at, e.player});
    it->second = {e.value, e.posted_at, e.seq, e.post, e.verified, e.offline};
  } else {
    by_player_.emplace(e.player, Held{e.value, e.posted_at, e.seq, e.post, e.verified, e.offline});
  }
  tree_.insert(Key{e.value, e.posted_at, e.player});
}

void RankIndex::remove(std::int64_t player) {
  const auto it = by_player_.find(player);
  if (it == by_player_.end()) return;
  tree_.erase(Key{it->second.value, it->second.posted_at, player});
  by_player_.erase(it);
}

RankEntry RankIndex::entry_at(Tree::const_iterator it, std::int64_t rank) const {
  const Held& h = by_player_.at(it->player);
  return {it->player, it->value, it->posted_at, h.verified, h.seq, rank, h.post, h.offline};
}

std::optional<RankEntry> RankIndex::find(std::int64_t player) const {
  const auto it = by_player_.find(player);
  if (it == by_player_.end()) return std::nullopt;
  const Key k{it->second.value, it->second.posted_at, player};
  // order_of_key counts the keys ahead of k, so the leader gets 0 + 1 = 1.
  return entry_at(tree_.find(k), static_cast<std::int64_t>(tree_.order_of_key(k)) + 1);
}

std::vector<RankEntry> RankIndex::page(std::int64_t offset, std::int64_t limit) const {
  std::vector<RankEntry> out;
  if (offset < 0 || offset >= size()) return out;
  auto it = tree_.find_by_order(static_cast<std::size_t>(offset));
  for (std::int64_t r = offset + 1; it != tree_.end() && static_cast<std::int64_t>(out.size()) < limit; ++it, ++r) {
    out.push_back(entry_at(it, r));
  }
  return out;
}

std::vector<RankEntry> RankIndex::around(std::int64_t player, std::int64_t k) const {
  const auto me = find(player);
  if (!me) return {};
  // Rank 2 with k = 5 gives first = 1 and page(0, 7), ranks 1 to 7.
  const std::int64_t first = std::max<std::int64_t>(1, me->rank - k);
  return page(first - 1, me->rank + k - first + 1);
}

}  // namespace svc
