#include "services/schema.hpp"

#include <string>

#include "services/secrets.hpp"

namespace svc {

namespace {

// The tables, with the key type of each dialect in place of @ID@ and the binary type in place
// of @BLOB@. Times are milliseconds since 1970 (UTC). `seq` columns take numbers from the
// change sequence (counters.changes), which every process tails to keep its boards current.
constexpr const char* kTables = R"(
CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS counters (name TEXT PRIMARY KEY, value BIGINT NOT NULL);
INSERT INTO counters (name, value) VALUES ('changes', 0) ON CONFLICT (name) DO NOTHING;
CREATE TABLE IF NOT EXISTS players (
  id @ID@,
  secret_hash TEXT NOT NULL,
  recovery_hash TEXT NOT NULL UNIQUE,
  name TEXT,
  created_at BIGINT NOT NULL,
  verified_points BIGINT NOT NULL DEFAULT 0,
  pending_points BIGINT NOT NULL DEFAULT 0,
  seq BIGINT NOT NULL);
CREATE INDEX IF NOT EXISTS players_seq ON players (seq);
CREATE TABLE IF NOT EXISTS tokens (
  hash TEXT PRIMARY KEY,
  player_id BIGINT NOT NULL REFERENCES players (id) ON DELETE CASCADE,
  expires_at BIGINT NOT NULL);
CREATE INDEX IF NOT EXISTS tokens_player ON tokens (player_id);
CREATE INDEX IF NOT EXISTS tokens_expiry ON tokens (expires_at);
CREATE TABLE IF NOT EXISTS unlocks (
  player_id BIGINT NOT NULL REFERENCES players (id) ON DELETE CASCADE,
  achievement INTEGER NOT NULL,
  unlocked_at BIGINT NOT NULL,
  PRIMARY KEY (player_id, achievement));
CREATE INDEX IF NOT EXISTS unlocks_achievement ON unlocks (achievement);
CREATE TABLE IF NOT EXISTS posts (
  id @ID@,
  player_id BIGINT NOT NULL REFERENCES players (id) ON DELETE CASCADE,
  idem_key TEXT NOT NULL,
  request_hash TEXT NOT NULL,
  board TEXT NOT NULL,
  value BIGINT NOT NULL,
  run @BLOB@,
  state TEXT NOT NULL,
  reason TEXT,
  code TEXT,
  offline INTEGER NOT NULL DEFAULT 0,
  day BIGINT,
  posted_at BIGINT NOT NULL,
  decided_at BIGINT,
  claimed_until BIGINT,
  attempts INTEGER NOT NULL DEFAULT 0,
  UNIQUE (player_id, idem_key));
CREATE INDEX IF NOT EXISTS posts_queue ON posts (id) WHERE state = 'pending';
CREATE TABLE IF NOT EXISTS scores (
  board TEXT NOT NULL,
  period TEXT NOT NULL,
  player_id BIGINT NOT NULL REFERENCES players (id) ON DELETE CASCADE,
  value BIGINT NOT NULL,
  posted_at BIGINT NOT NULL,
  post_id BIGINT,
  verified INTEGER NOT NULL,
  seq BIGINT NOT NULL,
  offline INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (board, period, player_id));
CREATE INDEX IF NOT EXISTS scores_seq ON scores (seq);
CREATE INDEX IF NOT EXISTS scores_player ON scores (player_id);
CREATE TABLE IF NOT EXISTS removals (
  seq BIGINT PRIMARY KEY,
  player_id BIGINT NOT NULL,
  removed_at BIGINT NOT NULL);
)";

// A run posted once: its key while its post is pending or verified. A ticket used once.
constexpr const char* kRunTables = R"(
CREATE TABLE IF NOT EXISTS run_keys (
  run_key TEXT PRIMARY KEY,
  post_id BIGINT NOT NULL REFERENCES posts (id) ON DELETE CASCADE);
CREATE INDEX IF NOT EXISTS run_keys_post ON run_keys (post_id);
CREATE TABLE IF NOT EXISTS used_tickets (
  nonce TEXT PRIMARY KEY,
  post_id BIGINT NOT NULL REFERENCES posts (id) ON DELETE CASCADE,
  used_at BIGINT NOT NULL);
CREATE INDEX IF NOT EXISTS used_tickets_time ON used_tickets (used_at);
)";

// What schema 2 added: the runs' checks (their keys and used tickets, the refusal's code, the
// offline mark, the daily challenge's day). Run on a database of schema 1 before kRunTables.
constexpr const char* kToSchema2 = R"(
ALTER TABLE posts ADD COLUMN code TEXT;
ALTER TABLE posts ADD COLUMN offline INTEGER NOT NULL DEFAULT 0;
ALTER TABLE posts ADD COLUMN day BIGINT;
ALTER TABLE scores ADD COLUMN offline INTEGER NOT NULL DEFAULT 0;
)";

std::string replace_all(std::string s, const std::string& from, const std::string& to) {
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) {
    s.replace(at, from.size(), to);
  }
  return s;
}

}  // namespace

void prepare_schema(sql::Connection& c) {
  const bool pg = c.dialect() == sql::Dialect::Postgres;
  std::string ddl = replace_all(kTables, "@ID@",
                                pg ? "BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY"
                                   : "INTEGER PRIMARY KEY AUTOINCREMENT");  // ids never reused
  ddl = replace_all(ddl, "@BLOB@", pg ? "BYTEA" : "BLOB");
  c.begin(sql::Mode::Write);
  try {
    // Two processes starting on one new PostgreSQL database create the tables one after the
    // other.
    if (pg) c.script("SELECT pg_advisory_xact_lock(7207001)");
    c.script("CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT NOT NULL)");
    const sql::Rows v = c.query("SELECT value FROM meta WHERE key = 'schema'");
    const std::string version = v.empty() ? "" : sql::as_text(v[0][0]);
    if (version == "1") {
      c.script(kToSchema2);
      c.query("UPDATE meta SET value = $1 WHERE key = 'schema'", {std::to_string(kSchemaVersion)});
    } else if (!version.empty() && version != std::to_string(kSchemaVersion)) {
      throw sql::Error("the database has schema " + version + ", this build knows " + std::to_string(kSchemaVersion));
    }
    c.script(ddl);
    c.script(kRunTables);
    if (version.empty()) {
      c.query("INSERT INTO meta (key, value) VALUES ('schema', $1)", {std::to_string(kSchemaVersion)});
    }
    // The server's secret (tickets, the daily challenge's seeds), made at first start and shared by
    // every process of the database.
    c.query("INSERT INTO meta (key, value) VALUES ('secret', $1) ON CONFLICT (key) DO NOTHING",
            {random_token(32)});
    c.commit();
  } catch (...) {
    c.rollback();
    throw;
  }
}

}  // namespace svc
