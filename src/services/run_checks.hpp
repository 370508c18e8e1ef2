// run_checks.hpp -- what a posted run must be before it waits for its replay: readable within
// its bounds, of a build this server replays, claiming the points posted, on the board of its
// kind, and, when it carries a ticket, ticketed by this server to the poster, for its seed and
// challenge, and no longer than the time since the ticket allows. What fails is a refusal
// recorded at once with its reason; what the store checks over every post (a ticket used
// once, a run posted once) is passed on.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "services/boards.hpp"
#include "services/cores.hpp"
#include "services/tickets.hpp"

namespace svc {

struct RunCheck {
  std::string bad_request;     // not a post for this board at all: answered 400, nothing kept
  std::string refusal, code;   // refused at once (empty: it waits for its replay)
  std::string run_key;         // a run is posted once
  std::string ticket;          // its ticket's nonce, used once; empty for an offline session
  std::optional<std::int64_t> day;  // the daily challenge's day
};

RunCheck check_run(std::string_view run, Board board, std::int64_t value, std::int64_t player,
                   const Cores& cores, const Tickets& tickets, std::int64_t now);

}  // namespace svc
