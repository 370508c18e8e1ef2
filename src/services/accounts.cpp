/*
 * Issues players' credentials and turns a request's token back into a player id. Secrets, codes
 * and tokens are hashed before they reach the store, so the plain text leaves just once, in the
 * returned value. Token checks go through a cache under a mutex, with the store behind it; a
 * change that ends a player's tokens has to be followed by dropping that player's cached entries.
 */
#include "services/accounts.hpp"

#include "services/periods.hpp"
#include "services/secrets.hpp"

namespace svc {

namespace {
// A token found in the database is trusted this long before it is looked up again, so that a
// revocation by another process is seen within it.
constexpr std::int64_t kCacheMs = 15'000;
constexpr std::size_t kCacheMax = 200'000;
}  // namespace

Accounts::Accounts(Store& store, std::int64_t token_lifetime_ms) : store_(store), lifetime_ms_(token_lifetime_ms) {}

std::string Accounts::issue_token(std::int64_t player, std::int64_t& expires_at) {
  std::string token = random_token();
  expires_at = now_ms() + lifetime_ms_;
  store_.add_token(hash_secret(token), player, expires_at);
  return token;
}

Credentials Accounts::create(const std::optional<std::string>& name) {
  Credentials c;
  c.secret = random_token();
  c.recovery_code = random_recovery_code();
  c.token = random_token();
  const std::int64_t now = now_ms();
  c.token_expires_at = now + lifetime_ms_;
  // The code is hashed in its normalized form because recover() normalizes what is typed before
  // hashing; hashing the displayed form could make the two differ.
  c.player = store_.create_player(hash_secret(c.secret), hash_secret(*normalize_recovery_code(c.recovery_code)),
                                  name, hash_secret(c.token), c.token_expires_at, now);
  return c;
}

std::optional<Credentials> Accounts::sign_in(std::int64_t player, std::string_view secret) {
  const std::string offered = hash_secret(secret);
  const std::optional<std::string> stored = store_.secret_hash(player);
  // An unknown player costs the same comparison as a wrong secret.
  const bool ok = equal_in_constant_time(offered, stored.value_or(std::string(offered.size(), '0'))) && stored;
  if (!ok) return std::nullopt;
  Credentials c;
  c.player = player;
  c.token = issue_token(player, c.token_expires_at);
  return c;
}

std::optional<Credentials> Accounts::recover(std::string_view code) {
  const auto normal = normalize_recovery_code(code);
  if (!normal) return std::nullopt;
  const auto player = store_.player_by_recovery(hash_secret(*normal));
  if (!player) return std::nullopt;
  Credentials c;
  c.player = *player;
  c.secret = random_token();
  if (!store_.replace_secret(*player, hash_secret(c.secret))) return std::nullopt;
  // Cached tokens go after the store has changed: dropped earlier, a request in between could put
  // an old one back.
  forget(*player);
  c.token = issue_token(*player, c.token_expires_at);
  return c;
}

std::optional<std::string> Accounts::new_recovery_code(std::int64_t player) {
  std::string code = random_recovery_code();
  if (!store_.replace_recovery(player, hash_secret(*normalize_recovery_code(code)))) return std::nullopt;
  return code;
}

// A hit needs both an unexpired token and a fresh entry: one fetched at 0 ms serves until 14,999
// and is looked up again at 15,000. The lock is released during the store lookup, so a slow query
// does not hold up other requests; two may fetch the same token, and the later write wins.
std::optional<std::int64_t> Accounts::authenticate(std::string_view token) {
  const std::string h = hash_secret(token);
  const std::int64_t now = now_ms();
  {
    std::lock_guard lock(mutex_);
    if (const auto it = cache_.find(h); it != cache_.end()) {
      if (now < it->second.expires_at && now - it->second.fetched_at < kCacheMs) return it->second.player;
      cache_.erase(it);
    }
  }
  const auto row = store_.token(h);
  if (!row || now >= row->expires_at) return std::nullopt;
  std::lock_guard lock(mutex_);
  // A full cache is emptied whole; the cost is one more store lookup per live token.
  if (cache_.size() >= kCacheMax) cache_.clear();
  cache_[h] = {row->player, row->expires_at, now};
  return row->player;
}

void Accounts::forget(std::int64_t player) {
  std::lock_guard lock(mutex_);
  // Entries are keyed by token hash, so finding a player's means walking the whole cache.
  std::erase_if(cache_, [&](const auto& kv) { return kv.second.player == player; });
}

}  // namespace svc
