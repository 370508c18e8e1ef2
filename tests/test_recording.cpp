// Recording what a game's input is given, as the loop does on every platform: the built-in
// player's moves and every event the platform queues (a person's touches) replay to the same
// run.
#include <gtest/gtest.h>

#include <string>

#include "app/dump.hpp"
#include "app/input_script.hpp"
#include "app/recorder.hpp"
#include "game/frontend/pausa.hpp"
#include "scenario.hpp"

namespace {

TEST(Recording, EverythingTheInputHearsReplaysToTheSameRun) {
  test::TempDir dir;
  const std::string rec_path = dir.file("rec.txt");
  std::string played, error;
  {
    test::TempDir save;
    test::save_with_tutorials_done(save.path);
    app::Options o = test::scenario_options(save.path, true);
    o.seed.reset();
    o.autoplay = true;
    o.record = rec_path;
    app::Session s(o);
    ASSERT_TRUE(s.loop().ok()) << s.loop().error();
    for (long f = 1; f <= 1500; ++f) {
      // Late in the run a person taps the pause button.
      const eng::Rect& view = s.world().display().view;
      if (f == 1400 || f == 1401) s.touch(view.x + view.w - 20, view.y + 15, f == 1400);
      s.frame();
    }
    EXPECT_TRUE(s.world().exists<game::pausa>());
    played = app::dump_frame(s.world(), s.sounds(), {"sushi"});
    ASSERT_TRUE(s.loop().close_recording(1500)) << s.loop().error();
  }

  app::ScriptReader script;
  ASSERT_TRUE(script.open(rec_path, error)) << error;
  ASSERT_TRUE(script.header().seed);
  test::TempDir save;
  test::save_with_tutorials_done(save.path);
  app::Options o = test::scenario_options(save.path, true);
  o.seed = script.header().seed;
  app::Session s(o);
  for (long f = 1; f <= 1500; ++f) {
    ASSERT_TRUE(script.events_at(f, [&](const app::ScriptEvent& e) { s.apply(e); }, error)) << error;
    s.frame();
  }
  EXPECT_EQ(app::dump_frame(s.world(), s.sounds(), {"sushi"}), played);
}

}  // namespace
