// The checks of a posted run that need no server: tickets (their seeds, players and days, and
// forgeries), the daily challenge's seed, the frames real time allows, the streak of days,
// what refuses a run before any replay, and the replay's worker with its limits.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "runs.hpp"
#include "services/periods.hpp"
#include "services/cores.hpp"
#include "services/replay_worker.hpp"
#include "services/run_checks.hpp"
#include "services/secrets.hpp"
#include "temp_dir.hpp"

namespace {

using namespace svc;

// Milliseconds, eight hours into UTC day 20833, so a minute earlier is still the same day while
// 50,000 seconds earlier falls on the day before. Tests below rely on both when they date tickets,
// so another value must keep that room.
constexpr std::int64_t kNow = 1'800'000'000'000;  // 2027-01-15

TEST(Tickets, ReadBackOnlyAsIssuedByThisServer) {
  ASSERT_TRUE(init_secrets());
  const Tickets tickets("the server's secret"), other("another server's secret");
  const std::string text = tickets.issue(42, Tickets::random_seed(), kNow);
  const auto t = tickets.read(text);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->player, 42);
  EXPECT_EQ(t->issued_at, kNow);
  EXPECT_FALSE(t->day);
  EXPECT_GT(t->seed, 0u);
  // Whole numbers below 2^53 fit a double exactly, so a seed in this range keeps its value if it
  // passes through one.
  EXPECT_LT(t->seed, std::uint64_t{1} << 53);
  // The same player, seed and time give another nonce, so two tickets are told apart even when all
  // else in them is equal.
  EXPECT_NE(tickets.read(tickets.issue(42, t->seed, kNow))->nonce, t->nonce);
  // Every character a run's ticket line takes, and nothing of it can be changed.
  EXPECT_EQ(text.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.:_-"),
            std::string::npos);
  EXPECT_FALSE(other.read(text));
  std::string forged = text;
  // The player's number starts at offset 2, after one character and a colon. Two digits replace
  // two digits, so the rest of the text, its signature included, stays as issued and only the
  // player differs.
  forged.replace(2, 2, "43");  // another player
  EXPECT_FALSE(tickets.read(forged));
  EXPECT_FALSE(tickets.read(text.substr(0, text.size() - 1)));
  EXPECT_FALSE(tickets.read(""));
  // Five fields in a ticket's shape with nothing after the dot: a missing signature is refused
  // like a wrong one.
  EXPECT_FALSE(tickets.read("1:42:7:1800000000000:nonce."));

  // Whole days since the epoch: the division drops the eight hours, giving 20833.
  const std::int64_t day = kNow / 86'400'000;
  const auto daily = tickets.read(tickets.issue(7, tickets.daily_seed(day), kNow, day));
  ASSERT_TRUE(daily);
  EXPECT_EQ(daily->day, day);
  EXPECT_EQ(daily->seed, tickets.daily_seed(day));
  // One seed a day, the same for everyone, and unknown without the secret.
  EXPECT_EQ(tickets.daily_seed(day), Tickets("the server's secret").daily_seed(day));
  EXPECT_NE(tickets.daily_seed(day), tickets.daily_seed(day + 1));
  EXPECT_NE(tickets.daily_seed(day), other.daily_seed(day));
}

TEST(Tickets, AllowSixtyFramesASecondAndTheSlack) {
  EXPECT_EQ(frames_allowed(kNow, kNow), kTicketSlackFrames);
  // 60,000 ms are 60 seconds, at 60 frames each 3,600.
  EXPECT_EQ(frames_allowed(kNow, kNow + 60'000), 3600 + kTicketSlackFrames);
  // A post dated before its ticket, as when a clock is set back, counts as no time gone by rather
  // than taking frames off the slack.
  EXPECT_EQ(frames_allowed(kNow, kNow - 5000), kTicketSlackFrames);  // never less
}

TEST(Streak, CountsTheDaysInARowUpToTodayOrYesterday) {
  EXPECT_EQ(streak_of({}, 100), 0);
  // 100, 99 and 98 count; the gap at 97 ends the streak, so 96 adds nothing.
  EXPECT_EQ(streak_of({100, 99, 98, 96}, 100), 3);
  EXPECT_EQ(streak_of({99, 98}, 100), 2);  // today's not played yet
  EXPECT_EQ(streak_of({98, 97}, 100), 0);  // a day went by
}

TEST(RunChecks, RefuseBeforeAnyReplayWhatTheRunItselfBetrays) {
  ASSERT_TRUE(init_secrets());
  const Tickets tickets("secret");
  const Cores cores("");
  const std::int64_t today = kNow / 86'400'000;
  const std::string day = day_text(today);
  const std::string session = test::recorded_run(1001);
  // The tickets are issued for the seed the recording already carries, so the two agree until a
  // case changes one of them.
  const std::uint64_t seed = std::stoull(test::line_of(session, "seed"));
  const std::int64_t points = test::points_of(session), frames = std::stoll(test::line_of(session, "frames"));
  ASSERT_GT(points, 0);
  // Its ticket a minute before the post: 3,600 frames and the slack; ten seconds: 720.
  const std::string ticket = tickets.issue(1, seed, kNow - 60'000);
  const std::string good = test::with_header(session, "ticket", ticket);
  // Ten seconds give 600 frames and the slack of 120. The recording must therefore last more than
  // 720 frames, to be too fast here, and at most 3,720, to pass with the ticket of a minute.
  const std::string late = test::with_header(session, "ticket", tickets.issue(1, seed, kNow - 10'000));
  const std::uint64_t daily_seed = tickets.daily_seed(today);
  // Only the seed line changes; the recorded input still belongs to the old seed. That is enough
  // here, since check_run compares what the run states and replays nothing.
  const std::string daily_session = test::with_line(session, "seed", std::to_string(daily_seed));
  const std::string daily = test::with_header(
      test::with_header(daily_session, "challenge", day), "ticket", tickets.issue(1, daily_seed, kNow - 60'000, today));
  // One post and what check_run should say of it. The reason is a part of the message, not the
  // whole, and is looked for in bad_request or in refusal according to the code.
  struct Case {
    const char* what;
    std::string run;
    Board board;
    std::int64_t value, player;
    const char* code;  // "" waits for its replay, "400" a bad request
    std::string reason;
  } cases[] = {
      {"ticketed", good, Board::HighScore, points, 1, "", ""},
      {"offline", session, Board::HighScore, points, 1, "", ""},
      {"daily", daily, Board::Daily, points, 1, "", ""},
      {"another value", good, Board::HighScore, points + 1, 1, "figures",
       "is not its run's points (" + std::to_string(points) + ")"},
      {"another player's ticket", good, Board::HighScore, points, 2, "ticket", "issued to another player"},
      {"another seed", test::with_line(good, "seed", "12345"), Board::HighScore, points, 1, "ticket",
       "seed 12345 is not its ticket's"},
      {"a forged ticket", test::with_line(good, "ticket", ticket + "x"), Board::HighScore, points, 1, "ticket",
       "not issued by this server"},
      {"too fast", late, Board::HighScore, points, 1, "too-fast",
       std::to_string(frames) + " frames, more than the 720"},
      {"another build", test::with_line(good, "build", "0123456789abcdef"), Board::HighScore, points, 1,
       "old-build", "too old to rank"},
      {"too long", test::with_line(session, "frames", "432001"), Board::HighScore, points, 1, "too-long",
       "more than 2 hours"},
      {"truncated", good.substr(0, good.size() - 6), Board::HighScore, points, 1, "malformed", "truncated"},
      {"malformed", test::with_line(good, "points", "lots"), Board::HighScore, points, 1, "malformed", "malformed"},
      {"a daily run without its ticket", test::with_header(daily_session, "challenge", day), Board::Daily, points, 1,
       "ticket", "needs its ticket"},
      {"a daily run with a session's ticket", test::with_header(good, "challenge", day), Board::Daily, points, 1,
       "ticket", "challenge is not its ticket's"},
      {"a daily run posted once its challenge closed",
       test::with_header(test::with_header(test::with_line(session, "seed", std::to_string(tickets.daily_seed(today - 1))),
                                           "challenge", day_text(today - 1)),
                         "ticket", tickets.issue(1, tickets.daily_seed(today - 1), kNow - 50'000'000, today - 1)),
       Board::Daily, points, 1, "ticket", "closed at"},
      {"a daily run as a high score", daily, Board::HighScore, points, 1, "400", "daily board"},
      {"a session's run as a daily one", good, Board::Daily, points, 1, "400", "run of the challenge"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RunCheck r = check_run(c.run, c.board, c.value, c.player, cores, tickets, kNow);
    // A bad request is reported in its own field, without a refusal code, so the expectations
    // after this block don't apply to it.
    if (std::string(c.code) == "400") {
      EXPECT_NE(r.bad_request.find(c.reason), std::string::npos) << r.bad_request;
      continue;
    }
    EXPECT_TRUE(r.bad_request.empty()) << r.bad_request;
    EXPECT_EQ(r.code, c.code) << r.refusal;
    EXPECT_NE(r.refusal.find(c.reason), std::string::npos) << r.refusal;
  }
  // A ticket's run, and its copies under other tickets, are one run; another session is not.
  const RunCheck a = check_run(good, Board::HighScore, points, 1, cores, tickets, kNow);
  EXPECT_EQ(a.ticket, tickets.read(ticket)->nonce);
  // The late run is refused as too fast, yet its key is filled in and equal: the key leaves the
  // ticket out and doesn't depend on the outcome.
  EXPECT_EQ(a.run_key, check_run(late, Board::HighScore, points, 1, cores, tickets, kNow).run_key);
  EXPECT_EQ(a.run_key, check_run(session, Board::HighScore, points, 1, cores, tickets, kNow).run_key);
  const std::string other = test::recorded_run(1002);
  EXPECT_NE(a.run_key, check_run(other, Board::HighScore, test::points_of(other), 1, cores, tickets, kNow).run_key);
  EXPECT_EQ(check_run(daily, Board::Daily, points, 1, cores, tickets, kNow).day, today);
}

// A stand-in for the worker: a script that answers, or not, as a worker might.
std::string worker(const test::TempDir& dir, const std::string& name, const std::string& body) {
  const std::string path = dir.file(name);
  // The temporary stream closes at the end of this statement, so the script is complete before it
  // is run; executing a file still open for writing can fail as busy.
  std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
  ::chmod(path.c_str(), 0700);
  return path;
}

TEST(ReplayWorker, AnswersAreVerdictsAndTheLimitsHold) {
  test::TempDir dir;
  // One second of processor time; the wall clock's limit is a loaded machine's, but for the
  // worker that only sleeps.
  const auto replay = [&](const std::string& program, int wall_seconds = 60) {
    // The run's text goes to the worker's standard input, not among its arguments. The limits are
    // processor seconds, then wall seconds.
    return replay_in_worker({program, "replay", "--data-dir", dir.path}, "a run", WorkerLimits{1, wall_seconds});
  };
  const auto kind = [](const RunVerdict& v) { return std::make_pair(v.kind, v.reason); };
  using K = RunVerdict::Kind;
  EXPECT_EQ(kind(replay(worker(dir, "yes", "cat >/dev/null; echo verified"))), std::make_pair(K::Verified, std::string()));
  // The answer's first word is the verdict, the second the code and the rest the reason, spaces
  // included. This worker answers without reading its input, which must not spoil the verdict.
  const RunVerdict no = replay(worker(dir, "no", "echo 'refused figures points claimed 9, replayed 3'"));
  EXPECT_EQ(no.kind, K::Refused);
  EXPECT_EQ(no.code, "figures");
  EXPECT_EQ(no.reason, "points claimed 9, replayed 3");
  // The worker is given the run and its data folder.
  EXPECT_EQ(kind(replay(worker(dir, "args", "[ \"$1 $2 $3\" = \"replay --data-dir " + dir.path +
                                                "\" ] && [ \"$(cat)\" = 'a run' ] && echo verified"))),
            std::make_pair(K::Verified, std::string()));
  // A busy loop uses up its one processor second well before the 60 of wall time. That counts
  // against the run, so it is refused, whereas a worker that breaks down gives Failed.
  const RunVerdict spin = replay(worker(dir, "spin", "while :; do :; done"));
  EXPECT_EQ(spin.kind, K::Refused) << spin.reason;
  EXPECT_EQ(spin.code, "too-slow");
  EXPECT_EQ(replay(worker(dir, "crash", "kill -SEGV $$")).kind, K::Failed);
  // A clean exit status is no verdict: without an answer the replay has failed.
  EXPECT_EQ(replay(worker(dir, "mute", "exit 0")).kind, K::Failed);
  // Sleeping takes almost no processor time, so only the wall limit of 2 seconds can end this one.
  // With exec the sleeper replaces the shell, leaving no child behind when the worker is stopped.
  EXPECT_EQ(kind(replay(worker(dir, "sleep", "exec sleep 20"), 2)),
            std::make_pair(K::Failed, std::string("the replay did not end in time")));
  // file() only builds a path, so there is no program to start; that too comes back as a failure,
  // not as a refusal of the run.
  EXPECT_EQ(replay(dir.file("missing")).kind, K::Failed);
}

}  // namespace
