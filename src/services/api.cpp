/*
 * Maps the HTTP routes under /v1 to handlers that decode a request, identify the caller, ask the
 * accounts, boards, tickets or store, and reply in JSON, or in plain text for a recorded run. A
 * helper that refuses a request has already written the reply, so its handler must return at once.
 * Player id 0 means nobody throughout. Handlers share the rate limiters and a count of achievement
 * holders kept under its own mutex.
 */
#include "services/api.hpp"

#include <httplib.h>

#include <nlohmann/json.hpp>

#include "services/periods.hpp"
#include "services/replies.hpp"
#include "services/requests.hpp"
#include "services/run_checks.hpp"
#include "services/run_core.hpp"
#include "services/secrets.hpp"

namespace svc {

using nlohmann::json;
using httplib::Request;
using httplib::Response;

namespace {

constexpr std::int64_t kHoldersCacheMs = 30'000;

// Ids travel as JSON strings, since a reader that holds numbers as doubles loses exactness above
// 2^53.
std::string id_text(std::int64_t id) { return std::to_string(id); }

// The optional fields show what the call issued: a new account carries both secret and recovery
// code, a recovery the secret alone, a sign-in neither. A client must therefore not take an absent
// field as a cleared one.
json credentials_json(const Credentials& c) {
  json j = {{"player", id_text(c.player)}, {"token", c.token}, {"token_expires_at", time_text(c.token_expires_at)}};
  if (!c.secret.empty()) j["secret"] = c.secret;
  if (!c.recovery_code.empty()) j["recovery_code"] = c.recovery_code;
  return j;
}

json entry_json(Board b, const BoardEntry& e) {
  json j = {{"rank", e.entry.rank},
            {"player", id_text(e.entry.player)},
            {"name", e.name ? json(*e.name) : json(nullptr)},
            {"value", e.entry.value},
            {"posted_at", time_text(e.entry.posted_at)},
            {"verified", e.entry.verified}};
  if (board_of_runs(b)) {
    j["post"] = id_text(e.entry.post);  // its run: GET /v1/runs/POST
    j["offline"] = e.entry.offline;
  }
  return j;
}

// The all-time period has no start and never resets, so it sends a null next_reset and leaves
// start out.
json period_json(const PeriodKey& k) {
  json j = {{"period", period_name(k.period)}};
  if (k.period != Period::All) {
    j["start"] = day_text(k.start_day);
    j["next_reset"] = time_text(k.next_reset());
  } else {
    j["next_reset"] = nullptr;
  }
  return j;
}

// Optional fields are left out rather than sent empty; a decided_at of 0 stands for a post not yet
// decided.
json post_json(const PostRecord& p) {
  json j = {{"post", id_text(p.id)},
            {"board", board_name(p.board)},
            {"value", p.value},
            {"state", post_state_name(p.state)},
            {"posted_at", time_text(p.posted_at)}};
  if (!p.reason.empty()) j["reason"] = p.reason;
  if (!p.code.empty()) j["code"] = p.code;
  if (p.decided_at) j["decided_at"] = time_text(p.decided_at);
  if (board_of_runs(p.board)) j["offline"] = p.offline;
  if (p.day) j["challenge"] = day_text(*p.day);
  return j;
}

// True means the 400 has been sent and the handler must stop; going on would read a value that the
// failed decoding does not hold.
template <class T>
bool refuse_bad(Response& res, const Decoded<T>& d) {
  if (ok(d)) return false;
  reply_error(res, 400, why(d));
  return true;
}

std::multimap<std::string, std::string> params_of(const Request& req) {
  return {req.params.begin(), req.params.end()};
}

}  // namespace

Api::Api(Store& store, Accounts& accounts, Leaderboards& boards, const Cores& cores, const Tickets& tickets,
         Verifier* verifier, const ClientAddress& address, const ApiSettings& limits)
    : store_(store),
      accounts_(accounts),
      boards_(boards),
      cores_(cores),
      tickets_(tickets),
      verifier_(verifier),
      address_(address),
      per_player_(limits.player_rate, limits.player_burst),
      signups_(limits.signup_rate, limits.signup_burst) {}

// The handlers capture this, so the Api must outlive the server's use of them. The patterns bound
// the path parts before a handler runs, and the handlers read the bracketed part as matches[1].
// Ids allow 19 digits, the length of the largest 64-bit signed number; some 19-digit values are
// still too large, so the handlers decode them with a check.
void Api::install(httplib::Server& s) {
  const auto route = [this](void (Api::*f)(const Request&, Response&)) {
    return [this, f](const Request& req, Response& res) { (this->*f)(req, res); };
  };
  s.Post("/v1/players", route(&Api::new_player));
  s.Post("/v1/sessions", route(&Api::sign_in));
  s.Post("/v1/recover", route(&Api::recover));
  s.Get("/v1/me", route(&Api::me));
  s.Delete("/v1/me", route(&Api::delete_me));
  s.Put("/v1/me/name", route(&Api::rename));
  s.Post("/v1/me/recovery-code", route(&Api::new_recovery_code));
  s.Get("/v1/achievements", route(&Api::achievements));
  s.Put(R"(/v1/me/achievements/([A-Za-z0-9_]{1,32}))", route(&Api::unlock));
  s.Get("/v1/boards", route(&Api::boards));
  s.Get(R"(/v1/boards/([A-Za-z0-9_-]{1,32}))", [this](const Request& q, Response& r) { board(q, r, false); });
  s.Get(R"(/v1/boards/([A-Za-z0-9_-]{1,32})/around-me)", [this](const Request& q, Response& r) { board(q, r, true); });
  s.Post(R"(/v1/boards/([A-Za-z0-9_-]{1,32})/posts)", route(&Api::post_score));
  s.Get(R"(/v1/me/posts/([0-9]{1,19}))", route(&Api::post_state));
  s.Post("/v1/tickets", route(&Api::new_ticket));
  s.Get("/v1/challenge", route(&Api::challenge));
  s.Get(R"(/v1/runs/([0-9]{1,19}))", route(&Api::recording));
  s.Get("/v1/health", [this](const Request&, Response& res) {
    reply_json(res, 200, {{"ok", true}, {"version", YATAI_SERVICES_VERSION}, {"api", 1}, {"builds", cores_.builds()}});
  });
}

// Zero has two meanings, told apart by failed: no Authorization header leaves it false and the
// request goes on as anonymous, while a bad token or a spent allowance sets it true with the reply
// already written. A bad token is thus never treated as anonymous, and a client learns that it
// must renew it.
std::int64_t Api::optional_caller(const Request& req, Response& res, bool& failed) {
  failed = false;
  if (!req.has_header("Authorization")) return 0;
  const auto token = decode_bearer(req.get_header_value("Authorization"));
  const auto player = token ? accounts_.authenticate(*token) : std::nullopt;
  if (!player) {
    failed = true;
    res.set_header("WWW-Authenticate", "Bearer");
    reply_error(res, 401, "the token is not valid or has expired");
    return 0;
  }
  int retry = 0;
  // The key has the same form as in sign_in, so both draw on one allowance per player.
  if (!per_player_.allow("p" + std::to_string(*player), now_ms(), &retry)) {
    failed = true;
    reply_too_many(res, retry);
    return 0;
  }
  return *player;
}

// For routes that need a player: on 0 a reply has been written in either case, here for a missing
// header and in optional_caller for the rest, so callers just return.
std::int64_t Api::caller(const Request& req, Response& res) {
  bool failed = false;
  const std::int64_t p = optional_caller(req, res, failed);
  if (!p && !failed) {
    res.set_header("WWW-Authenticate", "Bearer");
    reply_error(res, 401, "this needs a token (Authorization: Bearer ...)");
  }
  return p;
}

void Api::new_player(const Request& req, Response& res) {
  const auto d = decode_new_player(req.body);
  if (refuse_bad(res, d)) return;
  int retry = 0;
  // The limiter is asked after the body has decoded, so a malformed request uses up none of the
  // address's allowance, and before the account is made.
  if (!signups_.allow(address_.of(req), now_ms(), &retry)) return reply_too_many(res, retry);
  const Credentials c = accounts_.create(ok(d)->name);
  json j = credentials_json(c);
  j["name"] = ok(d)->name ? json(*ok(d)->name) : json(nullptr);
  reply_json(res, 201, j);
}

void Api::sign_in(const Request& req, Response& res) {
  const auto d = decode_sign_in(req.body);
  if (refuse_bad(res, d)) return;
  int retry = 0;
  // The allowance is that of the player named in the body and is taken before the secret is
  // compared, so failed tries count as well.
  if (!per_player_.allow("p" + std::to_string(ok(d)->player), now_ms(), &retry)) return reply_too_many(res, retry);
  const auto c = accounts_.sign_in(ok(d)->player, ok(d)->secret);
  if (!c) return reply_error(res, 401, "unknown player or wrong secret");
  reply_json(res, 200, credentials_json(*c));
}

void Api::recover(const Request& req, Response& res) {
  const auto d = decode_recover(req.body);
  if (refuse_bad(res, d)) return;
  // Guesses at recovery codes count against the address as new accounts do.
  int retry = 0;
  if (!signups_.allow(address_.of(req), now_ms(), &retry)) return reply_too_many(res, retry);
  const auto c = accounts_.recover(ok(d)->code);
  if (!c) return reply_error(res, 401, "unknown recovery code");
  reply_json(res, 200, credentials_json(*c));
}

void Api::me(const Request& req, Response& res) {
  const std::int64_t p = caller(req, res);
  if (!p) return;
  const auto row = store_.player(p);
  // A token can still pass from the cache for some seconds after another process deleted the
  // account, so the row may be gone even though the caller was accepted. The other handlers that
  // answer this way meet the same case.
  if (!row) return reply_error(res, 401, "the account no longer exists");
  reply_json(res, 200,
             {{"player", id_text(row->id)},
              {"name", row->name ? json(*row->name) : json(nullptr)},
              {"created_at", time_text(row->created_at)},
              {"verified_points", row->verified_points},
              {"pending_points", row->pending_points},
              {"level_reach", max_level_for_points(row->verified_points)}});
}

void Api::rename(const Request& req, Response& res) {
  const std::int64_t p = caller(req, res);
  if (!p) return;
  const auto d = decode_rename(req.body);
  if (refuse_bad(res, d)) return;
  if (!store_.rename(p, ok(d)->name)) return reply_error(res, 401, "the account no longer exists");
  reply_json(res, 200, {{"player", id_text(p)}, {"name", ok(d)->name}});
}

void Api::new_recovery_code(const Request& req, Response& res) {
  const std::int64_t p = caller(req, res);
  if (!p) return;
  const auto code = accounts_.new_recovery_code(p);
  if (!code) return reply_error(res, 401, "the account no longer exists");
  reply_json(res, 200, {{"player", id_text(p)}, {"recovery_code", *code}});
}

void Api::delete_me(const Request& req, Response& res) {
  const std::int64_t p = caller(req, res);
  if (!p) return;
  store_.delete_player(p, now_ms());
  // Forgetting comes after the deletion; the other way round, a request between the two could
  // cache the token again from the store.
  accounts_.forget(p);
  res.status = 204;
}

// The count runs under the lock, so readers arriving together wait for one count instead of each
// starting their own. The result is returned as a copy, which the caller can read without the
// lock. A negative holders_at_ forces a new count.
Holders Api::cached_holders() {
  std::lock_guard lock(holders_mutex_);
  const std::int64_t now = now_ms();
  if (holders_at_ < 0 || now - holders_at_ > kHoldersCacheMs) {
    holders_ = store_.holders();
    holders_at_ = now;
  }
  return holders_;
}

void Api::achievements(const Request& req, Response& res) {
  bool failed = false;
  const std::int64_t p = optional_caller(req, res, failed);
  if (failed) return;
  const Holders h = cached_holders();
  // Indexed by achievement number from 1, hence the extra slot; 0 marks one the player has not
  // unlocked.
  std::int64_t unlocked_at[kAchievements + 1] = {};
  if (p) {
    for (const Unlock& u : store_.unlocks(p)) unlocked_at[u.achievement] = u.unlocked_at;
  }
  json list = json::array();
  for (int n = 1; n <= kAchievements; ++n) {
    json a = {{"id", achievement_id(n)},
              {"holders", h.per_achievement[n]},
              {"share", h.players ? static_cast<double>(h.per_achievement[n]) / static_cast<double>(h.players) : 0.0}};
    if (p) a["unlocked_at"] = unlocked_at[n] ? json(time_text(unlocked_at[n])) : json(nullptr);
    list.push_back(std::move(a));
  }
  reply_json(res, 200, {{"players", h.players}, {"achievements", std::move(list)}});
}

void Api::unlock(const Request& req, Response& res) {
  const std::int64_t p = caller(req, res);
  if (!p) return;
  const auto n = achievement_from_id(req.matches[1].str());
  if (!n) return reply_error(res, 404, "no such achievement");
  const auto u = store_.unlock(p, *n, now_ms());
  if (!u) return reply_error(res, 401, "the account no longer exists");
  // Repeating an unlock leaves the count alone, so just a fresh one discards it.
  if (u->fresh) {
    std::lock_guard lock(holders_mutex_);
    holders_at_ = -1;  // the share of holders changed: count again at the next read
  }
  reply_json(res, 200, {{"id", achievement_id(*n)}, {"unlocked_at", time_text(u->unlocked_at)},
                        {"new", u->fresh}});
}

void Api::boards(const Request&, Response& res) {
  // One reading of the clock serves all boards, so their periods and the reported now agree even
  // when a request falls on a reset.
  const std::int64_t now = now_ms();
  json list = json::array();
  for (const Board b : kBoards) {
    json periods = json::array();
    for (const Period p : periods_of(b)) periods.push_back(period_json(period_at(p, now)));
    list.push_back({{"id", board_name(b)},
                    {"game_id", board_game_id(b) ? json(board_game_id(b)) : json(nullptr)},
                    {"periods", std::move(periods)}});
  }
  reply_json(res, 200, {{"boards", std::move(list)}, {"now", time_text(now)}});
}

// Serves both the top of a board and the surroundings of the caller. The second needs a player;
// the first takes one if offered. The player id goes into either read, so that the caller's own
// entry can come back beside the list.
void Api::board(const Request& req, Response& res, bool around) {
  const auto b = board_from_name(req.matches[1].str());
  if (!b) return reply_error(res, 404, "no such board");
  const auto q = decode_board_query(*b, params_of(req), now_ms());
  if (refuse_bad(res, q)) return;
  bool failed = false;
  const std::int64_t p = around ? caller(req, res) : optional_caller(req, res, failed);
  // caller() does not set failed, so the around case is recognised by its zero id.
  if (failed || (around && !p)) return;
  const BoardRead r = around ? boards_.around(*b, ok(q)->period, p, ok(q)->span)
                             : boards_.top(*b, ok(q)->period, ok(q)->offset, ok(q)->limit, p);
  json j = period_json(ok(q)->period);
  j["board"] = board_name(*b);
  j["ranked"] = r.ranked;
  json entries = json::array();
  for (const BoardEntry& e : r.entries) entries.push_back(entry_json(*b, e));
  j["entries"] = std::move(entries);
  // An anonymous reader gets no "me" at all; a signed-in one with no entry gets null.
  if (p) j["me"] = r.me ? entry_json(*b, *r.me) : json(nullptr);
  reply_json(res, 200, j);
}

// Checks run from the cheapest to the dearest: board, caller, key, body, then the run itself.
// Nothing is stored until all have passed, so a request answered with 400 leaves its key unused
// and may be sent again corrected.
void Api::post_score(const Request& req, Response& res) {
  const auto b = board_from_name(req.matches[1].str());
  if (!b) return reply_error(res, 404, "no such board");
  const std::int64_t p = caller(req, res);
  if (!p) return;
  if (!req.has_header("Idempotency-Key")) return reply_error(res, 400, "a post needs an Idempotency-Key header");
  const auto key = decode_idempotency_key(req.get_header_value("Idempotency-Key"));
  if (!key) return reply_error(res, 400, "Idempotency-Key must be 8 to 64 printable ASCII characters");
  const auto d = decode_score_post(*b, req.body);
  if (refuse_bad(res, d)) return;
  PostRequest q;
  q.player = p;
  q.idempotency_key = *key;
  q.board = *b;
  q.value = ok(d)->value;
  q.run = ok(d)->run;
  // The hash ties the key to what was posted, so a retry can be told from a different post under
  // the same key. The line breaks keep the parts apart: without them value 1 with run "23" and
  // value 12 with run "3" would read alike. The run comes last because it alone may contain line
  // breaks.
  q.request_hash = hash_secret(std::string(board_name(*b)) + "\n" + std::to_string(q.value) + "\n" + q.run.value_or(""));
  q.now = now_ms();
  if (q.run) {
    RunCheck c = check_run(*q.run, *b, q.value, p, cores_, tickets_, q.now);
    // A malformed run ends here with a 400, whereas a refusal is handed to the store with the post
    // and comes back as its state and reason.
    if (!c.bad_request.empty()) return reply_error(res, 400, c.bad_request);
    q.refusal = std::move(c.refusal);
    q.refusal_code = std::move(c.code);
    q.run_key = std::move(c.run_key);
    q.ticket = std::move(c.ticket);
    q.day = c.day;
  }
  const PostOutcome o = store_.post(q);
  switch (o.kind) {
    case PostOutcome::Kind::NoPlayer: return reply_error(res, 401, "the account no longer exists");
    case PostOutcome::Kind::KeyReused:
      return reply_error(res, 422, "this Idempotency-Key was used for another post");
    // A retry gets the stored post with status 200 and a "replayed" mark, and neither wakes the
    // verifier nor looks up a rank.
    case PostOutcome::Kind::Replayed: {
      json j = post_json(o.post);
      j["replayed"] = true;
      return reply_json(res, 200, j);
    }
    case PostOutcome::Kind::New: break;
  }
  // Waking comes after the store has the post, so the verifier can find it. The pointer may be
  // null, in which case the post simply stays pending here.
  if (o.post.state == PostState::Pending && q.run && verifier_) verifier_->wake();
  json j = post_json(o.post);
  if (o.post.state == PostState::Accepted) {
    // A span of 0 asks for the player's own place without neighbours; the rank given is the
    // all-time one.
    const BoardRead r = boards_.around(*b, period_at(Period::All, q.now), p, 0);
    if (r.me) j["rank"] = r.me->entry.rank;
  }
  // 202 tells the client that the decision is still to come and can be read later from the post's
  // own route; a post already decided gets 201.
  reply_json(res, o.post.state == PostState::Pending ? 202 : 201, j);
}

void Api::post_state(const Request& req, Response& res) {
  const std::int64_t p = caller(req, res);
  if (!p) return;
  const auto id = decode_player_id(req.matches[1].str());  // the same shape as a player's id
  const auto post = id ? store_.post_record(p, *id) : std::nullopt;
  // An id too large to decode ends in the same 404 as a post that is not found for this player.
  if (!post) return reply_error(res, 404, "no such post");
  reply_json(res, 200, post_json(*post));
}

void Api::new_ticket(const Request& req, Response& res) {
  const std::int64_t p = caller(req, res);
  if (!p) return;
  if (refuse_bad(res, decode_nothing(req.body))) return;
  const std::int64_t now = now_ms();
  const std::uint64_t seed = Tickets::random_seed();
  // The ticket is issued for this player, seed and time together, so all three must be the values
  // used here. The seed is sent as text because it can fill 64 bits.
  reply_json(res, 201, {{"ticket", tickets_.issue(p, seed, now)},
                        {"seed", std::to_string(seed)},
                        {"issued_at", time_text(now)},
                        {"build", core_build()}});
}

// The seed depends on the day alone and is the same for all players, while the ticket is made for
// the caller and carries the day. Everything is worked out from one now, so a request at the
// change of day cannot mix two days.
void Api::challenge(const Request& req, Response& res) {
  const std::int64_t p = caller(req, res);
  if (!p) return;
  const std::int64_t now = now_ms();
  const PeriodKey today = period_at(Period::Day, now);
  // The streak: days in a row with a verified run of their challenge.
  const std::vector<std::int64_t> days = store_.daily_days(p, 1000);
  // This looks at the first element alone, so it relies on the store listing the newest day first.
  const bool played_today = !days.empty() && days.front() == today.start_day;
  const std::int64_t streak = streak_of(days, today.start_day);
  const std::uint64_t seed = tickets_.daily_seed(today.start_day);
  reply_json(res, 200, {{"day", day_text(today.start_day)},
                        {"seed", std::to_string(seed)},
                        {"ticket", tickets_.issue(p, seed, now, today.start_day)},
                        {"issued_at", time_text(now)},
                        {"next_at", time_text(today.next_reset())},
                        {"ms_to_next", today.next_reset() - now},
                        {"streak", streak},
                        {"played_today", played_today},
                        {"build", core_build()}});
}

void Api::recording(const Request& req, Response& res) {
  bool failed = false;
  const std::int64_t p = optional_caller(req, res, failed);
  if (failed) return;
  const auto id = decode_player_id(req.matches[1].str());  // the same shape as a player's id
  const auto rec = id ? store_.recording(*id) : std::nullopt;
  if (!rec) return reply_error(res, 404, "no verified run there");
  // A day's challenge is everyone's seed: its runs are shown to others once it is closed.
  if (rec->day && now_ms() < daily_closes_at(*rec->day) && rec->player != p) {
    return reply_error(res, 403, "a run of the day's challenge is shown once the challenge is closed");
  }
  res.status = 200;
  // The same address gives a 403 or the run depending on who asks and when, so a kept copy would
  // not hold for the next reader.
  res.set_header("Cache-Control", "no-store");
  res.set_header("X-Content-Type-Options", "nosniff");  // a player's text, never a page
  res.set_content(rec->run, "text/plain; charset=utf-8");
}

}  // namespace svc
