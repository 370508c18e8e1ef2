// The title stall: its idle bob and puffs, where a touch must end to start the game, the
// music setting, the timeline of the transformation into the crane, the picture it hands
// over to the stage object, and the play-again hand-over.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base64.hpp"
#include "engine/canvas.hpp"
#include "engine/display_list.hpp"
#include "engine/mixer.hpp"
#include "engine/world.hpp"
#include "game/core/assets.hpp"
#include "game/frontend/menutran.hpp"
#include "game/frontend/yatai.hpp"
#include "game/play/constructor.hpp"
#include "game/play/gancho2.hpp"
#include "game/play/transportar_izda.hpp"
#include "game/stage/farol.hpp"
#include "game/stage/fondo.hpp"
#include "game/stage/humo.hpp"
#include "game/stage/zoomout.hpp"
#include "scenario.hpp"

namespace {

using game::yatai;

// A save whose tutorials are done, so that a tap on the title leads straight to play.
class TitleSave {
 public:
  explicit TitleSave(bool music) {
    const std::string zero = eng::base64_encode("0"), one = eng::base64_encode("1");
    std::ofstream(dir_.file("guardar.ini")) << "[guardar1]\nidioma=" << zero << "\nsonido=" << one
                                            << "\ntutorial=" << zero << "\ntutorialrecov=" << zero
                                            << "\nmusica=" << (music ? one : zero) << "\n";
  }
  const std::string& path() const { return dir_.path; }

 private:
  test::TempDir dir_;
};

double gain(const char* sound) { return game::mixer().gain(game::snd(sound)); }

// A touch from one stage point to another, over three frames.
void swipe(test::Scenario& s, double x0, double y0, double x1, double y1) {
  s.touch(x0, y0, true);
  s.run(1);
  s.session().touch_move(x1, y1);
  s.run(1);
  s.touch(x1, y1, false);
  s.run(1);
}

TEST(TitleStall, LanternAndTopBobWithTheStallAndThePotPuffsFourTimesACycle) {
  TitleSave save(true);
  test::Scenario s(save.path(), false);
  s.run(1);
  eng::World& w = s.world();
  const yatai* stall = s.find<yatai>();
  const game::farol* lantern = s.find<game::farol>();
  ASSERT_NE(lantern, nullptr);
  EXPECT_DOUBLE_EQ(lantern->x, 197);
  std::vector<double> puffs_at;
  std::map<double, std::pair<double, double>> bob;  // imagen -> (extra, lantern y)
  for (int f = 0; f < 121; ++f) {
    const int before = w.count<game::humo>();
    s.run(1);
    if (w.count<game::humo>() > before) {
      puffs_at.push_back(stall->imagen);
      const auto puffs = w.all<game::humo>();
      EXPECT_DOUBLE_EQ(puffs.back()->y, 518);  // at the pot, 32 over the stall's foot
    }
    bob[stall->imagen] = {stall->extra, lantern->y};
  }
  EXPECT_EQ(puffs_at, (std::vector<double>{7, 21, 37, 51}));
  const struct {
    double imagen, extra, lantern_y;
  } rows[] = {{16, 0, 507}, {16.5, 1, 507}, {18, 1, 506}, {20, 1, 505}, {21.5, 2, 505},
              {25.5, 1, 505}, {27.5, 0, 506}, {30, 0, 507}, {51.5, 2, 505}, {60, 0, 507}};
  for (const auto& r : rows) {
    EXPECT_DOUBLE_EQ(bob[r.imagen].first, r.extra) << r.imagen;
    EXPECT_DOUBLE_EQ(bob[r.imagen].second, r.lantern_y) << r.imagen;
  }
}

TEST(TitleStall, OnlyWhereTheTouchEndsDecidesWhetherItStarts) {
  // The left gear's zone is x 176..203 below y 551 on the 9:16 title view (x 172..307).
  const struct {
    double x0, y0, x1, y1;
    bool starts;
  } cases[] = {
      {240, 450, 240, 551, true},   // the lowest point that starts
      {240, 552, 240, 552, false},  // just below, between the gears
      {190, 570, 190, 500, true},   // begun on a gear, ended above
      {240, 450, 190, 570, false},  // begun above, ended on a gear
  };
  for (const auto& c : cases) {
    TitleSave save(true);
    test::Scenario s(save.path(), false);
    s.run(5);
    swipe(s, c.x0, c.y0, c.x1, c.y1);
    // A touch that ends on a gear opens its page, which freezes the stall: look it up frozen.
    const auto stalls = s.world().all_of(eng::kind_of<yatai>());
    ASSERT_FALSE(stalls.empty());
    const yatai* stall = static_cast<const yatai*>(stalls.front());
    EXPECT_EQ(stall->modo, c.starts ? -1 : 0) << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1;
  }
}

TEST(TitleStall, MusicSettingGovernsBothLoopsAndTheFadeAtTheStart) {
  for (const bool music : {true, false}) {
    SCOPED_TRACE(music ? "music on" : "music off");
    TitleSave save(music);
    test::Scenario s(save.path(), false);
    s.run(2);
    EXPECT_TRUE(game::playing("snd_tema3"));
    EXPECT_TRUE(game::playing("snd_motor4"));
    EXPECT_DOUBLE_EQ(gain("snd_tema3"), music ? 0.8 : 0);
    EXPECT_DOUBLE_EQ(gain("snd_motor4"), music ? 1 : 0);
    swipe(s, 240, 450, 240, 450);
    ASSERT_EQ(s.find<yatai>()->modo, -1);
    if (music) {
      // A 2000 ms fade: under way after a frame, done after two seconds.
      EXPECT_GT(gain("snd_tema3"), 0.7);
      EXPECT_LT(gain("snd_tema3"), 0.8);
      s.run(120);
    }
    EXPECT_DOUBLE_EQ(gain("snd_tema3"), 0);
  }
}

TEST(TitleStall, TransformationRunsItsStatesForTheirFramesAndHandsOverToPlay) {
  for (const bool music : {true, false}) {
    SCOPED_TRACE(music ? "music on" : "music off");
    TitleSave save(music);
    test::Scenario s(save.path(), false);
    s.run(5);
    swipe(s, 240, 450, 240, 450);
    eng::World& w = s.world();

    // The end pieces' flight sets the length of state -3: one path step a frame.
    const eng::Path& flight = w.paths().get(w.paths().id("pth_tran"));
    int flight_frames = 0;
    for (double pos = 0; pos < 1; pos += 3 / flight.length()) ++flight_frames;
    EXPECT_DOUBLE_EQ(flight.length(), w.paths().get(w.paths().id("pth_tran2")).length());

    std::map<int, int> frames{{-1, 1}};  // the tap's frame already ran in -1
    std::vector<std::string> heard;
    bool top_checked = false;
    int most_pieces = 0;
    for (int f = 0; f < 400 && s.find<yatai>(); ++f) {
      s.run(1);
      for (const std::string& snd : s.session().sounds()) heard.push_back(snd);
      const yatai* stall = s.find<yatai>();
      if (!stall) break;
      ++frames[stall->modo];
      most_pieces = std::max(most_pieces, w.count<game::menutran>());
      // The clunks sound as the stall passes 452 and 342 on its way up.
      for (const auto& [mark, sound] : {std::pair{452.0, "snd_colocasubir1"},
                                        std::pair{342.0, "snd_colocasubir2"}}) {
        const bool crossing = stall->y > mark && stall->y - 253.0 / 45 <= mark;
        const auto& now = s.session().sounds();
        EXPECT_EQ(std::find(now.begin(), now.end(), sound) != now.end(), crossing)
            << sound << " at y " << stall->y;
      }
      if (stall->modo == -8 && !top_checked) {
        top_checked = true;
        EXPECT_DOUBLE_EQ(stall->y, 257);
        EXPECT_EQ(w.find<game::constructor>()->timer[1], 1);  // the intro pieces start
        EXPECT_TRUE(w.exists_named("trancintas"));
      }
    }
    ASSERT_EQ(s.find<yatai>(), nullptr);
    EXPECT_TRUE(top_checked);
    EXPECT_EQ(most_pieces, 2);
    const std::map<int, int> expected{{-1, 8},  {-2, 6}, {-3, flight_frames}, {-5, 12}, {-6, 8},
                                      {-7, 59}, {-8, 6}, {-9, 30},            {-10, 7}};
    EXPECT_EQ(frames, expected);

    EXPECT_TRUE(game::playing("snd_motor0"));
    EXPECT_EQ(game::playing("snd_motor4"), !music);  // with music off it runs on, silent
    EXPECT_FALSE(w.exists<game::zoomout>());
    EXPECT_FALSE(w.exists<game::farol>());
    EXPECT_FALSE(w.exists<game::menutran>());
    // No tutorial: the belt fill opens play.
    EXPECT_EQ(w.find<game::constructor>()->inicio, game::StagePhase::Title);
    EXPECT_NE(std::find(heard.begin(), heard.end(), "snd_bol"), heard.end());
  }
}

// The play view as pixels, two to a stage unit, of what `draw` draws.
eng::Pixmap render(eng::World& w, const std::function<void()>& draw) {
  eng::Canvas& c = w.canvas();
  c.begin_frame({45, 110, 270, 480}, 540, 960);
  draw();
  eng::Pixmap p(540, 960);
  eng::rasterize(c.frame(), p);
  return p;
}

TEST(TitleStall, LastFrameOfTheCraneIsThePictureTheStageObjectTakesOverWith) {
  TitleSave save(true);
  test::Scenario s(save.path(), false);
  s.run(5);
  swipe(s, 240, 450, 240, 450);
  eng::World& w = s.world();
  yatai* stall = s.find<yatai>();
  // The stall's last picture: state -10 counts colocar down from 15 by 2, and from 3 the
  // next step finishes.
  for (int f = 0; f < 400 && stall && !(stall->modo == -10 && stall->colocar <= 3); ++f) {
    s.run(1);
    stall = s.find<yatai>();
  }
  ASSERT_NE(stall, nullptr);
  // Both drawn with the crane leaning and bobbing, no smoke about and the lantern dark, so
  // that only the lantern differs.
  game::gancho2* claw = s.find<game::gancho2>();
  game::fondo* stage = s.find<game::fondo>();
  claw->rot = 1.5;
  claw->movi = -1;
  claw->swing = 0.3;
  stage->vida = 0;
  stage->angle = 0;
  for (game::humo* h : w.all<game::humo>()) h->remove();
  const eng::Pixmap title = render(w, [&] { stall->on_draw(); });
  stall->remove();  // the stage object draws the crane once no stall exists
  const eng::Pixmap play = render(w, [&] { stage->on_draw(); });

  // Compared over the crane's top, the stall and the jib, leaving out the stage's lantern.
  int drawn = 0, differ = 0;
  for (int py = 0; py < 2 * (300 - 110); ++py) {
    for (int px = 0; px < 540; ++px) {
      const double ux = 45 + px / 2.0, uy = 110 + py / 2.0;
      if (ux > 176 && ux < 196 && uy > 211 && uy < 250) continue;
      drawn += play.at(px, py)[3] > 0;
      for (int k = 0; k < 4; ++k) differ += title.at(px, py)[k] != play.at(px, py)[k];
    }
  }
  EXPECT_GT(drawn, 540 * 380 / 10);
  EXPECT_EQ(differ, 0);
}

TEST(TitleStall, PlayAgainHandsOverAtTheStageBuild) {
  test::Scenario s;  // built as after the results screen's play-again
  eng::World& w = s.world();
  EXPECT_FALSE(w.exists<yatai>());
  EXPECT_FALSE(w.exists<game::farol>());
  const game::gancho2* claw = s.find<game::gancho2>();
  ASSERT_NE(claw, nullptr);
  EXPECT_EQ(claw->gancho, game::ClawState::Ready);
  EXPECT_TRUE(claw->visible);
  for (const auto* b : w.all<game::transportar_izda>()) EXPECT_TRUE(b->visible);
  EXPECT_EQ(s.find<game::constructor>()->timer[1], 1);
  EXPECT_TRUE(game::playing("snd_motor0"));
  EXPECT_FALSE(game::playing("snd_tema3"));
}

}  // namespace
