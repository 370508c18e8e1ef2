// accounts.hpp -- anonymous players: an account made on first contact (an id and a secret of
// 256 random bits, a recovery code shown once), access tokens that expire and are renewed with
// the secret, and the check of a request's token. The server keeps hashes only; secrets are
// compared in constant time, and nothing here writes a secret or a token to a log.
#pragma once
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "services/store.hpp"

namespace svc {

struct Credentials {
  std::int64_t player = 0;
  std::string secret;         // empty when not issued by this call
  std::string recovery_code;  // empty when not issued by this call
  std::string token;
  std::int64_t token_expires_at = 0;
};

class Accounts {
 public:
  Accounts(Store& store, std::int64_t token_lifetime_ms);

  Credentials create(const std::optional<std::string>& name);
  // A new token for the player's secret, or nothing when they do not match.
  std::optional<Credentials> sign_in(std::int64_t player, std::string_view secret);
  // The account of a recovery code with a new secret and token: the old secret and its tokens
  // stop working (the account has moved to this device). The code itself stays valid.
  std::optional<Credentials> recover(std::string_view code);
  // A new recovery code in place of the old one, or nothing when there is no such player.
  std::optional<std::string> new_recovery_code(std::int64_t player);

  // The player whose token this is, while it lives.
  std::optional<std::int64_t> authenticate(std::string_view token);
  // Forgets what this process holds of a player's tokens (deleted or recovered elsewhere).
  void forget(std::int64_t player);

 private:
  std::string issue_token(std::int64_t player, std::int64_t& expires_at);

  struct Cached {
    std::int64_t player, expires_at, fetched_at;
  };
  Store& store_;
  const std::int64_t lifetime_ms_;
  std::mutex mutex_;
  std::unordered_map<std::string, Cached> cache_;  // by token hash
};

}  // namespace svc
