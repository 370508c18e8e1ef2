// The game-services client's rules over a transport the test answers by hand: posts kept on
// disk before they are sent, sent in order and each under one key however often it goes,
// what each kind of answer does to them, the offline notice, the account and its file, and
// answers that make no sense.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/atomic_file.hpp"
#include "platform/services/remote_services.hpp"
#include "temp_dir.hpp"

namespace {

using nlohmann::json;
using eng::GameServices;
using eng::HttpAnswer;
using eng::HttpRequest;
using eng::RemoteServices;

struct Sent {
  std::uint64_t id = 0;
  HttpRequest r;
  std::string header(const std::string& k) const {
    for (const auto& [name, v] : r.headers)
      if (name == k) return v;
    return {};
  }
};

// What the client sent, and the answers the test gives it.
struct Wire {
  std::vector<Sent> sent;
  std::vector<std::pair<std::uint64_t, HttpAnswer>> answers;
};

class FakeTransport final : public eng::Transport {
 public:
  explicit FakeTransport(std::shared_ptr<Wire> w) : wire_(std::move(w)) {}
  void send(std::uint64_t id, HttpRequest r) override { wire_->sent.push_back({id, std::move(r)}); }
  std::vector<std::pair<std::uint64_t, HttpAnswer>> answers() override { return std::exchange(wire_->answers, {}); }

 private:
  std::shared_ptr<Wire> wire_;
};

const eng::ServerAddress kServer{"http", "127.0.0.1", 8180, ""};
constexpr const char* kSecret = "SECRETsecretSECRETsecret0123456789";

json token_body() { return {{"token", "TOKENtokenTOKENtoken"}, {"token_expires_at", "2027-01-15T09:00:00.000Z"}}; }

class ServicesClient : public testing::Test {
 protected:
  std::unique_ptr<RemoteServices> make(std::function<std::vector<std::string>()> saved = {}) {
    auto c = std::make_unique<RemoteServices>(kServer, dir.path, std::make_unique<FakeTransport>(wire));
    c->set_clocks([this] { return wall; }, [this] { return steady; });
    if (saved) c->set_saved_unlocks(std::move(saved));
    return c;
  }
  // A player who made an account earlier.
  void signed_up_before() {
    eng::ClientRecord r;
    r.server = kServer.text();
    r.player = "42";
    r.secret = kSecret;
    r.name = "Ana";
    ASSERT_TRUE(eng::write_file_atomic(file(), eng::format_record(r)));
  }
  std::string file() const { return RemoteServices::file_for(dir.path, kServer); }

  // Steps the client until it has sent something new (its file writes on a thread of its
  // own), and returns that; fails the test if nothing comes.
  Sent next(RemoteServices& c) {
    const std::size_t had = wire->sent.size();
    for (int i = 0; i < 2000 && wire->sent.size() == had; ++i) {
      c.step();
      if (wire->sent.size() == had) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_GT(wire->sent.size(), had) << "nothing was sent";
    return wire->sent.size() > had ? wire->sent[had] : Sent{};
  }
  // Steps a while, and says whether anything was sent meanwhile.
  bool sends_within(RemoteServices& c, int steps) {
    const std::size_t had = wire->sent.size();
    for (int i = 0; i < steps; ++i) {
      c.step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return wire->sent.size() > had;
  }
  void answer(const Sent& s, int status, const json& body = json::object(), int retry_after = 0) {
    wire->answers.push_back({s.id, {status, body.dump(), retry_after}});
  }
  void answer_raw(const Sent& s, int status, std::string body) { wire->answers.push_back({s.id, {status, std::move(body), 0}}); }
  // Signs in: the session, then the reads it asks for (the name, the achievements), answered
  // (the list empty). Returns the writes sent meanwhile; the last answers are taken by the
  // next step.
  std::vector<Sent> take_session(RemoteServices& c) {
    const Sent s = next(c);
    EXPECT_EQ(s.r.path, "/v1/sessions");
    EXPECT_EQ(json::parse(s.r.body), (json{{"player", "42"}, {"secret", kSecret}}));
    answer(s, 200, token_body());
    std::vector<Sent> writes;
    bool me = false, list = false;
    for (int i = 0; i < 2000 && !(me && list); ++i) {
      const std::size_t had = wire->sent.size();
      c.step();
      for (std::size_t k = had; k < wire->sent.size(); ++k) {
        const Sent x = wire->sent[k];
        if (x.r.path == "/v1/me") {
          EXPECT_EQ(x.header("Authorization"), "Bearer TOKENtokenTOKENtoken");
          answer(x, 200, {{"player", "42"}, {"name", "Ana"}});
          me = true;
        } else if (x.r.path == "/v1/achievements") {
          answer(x, 200, {{"players", 1}, {"achievements", json::array()}});
          list = true;
        } else {
          writes.push_back(x);
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(me && list);
    return writes;
  }

  test::TempDir dir;
  std::shared_ptr<Wire> wire = std::make_shared<Wire>();
  std::int64_t wall = 1'800'000'000'000, steady = 0;
};

TEST_F(ServicesClient, PostsGoOnceOnDiskInOrderEachUnderOneKeyHoweverOftenSent) {
  signed_up_before();
  auto c = make();
  EXPECT_TRUE(c->available());
  EXPECT_TRUE(c->signed_in());
  take_session(*c);
  c->report_achievement("achievement_3");
  c->report_achievement("achievement_3");  // once is enough
  c->post_score("board_level", 4);
  c->post_score("board_points", 100);  // a high score goes only with its run
  const Sent unlock = next(*c);
  EXPECT_EQ(unlock.r.method, "PUT");
  EXPECT_EQ(unlock.r.path, "/v1/me/achievements/achievement_3");
  const std::string key = unlock.header("Idempotency-Key");
  EXPECT_EQ(key.size(), 32u);
  // Recorded before it was sent: the file holds it, readable by its owner alone, and no token.
  const std::string text = eng::read_file(file()).value_or("");
  EXPECT_NE(text.find("unlock achievement_3 " + key), std::string::npos);
  EXPECT_EQ(text.find("TOKEN"), std::string::npos);
  struct stat st{};
  ASSERT_EQ(::stat(file().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // No answer, then a failing server: the same post under the same key, ever later.
  answer(unlock, 0);
  EXPECT_FALSE(sends_within(*c, 20)) << "it waits before trying again";
  EXPECT_TRUE(c->take_offline_notice());
  EXPECT_FALSE(c->take_offline_notice()) << "it says so once";
  steady += 1000;
  const Sent again = next(*c);
  EXPECT_EQ(again.header("Idempotency-Key"), key);
  answer(again, 503, {{"error", "the database is unreachable"}}, 2);
  c->step();
  steady += 1500;
  EXPECT_FALSE(sends_within(*c, 20)) << "it waits as long as it was asked";
  steady += 1000;
  const Sent third = next(*c);
  EXPECT_EQ(third.header("Idempotency-Key"), key);
  EXPECT_EQ(c->board("board_points", GameServices::Period::All).source, GameServices::Source::Offline);
  answer(third, 200, {{"id", "achievement_3"}, {"new", true}});

  // The next, in order, under a key of its own; the server back is online, said no more.
  const Sent level = next(*c);
  EXPECT_EQ(level.r.path, "/v1/boards/board_level/posts");
  EXPECT_EQ(json::parse(level.r.body), (json{{"value", 4}}));
  EXPECT_NE(level.header("Idempotency-Key"), key);
  answer(level, 201, {{"state", "refused"}});
  EXPECT_FALSE(sends_within(*c, 30)) << "nothing is left: the high score waited for no run";
  EXPECT_TRUE(c->idle());
  EXPECT_FALSE(c->take_offline_notice());
  EXPECT_EQ(eng::read_file(file()).value_or("").find("[outbox]"), std::string::npos);
}

TEST_F(ServicesClient, EachAnswerTellsWhetherAPostIsDoneDroppedOrSentAgain) {
  const struct {
    const char* what;
    int status;
    int retry_after;
    bool kept;           // sent again later
    bool new_token;      // after a session
    std::int64_t wait;   // before it goes again, ms
  } rows[] = {
      {"taken", 200, 0, false, false, 0},
      {"accepted", 201, 0, false, false, 0},
      {"pending", 202, 0, false, false, 0},
      {"a bad request, for good", 400, 0, false, false, 0},
      {"no such achievement", 404, 0, false, false, 0},
      {"a key used for another post", 422, 0, false, false, 0},
      {"a dead token", 401, 0, true, true, 0},
      {"too many, for a while", 429, 7, true, false, 7000},
      {"the server failing", 500, 0, true, false, 1000},
      {"no answer at all", 0, 0, true, false, 1000},
  };
  signed_up_before();
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    wire->sent.clear();
    auto c = make();
    take_session(*c);
    c->report_achievement("achievement_9");
    const Sent first = next(*c);
    answer(first, row.status, {{"error", "no"}}, row.retry_after);
    if (!row.kept) {
      EXPECT_FALSE(sends_within(*c, 20));
      EXPECT_TRUE(c->idle());
      continue;
    }
    if (row.wait > 0) {
      EXPECT_FALSE(sends_within(*c, 20));
      steady += row.wait;
    }
    Sent again = next(*c);
    if (row.new_token) {
      ASSERT_EQ(again.r.path, "/v1/sessions");
      answer(again, 200, token_body());
      again = next(*c);
    }
    EXPECT_EQ(again.r.path, first.r.path);
    EXPECT_EQ(again.header("Idempotency-Key"), first.header("Idempotency-Key"));
    answer(again, 200);
    EXPECT_FALSE(sends_within(*c, 20));
    c.reset();
    steady += 60'000;
  }
}

TEST_F(ServicesClient, AStartAfterACrashSendsWhatWasRecordedUnderItsOwnKey) {
  signed_up_before();
  std::string key;
  {
    auto c = make();
    take_session(*c);
    c->post_score("board_level", 7);
    key = next(*c).header("Idempotency-Key");  // sent, never answered: the game ends here
  }
  wire->sent.clear();
  auto c = make();
  const std::vector<Sent> writes = take_session(*c);
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0].r.path, "/v1/boards/board_level/posts");
  EXPECT_EQ(writes[0].header("Idempotency-Key"), key);
}

TEST_F(ServicesClient, UnlocksTheServerLacksAreSentFromTheSave) {
  signed_up_before();
  auto c = make([] { return std::vector<std::string>{"achievement_1", "achievement_5", "nonsense"}; });
  const Sent s = next(*c);
  EXPECT_TRUE(c->unlocked("achievement_5"));  // this device's, before the server says
  answer(s, 200, token_body());
  answer(next(*c), 200, {{"player", "42"}, {"name", nullptr}});
  const Sent list = next(*c);
  json l = json::array();
  for (int n = 1; n <= 20; ++n) {
    l.push_back({{"id", "achievement_" + std::to_string(n)},
                 {"share", n == 1 ? 0.5 : 0.0},
                 {"unlocked_at", n == 1 ? json("2027-01-04T20:29:47.123Z") : json(nullptr)}});
  }
  answer(list, 200, {{"players", 2}, {"achievements", l}});
  const Sent sent = next(*c);
  EXPECT_EQ(sent.r.path, "/v1/me/achievements/achievement_5");
  answer(sent, 200);
  EXPECT_FALSE(sends_within(*c, 20)) << "achievement_1 is on the server already";
  const GameServices::AchievementState a = c->achievement("achievement_1");
  EXPECT_TRUE(a.unlocked);
  EXPECT_EQ(a.date, "2027-01-04");
  EXPECT_DOUBLE_EQ(a.share, 0.5);
  EXPECT_EQ(c->account().name, "") << "the name the server says";
}

TEST_F(ServicesClient, AnAccountIsMadeWithItsNameAndItsRecoveryCodeShownOnce) {
  auto c = make();
  EXPECT_FALSE(c->signed_in());
  c->show_leaderboards();  // signed out: sign-in first, then the boards
  EXPECT_EQ(c->requested_screen(), GameServices::Screen::SignIn);
  c->clear_requested_screen();
  c->report_achievement("achievement_2");  // kept for the account to come
  EXPECT_FALSE(sends_within(*c, 20)) << "nothing goes before there is an account";

  c->create_account(std::string("Ana\x01", 4));
  EXPECT_EQ(c->account().outcome, GameServices::Outcome::BadName);
  EXPECT_FALSE(sends_within(*c, 5));
  c->create_account("  Ana Lía ");
  EXPECT_EQ(c->account().outcome, GameServices::Outcome::Working);
  const Sent create = next(*c);
  EXPECT_EQ(create.r.path, "/v1/players");
  EXPECT_EQ(json::parse(create.r.body), (json{{"name", "Ana Lía"}}));
  json made = token_body();
  made.update({{"player", "77"}, {"secret", kSecret}, {"recovery_code", "ABCDE-FGHJK-MNPQR-STVWX-YZ012-34"}, {"name", "Ana Lía"}});
  answer(create, 201, made);
  c->step();
  const GameServices::Account a = c->account();
  EXPECT_TRUE(a.signed_in);
  EXPECT_EQ(a.outcome, GameServices::Outcome::Done);
  EXPECT_EQ(a.name, "Ana Lía");
  EXPECT_EQ(a.recovery_code, "ABCDE-FGHJK-MNPQR-STVWX-YZ012-34");
  c->end_sign_in();
  EXPECT_EQ(c->account().recovery_code, "");
  EXPECT_EQ(c->requested_screen(), GameServices::Screen::Leaderboards);
  // The account is on disk, its code nowhere.
  std::string text;
  for (int i = 0; i < 1000 && text.find("player=77") == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    text = eng::read_file(file()).value_or("");
  }
  EXPECT_NE(text.find("player=77"), std::string::npos);
  EXPECT_NE(text.find(kSecret), std::string::npos);
  EXPECT_EQ(text.find("ABCDE"), std::string::npos);
  // What waited goes with the account's first token.
  EXPECT_TRUE(std::any_of(wire->sent.begin(), wire->sent.end(),
                          [](const Sent& x) { return x.r.path == "/v1/me/achievements/achievement_2"; }));
}

TEST_F(ServicesClient, TheSignInScreensAskingIsAnsweredWhateverComesBack) {
  const struct {
    const char* what;
    int status;
    GameServices::Outcome outcome;
  } rows[] = {
      {"no account has it", 401, GameServices::Outcome::BadCode},
      {"not a code", 400, GameServices::Outcome::BadCode},
      {"too many tries", 429, GameServices::Outcome::Busy},
      {"the server failing", 503, GameServices::Outcome::Offline},
      {"no answer", 0, GameServices::Outcome::Offline},
  };
  auto c = make();
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    steady += 60'000;
    c->recover_account("abcde-fghjk");
    const Sent s = next(*c);
    EXPECT_EQ(s.r.path, "/v1/recover");
    answer(s, row.status, {{"error", "no"}});
    c->step();
    EXPECT_EQ(c->account().outcome, row.outcome);
    EXPECT_FALSE(c->signed_in());
  }
  steady += 60'000;
  c->recover_account("ABCDE-FGHJK-MNPQR-STVWX-YZ012-34");
  json back = token_body();
  back.update({{"player", "9"}, {"secret", kSecret}});
  answer(next(*c), 200, back);
  c->step();
  EXPECT_TRUE(c->signed_in());
  EXPECT_EQ(c->account().outcome, GameServices::Outcome::Done);
  EXPECT_EQ(wire->sent.back().r.path, "/v1/me") << "the name comes from the server";
}

TEST_F(ServicesClient, AnswersThatMakeNoSenseLeaveItOfflineOrEmptyNeverBroken) {
  const char* nonsense[] = {"<html>busy</html>", "", "[]", "{\"token\": 5}", "{\"token\": \"short\"}", "null"};
  signed_up_before();
  for (const char* body : nonsense) {
    SCOPED_TRACE(body);
    auto c = make();
    steady += 60'000;
    answer_raw(next(*c), 200, body);
    c->step();
    EXPECT_FALSE(sends_within(*c, 5)) << "no session: it tries again later";
    EXPECT_EQ(c->board("board_level", GameServices::Period::Day).source, GameServices::Source::Offline);
    wire->sent.clear();
  }
  // A board whose entries are of the wrong shapes reads as what of it makes sense.
  auto c = make();
  steady += 60'000;
  take_session(*c);
  c->refresh_board("board_level", GameServices::Period::Week);
  const Sent top = next(*c);
  EXPECT_EQ(top.r.path, "/v1/boards/board_level?period=week&limit=25");
  answer(top, 200,
         {{"ranked", "many"},
          {"next_reset", 17},
          {"entries", {{{"rank", "1"}}, {{"rank", 2}, {"value", 9}, {"name", 3}, {"player", "42"}}, 5, nullptr}}});
  const Sent around = next(*c);
  EXPECT_EQ(around.r.path, "/v1/boards/board_level/around-me?period=week&k=2");
  answer(around, 200, {{"entries", "none"}, {"me", nullptr}});
  c->step();
  const GameServices::Board b = c->board("board_level", GameServices::Period::Week);
  ASSERT_EQ(b.top.size(), 1u);
  EXPECT_EQ(b.top[0].rank, 2);
  EXPECT_TRUE(b.top[0].mine);
  EXPECT_EQ(b.top[0].name, "");
  EXPECT_TRUE(b.around.empty());
  EXPECT_EQ(b.ranked, 0);
  EXPECT_EQ(b.next_reset_ms, 0);
  EXPECT_EQ(b.source, GameServices::Source::Server);
}

TEST_F(ServicesClient, ADamagedFileIsSetAsideAndWhatStillReadsIsSent) {
  const std::string key(32, 'a');
  const std::string text = "[account]\nserver=" + kServer.text() + "\nplayer=42\nsecret=" + kSecret +
                           "\n\n[outbox]\n1=unlock achievement_4 " + key + "\n2=score board_level x " + key +
                           "\n3=launch missiles\n";
  std::ofstream(file()) << text;
  auto c = make();
  EXPECT_EQ(eng::read_file(file() + ".damaged"), text);
  const std::vector<Sent> writes = take_session(*c);
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0].r.path, "/v1/me/achievements/achievement_4");
  EXPECT_EQ(writes[0].header("Idempotency-Key"), key);
}

}  // namespace
