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
  test::TempDir tmp;
  fs::path dir{tmp.path};
  std::string folder, path;
};

}  // namespace

TEST_F(ServicesDir, ReportsSurviveARestart) {
  {
    LocalServices s(folder, true);
    EXPECT_TRUE(s.available());
    EXPECT_FALSE(s.signed_in());
    s.sign_in();
    EXPECT_TRUE(s.signed_in());
    s.report_achievement("achievement_11");
    s.report_achievement("achievement_7");
    s.report_achievement("achievement_11");  // once is enough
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
  EXPECT_EQ(eng::read_file(path),
            "[achievements]\nachievement_11=1\nachievement_7=1\n\n"
            "[leaderboards]\nboard_level=6 5\nboard_points=300 120 40 9 8 7 6 5 4 3\n");
}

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

class DamagedServicesFile : public ServicesDir, public testing::WithParamInterface<std::string> {};

TEST_P(DamagedServicesFile, IsRebuiltEmptyAndLeavesTheSaveAlone) {
  const std::string save = "[guardar2]\nr=MTIw\n";
  std::ofstream(dir / "guardar.ini", std::ios::binary) << save;
  std::ofstream(path, std::ios::binary) << GetParam();
  {
    LocalServices s(folder, true);
    EXPECT_FALSE(s.unlocked("achievement_1"));
    EXPECT_TRUE(s.top_scores("board_points", 10).empty());
  }
  EXPECT_EQ(eng::read_file(path), "");
  EXPECT_EQ(eng::read_file((dir / "guardar.ini").string()), save);
  LocalServices s(folder, true);  // and the rebuilt file works
  s.report_achievement("achievement_1");
  EXPECT_TRUE(LocalServices(folder, true).unlocked("achievement_1"));
}

const std::string kDamaged[] = {
    std::string("\177ELF\2\1\1\0\0garbage", 16),
    "[achievements]\nachievement_1=1\n\n[leaderboards]\nboard_points=12 x\n",
    "[achievements]\nachievement_1=yes\n",
    "[achievements]\nachievement_1=1\n[unknown]\nk=v\n",
    "[leaderboards]\nboard_points=3 1 2\n",  // not best first
    "[achievements]\r\nachievement_1=1\r\n",
    "[achievements]\nachievement_1=1\n[leader",
};
INSTANTIATE_TEST_SUITE_P(Services, DamagedServicesFile, testing::ValuesIn(kDamaged));

TEST_F(ServicesDir, StartsEmptyWithoutAFileAndClearsLeftovers) {
  const std::string tmp = eng::temp_path_for(path);
  std::ofstream(tmp) << "[achiev";
  LocalServices s(folder, true);
  EXPECT_FALSE(s.unlocked("achievement_1"));
  EXPECT_FALSE(fs::exists(tmp));
  EXPECT_FALSE(fs::exists(path));
}
