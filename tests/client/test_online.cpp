// The game against a real yatai-services on a fresh database: signing in on the game's own
// screen, an achievement unlocked, a session's run and a level reached in play reaching the
// server (the run replayed there and ranked), and the server slowed, killed and back, or the
// game killed between recording a post and its answer, with nothing lost and nothing posted
// twice.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <map>
#include <thread>

#include "engine/atomic_file.hpp"
#include "game/core/save_file.hpp"
#include "game/play/constructor.hpp"
#include "game/results/registro.hpp"
#include "game/results/resultados.hpp"
#include "game/results/service_layer.hpp"
#include "game/stage/fondo.hpp"
#include "platform/services/remote_services.hpp"
#include "scenario.hpp"
#include "game/core/globals.hpp"
#include "services/api_fixture.hpp"

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

std::string address(int port) { return "http://127.0.0.1:" + std::to_string(port); }

// A save of a player who knows the game, `pieces` placed (150: the next session's results
// unlock "Apprentice") and one experience short of level 1 (the count posts the level).
void write_save(const std::string& dir, int pieces) {
  std::ofstream(dir + "/guardar.ini") << "[guardar1]\ntutorial=MA==\ntutorialrecov=MA==\n"
                                      << "[guardar2]\npt=" << game::encode_save_value(pieces)
                                      << "\nn=" << game::encode_save_value(399) << "\n";
}

// The client's file of a player who signed in on this device before.
void write_account(const std::string& dir, int port, const test::Player& p) {
  std::string why;
  const auto server = eng::parse_server_address(address(port), why);
  eng::ClientRecord r;
  r.server = server->text();
  r.player = p.id;
  r.secret = p.secret;
  ASSERT_TRUE(eng::write_file_atomic(eng::RemoteServices::file_for(dir, *server), eng::format_record(r), 0600));
}

// The posts the database holds for a player, as "board value state" lines, and its unlocks.
std::vector<std::string> rows(const std::string& db, const std::string& sql, const std::string& player) {
  sqlite3* h = nullptr;
  std::vector<std::string> out;
  if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(h);
    ADD_FAILURE() << "cannot open " << db;
    return out;
  }
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(h, sql.c_str(), -1, &st, nullptr);
  sqlite3_bind_int64(st, 1, std::stoll(player));
  while (sqlite3_step(st) == SQLITE_ROW) {
    std::string line;
    for (int i = 0; i < sqlite3_column_count(st); ++i)
      line += (i ? " " : "") + std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
    out.push_back(line);
  }
  sqlite3_finalize(st);
  sqlite3_close(h);
  return out;
}
std::vector<std::string> posts(const std::string& db, const std::string& player) {
  return rows(db, "SELECT board, value FROM posts WHERE player_id = ? ORDER BY id", player);
}
std::vector<std::string> unlocks(const std::string& db, const std::string& player) {
  return rows(db, "SELECT achievement FROM unlocks WHERE player_id = ? ORDER BY achievement", player);
}
std::string tokens(const std::string& db, const std::string& player) {
  return rows(db, "SELECT count(*) FROM tokens WHERE player_id = ?", player).at(0);
}

class Online : public test::ServerTest {
 protected:
  void SetUp() override {
    if (test::pg_admin_url().empty() == false) GTEST_SKIP() << "these read the server's SQLite file";
    ServerTest::SetUp();
    write_save(save.path, 150);
  }
  app::Options options(bool start_play) {
    app::Options o = test::scenario_options(save.path, start_play);
    o.services_url = address(server_->port());
    return o;
  }
  // Runs frames until `done` or `seconds` of real time; false on the time out.
  template <class Done>
  bool run_until(test::Scenario& s, Done done, double seconds = 20) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (Clock::now() > end) return false;
      s.run(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
  // Ends the session in play: the lives are gone, and its results count.
  void end_session(test::Scenario& s) {
    ASSERT_TRUE(run_until(s, [&] { return s.find<game::constructor>()->inicio == game::StagePhase::Play; }));
    s.find<game::constructor>()->cuentapiezas = 3;
    s.find<game::constructor>()->cuenta = 3;
    s.find<game::fondo>()->vida = 0;
    ASSERT_TRUE(run_until(s, [&] { return s.find<game::resultados>() && s.find<game::resultados>()->experiencia == 0; }));
  }
  std::string db() const { return db_.url(); }
  // Keys for the screen's controls.
  void key(test::Scenario& s, int code) {
    s.session().key(code, true);
    s.run(1);
    s.session().key(code, false);
    s.run(1);
  }

  test::TempDir save;
};

TEST_F(Online, ASignInOnTheGamesScreenThenAnUnlockAndALevelInPlayReachTheServer) {
  {
    test::Scenario s(options(false));
    s.run(5);
    auto* screen = dynamic_cast<game::registro*>(s.session().loop().screens().top());
    ASSERT_NE(screen, nullptr) << "the first stage build asks to sign in";
    EXPECT_EQ(screen->pagina, game::registro::Page::Welcome);
    key(s, eng::kKeyEnter);  // make my account
    ASSERT_EQ(screen->pagina, game::registro::Page::Name);
    s.session().input().text_event("Tester");
    s.run(1);
    EXPECT_EQ(screen->campo.text, "Tester");
    key(s, eng::kKeyEnter);
    ASSERT_TRUE(run_until(s, [&] { return screen->pagina == game::registro::Page::Code; }));
    const std::string code = game::setup.services->account().recovery_code;
    EXPECT_EQ(code.size(), 32u) << code;
    key(s, eng::kKeyEnter);  // done
    EXPECT_EQ(s.session().loop().screens().top(), nullptr);
    EXPECT_TRUE(game::setup.services->signed_in());
    EXPECT_EQ(game::setup.services->account().name, "Tester");
  }
  // The next start plays signed in.
  test::Scenario s(options(true));
  end_session(s);
  const eng::ClientRecord account = [&] {
    std::string why;
    bool intact = true;
    return eng::parse_record(
        eng::read_file(eng::RemoteServices::file_for(save.path, *eng::parse_server_address(address(server_->port()), why)))
            .value_or(""),
        intact);
  }();
  ASSERT_FALSE(account.player.empty());
  ASSERT_TRUE(run_until(s, [&] { return s.session().loop().services_client()->idle(); }));
  EXPECT_EQ(unlocks(db(), account.player), std::vector<std::string>{"1"});
  // The session's run (its figures made up here: the replay refuses it) and the level.
  EXPECT_EQ(posts(db(), account.player), (std::vector<std::string>{"high-score 3", "experience 1"}));
  // The achievements as the server tells them, on the game's screen.
  const test::Reply me = api().call("POST", "/v1/sessions", "", json{{"player", account.player}, {"secret", account.secret}});
  const test::Reply list = api().call("GET", "/v1/achievements", me.body["token"]);
  EXPECT_TRUE(list.body["achievements"][0]["unlocked_at"].is_string());
  EXPECT_TRUE(game::setup.services->achievement("achievement_1").unlocked);
}

TEST_F(Online, AServerSlowedKilledAndBackNeverHoldsPlayAndGetsEveryPostOnce) {
  const test::Player p = api().signup("Slow");
  write_account(save.path, server_->port(), p);
  test::Scenario s(options(true));
  ASSERT_TRUE(run_until(s, [&] { return s.session().loop().services_client()->idle(); }));

  // Slowed to a standstill mid-post: the frames go on as ever.
  ::kill(server_->pid(), SIGSTOP);
  end_session(s);
  double longest = 0;
  for (int i = 0; i < 300; ++i) {
    const auto t = Clock::now();
    s.run(1);
    longest = std::max(longest, std::chrono::duration<double, std::milli>(Clock::now() - t).count());
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
  }
  EXPECT_LT(longest, 100) << "a frame waited on the network";
  EXPECT_FALSE(s.session().loop().services_client()->idle());

  // Killed while the post hangs, and started again on its database and port.
  const int port = server_->port();
  server_->kill_hard();
  ASSERT_TRUE(run_until(s, [&] { return s.session().loop().screens().notice() > 0; }, 15)) << "offline is said";
  server_ = std::make_unique<test::ServerProcess>(db(), [&] {
    std::vector<std::string> a = test::open_limits();
    a.insert(a.end(), {"--port", std::to_string(port)});
    return a;
  }());
  ASSERT_EQ(server_->port(), port);
  ASSERT_TRUE(run_until(s, [&] { return s.session().loop().services_client()->idle(); }, 40));
  EXPECT_EQ(unlocks(db(), p.id), std::vector<std::string>{"1"});
  EXPECT_EQ(posts(db(), p.id), (std::vector<std::string>{"high-score 3", "experience 1"}));
}

TEST_F(Online, AGameKilledBetweenRecordingItsRunAndTheAnswerSendsItOnceWhenStartedAgainAndItRanks) {
  const test::Player p = api().signup("Killed");
  write_account(save.path, server_->port(), p);
  std::string why;
  const std::string file = eng::RemoteServices::file_for(save.path, *eng::parse_server_address(address(server_->port()), why));
  const auto game = [&](std::vector<std::string> extra) {
    std::vector<std::string> args = {YATAI_BIN, "--headless", "--seed", "3", "--save-dir", save.path,
                                     "--data-dir", YATAI_BUILD_DIR, "--lang", "en", "--services", address(server_->port())};
    args.insert(args.end(), extra.begin(), extra.end());
    const pid_t pid = fork();
    if (pid == 0) {
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    return pid;
  };

  // Signed in, the game finds the server taking its requests and answering none: it records
  // its session's run and level, sends the run, and is killed waiting for the answer. (Every
  // achievement is held already, here and on the server: the run is the one in flight.)
  {
    std::ofstream save_file(save.path + "/guardar.ini");
    save_file << "[guardar1]\ntutorial=MA==\ntutorialrecov=MA==\n[guardar2]\nn=" << game::encode_save_value(399)
              << "\n[lgs]\nlg0=" << game::encode_save_value(20) << "\n";
    for (int n = 1; n <= 20; ++n) {
      save_file << "lg" << n << "=MQ==\n";
      ASSERT_EQ(api().call("PUT", "/v1/me/achievements/achievement_" + std::to_string(n), p.token).status, 200);
    }
  }
  const pid_t first = game({"--start", "play", "--autoplay", "--give-up", "10000", "--frames", "1000000"});
  const auto end = Clock::now() + std::chrono::seconds(60);
  while (tokens(db(), p.id) != "2" && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the token's answer reaches the game
  ::kill(server_->pid(), SIGSTOP);
  while (eng::read_file(file).value_or("").find("score board_level") == std::string::npos && Clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // sent, and waiting
  ::kill(first, SIGKILL);
  int status = 0;
  waitpid(first, &status, 0);
  bool intact = true;
  const eng::ClientRecord recorded = eng::parse_record(eng::read_file(file).value_or(""), intact);
  std::vector<std::string> expected;
  for (const eng::Post& post : recorded.outbox)
    expected.push_back((post.kind == eng::Post::Kind::Run ? "high-score " : "experience ") + std::to_string(post.value));
  ASSERT_GE(expected.size(), 2u) << "the session's run, then its level";

  // The server goes on: the post it took before the game died lands; the game starts again and
  // sends it again, under its key.
  ::kill(server_->pid(), SIGCONT);
  const auto landed = Clock::now() + std::chrono::seconds(10);
  while (posts(db(), p.id).empty() && Clock::now() < landed) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_EQ(posts(db(), p.id), std::vector<std::string>{expected[0]}) << "the post was on its way when the game died";
  const pid_t second = game({"--frames", "30"});
  waitpid(second, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(eng::read_file(file).value_or("").find("[outbox]"), std::string::npos) << "all of it was answered";
  EXPECT_EQ(posts(db(), p.id), expected) << "each post once, in order";

  // The session's run is replayed and ranked; the level it earned then stands on its board.
  const auto ranked = [&](const char* board) {
    const test::Reply r = api().call("GET", std::string("/v1/boards/") + board + "/around-me?k=0", p.token);
    return r.status == 200 && r.body["me"].is_object() && r.body["me"]["verified"] == true ? r.body["me"] : json();
  };
  for (const auto until = Clock::now() + std::chrono::seconds(60); ranked("high-score").is_null() && Clock::now() < until;)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(ranked("high-score").value("rank", 0), 1);
  EXPECT_FALSE(api().call("GET", "/v1/boards/experience/around-me?k=0", p.token).body["me"].is_null());
}

}  // namespace
