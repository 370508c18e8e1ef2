// store.hpp -- the server's records in the database (SQLite or PostgreSQL, the same logic for
// both): players and their access tokens, achievements, posts with their runs and states, the
// boards' scores keyed by board, period and player, and the change sequence that every process
// tails. Reads borrow pooled connections; writes go through one group-committing thread, and
// return once on disk.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/boards.hpp"
#include "services/committer.hpp"
#include "services/connection_pool.hpp"
#include "services/periods.hpp"

namespace svc {

struct PlayerRow {
  std::int64_t id = 0;
  std::optional<std::string> name;
  std::int64_t created_at = 0;
  std::int64_t verified_points = 0;  // the points of the player's verified runs, added up
  std::int64_t pending_points = 0;   // the points claimed by runs still waiting to be replayed
};

struct TokenRow {
  std::int64_t player = 0;
  std::int64_t expires_at = 0;
};

struct Unlock {
  int achievement = 0;
  std::int64_t unlocked_at = 0;
  bool fresh = false;  // unlocked by this call
};

struct Holders {
  std::int64_t players = 0;
  std::int64_t per_achievement[kAchievements + 1] = {};  // [n] for achievement_n
};

enum class PostState { Pending, Verified, Refused, Accepted };
const char* post_state_name(PostState s);

struct PostRecord {
  std::int64_t id = 0;
  Board board = Board::HighScore;
  std::int64_t value = 0;
  PostState state = PostState::Pending;
  std::string reason;  // why it was refused
  std::string code;    // the refusal's kind, for a client to word it (docs/SERVICES.md)
  std::int64_t posted_at = 0;
  std::int64_t decided_at = 0;  // 0 while pending
  bool offline = false;         // a run of a session without the server's ticket
  std::optional<std::int64_t> day;  // the daily challenge's day it was played for
};

struct PostRequest {
  std::int64_t player = 0;
  std::string idempotency_key;
  std::string request_hash;  // of what was posted: a key used again must come with the same
  Board board = Board::HighScore;
  std::int64_t value = 0;
  std::optional<std::string> run;  // a run's text (high-score and daily)
  std::int64_t now = 0;
  // A run's checks made before the store (its text, build, figures and ticket): a refusal
  // decided at once, with its code; otherwise what the store checks once over every post.
  std::string refusal, refusal_code;
  std::string run_key;  // a run is posted once
  std::string ticket;   // the nonce of its ticket, used once; empty for an offline run
  std::optional<std::int64_t> day;
};

struct PostOutcome {
  enum class Kind { New, Replayed, KeyReused, NoPlayer } kind = Kind::New;
  PostRecord post;
};

// One player's best in one board and period, as the boards index it.
struct ScoreRow {
  Board board = Board::HighScore;
  std::string period;
  std::int64_t player = 0;
  std::int64_t value = 0;
  std::int64_t posted_at = 0;
  bool verified = false;
  std::int64_t seq = 0;
  std::int64_t post = 0;
  bool offline = false;
};

struct BoardLoad {
  std::int64_t seq = 0;  // the change sequence the rows are current to
  std::vector<ScoreRow> rows;
};

struct Changes {
  std::int64_t seq = 0;  // everything up to this number is in here
  std::vector<ScoreRow> scores;
  std::vector<std::pair<std::int64_t, std::string>> names;  // player, new name
  std::vector<std::int64_t> removed;                        // deleted players
};

// A run waiting to be replayed, claimed by one verifier for a lease.
struct ClaimedRun {
  std::int64_t post = 0;
  std::int64_t player = 0;
  std::int64_t value = 0;
  std::int64_t posted_at = 0;
  std::string run;
  int attempts = 0;  // claims so far, this one included
};

// A verified run's recording, to watch.
struct Recording {
  std::int64_t player = 0;
  Board board = Board::HighScore;
  std::optional<std::int64_t> day;
  std::string run;
};

class Store {
 public:
  static constexpr std::size_t kPostgresWriters = 4;

  // Opens (and creates when new) the database at `url`: a postgresql:// URL or an SQLite path.
  // `readers` is how many connections the request threads share. Throws sql::Error.
  Store(const std::string& url, std::size_t readers);
  ~Store();

  bool postgres() const { return postgres_; }
  // Run after each commit that changed the boards or names (the boards then catch up).
  void set_after_changes(std::function<void()> f) { after_changes_ = std::move(f); }

  // Players and tokens.
  // A new player with its first token (hash and expiry), in one commit.
  std::int64_t create_player(const std::string& secret_hash, const std::string& recovery_hash,
                             const std::optional<std::string>& name, const std::string& token_hash,
                             std::int64_t token_expires_at, std::int64_t now);
  std::optional<std::string> secret_hash(std::int64_t player);
  std::optional<std::int64_t> player_by_recovery(const std::string& recovery_hash);
  std::optional<PlayerRow> player(std::int64_t id);
  // A new secret for the player; every token it had is revoked. False when there is no player.
  bool replace_secret(std::int64_t player, const std::string& secret_hash);
  bool replace_recovery(std::int64_t player, const std::string& recovery_hash);
  bool rename(std::int64_t player, const std::string& name);
  // Removes the player and everything of theirs. False when there was no such player.
  bool delete_player(std::int64_t player, std::int64_t now);
  void add_token(const std::string& hash, std::int64_t player, std::int64_t expires_at);
  std::optional<TokenRow> token(const std::string& hash);
  void purge_expired(std::int64_t now);

  // Achievements. Unlocking again keeps the first time; nothing when there is no player.
  std::optional<Unlock> unlock(std::int64_t player, int achievement, std::int64_t now);
  std::vector<Unlock> unlocks(std::int64_t player);
  Holders holders();

  // Posts. A level within the reach of the player's verified runs is accepted; one within the
  // reach of their runs still pending waits for their verdicts; one beyond is refused.
  PostOutcome post(const PostRequest& r);
  std::optional<PostRecord> post_record(std::int64_t player, std::int64_t post);

  // The queue of runs to replay: claims up to `max` pending runs nobody holds for `lease_ms`;
  // a claim that runs out (a verifier that died) is claimed again.
  std::vector<ClaimedRun> claim_runs(int max, std::int64_t now, std::int64_t lease_ms);
  // Whether a run waits that nobody holds: a read, so that idle verifiers write nothing.
  bool runs_to_claim(std::int64_t now);
  // The verdict on a claimed run: verified (it then reaches the boards in the periods of its
  // post, and counts toward the player's levels) or refused with the reason and its code. The
  // player's levels that waited for it are then decided.
  void decide_run(const ClaimedRun& run, bool verified, const std::string& reason, const std::string& code,
                  std::int64_t now);
  std::int64_t pending_runs();

  // A verified run's recording, by its post.
  std::optional<Recording> recording(std::int64_t post);
  // The days (since 1970) of the player's verified daily challenge runs, the latest first, at
  // most `max` of them.
  std::vector<std::int64_t> daily_days(std::int64_t player, int max);
  // The server's secret, made at the database's first start (tickets, daily seeds).
  std::string server_secret();

  // The boards: one period's scores, the names, and what changed since a number.
  BoardLoad load_board(Board board, const std::string& period);
  std::vector<std::pair<std::int64_t, std::string>> load_names();
  Changes changes_since(std::int64_t seq);

 private:
  // Runs f in a group commit of the writer of `player` (any number for a new player).
  template <class R>
  R write(std::int64_t player, std::function<R(WriteTx&)> f);

  bool postgres_ = false;
  std::function<void()> after_changes_;
  ConnectionPool readers_;
  std::unique_ptr<Committer> committer_;
};

}  // namespace svc
