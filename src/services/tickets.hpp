// tickets.hpp -- the seeds the server hands out, and the check of a run that claims one. A
// ticket is a seed the server chose for one player's session, with the time it was issued and
// a nonce, authenticated with a key derived from the server's secret; it carries the day when
// it is for the daily challenge, whose seed each UTC day derives from the date and the same
// secret, so that nobody knows it before the day. Tickets are stateless here: the store keeps
// the used ones.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace svc {

// Frames a ticketed run may claim beyond 60 a second of the time between its ticket and its
// post: the game's frame pacing lets a step run up to 2 ms early, never more than a frame or
// two ahead; two seconds' worth leaves room and still bounds the run.
constexpr std::int64_t kTicketSlackFrames = 120;
// A ticket is good for a post this long after it was issued.
constexpr std::int64_t kTicketLifeMs = 30LL * 86'400'000;
// A day's challenge closes this long after the day ends (a session of up to two hours begun
// before midnight, and an hour to post it): its runs are posted by then, and shown to other
// players only from then on, so that nobody posts a copy of one.
constexpr std::int64_t kDailyGraceMs = 3 * 3'600'000;
std::int64_t daily_closes_at(std::int64_t day);

struct Ticket {
  std::int64_t player = 0;
  std::uint64_t seed = 0;
  std::int64_t issued_at = 0;
  std::string nonce;           // the ticket's own id: it is used once
  std::optional<std::int64_t> day;  // the daily challenge's day (days since 1970), or none
};

// The most frames a session can have played between its ticket and `now`.
std::int64_t frames_allowed(std::int64_t issued_at, std::int64_t now);

class Tickets {
 public:
  // `secret`: the server's 32 random bytes (Store::server_secret).
  explicit Tickets(std::string_view secret);
  ~Tickets();
  Tickets(const Tickets&) = delete;
  Tickets& operator=(const Tickets&) = delete;

  // A ticket for a session of `player` seeded `seed`, issued at `issued_at`; one for the daily
  // challenge names its day (and carries its seed).
  std::string issue(std::int64_t player, std::uint64_t seed, std::int64_t issued_at,
                    std::optional<std::int64_t> day = std::nullopt) const;
  // The ticket's contents, or nothing when this server did not issue it.
  std::optional<Ticket> read(std::string_view text) const;

  // The daily challenge's seed of a day (days since 1970).
  std::uint64_t daily_seed(std::int64_t day) const;
  // A seed for a session of its own.
  static std::uint64_t random_seed();

 private:
  unsigned char ticket_key_[32];
  unsigned char daily_key_[32];
};

}  // namespace svc
