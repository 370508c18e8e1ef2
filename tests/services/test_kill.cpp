// An answer of success means the post is on disk: players post through the real server while
// it is killed with SIGKILL at a random moment; after a restart every answered post is there,
// retries of the unanswered ones count once, and the runs that were waiting are waiting still,
// then replayed once a server replays again.
#include "api_fixture.hpp"

#include <atomic>
#include <mutex>
#include <random>

namespace {

using test::json;
using test::Player;
using test::Reply;

struct Sent {
  std::string board, key;
  std::int64_t value = 0;
  std::string post;  // empty when no answer came
  std::string state;
};

// The servers killed replay nothing (their runs wait in the queue); the last one replays them.
class KillTest : public test::ServerTest {
 protected:
  std::vector<std::string> server_args() override {
    std::vector<std::string> args = test::open_limits();
    if (!replays_) args.insert(args.end(), {"--replay-workers", "0"});
    return args;
  }
  bool replays_ = false;
};


TEST_F(KillTest, EveryAnsweredPostSurvivesASigkill) {
  const char* env = std::getenv("YATAI_SERVICES_KILLS");
  const int rounds = env ? std::max(1, std::atoi(env)) : 2;
  constexpr int kPlayers = 6;
  std::vector<Player> players;
  // Each player posts one run of theirs again and again: its first post waits for its replay,
  // the others are refused as its copies; every answer counts.
  std::vector<std::string> runs_of;
  for (int i = 0; i < kPlayers; ++i) {
    players.push_back(api().signup("K" + std::to_string(i)));
    runs_of.push_back(test::recorded_run(1001 + static_cast<std::uint64_t>(i)));
  }
  std::vector<std::vector<Sent>> sent(kPlayers);
  std::mt19937 rng(std::random_device{}());

  for (int round = 0; round < rounds; ++round) {
    std::atomic<bool> dead{false};
    std::vector<std::thread> threads;
    for (int i = 0; i < kPlayers; ++i) {
      threads.emplace_back([&, i] {
        test::Api client(server_->port());
        for (int n = 0; !dead && n < 100'000; ++n) {
          Sent s;
          s.board = n % 3 == 2 ? "experience" : "high-score";
          s.key = "r" + std::to_string(round) + "-" + std::to_string(i) + "-" + std::to_string(n) + "-key";
          s.value = s.board == "experience" ? 1 + n / 30 : test::points_of(runs_of[i]);
          json body = {{"value", s.value}};
          if (s.board == "high-score") body["run"] = svc::base64_encode(runs_of[i]);
          const Reply r = client.call("POST", "/v1/boards/" + s.board + "/posts", players[i].token, body, s.key);
          if (r.status == 201 || r.status == 202) {
            s.post = r.body["post"];
            s.state = r.body["state"];
          } else if (r.status != 0) {
            ADD_FAILURE() << r.status << " " << r.body.dump();
          }
          sent[i].push_back(s);
          if (r.status == 0) break;  // the server is gone
        }
      });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(150, 500)(rng)));
    server_->kill_hard();
    dead = true;
    for (auto& t : threads) t.join();
    restart();
  }

  // Every answered post is there as it was answered; every post, answered or not, sent again
  // with its key is one post.
  std::int64_t runs = 0;
  std::vector<std::int64_t> run_points_of(kPlayers);
  for (int i = 0; i < kPlayers; ++i) {
    std::int64_t run_points = 0;
    for (const Sent& s : sent[i]) {
      if (!s.post.empty()) {
        const Reply r = api().call("GET", "/v1/me/posts/" + s.post, players[i].token);
        ASSERT_EQ(r.status, 200) << "post " << s.post << " was answered but is gone";
        EXPECT_EQ(r.body["state"], s.state);
        EXPECT_EQ(r.body["value"], s.value);
      }
      json body = {{"value", s.value}};
      if (s.board == "high-score") body["run"] = svc::base64_encode(runs_of[i]);
      const Reply again = api().call("POST", "/v1/boards/" + s.board + "/posts", players[i].token, body, s.key);
      if (!s.post.empty()) {
        EXPECT_EQ(again.status, 200);
        EXPECT_EQ(again.body["post"], s.post);
      } else {
        EXPECT_TRUE(again.status == 200 || again.status == 201 || again.status == 202) << again.status;
      }
      if (s.board == "high-score" && run_points == 0) {
        run_points = s.value;
        ++runs;
      }
    }
    EXPECT_EQ(api().call("GET", "/v1/me", players[i].token).body["pending_points"], run_points);
    run_points_of[i] = run_points;
  }
  EXPECT_GT(runs, 0);
  // The runs waiting when it died wait still: the restarted server finds them all in its queue,
  // and replays every one.
  replays_ = true;
  restart();
  ASSERT_FALSE(server_->banner().empty());
  EXPECT_EQ(server_->banner().back(), "yatai-services: " + std::to_string(runs) + " runs wait to be replayed\n");
  for (int i = 0; i < kPlayers; ++i) {
    json me;
    for (int t = 0; t < 1200; ++t) {
      me = api().call("GET", "/v1/me", players[i].token).body;
      if (me["pending_points"] == 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(me["pending_points"], 0);
    EXPECT_EQ(me["verified_points"], run_points_of[i]);
  }
}

}  // namespace
