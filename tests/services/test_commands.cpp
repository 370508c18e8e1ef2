// The operators' commands of the real binary: the version, the help, one line and status 2 for
// bad arguments, and a board printed as text.
#include "api_fixture.hpp"

#include <cstdio>
#include <fstream>

namespace {

using test::json;
using test::Player;

// The status stays -1 unless the command exits by itself, so one killed by a signal matches none
// of the statuses expected below.
struct Ran {
  int status = -1;
  std::string out;  // standard output and error together
};

// The command line goes through a shell, which splits args at its spaces, so the paths passed here
// must need no quoting.
Ran run(const std::string& args) {
  Ran r;
  FILE* p = popen((std::string(YATAI_SERVICES_BIN) + " " + args + " 2>&1").c_str(), "r");
  char buf[4096];
  // Everything is read before pclose closes the pipe, or the rest of the output would be lost.
  // fread adds no terminator, hence the append by count.
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
  const int status = pclose(p);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

TEST(Commands, VersionHelpAndBadArguments) {
  EXPECT_EQ(run("--version").out, "yatai-services " YATAI_SERVICES_VERSION " (game build " + svc::core_build() + ")\n");
  const Ran help = run("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("yatai-services top BOARD"), std::string::npos);
  // Each string is a whole command line: among them a port above 65535, a board left out, a period
  // the daily board does not have, and an option without its value.
  for (const char* bad : {"--port 70000", "--bogus", "top", "top nope", "top high-score --period month",
                          "top daily --period week", "verify", "verify --port 1 x.run", "--replay-workers 65",
                          "--rate-player x", "--db"}) {
    const Ran r = run(bad);
    EXPECT_EQ(r.status, 2) << bad;
    // Both streams are counted together, so a single newline means the reason comes alone, without
    // the help text.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << bad << ": " << r.out;
  }
}

TEST(Commands, VerifyPrintsEachRunsFiguresOrWhyItIsRefused) {
  test::TempDir dir;
  const std::string good = test::recorded_run(1001);
  std::ofstream(dir.file("good.txt")) << good;
  std::ofstream(dir.file("edited.txt")) << test::with_line(good, "points", "9999");
  const Ran ok = run("verify " + dir.file("good.txt"));
  EXPECT_EQ(ok.status, 0) << ok.out;
  EXPECT_EQ(ok.out.find(dir.file("good.txt") + ": verified: " + test::line_of(good, "points") + " points"), 0u)
      << ok.out;
  // One bad file is enough for status 1, yet the command goes on: the file after the refused one
  // is still tried and reported.
  const Ran mixed = run("verify " + dir.file("good.txt") + " " + dir.file("edited.txt") + " " + dir.file("none.txt"));
  EXPECT_EQ(mixed.status, 1);
  EXPECT_NE(mixed.out.find(dir.file("edited.txt") + ": refused: points claimed 9999, replayed " +
                           test::line_of(good, "points")),
            std::string::npos)
      << mixed.out;
  EXPECT_NE(mixed.out.find("cannot read " + dir.file("none.txt")), std::string::npos) << mixed.out;
}

TEST(Commands, TheServerNeedsTheGamesDataToReplay) {
  test::TempDir empty;
  const Ran r = run("--port 0 --db " + empty.file("s.db") + " --data-dir " + empty.path);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("the game's data is not in " + empty.path), std::string::npos) << r.out;
}

TEST(Commands, ACoreMustSayItsBuild) {
  test::TempDir dir;
  // /bin/true starts and exits with 0, so a program that merely runs is not accepted as a core.
  const Ran r = run("--port 0 --db " + dir.file("s.db") + " --core /bin/true");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("--core /bin/true does not say its game build"), std::string::npos) << r.out;
  // The binary names its own build here, which the server covers without a core, so it is turned
  // down as a repeat.
  const Ran self = run("--port 0 --db " + dir.file("s.db") + " --core " YATAI_SERVICES_BIN);
  EXPECT_EQ(self.status, 1);
  EXPECT_NE(self.out.find("which this server replays already"), std::string::npos) << self.out;
}

class TopCommand : public test::ServerTest {};

TEST_F(TopCommand, PrintsTheBoardWithRanksNamesAndWhetherVerified) {
  const Player a = api().signup("Alba"), b = api().signup("Bo");
  const std::string recorded = test::recorded_run(1001);
  const test::Reply posted = post_run(b, recorded, "run-for-top");
  ASSERT_EQ(decided(b, posted.body)["state"], "verified");
  // At 11 experience a point and 400 a level, 300 points allow level 8 (3300 / 400), so levels 4
  // and 7 are both within the bound.
  for (const Player* p : {&a, &b}) grant_points(*p, 300);
  ASSERT_EQ(post(a, "experience", 4, "top-level-a").status, 201);
  ASSERT_EQ(post(b, "experience", 7, "top-level-b").status, 201);
  const Ran r = run("top experience --period day --db " + db_.url());
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("experience, the day "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("2 ranked"), std::string::npos) << r.out;
  // The spaces are part of the check: the rank fills 6 columns and the value 14, and the newline
  // ends the name.
  const auto bo = r.out.find("     1             7  yes       Bo\n");
  const auto alba = r.out.find("     2             4  yes       Alba\n");
  EXPECT_NE(bo, std::string::npos) << r.out;
  EXPECT_NE(alba, std::string::npos) << r.out;
  // Alba posted first, so Bo stands above her by value, 7 over 4, and not by time.
  EXPECT_LT(bo, alba);
  // A run of a session without a ticket is marked offline.
  const Ran high = run("top high-score --db " + db_.url());
  char line[64];
  std::snprintf(line, sizeof line, "     1  %12lld  offline   Bo\n", static_cast<long long>(test::points_of(recorded)));
  EXPECT_NE(high.out.find(line), std::string::npos) << high.out;
  // Nothing was posted to the daily board here: its heading is printed all the same, and the
  // period is the day without being asked for.
  EXPECT_NE(run("top daily --db " + db_.url()).out.find("daily, the day "), std::string::npos);
}

}  // namespace
