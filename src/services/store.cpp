#include "services/store.hpp"

#include "services/schema.hpp"

namespace svc {

using sql::as_int;
using sql::as_text;
using sql::Blob;
using sql::Rows;

namespace {

std::optional<PostState> state_from_name(const std::string& s) {
  for (const PostState p : {PostState::Pending, PostState::Verified, PostState::Refused, PostState::Accepted}) {
    if (s == post_state_name(p)) return p;
  }
  return std::nullopt;
}

constexpr const char* kPostColumns = "id, board, value, state, reason, posted_at, decided_at";

PostRecord post_from_row(const sql::Row& r) {
  PostRecord p;
  p.id = as_int(r[0]);
  p.board = board_from_name(as_text(r[1])).value_or(Board::HighScore);
  p.value = as_int(r[2]);
  p.state = state_from_name(as_text(r[3])).value_or(PostState::Pending);
  p.reason = as_text(r[4]);
  p.posted_at = as_int(r[5]);
  p.decided_at = as_int(r[6]);
  return p;
}

// The player's best in each period holding `posted_at`, where this value betters it.
void upsert_scores(WriteTx& tx, Board board, std::int64_t player, std::int64_t value,
                   std::int64_t posted_at, std::int64_t post, bool verified) {
  const std::int64_t seq = tx.next_seq();
  sql::Params p;
  for (const Period period : {Period::All, Period::Week, Period::Day}) {
    for (sql::Value v : std::initializer_list<sql::Value>{
             std::string(board_name(board)), period_at(period, posted_at).key(), player, value,
             posted_at, post, std::int64_t{verified ? 1 : 0}, seq}) {
      p.push_back(std::move(v));
    }
  }
  tx.c.query(
      "INSERT INTO scores (board, period, player_id, value, posted_at, post_id, verified, seq) "
      "VALUES ($1, $2, $3, $4, $5, $6, $7, $8), ($9, $10, $11, $12, $13, $14, $15, $16), "
      "($17, $18, $19, $20, $21, $22, $23, $24) "
      "ON CONFLICT (board, period, player_id) DO UPDATE SET value = excluded.value, "
      "posted_at = excluded.posted_at, post_id = excluded.post_id, verified = excluded.verified, "
      "seq = excluded.seq WHERE excluded.value > scores.value",
      p);
}

}  // namespace

const char* post_state_name(PostState s) {
  switch (s) {
    case PostState::Pending: return "pending";
    case PostState::Verified: return "verified";
    case PostState::Refused: return "refused";
    case PostState::Accepted: return "accepted";
  }
  return "pending";
}

Store::Store(const std::string& url, std::size_t readers)
    : postgres_(sql::is_postgres_url(url)), readers_(url, readers) {
  // SQLite takes one writer at a time; PostgreSQL overlaps the round trips of a few.
  std::vector<std::unique_ptr<sql::Connection>> writers;
  writers.push_back(sql::connect(url));
  prepare_schema(*writers.front());
  while (postgres_ && writers.size() < kPostgresWriters) writers.push_back(sql::connect(url));
  committer_ = std::make_unique<Committer>(std::move(writers), [this] {
    if (after_changes_) after_changes_();
  });
}

Store::~Store() = default;

template <class R>
R Store::write(std::int64_t player, std::function<R(WriteTx&)> f) {
  std::optional<R> out;
  committer_->run(player, [&](WriteTx& tx) { out = f(tx); });
  return std::move(*out);
}

std::int64_t Store::create_player(const std::string& secret_hash, const std::string& recovery_hash,
                                  const std::optional<std::string>& name, const std::string& token_hash,
                                  std::int64_t token_expires_at, std::int64_t now) {
  return write<std::int64_t>(now, [&](WriteTx& tx) {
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
    const Rows r = tx.c.query("UPDATE players SET secret_hash = $1 WHERE id = $2 RETURNING id",
                              {secret_hash, player});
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
    const std::int64_t seq = tx.next_seq();
    tx.c.query("INSERT INTO removals (seq, player_id, removed_at) VALUES ($1, $2, $3)", {seq, player, now});
    return true;
  });
}

void Store::add_token(const std::string& hash, std::int64_t player, std::int64_t expires_at) {
  write<bool>(player, [&](WriteTx& tx) {
    tx.c.query("INSERT INTO tokens (hash, player_id, expires_at) VALUES ($1, $2, $3)", {hash, player, expires_at});
    return true;
  });
}

std::optional<TokenRow> Store::token(const std::string& hash) {
  return readers_.with([&](sql::Connection& c) -> std::optional<TokenRow> {
    const Rows r = c.query("SELECT player_id, expires_at FROM tokens WHERE hash = $1", {hash});
    if (r.empty()) return std::nullopt;
    return TokenRow{as_int(r[0][0]), as_int(r[0][1])};
  });
}

void Store::purge_expired(std::int64_t now) {
  write<bool>(0, [&](WriteTx& tx) {
    tx.c.query("DELETE FROM tokens WHERE expires_at < $1", {now});
    // A process that has not tailed for a week loads its boards again.
    tx.c.query("DELETE FROM removals WHERE removed_at < $1", {now - 7 * 86'400'000LL});
    return true;
  });
}

std::optional<Unlock> Store::unlock(std::int64_t player, int achievement, std::int64_t now) {
  return write<std::optional<Unlock>>(player, [&](WriteTx& tx) -> std::optional<Unlock> {
    const std::int64_t a = achievement;
    if (!tx.c.query("INSERT INTO unlocks (player_id, achievement, unlocked_at) SELECT id, $2, $3 FROM players "
                    "WHERE id = $1 ON CONFLICT (player_id, achievement) DO NOTHING RETURNING unlocked_at",
                    {player, a, now})
             .empty()) {
      return Unlock{achievement, now, true};
    }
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
    h.players = as_int(c.query("SELECT count(*) FROM players").at(0).at(0));
    for (const auto& r : c.query("SELECT achievement, count(*) FROM unlocks GROUP BY achievement")) {
      const std::int64_t n = as_int(r[0]);
      if (n >= 1 && n <= kAchievements) h.per_achievement[n] = as_int(r[1]);
    }
    return h;
  });
}

PostOutcome Store::post(const PostRequest& q, bool interim_level_rule) {
  return write<PostOutcome>(q.player, [&](WriteTx& tx) {
    PostOutcome out;
    const auto existing = [&]() -> std::optional<PostOutcome> {
      const Rows r = tx.c.query(std::string("SELECT request_hash, ") + kPostColumns +
                                    " FROM posts WHERE player_id = $1 AND idem_key = $2",
                                {q.player, q.idempotency_key});
      if (r.empty()) return std::nullopt;
      PostOutcome o;
      o.kind = as_text(r[0][0]) == q.request_hash ? PostOutcome::Kind::Replayed : PostOutcome::Kind::KeyReused;
      o.post = post_from_row(sql::Row(r[0].begin() + 1, r[0].end()));
      return o;
    };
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
    if (q.board == Board::HighScore) {
      p.state = PostState::Pending;
    } else {
      const std::int64_t reach = max_level_for_points(verified + (interim_level_rule ? pending : 0));
      if (q.value > reach) {
        p.state = PostState::Refused;
        p.reason = "level " + std::to_string(q.value) + " is beyond what this player's runs reach (" +
                   std::to_string(reach) + ")";
      } else {
        p.state = PostState::Accepted;
      }
      p.decided_at = q.now;
    }
    const sql::Value run = q.run ? sql::Value(Blob{*q.run}) : sql::Value();
    const sql::Value reason = p.reason.empty() ? sql::Value() : sql::Value(p.reason);
    const sql::Value decided = p.decided_at ? sql::Value(p.decided_at) : sql::Value();
    const Rows ins = tx.c.query(
        "INSERT INTO posts (player_id, idem_key, request_hash, board, value, run, state, reason, "
        "posted_at, decided_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10) "
        "ON CONFLICT (player_id, idem_key) DO NOTHING RETURNING id",
        {q.player, q.idempotency_key, q.request_hash, std::string(board_name(q.board)), q.value, run,
         std::string(post_state_name(p.state)), reason, q.now, decided});
    if (ins.empty()) return existing().value();  // the same key, posted at once through another process
    p.id = as_int(ins[0][0]);
    if (p.state == PostState::Pending) {
      tx.c.query("UPDATE players SET pending_points = pending_points + $1 WHERE id = $2", {q.value, q.player});
    } else if (p.state == PostState::Accepted) {
      upsert_scores(tx, q.board, q.player, q.value, q.now, p.id, q.value <= max_level_for_points(verified));
    }
    return out;
  });
}

std::optional<PostRecord> Store::post_record(std::int64_t player, std::int64_t post) {
  return readers_.with([&](sql::Connection& c) -> std::optional<PostRecord> {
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
    const Rows r = tx.c.query(
        "UPDATE posts SET claimed_until = $1, attempts = attempts + 1 WHERE id IN (SELECT id FROM posts "
        "WHERE state = 'pending' AND (claimed_until IS NULL OR claimed_until < $2) ORDER BY id LIMIT $3" +
            lock + ") RETURNING id, player_id, value, posted_at, run",
        {now + lease_ms, now, std::int64_t{max}});
    std::vector<ClaimedRun> out;
    for (const auto& row : r) {
      out.push_back({as_int(row[0]), as_int(row[1]), as_int(row[2]), as_int(row[3]), as_text(row[4])});
    }
    return out;
  });
}

void Store::decide_run(const ClaimedRun& run, bool verified, const std::string& reason, std::int64_t now) {
  const std::int64_t post = run.post;
  write<bool>(run.player, [&](WriteTx& tx) {
    const Rows r = tx.c.query(
        "UPDATE posts SET state = $1, reason = $2, decided_at = $3, claimed_until = NULL "
        "WHERE id = $4 AND state = 'pending' RETURNING player_id, board, value, posted_at",
        {std::string(post_state_name(verified ? PostState::Verified : PostState::Refused)),
         verified ? sql::Value() : sql::Value(reason), now, post});
    if (r.empty()) return false;
    const std::int64_t player = as_int(r[0][0]), value = as_int(r[0][2]);
    tx.c.query("UPDATE players SET pending_points = pending_points - $1, verified_points = verified_points + $2 "
               "WHERE id = $3",
               {value, verified ? value : 0, player});
    if (verified) {
      upsert_scores(tx, board_from_name(as_text(r[0][1])).value_or(Board::HighScore), player, value,
                    as_int(r[0][3]), post, true);
    }
    return true;
  });
}

std::int64_t Store::pending_runs() {
  return readers_.with([&](sql::Connection& c) {
    return as_int(c.query("SELECT count(*) FROM posts WHERE state = 'pending'").at(0).at(0));
  });
}

BoardLoad Store::load_board(Board board, const std::string& period) {
  return readers_.with([&](sql::Connection& c) {
    BoardLoad out;
    c.begin(sql::Mode::Snapshot);
    try {
      out.seq = as_int(c.query("SELECT value FROM counters WHERE name = 'changes'").at(0).at(0));
      const Rows r = c.query(
          "SELECT player_id, value, posted_at, verified, seq FROM scores WHERE board = $1 AND period = $2",
          {std::string(board_name(board)), period});
      out.rows.reserve(r.size());
      for (const auto& row : r) {
        out.rows.push_back({board, period, as_int(row[0]), as_int(row[1]), as_int(row[2]), as_int(row[3]) != 0,
                            as_int(row[4])});
      }
      c.commit();
    } catch (...) {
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
    if (ch.seq <= seq) return ch;
    for (const auto& r : c.query("SELECT board, period, player_id, value, posted_at, verified, seq FROM scores "
                                 "WHERE seq > $1 AND seq <= $2 ORDER BY seq",
                                 {seq, ch.seq})) {
      const auto board = board_from_name(as_text(r[0]));
      if (!board) continue;
      ch.scores.push_back({*board, as_text(r[1]), as_int(r[2]), as_int(r[3]), as_int(r[4]), as_int(r[5]) != 0,
                           as_int(r[6])});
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
