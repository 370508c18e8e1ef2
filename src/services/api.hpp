// api.hpp -- the versioned JSON API (/v1/...): players and tokens, achievements, boards and
// posts, tickets and the daily challenge, the runs to watch. Each route decodes its request
// (requests.hpp), checks the caller's token and rate, acts through the accounts, the store and
// the leaderboards, and answers JSON.
#pragma once
#include <cstdint>
#include <mutex>

#include "services/accounts.hpp"
#include "services/client_address.hpp"
#include "services/cores.hpp"
#include "services/leaderboards.hpp"
#include "services/rate_limiter.hpp"
#include "services/store.hpp"
#include "services/tickets.hpp"
#include "services/verifier.hpp"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace svc {

// The API's limits.
struct ApiSettings {
  double player_rate = 10, player_burst = 40;  // requests a second of one player
  double signup_rate = 0.2, signup_burst = 20;  // new accounts a second from one address
};

class Api {
 public:
  // `verifier` (none when this process replays nothing) hears of each run posted.
  Api(Store& store, Accounts& accounts, Leaderboards& boards, const Cores& cores, const Tickets& tickets,
      Verifier* verifier, const ClientAddress& address, const ApiSettings& limits);

  void install(httplib::Server& server);

 private:
  // The player of the request's token; answers 401 (or 429) itself and returns 0 when none.
  std::int64_t caller(const httplib::Request& req, httplib::Response& res);
  std::int64_t optional_caller(const httplib::Request& req, httplib::Response& res, bool& failed);

  void new_player(const httplib::Request& req, httplib::Response& res);
  void sign_in(const httplib::Request& req, httplib::Response& res);
  void recover(const httplib::Request& req, httplib::Response& res);
  void me(const httplib::Request& req, httplib::Response& res);
  void rename(const httplib::Request& req, httplib::Response& res);
  void new_recovery_code(const httplib::Request& req, httplib::Response& res);
  void delete_me(const httplib::Request& req, httplib::Response& res);
  void achievements(const httplib::Request& req, httplib::Response& res);
  void unlock(const httplib::Request& req, httplib::Response& res);
  void boards(const httplib::Request& req, httplib::Response& res);
  void board(const httplib::Request& req, httplib::Response& res, bool around);
  void post_score(const httplib::Request& req, httplib::Response& res);
  void post_state(const httplib::Request& req, httplib::Response& res);
  void new_ticket(const httplib::Request& req, httplib::Response& res);
  void challenge(const httplib::Request& req, httplib::Response& res);
  void recording(const httplib::Request& req, httplib::Response& res);

  Holders cached_holders();

  Store& store_;
  Accounts& accounts_;
  Leaderboards& boards_;
  const Cores& cores_;
  const Tickets& tickets_;
  Verifier* verifier_;
  const ClientAddress& address_;
  RateLimiter per_player_;
  RateLimiter signups_;
  std::mutex holders_mutex_;
  Holders holders_;
  std::int64_t holders_at_ = -1;
};

}  // namespace svc
