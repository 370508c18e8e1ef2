/*
 * Settles whether a posted run is refused at once or waits for its replay, filling one RunCheck on
 * the way. The first check that fails returns, and later checks lean on earlier ones: the text is
 * parsed before its facts are compared, and the ticket must exist and be the player's before its
 * seed, day and age count.
 */
#include "services/run_checks.hpp"

#include <variant>

#include "engine/printable.hpp"
#include "services/periods.hpp"
#include "services/run_core.hpp"

namespace svc {

RunCheck check_run(std::string_view run, Board board, std::int64_t value, std::int64_t player,
                   const Cores& cores, const Tickets& tickets, std::int64_t now) {
  RunCheck c;
  // Works on the shared result, so a refusal still carries whatever key, nonce or day was found
  // before it.
  const auto refuse = [&](std::string reason, const char* code) {
    c.refusal = std::move(reason);
    c.code = code;
    return c;
  };
  auto read = read_run(run);
  if (const auto* r = std::get_if<RunRefusal>(&read)) {
    return refuse(r->reason, r->fault == RunFault::TooLong ? "too-long" : "malformed");
  }
  const RunFacts& f = std::get<RunFacts>(read);
  // True for a mismatch either way: the daily board without a challenge, or another board with
  // one. It comes before the key and nonce are set, so a bad request carries neither.
  if ((board == Board::Daily) != !f.challenge.empty()) {
    c.bad_request = board == Board::Daily ? "a daily challenge's post must carry a run of the challenge"
                                          : "a run of the daily challenge is posted to the daily board";
    return c;
  }
  c.run_key = f.key;
  // Read ahead of the build and points checks so that a refusal there still reports the nonce.
  // Another player's ticket is left out, so this post does not use it up.
  std::optional<Ticket> t;
  if (!f.ticket.empty()) {
    t = tickets.read(f.ticket);
    if (t && t->player == player) c.ticket = t->nonce;  // used by this post, whatever becomes of it
  }
  if (!cores.find(f.build)) {
    std::string builds;
    for (const std::string& b : cores.builds()) builds += (builds.empty() ? "" : ", ") + b;
    return refuse("this build of the game (" + eng::printable(f.build.substr(0, 32)) +
                      ") is too old to rank: this server replays " + builds + "; update the game",
                  "old-build");
  }
  if (f.points != value) {
    return refuse("the post's value " + std::to_string(value) + " is not its run's points (" +
                      std::to_string(f.points) + ")",
                  "figures");
  }
  if (f.ticket.empty()) {
    if (board == Board::Daily) return refuse("a run of the daily challenge needs its ticket", "ticket");
    return c;  // an offline session: replayed all the same, and marked on the boards
  }
  if (!t) return refuse("its ticket was not issued by this server", "ticket");
  if (t->player != player) return refuse("its ticket was issued to another player", "ticket");
  if (t->seed != f.seed) {
    return refuse("its seed " + std::to_string(f.seed) + " is not its ticket's (" + std::to_string(t->seed) + ")",
                  "ticket");
  }
  // One comparison covers both kinds: a ticket without a day needs a run without a challenge, and
  // a dated one needs the same day.
  const std::string day = t->day ? day_text(*t->day) : "";
  if (day != f.challenge) return refuse("its challenge is not its ticket's", "ticket");
  c.day = t->day;
  if (now - t->issued_at > kTicketLifeMs) return refuse("its ticket has expired (30 days)", "ticket");
  if (t->day && now > daily_closes_at(*t->day)) {
    return refuse("the challenge of " + day + " closed at " + time_text(daily_closes_at(*t->day)), "ticket");
  }
  const std::int64_t allowed = frames_allowed(t->issued_at, now);
  if (f.frames > allowed) {
    return refuse(std::to_string(f.frames) + " frames, more than the " + std::to_string(allowed) +
                      " that can have been played in the " + std::to_string((now - t->issued_at) / 1000) +
                      " s since its ticket",
                  "too-fast");
  }
  return c;
}

}  // namespace svc
