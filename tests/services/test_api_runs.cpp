// Runs through the real server: a run posted is pending, replayed in a worker and only then
// ranked (marked when its session had no ticket), or refused with its reason, whatever the
// cheat; the daily challenge's ticket, board and streak; the recordings served to watch; the
// runs of an earlier build replayed by that build's program.
#include <sys/stat.h>

#include <fstream>

#include "api_fixture.hpp"

#include "services/periods.hpp"

namespace {

using test::json;
using test::Player;
using test::Reply;

class Runs : public test::ServerTest {
 protected:
  // The recorded run of `seed` with a ticket for `p` issued `ago_ms` before now.
  std::string ticketed(const Player& p, std::uint64_t seed, std::int64_t ago_ms = 60'000) {
    return test::with_header(test::recorded_run(seed), "ticket",
                             tickets().issue(std::stoll(p.id), seed, svc::now_ms() - ago_ms));
  }
};

TEST_F(Runs, ARunRanksOnceReplayedAndIsThereToWatch) {
  const Player p = api().signup("Pat"), q = api().signup("Quin");
  const std::string run = ticketed(p, 1001);
  const Reply posted = post_run(p, run, "run-p-0001");
  ASSERT_EQ(posted.status, 202) << posted.body.dump();
  EXPECT_EQ(posted.body["state"], "pending");
  EXPECT_FALSE(posted.body["offline"]);
  const json decided_p = decided(p, posted.body);
  ASSERT_EQ(decided_p["state"], "verified") << decided_p.dump();
  const Reply offline = post_run(q, test::recorded_run(1002), "run-q-0001");
  ASSERT_EQ(decided(q, offline.body)["state"], "verified");

  const json board = api().call("GET", "/v1/boards/high-score").body;
  ASSERT_EQ(board["ranked"], 2);
  EXPECT_EQ(board["entries"][0]["name"], "Pat");  // a tie: the earlier post first
  EXPECT_TRUE(board["entries"][0]["verified"]);
  EXPECT_FALSE(board["entries"][0]["offline"]);
  EXPECT_TRUE(board["entries"][1]["offline"]);  // no ticket: marked
  EXPECT_EQ(board["entries"][0]["post"], posted.body["post"]);
  const json me = api().call("GET", "/v1/me", p.token).body;
  EXPECT_EQ(me["verified_points"], test::points_of(run));
  EXPECT_EQ(me["pending_points"], 0);

  // Anyone may watch it: the run's own text.
  const auto watched = api().client().Get(("/v1/runs/" + posted.body["post"].get<std::string>()).c_str());
  ASSERT_TRUE(watched);
  EXPECT_EQ(watched->status, 200);
  EXPECT_EQ(watched->body, run);
  EXPECT_EQ(watched->get_header_value("Content-Type"), "text/plain; charset=utf-8");
  EXPECT_EQ(api().call("GET", "/v1/runs/999999").status, 404);

  // The server's own ticket: a seed for a session to come.
  const Reply ticket = api().call("POST", "/v1/tickets", p.token, json::object());
  ASSERT_EQ(ticket.status, 201);
  EXPECT_EQ(tickets().read(ticket.body["ticket"].get<std::string>())->seed,
            std::stoull(ticket.body["seed"].get<std::string>()));
  EXPECT_EQ(ticket.body["build"], svc::core_build());
  EXPECT_EQ(api().call("POST", "/v1/tickets", "", json::object()).status, 401);
  EXPECT_EQ(api().call("GET", "/v1/health").body["builds"], json::array({svc::core_build()}));
}

TEST_F(Runs, EveryCheatIsRefusedWithItsReason) {
  const Player p = api().signup("Pat"), q = api().signup("Quin");
  const std::string session = test::recorded_run(1003);
  const std::int64_t points = test::points_of(session);
  const std::string ticket = tickets().issue(std::stoll(p.id), 1004, svc::now_ms() - 60'000);
  ASSERT_EQ(post_run(p, session, "first-0001").status, 202);
  ASSERT_EQ(post_run(p, test::with_header(test::recorded_run(1004), "ticket", ticket), "first-0002").status, 202);
  const Reply server_ticket = api().call("POST", "/v1/tickets", p.token, json::object());
  struct Case {
    const char* what;
    const Player* by;
    std::string run;
    const char* code;
    std::string reason;
  } cases[] = {
      {"edited points", &p, test::with_line(test::recorded_run(1005), "points", std::to_string(points + 40)),
       "figures", "points claimed " + std::to_string(points + 40) + ", replayed " + std::to_string(points)},
      {"an edited input line", &p, test::with_input_edited(test::recorded_run(1006)), "figures", ""},
      {"a run claimed for another seed", &p,
       test::with_header(test::recorded_run(1007), "ticket", server_ticket.body["ticket"]), "ticket",
       "is not its ticket's"},
      {"the same run again", &p, session, "duplicate", "posted before"},
      {"the same run by another player", &q, session, "duplicate", "by another player"},
      {"longer than the cap", &p, test::with_line(test::recorded_run(1008), "frames", "432001"), "too-long",
       "more than 2 hours"},
      {"malformed", &p, test::with_line(test::recorded_run(1008), "seed", "-1"), "malformed", "malformed: line 3"},
      {"truncated", &p, test::recorded_run(1008).substr(0, 200), "malformed", "truncated"},
      {"a ticket used twice", &p, test::with_header(test::recorded_run(1008), "ticket", ticket), "ticket-used",
       "its ticket was used"},
      {"more frames than the time since its ticket", &p, ticketed(p, 1009, 5'000), "too-fast",
       "that can have been played in the"},
      {"an older build", &p, test::with_line(test::recorded_run(1010), "build", "0123456789abcdef"), "old-build",
       "too old to rank"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Reply r = post_run(*c.by, c.run, "cheat-no-" + std::to_string(n++));
    ASSERT_TRUE(r.status == 201 || r.status == 202) << r.status << " " << r.body.dump();
    const json verdict = decided(*c.by, r.body);
    EXPECT_EQ(verdict["state"], "refused");
    EXPECT_EQ(verdict["code"], c.code) << verdict.dump();
    EXPECT_NE(verdict.value("reason", "").find(c.reason), std::string::npos) << verdict.dump();
  }
  // None of them reached a board or the level bound; the first two did.
  EXPECT_EQ(api().call("GET", "/v1/boards/high-score").body["ranked"], 1);
  EXPECT_EQ(api().call("GET", "/v1/me", p.token).body["verified_points"], 2 * points);
  EXPECT_EQ(api().call("GET", "/v1/me", q.token).body["verified_points"], 0);
}

TEST_F(Runs, TheDailyChallengeIsEveryonesSeedWithItsBoardAndStreak) {
  const Player p = api().signup("Pat"), q = api().signup("Quin");
  const Reply today = api().call("GET", "/v1/challenge", p.token);
  ASSERT_EQ(today.status, 200);
  const std::int64_t day = svc::period_at(svc::Period::Day, svc::now_ms()).start_day;
  EXPECT_EQ(today.body["day"], svc::day_text(day));
  EXPECT_EQ(today.body["streak"], 0);
  EXPECT_FALSE(today.body["played_today"]);
  EXPECT_GT(today.body["ms_to_next"].get<std::int64_t>(), 0);
  EXPECT_LE(today.body["ms_to_next"].get<std::int64_t>(), 86'400'000);
  EXPECT_EQ(today.body["next_at"].get<std::string>().substr(10), "T00:00:00.000Z");
  const Reply theirs = api().call("GET", "/v1/challenge", q.token);
  EXPECT_EQ(theirs.body["seed"], today.body["seed"]);      // the same for everyone
  EXPECT_NE(theirs.body["ticket"], today.body["ticket"]);  // each their own ticket
  EXPECT_EQ(api().call("GET", "/v1/challenge").status, 401);

  // A session of the day's seed, its ticket from a minute ago (a session is minutes long).
  const std::uint64_t seed = std::stoull(today.body["seed"].get<std::string>());
  const std::string session = test::with_header(test::recorded_run(seed, false), "challenge", svc::day_text(day));
  const auto daily_ticket = [&](const Player& who) {
    return tickets().issue(std::stoll(who.id), seed, svc::now_ms() - 60'000, day);
  };
  const std::string run = test::with_header(session, "ticket", daily_ticket(p));
  EXPECT_EQ(post_run(p, run, "daily-p-01").status, 400);  // the daily board's, not the high score's
  const Reply posted = post_run(p, run, "daily-p-01", "daily");
  ASSERT_EQ(posted.status, 202) << posted.body.dump();
  EXPECT_EQ(posted.body["challenge"], svc::day_text(day));
  ASSERT_EQ(decided(p, posted.body)["state"], "verified");

  const json board = api().call("GET", "/v1/boards/daily").body;
  EXPECT_EQ(board["period"], "day");
  EXPECT_EQ(board["start"], svc::day_text(day));
  ASSERT_EQ(board["ranked"], 1);
  EXPECT_EQ(board["entries"][0]["name"], "Pat");
  EXPECT_EQ(api().call("GET", "/v1/boards/high-score").body["ranked"], 0);
  EXPECT_EQ(api().call("GET", "/v1/boards/daily?period=all").status, 400);
  const json after = api().call("GET", "/v1/challenge", p.token).body;
  EXPECT_EQ(after["streak"], 1);
  EXPECT_TRUE(after["played_today"]);
  EXPECT_EQ(api().call("GET", "/v1/me", p.token).body["verified_points"], test::points_of(run));

  // The best of today is not shown to others until the day is over, so nobody copies it; a
  // copy under another ticket is the same run all the same.
  const std::string path = "/v1/runs/" + posted.body["post"].get<std::string>();
  EXPECT_EQ(api().call("GET", path, q.token).status, 403);
  EXPECT_EQ(api().call("GET", path).status, 403);
  EXPECT_EQ(api().client().Get(path.c_str(), {{"Authorization", "Bearer " + p.token}})->body, run);
  const Reply copy = post_run(q, test::with_header(session, "ticket", daily_ticket(q)), "daily-q-01", "daily");
  EXPECT_EQ(copy.body["code"], "duplicate");
  EXPECT_EQ(post_run(q, session, "daily-q-02", "daily").body["code"], "ticket");  // no ticket, no challenge
}

// An earlier release kept to replay its own build's runs: here a stand-in that verifies them.
class OlderBuild : public test::ServerTest {
 protected:
  OlderBuild() {
    std::ofstream(dir_.file("old-yatai-services"))
        << "#!/bin/sh\ncase \"$1\" in\n"
           "  --version) echo 'yatai-services 0.9.0 (game build 0123456789abcdef)' ;;\n"
           "  replay) cat >/dev/null; echo verified ;;\n"
           "esac\n";
    ::chmod(dir_.file("old-yatai-services").c_str(), 0700);
  }
  std::vector<std::string> server_args() override {
    std::vector<std::string> args = test::open_limits();
    args.insert(args.end(), {"--core", dir_.file("old-yatai-services")});
    return args;
  }
  test::TempDir dir_;
};

TEST_F(OlderBuild, ItsRunsAreReplayedByItsOwnProgramAndOthersAreTooOld) {
  EXPECT_EQ(api().call("GET", "/v1/health").body["builds"], json::array({svc::core_build(), "0123456789abcdef"}));
  const Player p = api().signup("Pat");
  const std::string old = test::with_line(test::recorded_run(1001), "build", "0123456789abcdef");
  const Reply posted = post_run(p, old, "older-build-1");
  ASSERT_EQ(posted.status, 202) << posted.body.dump();
  EXPECT_EQ(decided(p, posted.body)["state"], "verified");
  const Reply older = post_run(p, test::with_line(test::recorded_run(1002), "build", "fedcba9876543210"), "older-build-2");
  EXPECT_EQ(older.body["code"], "old-build");
  EXPECT_NE(older.body["reason"].get<std::string>().find("replays " + svc::core_build() + ", 0123456789abcdef"),
            std::string::npos)
      << older.body.dump();
}

}  // namespace
