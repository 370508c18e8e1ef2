/*
 * Turns calls about players, posts and scores into SQL, with reads on pooled connections and
 * changes run as functions inside the committer's transactions. A posted run starts as pending, is
 * leased by claim_runs, and is settled by decide_run, which moves its points, updates the scores
 * and then settles the levels that waited on those points. A posted level is judged from the
 * player's verified and pending points, so those two sums must change in the same transaction as
 * the posts they count. Changes to scores and names, and the removal of players, take a number
 * from a shared sequence; load_board reports the number its rows are current to and changes_since
 * reads on from a given number.
 */
#include "services/store.hpp"

#include "services/schema.hpp"
#include "services/tickets.hpp"

namespace svc {

using sql::as_int;
using sql::as_text;
using sql::Blob;
using sql::Rows;

namespace {

// Inverse of post_state_name, found by comparing against each state's name, so the two cannot
// drift apart. A new state has to be added to this list too, or its rows read back as nullopt.
std::optional<PostState> state_from_name(const std::string& s) {
  for (const PostState p : {PostState::Pending, PostState::Verified, PostState::Refused, PostState::Accepted}) {
    if (s == post_state_name(p)) return p;
  }
  return std::nullopt;
}

// The order here is what post_from_row indexes by position, so a column added or moved must change
// in both places.
constexpr const char* kPostColumns = "id, board, value, state, reason, posted_at, decided_at, code, offline, day";

// Expects exactly the columns of kPostColumns, in that order. An unknown board name reads as
// HighScore and an unknown state as Pending, so an odd row still gives a record instead of an
// error.
PostRecord post_from_row(const sql::Row& r) {
  PostRecord p;
  p.id = as_int(r[0]);
  p.board = board_from_name(as_text(r[1])).value_or(Board::HighScore);
  p.value = as_int(r[2]);
  p.state = state_from_name(as_text(r[3])).value_or(PostState::Pending);
  p.reason = as_text(r[4]);
  p.posted_at = as_int(r[5]);
  p.decided_at = as_int(r[6]);
  p.code = as_text(r[7]);
  p.offline = as_int(r[8]) != 0;
  // The day stays unset for NULL, because 0 is itself a valid day (the first of 1970) and could
  // not stand for "none".
  if (!sql::is_null(r[9])) p.day = as_int(r[9]);
  return p;
}

// An empty reason or code is stored as NULL, not as an empty string.
sql::Value optional_text(const std::string& s) { return s.empty() ? sql::Value() : sql::Value(s); }

// The periods a post betters: those that hold its time, or the day of the challenge it was
// played for.
std::vector<std::string> periods_of_post(Board board, std::int64_t posted_at, std::optional<std::int64_t> day) {
  // A daily score belongs to the day of its challenge, whenever it was posted: a run for day 100
  // sent on day 101 still counts for day 100. A missing day counts as day 0.
  if (board == Board::Daily) return {PeriodKey{Period::Day, day.value_or(0)}.key()};
  std::vector<std::string> out;
  // The periods come from the time of posting, not of the verdict, so a run replayed after
  // midnight still lands in the day it was posted.
  for (const Period p : periods_of(board)) out.push_back(period_at(p, posted_at).key());
  return out;
}

// Filled by position at the call sites. Player, value, posted_at and post are all 64-bit integers,
// so swapping two of them compiles without a word.
struct Score {
  Board board;
  std::int64_t player, value, posted_at, post;
  bool verified, offline;
  std::optional<std::int64_t> day;
};

// The player's best in each period of the post, where this value betters it.
void upsert_scores(WriteTx& tx, const Score& s) {
  // One number covers the rows of every period written here. It is taken even when no row turns
  // out to be better.
  const std::int64_t seq = tx.next_seq();
  sql::Params p;
  std::string rows;
  for (const std::string& period : periods_of_post(s.board, s.posted_at, s.day)) {
    // Placeholders go on from the parameters already collected: the first period uses $1 to $9,
    // and for the second n is 9, so it uses $10 to $18.
    const std::size_t n = p.size();
    rows += std::string(rows.empty() ? "" : ", ") + "(";
    for (std::size_t i = 1; i <= 9; ++i) rows += "$" + std::to_string(n + i) + (i < 9 ? ", " : ")");
    // These nine values must keep the order of the column list in the INSERT below, and their
    // count must match the 9 in the loop above.
    for (sql::Value v : std::initializer_list<sql::Value>{
             std::string(board_name(s.board)), period, s.player, s.value, s.posted_at, s.post,
             std::int64_t{s.verified ? 1 : 0}, seq, std::int64_t{s.offline ? 1 : 0}}) {
      p.push_back(std::move(v));
    }
  }
  // A single statement inserts the missing periods and updates the others only where the new value
  // is strictly greater. On a tie the older score keeps its time, its post and its sequence
  // number, so other processes see no change.
  tx.c.query(
      "INSERT INTO scores (board, period, player_id, value, posted_at, post_id, verified, seq, offline) VALUES " + rows +
          " ON CONFLICT (board, period, player_id) DO UPDATE SET value = excluded.value, "
          "posted_at = excluded.posted_at, post_id = excluded.post_id, verified = excluded.verified, "
          "seq = excluded.seq, offline = excluded.offline WHERE excluded.value > scores.value",
      p);
}

std::string level_refusal(std::int64_t value, std::int64_t reach) {
  return "level " + std::to_string(value) + " is beyond what this player's verified runs reach (" +
         std::to_string(reach) + ")";
}

// The player's levels that wait for their runs: accepted once the verified runs reach them,
// refused once even the runs still pending cannot.
void settle_levels(WriteTx& tx, std::int64_t player, std::int64_t now) {
  // The sums are read inside the caller's transaction, so the caller must have moved the run's
  // points first.
  const Rows pl = tx.c.query("SELECT verified_points, pending_points FROM players WHERE id = $1", {player});
  if (pl.empty()) return;
  const std::int64_t reach = max_level_for_points(as_int(pl[0][0]));
  // Reach counts verified points alone; hope also counts the pending ones, as if every waiting run
  // were verified. With a reach of 12 and a hope of 15, a waiting level 11 is accepted, 14 goes on
  // waiting and 16 is refused.
  const std::int64_t hope = max_level_for_points(as_int(pl[0][0]) + as_int(pl[0][1]));
  for (const auto& r : tx.c.query("SELECT id, value, posted_at FROM posts WHERE player_id = $1 AND board = $2 AND "
                                  "state = 'pending' ORDER BY id",
                                  {player, std::string(board_name(Board::Experience))})) {
    const std::int64_t id = as_int(r[0]), value = as_int(r[1]);
    if (value <= reach) {
      tx.c.query("UPDATE posts SET state = 'accepted', decided_at = $1 WHERE id = $2", {now, id});
      // The score keeps the time the level was posted, so it counts in the periods of that moment
      // and not of the settling.
      upsert_scores(tx, {Board::Experience, player, value, as_int(r[2]), id, true, false, std::nullopt});
    } else if (value > hope) {
      tx.c.query("UPDATE posts SET state = 'refused', reason = $1, code = 'level', decided_at = $2 WHERE id = $3",
                 {level_refusal(value, reach), now, id});
    }
  }
}

}  // namespace

// These names are stored in the posts table and also written out in the SQL of this file
// ('pending', 'accepted' and others). Changing one here alone would leave old rows and those
// queries out of step.
const char* post_state_name(PostState s) {
  switch (s) {
    case PostState::Pending: return "pending";
    case PostState::Verified: return "verified";
    case PostState::Refused: return "refused";
    case PostState::Accepted: return "accepted";
  }
  // Reached only by a value outside the enum; the switch has no default, so a compiler can warn
  // about a state left out.
  return "pending";
}

Store::Store(const std::string& url, std::size_t readers)
    : postgres_(sql::is_postgres_url(url)), readers_(url, readers) {
  // SQLite takes one writer at a time; PostgreSQL overlaps the round trips of a few.
  std::vector<std::unique_ptr<sql::Connection>> writers;
  writers.push_back(sql::connect(url));
  // The schema is prepared on the first writer before further writers are opened, so they start on
  // a database that has its tables.
  prepare_schema(*writers.front());
  while (postgres_ && writers.size() < kPostgresWriters) writers.push_back(sql::connect(url));
  // The callback looks up after_changes_ at each call, so it may be set after construction, and
  // nothing happens while it is empty. It holds this, so the Store has to stay at one address.
  committer_ = std::make_unique<Committer>(std::move(writers), [this] {
    if (after_changes_) after_changes_();
  });
}

// Members are destroyed in reverse order of declaration, so the committer goes first, while the
// after_changes_ that its callback reads still exists.
Store::~Store() = default;

// Carries a typed result out of the committer, whose functions return nothing. Both f and out are
// captured by reference, which relies on run() not returning before the function has finished; out
// is then filled.
template <class R>
R Store::write(std::int64_t player, std::function<R(WriteTx&)> f) {
  std::optional<R> out;
  committer_->run(player, [&](WriteTx& tx) { out = f(tx); });
  return std::move(*out);
}

std::int64_t Store::create_player(const std::string& secret_hash, const std::string& recovery_hash,
                                  const std::optional<std::string>& name, const std::string& token_hash,
                                  std::int64_t token_expires_at, std::int64_t now) {
  // There is no player id yet to choose a writer by, so the time serves as the number.
  return write<std::int64_t>(now, [&](WriteTx& tx) {
    // Only a named player takes a change number, since other processes tail names; an unnamed one
    // stores 0 and is passed over by changes_since.
    const std::int64_t seq = name ? tx.next_seq() : 0;
    const sql::Value n = name ? sql::Value(*name) : sql::Value();
    const Rows r = tx.c.query(
        "INSERT INTO players (secret_hash, recovery_hash, name, created_at, seq) "
        "VALUES ($1, $2, $3, $4, $5) RETURNING id",
        {secret_hash, recovery_hash, n, now, seq});
    const std::int64_t id = as_int(r.at(0).at(0));
    tx.c.query("INSERT INTO tokens (hash, player_id, expires_at) VALUES ($1, $2, $3)",
               {token_hash, id, token_expires_at});
    return id;
  });
}

std::optional<std::string> Store::secret_hash(std::int64_t player) {
  return readers_.with([&](sql::Connection& c) -> std::optional<std::string> {
    const Rows r = c.query("SELECT secret_hash FROM players WHERE id = $1", {player});
    if (r.empty()) return std::nullopt;
    return as_text(r[0][0]);
  });
}

std::optional<std::int64_t> Store::player_by_recovery(const std::string& recovery_hash) {
  return readers_.with([&](sql::Connection& c) -> std::optional<std::int64_t> {
    const Rows r = c.query("SELECT id FROM players WHERE recovery_hash = $1", {recovery_hash});
    if (r.empty()) return std::nullopt;
    return as_int(r[0][0]);
  });
}

std::optional<PlayerRow> Store::player(std::int64_t id) {
  return readers_.with([&](sql::Connection& c) -> std::optional<PlayerRow> {
    const Rows r = c.query(
        "SELECT id, name, created_at, verified_points, pending_points FROM players WHERE id = $1", {id});
    if (r.empty()) return std::nullopt;
    PlayerRow p;
    p.id = as_int(r[0][0]);
    if (!sql::is_null(r[0][1])) p.name = as_text(r[0][1]);
    p.created_at = as_int(r[0][2]);
    p.verified_points = as_int(r[0][3]);
    p.pending_points = as_int(r[0][4]);
    return p;
  });
}

bool Store::replace_secret(std::int64_t player, const std::string& secret_hash) {
  return write<bool>(player, [&](WriteTx& tx) {
    // RETURNING id shows whether a row matched, which gives the result without asking either
    // database for a count of affected rows.
    const Rows r = tx.c.query("UPDATE players SET secret_hash = $1 WHERE id = $2 RETURNING id",
                              {secret_hash, player});
    // Runs in the same commit as the new secret, so there is no moment when the new secret holds
    // and the old tokens still work.
    tx.c.query("DELETE FROM tokens WHERE player_id = $1", {player});
    return !r.empty();
  });
}

bool Store::replace_recovery(std::int64_t player, const std::string& recovery_hash) {
  return write<bool>(player, [&](WriteTx& tx) {
    return !tx.c.query("UPDATE players SET recovery_hash = $1 WHERE id = $2 RETURNING id",
                       {recovery_hash, player})
                .empty();
  });
}

bool Store::rename(std::int64_t player, const std::string& name) {
  return write<bool>(player, [&](WriteTx& tx) {
    // The new number is what makes changes_since report this row, so other processes learn the
    // name.
    const std::int64_t seq = tx.next_seq();
    return !tx.c.query("UPDATE players SET name = $1, seq = $2 WHERE id = $3 RETURNING id",
                       {name, seq, player})
                .empty();
  });
}

bool Store::delete_player(std::int64_t player, std::int64_t now) {
  return write<bool>(player, [&](WriteTx& tx) {
    // Its tokens, unlocks, posts with their runs and scores go with it (ON DELETE CASCADE);
    // the removal tells the other processes to drop it from their boards.
    if (tx.c.query("DELETE FROM players WHERE id = $1 RETURNING id", {player}).empty()) return false;
    // Taken only after the delete found a row, so an unknown player uses up no number and leaves
    // no removal.
    const std::int64_t seq = tx.next_seq();
    tx.c.query("INSERT INTO removals (seq, player_id, removed_at) VALUES ($1, $2, $3)", {seq, player, now});
    return true;
  });
}

void Store::add_token(const std::string& hash, std::int64_t player, std::int64_t expires_at) {
  // write() needs a value to hand back, so the function returns true and the result is dropped.
  write<bool>(player, [&](WriteTx& tx) {
    tx.c.query("INSERT INTO tokens (hash, player_id, expires_at) VALUES ($1, $2, $3)", {hash, player, expires_at});
    return true;
  });
}

std::optional<TokenRow> Store::token(const std::string& hash) {
  return readers_.with([&](sql::Connection& c) -> std::optional<TokenRow> {
    // Expiry is not checked here: an expired token is still found until purge_expired deletes it,
    // so the caller must compare expires_at with the time.
    const Rows r = c.query("SELECT player_id, expires_at FROM tokens WHERE hash = $1", {hash});
    if (r.empty()) return std::nullopt;
    return TokenRow{as_int(r[0][0]), as_int(r[0][1])};
  });
}

void Store::purge_expired(std::int64_t now) {
  // The work belongs to no single player, so it goes in under 0.
  write<bool>(0, [&](WriteTx& tx) {
    tx.c.query("DELETE FROM tokens WHERE expires_at < $1", {now});
    // A process that has not tailed for a week loads its boards again.
    tx.c.query("DELETE FROM removals WHERE removed_at < $1", {now - 7 * 86'400'000LL});
    // A ticket past its life is refused for that already.
    tx.c.query("DELETE FROM used_tickets WHERE used_at < $1", {now - kTicketLifeMs});
    return true;
  });
}

std::optional<Unlock> Store::unlock(std::int64_t player, int achievement, std::int64_t now) {
  return write<std::optional<Unlock>>(player, [&](WriteTx& tx) -> std::optional<Unlock> {
    const std::int64_t a = achievement;
    // Selecting from players makes a missing player insert no row instead of breaking a foreign
    // key. A row comes back only when this call did the insert, which is what marks the unlock as
    // fresh.
    if (!tx.c.query("INSERT INTO unlocks (player_id, achievement, unlocked_at) SELECT id, $2, $3 FROM players "
                    "WHERE id = $1 ON CONFLICT (player_id, achievement) DO NOTHING RETURNING unlocked_at",
                    {player, a, now})
             .empty()) {
      return Unlock{achievement, now, true};
    }
    // Nothing was inserted, for one of two reasons: the achievement was unlocked before, and its
    // first time is returned, or there is no such player, and nothing is found.
    const Rows r = tx.c.query("SELECT unlocked_at FROM unlocks WHERE player_id = $1 AND achievement = $2", {player, a});
    if (r.empty()) return std::nullopt;
    return Unlock{achievement, as_int(r[0][0]), false};
  });
}

std::vector<Unlock> Store::unlocks(std::int64_t player) {
  return readers_.with([&](sql::Connection& c) {
    std::vector<Unlock> out;
    for (const auto& r : c.query("SELECT achievement, unlocked_at FROM unlocks WHERE player_id = $1 "
                                 "ORDER BY achievement", {player})) {
      out.push_back({static_cast<int>(as_int(r[0])), as_int(r[1]), false});
    }
    return out;
  });
}

Holders Store::holders() {
  return readers_.with([&](sql::Connection& c) {
    Holders h;
    // The two counts are separate statements outside a transaction, so a player who joins in
    // between may show in one and not in the other.
    h.players = as_int(c.query("SELECT count(*) FROM players").at(0).at(0));
    for (const auto& r : c.query("SELECT achievement, count(*) FROM unlocks GROUP BY achievement")) {
      const std::int64_t n = as_int(r[0]);
      // The array has kAchievements + 1 slots and slot 0 stays unused. The check keeps a stored
      // number outside that range from writing past the array.
      if (n >= 1 && n <= kAchievements) h.per_achievement[n] = as_int(r[1]);
    }
    return h;
  });
}

// Decides the post first, then inserts it, then writes what depends on its id (ticket, run key,
// points, score). Refused posts are stored as well, so a repeat of the same request gets the same
// answer.
PostOutcome Store::post(const PostRequest& q) {
  return write<PostOutcome>(q.player, [&](WriteTx& tx) {
    PostOutcome out;
    // Looks for an earlier post under the same key. The same request hash means a retry and gives
    // Replayed; another hash means the key was used for something else and gives KeyReused. Either
    // way the stored post comes back.
    const auto existing = [&]() -> std::optional<PostOutcome> {
      const Rows r = tx.c.query(std::string("SELECT request_hash, ") + kPostColumns +
                                    " FROM posts WHERE player_id = $1 AND idem_key = $2",
                                {q.player, q.idempotency_key});
      if (r.empty()) return std::nullopt;
      PostOutcome o;
      o.kind = as_text(r[0][0]) == q.request_hash ? PostOutcome::Kind::Replayed : PostOutcome::Kind::KeyReused;
      // Skips the request_hash selected in front, so that the columns line up with kPostColumns
      // again.
      o.post = post_from_row(sql::Row(r[0].begin() + 1, r[0].end()));
      return o;
    };
    // Has to come before the other checks: a retry carries the ticket and run key its first
    // attempt already used, and would otherwise be refused for them.
    if (auto e = existing()) return *e;
    const Rows pl = tx.c.query("SELECT verified_points, pending_points FROM players WHERE id = $1", {q.player});
    if (pl.empty()) {
      out.kind = PostOutcome::Kind::NoPlayer;
      return out;
    }
    const std::int64_t verified = as_int(pl[0][0]), pending = as_int(pl[0][1]);
    PostRecord& p = out.post;
    p.board = q.board;
    p.value = q.value;
    p.posted_at = q.now;
    p.offline = board_of_runs(q.board) && q.ticket.empty();
    p.day = q.day;
    const auto refuse = [&](std::string reason, std::string code) {
      p.state = PostState::Refused;
      p.reason = std::move(reason);
      p.code = std::move(code);
      p.decided_at = q.now;
    };
    // Who posted first what this post carries (1 this player, 2 another), or 0.
    const auto first_of = [&](const char* table, const char* key, const std::string& value) -> std::int64_t {
      // An empty value means the post carries no ticket or run key, so there is nothing to have
      // been used.
      if (value.empty()) return 0;
      // The table and column names are joined into the SQL text, so they must be literals from
      // this function; only the value is bound.
      const Rows r = tx.c.query(std::string("SELECT p.player_id FROM ") + table +
                                    " t JOIN posts p ON p.id = t.post_id WHERE t." + key + " = $1",
                                {value});
      return r.empty() ? 0 : as_int(r[0][0]) == q.player ? 1 : 2;
    };
    // A ticket is used by the first post that carries it, whatever becomes of that post.
    const std::int64_t ticket_used_by = first_of("used_tickets", "nonce", q.ticket);
    if (ticket_used_by) {
      refuse(std::string("its ticket was used by another post") + (ticket_used_by == 2 ? " of another player" : ""),
             "ticket-used");
    } else if (!q.refusal.empty()) {
      // A refusal made before the store comes after the ticket check, so a reused ticket is the
      // reason given when both apply.
      refuse(q.refusal, q.refusal_code);
    } else if (board_of_runs(q.board)) {
      // Stays pending unless the run key is already taken; the verdict comes later through
      // decide_run.
      p.state = PostState::Pending;
      if (const std::int64_t by = first_of("run_keys", "run_key", q.run_key)) {
        refuse(std::string("this run was posted before") + (by == 2 ? ", by another player" : ""), "duplicate");
      }
    } else {
      // The same rule as settle_levels, applied at posting. With a reach of 10, and 12 once the
      // pending points count, level 10 is accepted, 11 waits and 13 is refused.
      const std::int64_t reach = max_level_for_points(verified);
      if (q.value <= reach) {
        p.state = PostState::Accepted;
        p.decided_at = q.now;
      } else if (q.value <= max_level_for_points(verified + pending)) {
        p.state = PostState::Pending;  // until the player's runs are replayed
      } else {
        refuse(level_refusal(q.value, reach), "level");
      }
    }
    // The run's text is stored only while it waits for a verdict. The queue queries look for a run
    // that is not NULL, which keeps waiting levels, posted without one, out of the verifiers'
    // hands.
    const bool keep_run = p.state == PostState::Pending && q.run;
    const sql::Value decided = p.decided_at ? sql::Value(p.decided_at) : sql::Value();
    const sql::Value day = q.day ? sql::Value(*q.day) : sql::Value();
    const Rows ins = tx.c.query(
        "INSERT INTO posts (player_id, idem_key, request_hash, board, value, run, state, reason, code, "
        "posted_at, decided_at, offline, day) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13) "
        "ON CONFLICT (player_id, idem_key) DO NOTHING RETURNING id",
        {q.player, q.idempotency_key, q.request_hash, std::string(board_name(q.board)), q.value,
         keep_run ? sql::Value(Blob{*q.run}) : sql::Value(), std::string(post_state_name(p.state)),
         optional_text(p.reason), optional_text(p.code), q.now, decided, std::int64_t{p.offline ? 1 : 0}, day});
    // Nothing else has been written at this point, so returning the other post's outcome leaves no
    // ticket, key or points behind for this one.
    if (ins.empty()) return existing().value();  // the same key, posted at once through another process
    p.id = as_int(ins[0][0]);
    // A refused post spends its ticket too. The insert is skipped when the nonce already has a
    // row, which stays with the post that used it first.
    if (!q.ticket.empty() && !ticket_used_by) {
      tx.c.query("INSERT INTO used_tickets (nonce, post_id, used_at) VALUES ($1, $2, $3)", {q.ticket, p.id, q.now});
    }
    if (keep_run) {
      // decide_run takes the same value off again: a run of 500 adds 500 pending points here, and
      // a good verdict later turns them into 500 verified ones.
      tx.c.query("UPDATE players SET pending_points = pending_points + $1 WHERE id = $2", {q.value, q.player});
      // The key is recorded only for a run that is kept, so a run refused at once does not block a
      // later post of it.
      if (!q.run_key.empty()) tx.c.query("INSERT INTO run_keys (run_key, post_id) VALUES ($1, $2)", {q.run_key, p.id});
    } else if (p.state == PostState::Accepted) {
      upsert_scores(tx, {q.board, q.player, q.value, q.now, p.id, true, false, std::nullopt});
    }
    return out;
  });
}

std::optional<PostRecord> Store::post_record(std::int64_t player, std::int64_t post) {
  return readers_.with([&](sql::Connection& c) -> std::optional<PostRecord> {
    // Asking for both ids means that another player's post looks the same as one that does not
    // exist.
    const Rows r = c.query(std::string("SELECT ") + kPostColumns + " FROM posts WHERE id = $1 AND player_id = $2",
                           {post, player});
    if (r.empty()) return std::nullopt;
    return post_from_row(r[0]);
  });
}

std::vector<ClaimedRun> Store::claim_runs(int max, std::int64_t now, std::int64_t lease_ms) {
  return write<std::vector<ClaimedRun>>(0, [&](WriteTx& tx) {
    // PostgreSQL's verifiers in other processes skip the rows one of them is claiming; SQLite
    // has one writer.
    const std::string lock = postgres_ ? " FOR UPDATE SKIP LOCKED" : "";
    // Choosing and leasing happen in one statement. With now at 1,000,000 and a lease of 60,000,
    // claimed_until becomes 1,060,000 and the run can be claimed again from 1,060,001. ORDER BY
    // picks the oldest posts, but RETURNING promises no order for the rows.
    const Rows r = tx.c.query(
        "UPDATE posts SET claimed_until = $1, attempts = attempts + 1 WHERE id IN (SELECT id FROM posts "
        "WHERE state = 'pending' AND run IS NOT NULL AND (claimed_until IS NULL OR claimed_until < $2) ORDER BY id "
        "LIMIT $3" + lock + ") RETURNING id, player_id, value, posted_at, run, attempts",
        {now + lease_ms, now, std::int64_t{max}});
    std::vector<ClaimedRun> out;
    for (const auto& row : r) {
      out.push_back({as_int(row[0]), as_int(row[1]), as_int(row[2]), as_int(row[3]), as_text(row[4]),
                     static_cast<int>(as_int(row[5]))});
    }
    return out;
  });
}

bool Store::runs_to_claim(std::int64_t now) {
  return readers_.with([&](sql::Connection& c) {
    // This condition must stay the same as the one in claim_runs, or verifiers would wake for
    // nothing or leave runs waiting.
    return !c.query("SELECT 1 FROM posts WHERE state = 'pending' AND run IS NOT NULL AND "
                    "(claimed_until IS NULL OR claimed_until < $1) LIMIT 1",
                    {now})
                .empty();
  });
}

void Store::decide_run(const ClaimedRun& run, bool verified, const std::string& reason, const std::string& code,
                       std::int64_t now) {
  const std::int64_t post = run.post;
  write<bool>(run.player, [&](WriteTx& tx) {
    // The test for 'pending' lets only one verdict count. When a lease ran out and two verifiers
    // finish the same run, the second matches no row and returns before any points move.
    const Rows r = tx.c.query(
        "UPDATE posts SET state = $1, reason = $2, code = $3, decided_at = $4, claimed_until = NULL "
        "WHERE id = $5 AND state = 'pending' RETURNING player_id, board, value, posted_at, offline, day",
        {std::string(post_state_name(verified ? PostState::Verified : PostState::Refused)),
         verified ? sql::Value() : sql::Value(reason), verified ? sql::Value() : optional_text(code), now, post});
    if (r.empty()) return false;
    // Player and value come from the stored row, not from the claim, so the amount taken off is
    // the one that post() added.
    const std::int64_t player = as_int(r[0][0]), value = as_int(r[0][2]);
    // Pending points drop by the value whatever the verdict; verified points rise only when the
    // run passed.
    tx.c.query("UPDATE players SET pending_points = pending_points - $1, verified_points = verified_points + $2 "
               "WHERE id = $3",
               {value, verified ? value : 0, player});
    if (verified) {
      const std::optional<std::int64_t> day = sql::is_null(r[0][5]) ? std::nullopt : std::optional(as_int(r[0][5]));
      upsert_scores(tx, {board_from_name(as_text(r[0][1])).value_or(Board::HighScore), player, value,
                         as_int(r[0][3]), post, true, as_int(r[0][4]) != 0, day});
    } else {
      tx.c.query("DELETE FROM run_keys WHERE post_id = $1", {post});  // a refused run may be posted again
    }
    // Must follow the update of the points. A verified run can raise the reach and let a level in,
    // while a refused one lowers the hope and can rule a level out.
    settle_levels(tx, player, now);
    return true;
  });
}

std::int64_t Store::pending_runs() {
  return readers_.with([&](sql::Connection& c) {
    return as_int(c.query("SELECT count(*) FROM posts WHERE state = 'pending' AND run IS NOT NULL").at(0).at(0));
  });
}

std::optional<Recording> Store::recording(std::int64_t post) {
  return readers_.with([&](sql::Connection& c) -> std::optional<Recording> {
    const Rows r = c.query("SELECT player_id, board, day, run FROM posts WHERE id = $1 AND state = 'verified' AND "
                           "run IS NOT NULL",
                           {post});
    if (r.empty()) return std::nullopt;
    const auto board = board_from_name(as_text(r[0][1]));
    // There is no fallback to HighScore here, unlike in post_from_row: a run of an unknown board
    // gives no recording.
    if (!board) return std::nullopt;
    return Recording{as_int(r[0][0]), *board, sql::is_null(r[0][2]) ? std::nullopt : std::optional(as_int(r[0][2])),
                     as_text(r[0][3])};
  });
}

std::vector<std::int64_t> Store::daily_days(std::int64_t player, int max) {
  return readers_.with([&](sql::Connection& c) {
    std::vector<std::int64_t> out;
    // Scores hold one row per player, board and period, so a day appears once however many runs
    // were played. Latest first relies on day keys sorting as text in date order.
    for (const auto& r : c.query("SELECT period FROM scores WHERE player_id = $1 AND board = $2 "
                                 "ORDER BY period DESC LIMIT $3",
                                 {player, std::string(board_name(Board::Daily)), std::int64_t{max}})) {
      const std::string key = as_text(r[0]);
      // Drops the key's first character before parsing the day. The check for an empty key is
      // needed because substr(1) throws on an empty string. Keys that do not parse are skipped
      // after the limit was applied, so fewer than max days may come back.
      if (const auto day = key.empty() ? std::nullopt : parse_day(std::string_view(key).substr(1))) {
        out.push_back(*day);
      }
    }
    return out;
  });
}

std::string Store::server_secret() {
  return readers_.with([&](sql::Connection& c) {
    // Throws std::out_of_range when the row is missing, so callers never go on with an empty
    // secret in its place.
    return as_text(c.query("SELECT value FROM meta WHERE key = 'secret'").at(0).at(0));
  });
}

BoardLoad Store::load_board(Board board, const std::string& period) {
  return readers_.with([&](sql::Connection& c) {
    BoardLoad out;
    // The counter and the rows are read from one snapshot, so seq is exactly what the rows are
    // current to, and changes_since can go on from it without a gap.
    c.begin(sql::Mode::Snapshot);
    try {
      out.seq = as_int(c.query("SELECT value FROM counters WHERE name = 'changes'").at(0).at(0));
      const Rows r = c.query(
          "SELECT player_id, value, posted_at, verified, seq, post_id, offline FROM scores WHERE board = $1 AND "
          "period = $2",
          {std::string(board_name(board)), period});
      out.rows.reserve(r.size());
      for (const auto& row : r) {
        out.rows.push_back({board, period, as_int(row[0]), as_int(row[1]), as_int(row[2]), as_int(row[3]) != 0,
                            as_int(row[4]), as_int(row[5]), as_int(row[6]) != 0});
      }
      c.commit();
    } catch (...) {
      // The connection goes back to the pool, so a failed read must not leave its transaction open
      // for the next borrower.
      c.rollback();
      throw;
    }
    return out;
  });
}

std::vector<std::pair<std::int64_t, std::string>> Store::load_names() {
  return readers_.with([&](sql::Connection& c) {
    std::vector<std::pair<std::int64_t, std::string>> out;
    for (const auto& r : c.query("SELECT id, name FROM players WHERE name IS NOT NULL")) {
      out.emplace_back(as_int(r[0]), as_text(r[1]));
    }
    return out;
  });
}

Changes Store::changes_since(std::int64_t seq) {
  return readers_.with([&](sql::Connection& c) {
    // The counter first: every change numbered up to it is committed (changes commit in the
    // order of their numbers), so each table read after it holds them all.
    Changes ch;
    ch.seq = as_int(c.query("SELECT value FROM counters WHERE name = 'changes'").at(0).at(0));
    // With nothing new, a poll costs this one query.
    if (ch.seq <= seq) return ch;
    // The upper bound leaves later changes for the next call. A caller at 40 that finds the
    // counter at 43 gets 41 to 43; a row numbered 44 meanwhile is left out, and found when the
    // caller asks again from 43.
    for (const auto& r : c.query("SELECT board, period, player_id, value, posted_at, verified, seq, post_id, offline "
                                 "FROM scores WHERE seq > $1 AND seq <= $2 ORDER BY seq",
                                 {seq, ch.seq})) {
      const auto board = board_from_name(as_text(r[0]));
      if (!board) continue;
      ch.scores.push_back({*board, as_text(r[1]), as_int(r[2]), as_int(r[3]), as_int(r[4]), as_int(r[5]) != 0,
                           as_int(r[6]), as_int(r[7]), as_int(r[8]) != 0});
    }
    for (const auto& r : c.query("SELECT id, name FROM players WHERE seq > $1 AND seq <= $2 AND name IS NOT NULL",
                                 {seq, ch.seq})) {
      ch.names.emplace_back(as_int(r[0]), as_text(r[1]));
    }
    for (const auto& r : c.query("SELECT player_id FROM removals WHERE seq > $1 AND seq <= $2", {seq, ch.seq})) {
      ch.removed.push_back(as_int(r[0]));
    }
    return ch;
  });
}

}  // namespace svc
