// The one game loop as each platform drives it: the window's and the browser's frames at their
// display's pace with the hit-stop held, the player lost and back, scripted touches on their
// own pointers; and what it records replays headless to the same game.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "app/dump.hpp"
#include "app/input_script.hpp"
#include "app/loop.hpp"
#include "game/frontend/pausa.hpp"
#include "game/play/constructor.hpp"
#include "scenario.hpp"
#include "window_clock.hpp"

namespace {

// The state after the last frame, sounds aside (the window's sound card mixes at its own pace).
std::string state(eng::World& w) { return app::dump_frame(w, {}, {"sushi", "fantasma"}); }

// Replays a recording headless, from a save like the recorded run's, for `frames` frames.
std::string replay(const std::string& path, long frames) {
  test::TempDir save;
  test::save_with_tutorials_done(save.path);
  auto script = std::make_unique<app::ScriptReader>();
  std::string error;
  EXPECT_TRUE(script->open(path, error)) << error;
  app::Options o = test::scenario_options(save.path, true);
  o.seed = script->header().seed;
  app::Session s(o);
  s.loop().play_script(std::move(script));
  for (long f = 1; f <= frames; ++f) EXPECT_TRUE(s.frame()) << s.loop().error();
  return state(s.world());
}

// The window's loop: a display frame every 1/60 s (a little early or late), the frames due run,
// the picture presented; the demo plays; the window loses the player for a moment (the demo
// goes on as it was) and gets them back.
TEST(Loop, TheWindowsFramesHoldTheHitStopAndItsRecordingReplaysTheGame) {
  test::TempDir d, save;
  test::save_with_tutorials_done(save.path);
  app::Options o = test::scenario_options(save.path, true);
  o.autoplay = true;
  o.record = d.file("rec.txt");
  test::WindowClock clock;
  app::Loop loop(o, YATAI_BUILD_DIR, save.path, clock);
  ASSERT_TRUE(loop.ok()) << loop.error();
  loop.start();
  int held = 0, shown = 0;
  for (int i = 0; i < 3000; ++i, clock.now = 1000.0 * i / 60 + (i % 2 ? 0.7 : -0.7)) {
    EXPECT_FALSE(i == 2400 && loop.leave()) << "no pause page opens over the demo";
    if (i >= 2400 && i < 2460) continue;  // away: no frames, nothing presented
    if (i == 2460) loop.come_back(clock.now);
    ++shown;
    if (loop.run_due(clock.now) == 0) ++held;
  }
  const long frames = loop.frames_run();
  EXPECT_GT(held, 20) << "the hit-stop holds frames while the window presents";
  EXPECT_LT(frames, shown) << "and the held time is not caught up";
  EXPECT_GT(loop.world().find<game::constructor>()->cuentapiezas, 10);
  const std::string played = state(loop.world());
  ASSERT_TRUE(loop.close_recording(frames)) << loop.error();
  EXPECT_EQ(replay(d.file("rec.txt"), frames), played);
}

// Losing the player in play opens the pause page where the pause button would; the recording
// says so, and its replay opens it on the same frame.
TEST(Loop, LosingThePlayerInPlayPausesAndReplaysSo) {
  test::TempDir d, save;
  test::save_with_tutorials_done(save.path);
  app::Options o = test::scenario_options(save.path, true);
  o.record = d.file("rec.txt");
  test::WindowClock clock;
  app::Loop loop(o, YATAI_BUILD_DIR, save.path, clock);
  loop.start();
  loop.input().key_event(eng::kKeyUp, true);  // a person holds the button ...
  for (int i = 0; i < 200; ++i) loop.step();
  ASSERT_EQ(loop.world().find<game::constructor>()->inicio, game::StagePhase::Play);
  EXPECT_TRUE(loop.leave());  // ... and looks away
  loop.step();
  EXPECT_TRUE(loop.world().exists<game::pausa>());
  EXPECT_FALSE(loop.input().held(eng::kKeyUp)) << "what they held is let go of";
  for (int i = 0; i < 50; ++i) loop.step();
  const std::string played = state(loop.world());
  ASSERT_TRUE(loop.close_recording(loop.frames_run()));
  EXPECT_EQ(replay(d.file("rec.txt"), loop.frames_run()), played);
}

// A scripted touch is a touch of its own pointer, whichever platform replays it: a second
// finger holds the game button through its touch area but is not the primary pointer.
TEST(Loop, AScriptedTouchKeepsItsPointer) {
  test::Scenario s;
  s.run(100);
  const eng::Rect& v = s.world().display().view;
  std::string error;
  const auto script = app::parse_input_script(
      "101 touch " + std::to_string(v.x + 100) + " " + std::to_string(v.y + 300) + " down 3\n", error);
  ASSERT_TRUE(script) << error;
  s.session().apply(script->front());
  s.run(1);
  EXPECT_TRUE(s.session().input().held(eng::kKeyUp));
  EXPECT_FALSE(s.session().input().pointer_held());
}

}  // namespace
