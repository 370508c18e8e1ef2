// The queue of runs to replay, in the store itself: a claim holds a run for a lease, a claim
// that runs out (its verifier died) is taken up again, and a verdict puts a verified run on the
// boards of its post's periods or refuses it with the reason; the player's levels that waited
// for their runs are decided with them.
#include <gtest/gtest.h>

#include "server_process.hpp"
#include "services/leaderboards.hpp"
#include "services/secrets.hpp"
#include "services/store.hpp"

namespace {

using namespace svc;

TEST(RunQueue, ClaimsLeasesAndVerdicts) {
  ASSERT_TRUE(init_secrets());
  test::FreshDatabase db;
  Store store(db.url(), 2);
  Leaderboards boards(store);
  store.set_after_changes([&] { boards.catch_up(); });
  boards.start(0);
  const std::int64_t t = now_ms();
  const std::int64_t player =
      store.create_player(hash_secret("s"), hash_secret("r"), std::string("Q"), hash_secret("t"), t + 1000, t);
  std::vector<std::int64_t> posts;
  for (int i = 0; i < 3; ++i) {
    PostRequest q;
    q.player = player;
    q.idempotency_key = "queue-key-" + std::to_string(i);
    q.request_hash = "h" + std::to_string(i);
    q.value = 100 * (i + 1);
    q.run = "run " + std::to_string(i);
    q.run_key = "key " + std::to_string(i);
    q.now = t + i;
    posts.push_back(store.post(q).post.id);
  }
  EXPECT_EQ(store.pending_runs(), 3);

  const auto ids = [](const std::vector<ClaimedRun>& runs) {
    std::vector<std::int64_t> out;
    for (const ClaimedRun& r : runs) out.push_back(r.post);
    return out;
  };
  const auto first = store.claim_runs(2, t, 1000);
  EXPECT_EQ(ids(first), (std::vector<std::int64_t>{posts[0], posts[1]}));
  EXPECT_EQ(first[0].run, "run 0");
  EXPECT_EQ(ids(store.claim_runs(5, t + 10, 60'000)), (std::vector<std::int64_t>{posts[2]}));
  EXPECT_TRUE(store.claim_runs(5, t + 20, 1000).empty());  // all held
  // The first verifier died: its lease runs out and the runs are claimed again.
  const auto again = store.claim_runs(5, t + 2000, 1000);
  EXPECT_EQ(ids(again), (std::vector<std::int64_t>{posts[0], posts[1]}));

  EXPECT_EQ(again[0].attempts, 2);
  store.decide_run(again[1], true, "", "", t + 2100);
  store.decide_run(again[0], false, "the points differ from the replay's", "figures", t + 2100);
  store.decide_run(again[1], false, "a second verdict", "figures", t + 2200);  // changes nothing
  EXPECT_EQ(store.pending_runs(), 1);
  EXPECT_EQ(store.post_record(player, posts[0])->state, PostState::Refused);
  EXPECT_EQ(store.post_record(player, posts[0])->reason, "the points differ from the replay's");
  EXPECT_EQ(store.post_record(player, posts[0])->code, "figures");
  EXPECT_EQ(store.post_record(player, posts[1])->state, PostState::Verified);
  const auto row = store.player(player);
  EXPECT_EQ(row->verified_points, 200);
  EXPECT_EQ(row->pending_points, 300);

  const BoardRead top = boards.top(Board::HighScore, period_at(Period::Day, t + 1), 0, 10, 0);
  ASSERT_EQ(top.ranked, 1);
  EXPECT_EQ(top.entries[0].entry.value, 200);
  EXPECT_TRUE(top.entries[0].entry.verified);
  EXPECT_EQ(top.entries[0].entry.posted_at, t + 1);  // the time of the post, not of the verdict
  EXPECT_EQ(*top.entries[0].name, "Q");
  EXPECT_EQ(top.entries[0].entry.post, posts[1]);
  EXPECT_TRUE(top.entries[0].entry.offline);  // no ticket
}

TEST(RunQueue, LevelsWaitForTheRunsThatWouldReachThem) {
  ASSERT_TRUE(init_secrets());
  test::FreshDatabase db;
  Store store(db.url(), 2);
  const std::int64_t t = now_ms();
  const std::int64_t player =
      store.create_player(hash_secret("s"), hash_secret("r"), std::nullopt, hash_secret("t"), t + 1000, t);
  int n = 0;
  const auto post = [&](Board b, std::int64_t value) {
    PostRequest q;
    q.player = player;
    q.idempotency_key = "level-key-" + std::to_string(n++);
    q.request_hash = q.idempotency_key;
    q.board = b;
    q.value = value;
    if (b == Board::HighScore) {
      q.run = "run";
      q.run_key = q.idempotency_key;
    }
    q.now = t;
    return store.post(q).post;
  };
  post(Board::HighScore, 182);  // reaches level 5 once verified
  post(Board::HighScore, 37);   // and 6 with this one
  const PostRecord five = post(Board::Experience, 5), six = post(Board::Experience, 6), seven = post(Board::Experience, 7);
  EXPECT_EQ(five.state, PostState::Pending);
  EXPECT_EQ(six.state, PostState::Pending);
  EXPECT_EQ(seven.state, PostState::Refused);  // beyond even the runs still waiting
  EXPECT_EQ(seven.code, "level");

  auto runs = store.claim_runs(5, t, 1000);
  ASSERT_EQ(runs.size(), 2u);
  store.decide_run(runs[0], true, "", "", t + 1);
  EXPECT_EQ(store.post_record(player, five.id)->state, PostState::Accepted);
  EXPECT_EQ(store.post_record(player, six.id)->state, PostState::Pending);
  store.decide_run(runs[1], false, "points claimed 37, replayed 3", "figures", t + 2);
  EXPECT_EQ(store.post_record(player, six.id)->state, PostState::Refused);
  EXPECT_EQ(store.pending_runs(), 0);
}

}  // namespace

// A database of the schema before runs were replayed is brought to this one at start: its
// posts keep their states and the runs that waited wait still.
TEST(RunQueue, ADatabaseOfTheFirstSchemaIsBroughtUpToDate) {
  ASSERT_TRUE(init_secrets());
  test::FreshDatabase db;
  {
    auto c = sql::connect(db.url());
    const std::string id = db.postgres() ? "BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY"
                                         : "INTEGER PRIMARY KEY AUTOINCREMENT";
    c->script("CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);"
              "INSERT INTO meta (key, value) VALUES ('schema', '1');"
              "CREATE TABLE players (id " + id + ", secret_hash TEXT NOT NULL, recovery_hash TEXT NOT NULL UNIQUE, "
              "name TEXT, created_at BIGINT NOT NULL, verified_points BIGINT NOT NULL DEFAULT 0, "
              "pending_points BIGINT NOT NULL DEFAULT 0, seq BIGINT NOT NULL);"
              "INSERT INTO players (secret_hash, recovery_hash, name, created_at, pending_points, seq) "
              "VALUES ('s', 'r', 'Old', 1, 120, 0);"
              "CREATE TABLE posts (id " + id + ", player_id BIGINT NOT NULL REFERENCES players (id) ON DELETE CASCADE, "
              "idem_key TEXT NOT NULL, request_hash TEXT NOT NULL, board TEXT NOT NULL, value BIGINT NOT NULL, "
              "run " + std::string(db.postgres() ? "BYTEA" : "BLOB") + ", state TEXT NOT NULL, reason TEXT, "
              "posted_at BIGINT NOT NULL, decided_at BIGINT, claimed_until BIGINT, "
              "attempts INTEGER NOT NULL DEFAULT 0, UNIQUE (player_id, idem_key));"
              "INSERT INTO posts (player_id, idem_key, request_hash, board, value, run, state, posted_at) "
              "VALUES (1, 'old-post-1', 'h', 'high-score', 120, NULL, 'pending', 5);"
              "CREATE TABLE scores (board TEXT NOT NULL, period TEXT NOT NULL, player_id BIGINT NOT NULL "
              "REFERENCES players (id) ON DELETE CASCADE, value BIGINT NOT NULL, posted_at BIGINT NOT NULL, "
              "post_id BIGINT, verified INTEGER NOT NULL, seq BIGINT NOT NULL, PRIMARY KEY (board, period, player_id));"
              "INSERT INTO scores VALUES ('experience', 'all', 1, 3, 5, NULL, 0, 0);");
    c->query("UPDATE posts SET run = $1", {sql::Blob{"# a run of the first schema\n"}});
  }
  Store store(db.url(), 2);
  EXPECT_EQ(store.pending_runs(), 1);
  EXPECT_FALSE(store.server_secret().empty());
  const PostRecord old = *store.post_record(1, 1);
  EXPECT_EQ(old.state, PostState::Pending);
  EXPECT_FALSE(old.offline);
  const auto runs = store.claim_runs(5, now_ms(), 1000);
  ASSERT_EQ(runs.size(), 1u);
  store.decide_run(runs[0], false, "malformed: not a run of this game", "malformed", now_ms());
  EXPECT_EQ(store.player(1)->pending_points, 0);
  EXPECT_EQ(store.load_board(Board::Experience, "all").rows.size(), 1u);
  const std::string secret = store.server_secret();
  Store again(db.url(), 1);  // a second start changes nothing, its secret included
  EXPECT_EQ(again.server_secret(), secret);
}
