// Recording what a game's input is given, as a window does: every event heard as the platform
// queues it (the built-in player's and a person's touches alike) replays to the same run.
#include <gtest/gtest.h>

#include <string>

#include "app/autoplay.hpp"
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
    app::InputRecorder rec;
    ASSERT_TRUE(rec.open(rec_path, app::recording_header(o), error)) << error;
    app::Session s(o);
    app::RecordingListener listener(rec, s.world());
    s.input().set_listener(&listener);
    app::Autoplayer bot;
    for (long f = 1; f <= 1500; ++f) {
      // Late in the run a person taps the pause button.
      const eng::Rect& view = s.world().display().view;
      if (f == 1400 || f == 1401) s.touch(view.x + view.w - 20, view.y + 15, f == 1400);
      bot.play(s.world(), s.input());
      s.frame();
    }
    EXPECT_TRUE(s.world().exists<game::pausa>());
    s.input().set_listener(nullptr);
    played = app::dump_frame(s.world(), s.sounds(), {"sushi"});
    ASSERT_TRUE(rec.close(1500, error)) << error;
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
