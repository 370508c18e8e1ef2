/*
 * Drives LocalServices, which keeps achievements and leaderboard scores in servicios.ini, against
 * the temporary folder set up by the ServicesDir fixture. Persistence is checked by opening
 * another LocalServices on the same folder and asking it what the first one recorded, and in
 * places by comparing the file's exact text. The damage tests feed a table of broken files through
 * one parameterized test. The rest cover the disabled service, dates, failed writes and a first
 * start.
 */
#include <gtest/gtest.h>

#include "temp_dir.hpp"
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/atomic_file.hpp"
#include "platform/services/local_services.hpp"

namespace fs = std::filesystem;
using eng::GameServices;
using eng::LocalServices;
using Scores = std::vector<double>;

namespace {

class ServicesDir : public testing::Test {
 protected:
  void SetUp() override {
    folder = dir.string();
    path = (dir / "servicios.ini").string();
  }
  // Must stay above dir: members initialise in declaration order, and dir's initialiser reads
  // tmp.path.
  test::TempDir tmp;
  fs::path dir{tmp.path};
  std::string folder, path;
};

}  // namespace

TEST_F(ServicesDir, ReportsSurviveARestart) {
  {
    // The inner scope ends this service before the next one opens, so the later answers can come
    // only from the file.
    LocalServices s(folder, true);
    // A fixed day makes the date stamps predictable, which the exact file comparison at the end
    // needs.
    s.set_today([] { return std::string("2026-03-14"); });
    EXPECT_TRUE(s.available());
    EXPECT_FALSE(s.signed_in());
    s.sign_in();
    EXPECT_TRUE(s.signed_in());
    s.report_achievement("achievement_11");
    s.report_achievement("achievement_7");
    s.report_achievement("achievement_11");  // once is enough
    // Twelve scores in no order; the board keeps the best ten, so 1 and 2 fall off even when 100
    // are asked for below.
    for (double v : {5, 120, 40, 7, 300, 1, 2, 3, 4, 6, 8, 9}) s.post_score("board_points", v);
    s.post_score("board_level", 5);
    s.post_score("board_level", 6);
  }
  LocalServices s(folder, true);
  EXPECT_TRUE(s.unlocked("achievement_11"));
  EXPECT_TRUE(s.unlocked("achievement_7"));
  EXPECT_FALSE(s.unlocked("achievement_1"));
  EXPECT_EQ(s.top_scores("board_points", 100), (Scores{300, 120, 40, 9, 8, 7, 6, 5, 4, 3}));
  EXPECT_EQ(s.top_scores("board_points", 2), (Scores{300, 120}));
  EXPECT_EQ(s.top_scores("board_level", 10), (Scores{6, 5}));
  EXPECT_TRUE(s.top_scores("board_other", 10).empty());
  EXPECT_TRUE(s.top_scores("board_points", 0).empty());
  const std::string d = "@2026-03-14";
  // Each score is written as value@date, best first. board_level comes before board_points
  // although it was posted later, so boards are not written in posting order.
  EXPECT_EQ(eng::read_file(path),
            "[achievements]\nachievement_11=1\nachievement_7=1\n\n"
            "[leaderboards]\nboard_level=6" + d + " 5" + d + "\nboard_points=300" + d + " 120" + d +
                " 40" + d + " 9" + d + " 8" + d + " 7" + d + " 6" + d + " 5" + d + " 4" + d + " 3" + d +
                "\n");
}

// The request is a single slot, not a queue: a later show call replaces the earlier one, and
// reading it does not clear it.
TEST_F(ServicesDir, ScreensAreRequestedUntilCleared) {
  LocalServices s(folder, true);
  EXPECT_EQ(s.requested_screen(), GameServices::Screen::None);
  s.show_achievements();
  EXPECT_EQ(s.requested_screen(), GameServices::Screen::Achievements);
  s.show_leaderboards();
  EXPECT_EQ(s.requested_screen(), GameServices::Screen::Leaderboards);
  s.clear_requested_screen();
  EXPECT_EQ(s.requested_screen(), GameServices::Screen::None);
}

TEST_F(ServicesDir, OffServiceDoesNothing) {
  // A valid achievement is on disk beforehand, so unlocked() answering false shows that a disabled
  // service does not take up the file, and the final comparison shows that it does not write it
  // either.
  const std::string before = "[achievements]\nachievement_1=1\n";
  std::ofstream(path) << before;
  LocalServices s(folder, false);
  s.sign_in();
  s.report_achievement("achievement_2");
  s.post_score("board_points", 10);
  s.show_achievements();
  EXPECT_FALSE(s.available());
  EXPECT_FALSE(s.signed_in());
  EXPECT_FALSE(s.unlocked("achievement_1"));
  EXPECT_TRUE(s.top_scores("board_points", 10).empty());
  EXPECT_EQ(s.requested_screen(), GameServices::Screen::None);
  EXPECT_EQ(eng::read_file(path), before);
}

// A damaged services file, and what of it still reads.
struct Damage {
  std::string text;
  bool achievement;  // achievement_1 still unlocked
  double best;       // best of board_points, 0 for none
};

class DamagedServicesFile : public ServicesDir, public testing::WithParamInterface<Damage> {};

TEST_P(DamagedServicesFile, IsSetAsideKeepsWhatReadsAndLeavesTheSaveAlone) {
  const Damage& d = GetParam();
  const std::string save = "[guardar2]\nr=MTIw\n";
  std::ofstream(dir / "guardar.ini", std::ios::binary) << save;
  // Binary mode keeps line ends and NUL bytes as given, so the copy set aside can be compared byte
  // for byte.
  std::ofstream(path, std::ios::binary) << d.text;
  {
    // Nothing is reported or posted in this scope, so the damaged file has to be set aside without
    // waiting for a change to save.
    LocalServices s(folder, true);
    EXPECT_EQ(s.unlocked("achievement_1"), d.achievement);
    const auto best = s.top_scores("board_points", 10);
    EXPECT_EQ(best.empty() ? 0.0 : best.front(), d.best);
  }
  EXPECT_EQ(eng::read_file(path + ".damaged"), d.text) << "set aside, not thrown away";
  EXPECT_EQ(eng::read_file((dir / "guardar.ini").string()), save);
  LocalServices s(folder, true);  // the file written back reads as it was left, and works
  EXPECT_EQ(s.unlocked("achievement_1"), d.achievement);
  s.report_achievement("achievement_2");
  // Opened while s is still alive: the report must reach the file during the call, not when s is
  // destroyed.
  EXPECT_TRUE(LocalServices(folder, true).unlocked("achievement_2"));
}

// Reading goes on past the bad part: "12 x" still gives 12, and a cut-off "[leader" does not cost
// the achievement above it. Even rows that lose no value, such as the CRLF one, count as damage
// and are set aside. The first row passes its length, 16, because a plain literal would end at its
// first NUL.
const Damage kDamaged[] = {
    {std::string("\177ELF\2\1\1\0\0garbage", 16), false, 0},
    {"[achievements]\nachievement_1=1\n\n[leaderboards]\nboard_points=12 x\n", true, 12},
    {"[achievements]\nachievement_1=yes\n", false, 0},
    {"[achievements]\nachievement_1=1\n[unknown]\nk=v\n", true, 0},
    {"[leaderboards]\nboard_points=3 1 2\n", false, 3},  // not best first
    {"[achievements]\r\nachievement_1=1\r\n", true, 0},
    {"[achievements]\nachievement_1=1\n[leader", true, 0},
    {"[leaderboards]\nboard_points=12@2026-3-14\n", false, 0},  // not a date: the score goes
    {"[leaderboards]\nboard_points=12@2026-03-14x\n", false, 12},
};
INSTANTIATE_TEST_SUITE_P(Services, DamagedServicesFile, testing::ValuesIn(kDamaged));

TEST_F(ServicesDir, EachScoreKeepsTheDayItWasPosted) {
  // A file from before dates were kept reads as it is, its scores undated.
  const std::string old = "[leaderboards]\nboard_points=50 20\n";
  std::ofstream(path) << old;
  {
    LocalServices s(folder, true);
    EXPECT_EQ(eng::read_file(path), old) << "not damage";
    std::string today = "2026-05-01";
    // Captures today by reference, so each assignment below changes the day given to the next
    // post.
    s.set_today([&] { return today; });
    s.post_score("board_points", 20);
    today = "2026-05-02";
    s.post_score("board_points", 70);
    today = "garbage";  // a calendar gone wrong leaves the day out
    s.post_score("board_points", 10);
  }
  LocalServices s(folder, true);
  const auto best = s.best_scores("board_points", 10);
  // 50 and the undated 20 come from the old file. The 20 posted on 2026-05-01 ties with the latter
  // and goes after it, and the 10 posted under "garbage" is kept with an empty date.
  const std::vector<std::pair<double, std::string>> expected = {
      {70, "2026-05-02"}, {50, ""}, {20, ""}, {20, "2026-05-01"}, {10, ""}};
  // An assertion rather than an expectation, since the loop would index past expected if best were
  // longer.
  ASSERT_EQ(best.size(), expected.size());
  for (std::size_t i = 0; i < best.size(); ++i) {
    EXPECT_EQ(best[i].value, expected[i].first) << i;
    EXPECT_EQ(best[i].date, expected[i].second) << i << ": the earlier of equal scores first";
  }
  EXPECT_EQ(eng::local_date().size(), 10u);
}

TEST_F(ServicesDir, AFailedWriteIsToldAndNothingIsLost) {
  // The folder has something in it, so a rename over it fails as well.
  fs::create_directories(dir / "servicios.ini" / "in-the-way");  // no file can replace a folder
  LocalServices s(folder, true);
  s.report_achievement("achievement_3");
  EXPECT_FALSE(s.saved());
  s.post_score("board_points", 40);
  EXPECT_TRUE(s.unlocked("achievement_3")) << "kept for the run";
  EXPECT_EQ(s.top_scores("board_points", 10), Scores{40});

  fs::remove_all(dir / "servicios.ini");
  // Nothing retries by itself here; this post triggers a write of the whole state, including
  // achievement_3 and the 40 that failed earlier.
  s.post_score("board_points", 60);
  EXPECT_TRUE(s.saved());
  LocalServices again(folder, true);
  EXPECT_TRUE(again.unlocked("achievement_3")) << "the next write carries everything";
  EXPECT_EQ(again.top_scores("board_points", 10), (Scores{60, 40}));
}

TEST_F(ServicesDir, StartsEmptyWithoutAFileAndClearsLeftovers) {
  const std::string tmp = eng::temp_path_for(path);
  // Stands in for a write that was interrupted halfway; opening the service must remove it and
  // must not read it as data.
  std::ofstream(tmp) << "[achiev";
  LocalServices s(folder, true);
  EXPECT_FALSE(s.unlocked("achievement_1"));
  EXPECT_FALSE(fs::exists(tmp));
  // Opening alone creates no file while there is nothing to record.
  EXPECT_FALSE(fs::exists(path));
}
