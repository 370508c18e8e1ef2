// A session's run: every session the loop plays, on any platform, is recorded from its stage
// build to its results screen, and replays alone (a fresh game, no drawing to pixels, no
// sound mixed) to the same figures to the unit; an edited, cut or foreign run is refused with
// the reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/autoplay.hpp"
#include "app/dump.hpp"
#include "app/play_stats.hpp"
#include "app/replay.hpp"
#include "game/frontend/pausa.hpp"
#include "game/frontend/reinicio.hpp"
#include "game/results/resultados.hpp"
#include "scenario.hpp"
#include "window_clock.hpp"

namespace {

// The built-in player's options: sessions that end, its pieces let fall after a while.
app::Options player_options(const std::string& save, bool start_play) {
  app::Options o = test::scenario_options(save, start_play);
  o.autoplay = true;
  o.give_up = 1200;
  return o;
}

// Replays a run from its text, as a server reads it, and expects it verified with its figures.
void expect_verified(const app::Run& run) {
  const std::string text = app::format_run(run);
  const app::Verdict v = app::verify_run(text, YATAI_BUILD_DIR);
  EXPECT_TRUE(v.verified) << v.reason << "\n" << text.substr(0, 600);
  EXPECT_EQ(v.figures, run.figures);
}

// The state of play: the director, the claw and every piece (the frame's number and the
// handles of images and particle systems, which count on through a launch, aside).
std::string state(eng::World& w) {
  const std::string dump = app::dump_frame(w, {}, {"sushi", "fantasma"});
  const size_t play = dump.find("\"constructor\":"), stage = dump.find("\"fondo\":");
  return dump.substr(play, stage - play) + dump.substr(dump.find("\"objects\":"));
}

// The state a run's replay ends in.
std::string replayed_state(const app::Run& run) {
  app::Replay replay(run, YATAI_BUILD_DIR);
  while (replay.step()) {
  }
  return state(replay.world());
}

// Taps the results screen's title button once its buttons are out, before the player plays again.
bool tap_title_button(app::Session& s, bool& down) {
  const auto* r = s.world().find<game::resultados>();
  const eng::Rect& v = s.world().display().view;
  if (down) {
    s.touch(180, v.y + v.h / 2 + 139, false);
    down = false;
    return true;
  }
  if (r && r->sacarb == 194 && r->pulsar == 0 && r->abrir == 0) {
    s.touch(180, v.y + v.h / 2 + 139, true);
    down = true;
  }
  return false;
}

TEST(Runs, EverySessionOfALaunchReplaysAloneToItsFigures) {
  test::TempDir save;
  test::save_with_tutorials_done(save.path);
  app::Options o = player_options(save.path, false);
  o.autoplay = false;  // the player is the test's, which leaves the second results screen to it
  app::Session s(o);
  app::Autoplayer player;
  player.give_up_after(o.give_up);
  std::vector<app::Run> runs;
  s.loop().on_run([&](const app::Run& r) { runs.push_back(r); });
  app::PlayStats stats;
  bool down = false, tapped = false;
  for (long f = 0; f < 40000 && runs.size() < 3; ++f) {
    // The second session goes back to the title, the first plays again.
    if (runs.size() == 2 && !tapped && s.world().exists<game::resultados>()) {
      tapped = tap_title_button(s, down);
    } else {
      player.play(s.world(), s.input());
    }
    s.frame();
    stats.observe(s.world());
  }
  ASSERT_EQ(runs.size(), 3u);
  // From the launch's title, from a play-again disc, from a back-to-the-title disc.
  EXPECT_FALSE(runs[0].carried);
  ASSERT_TRUE(runs[1].carried && runs[2].carried);
  EXPECT_EQ(runs[1].carried->inicio, 0);
  EXPECT_EQ(runs[2].carried->inicio, 1);
  for (size_t i = 0; i < runs.size(); ++i) {
    SCOPED_TRACE(i);
    const app::PlayStats::Session& seen = i < stats.finished().size() ? stats.finished()[i] : stats.current();
    EXPECT_EQ(runs[i].figures.points, seen.points);
    EXPECT_EQ(runs[i].figures.pieces, seen.pieces);
    EXPECT_GT(runs[i].figures.pieces, 0);
    EXPECT_EQ(runs[i].build, app::build_id());
    // The text reads back as the very same run.
    std::string error;
    const auto again = app::parse_run(app::format_run(runs[i]), error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(app::format_run(*again), app::format_run(runs[i]));
    EXPECT_LT(app::format_run(runs[i]).size(), 20000u) << "a few KB";
    expect_verified(runs[i]);
  }
}

// The first run of the built-in player's launch with these options, within `frames`.
std::optional<app::Run> first_run(const app::Options& o, long frames) {
  app::Session s(o);
  std::optional<app::Run> run;
  s.loop().on_run([&](const app::Run& r) {
    if (!run) run = r;
  });
  for (long f = 0; f < frames && !run; ++f) s.frame();
  return run;
}

// One short session of the built-in player, straight into play (recorded once).
const app::Run& a_run() {
  static const app::Run run = [] {
    test::TempDir save;
    test::save_with_tutorials_done(save.path);
    app::Options o = player_options(save.path, true);
    o.give_up = 1500;
    return *first_run(o, 20000);
  }();
  return run;
}

// A key and a finger held down through the play-again disc's rebuild are held, not pressed, as
// the next session begins; its replay begins so too.
TEST(Runs, WhatIsHeldAsASessionBeginsIsPartOfItsRun) {
  test::TempDir save;
  test::save_with_tutorials_done(save.path);
  app::Options o = player_options(save.path, true);
  o.autoplay = false;
  o.give_up = 300;
  app::Session s(o);
  app::Autoplayer player;
  player.give_up_after(o.give_up);
  std::vector<app::Run> runs;
  std::string ended;
  s.loop().on_run([&](const app::Run& r) {
    runs.push_back(r);
    ended = state(s.world());
  });
  long held_since = -1;
  for (long f = 0; f < 20000 && runs.size() < 2; ++f) {
    const auto* disc = s.world().find<game::reinicio>();
    if (held_since < 0 && !runs.empty() && disc && disc->cambio == 0) {
      s.key(eng::kKeyUp, true);
      s.touch(100, 300, true, 3);
      held_since = f;
    }
    if (held_since >= 0 && f == held_since + 250) {  // into the play after the rebuild
      s.key(eng::kKeyUp, false);
      s.touch(100, 300, false, 3);
    }
    if (held_since < 0 || f > held_since + 250) player.play(s.world(), s.input());
    s.frame();
  }
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[1].held_keys, std::vector<int>{eng::kKeyUp});
  ASSERT_EQ(runs[1].held_pointers.size(), 1u);
  EXPECT_EQ(runs[1].held_pointers[0].id, 3);
  expect_verified(runs[1]);
  EXPECT_EQ(replayed_state(runs[1]), ended) << "the replay ends in the very state the session did";
}

TEST(Runs, AFirstLaunchTakesTheTutorialAndReplays) {
  test::TempDir save;  // no save yet: both tutorials are due
  const std::optional<app::Run> run = first_run(player_options(save.path, false), 40000);
  ASSERT_TRUE(run) << "the first session reaches its results screen";
  EXPECT_EQ(run->settings.tutorial, 1);
  EXPECT_EQ(run->settings.tutorialrecov, 1);
  expect_verified(*run);
}

// A person at the window's keys, frame by frame: the built-in player, its input given as the
// window gives a person's, while no pause page is open.
class Person final : public app::Loop::FrameHooks {
 public:
  Person(app::Loop& loop, long give_up) : loop_(loop), give_up_(give_up) { back(); }
  void before_frame() override {
    if (!loop_.world().exists<game::pausa>()) player_->play(loop_.world(), loop_.input());
  }
  // Back at the window, holding nothing.
  void back() {
    player_ = std::make_unique<app::Autoplayer>();
    player_->give_up_after(give_up_);
  }

 private:
  app::Loop& loop_;
  long give_up_;
  std::unique_ptr<app::Autoplayer> player_;
};

// The window's loop: display frames at 60 Hz, the hit-stops held; a person plays, the window
// loses them and pauses, and they come back and resume with P.
TEST(Runs, TheWindowsLoopRecordsRunsThatReplay) {
  test::TempDir save;
  test::save_with_tutorials_done(save.path);
  app::Options o = player_options(save.path, true);
  o.autoplay = false;
  test::WindowClock clock;
  app::Loop loop(o, YATAI_BUILD_DIR, save.path, clock);
  Person person(loop, 900);
  loop.set_hooks(&person);
  std::optional<app::Run> run;
  std::string ended;
  loop.on_run([&](const app::Run& r) {
    run = r;
    ended = state(loop.world());
  });
  loop.start();
  int held = 0;
  bool paused = false;
  for (int i = 0; i < 10000 && !run; ++i, clock.now = 1000.0 * i / 60 + (i % 2 ? 0.7 : -0.7)) {
    if (i == 600) {
      paused = loop.leave();
      if (paused) loop.step();  // the window shows the pause page, then runs nothing
    }
    if (i >= 600 && i < 640) continue;  // away
    if (i == 640) {
      loop.come_back(clock.now);
      person.back();
    }
    // Back, P until the page has closed.
    if (i > 640 && i % 20 < 2 && (i % 20 == 1 || loop.world().exists<game::pausa>()))
      loop.input().key_event(eng::kKeyP, i % 20 == 0);
    held += loop.run_due(clock.now) == 0;
  }
  EXPECT_TRUE(paused);
  EXPECT_GT(held, 5) << "hit-stops held frames";
  ASSERT_TRUE(run);
  EXPECT_TRUE(std::any_of(run->events.begin(), run->events.end(),
                          [](const app::ScriptEvent& e) { return e.kind == app::ScriptEvent::Away; }));
  expect_verified(*run);
  EXPECT_EQ(replayed_state(*run), ended);
}

TEST(Runs, TheNextSessionCanPlayFromAGivenSeed) {
  test::TempDir save;
  test::save_with_tutorials_done(save.path);
  app::Options o = player_options(save.path, true);
  o.give_up = 300;
  app::Session s(o);
  std::vector<app::Run> runs;
  s.loop().on_run([&](const app::Run& r) { runs.push_back(r); });
  s.loop().start_next_session_from(987654321, "t0k3n.2027-01-04T12:00:00Z", "2027-01-04");
  for (long f = 0; f < 20000 && runs.size() < 2; ++f) s.frame();
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[1].seed, 987654321u);
  EXPECT_EQ(runs[1].ticket, "t0k3n.2027-01-04T12:00:00Z");
  EXPECT_EQ(runs[1].challenge, "2027-01-04");
  EXPECT_TRUE(runs[0].ticket.empty());
  expect_verified(runs[1]);
}

// Each edit of a good run's text, and why it is refused.
TEST(Runs, RefusedWithTheReason) {
  const std::string good = app::format_run(a_run());
  const auto edit = [&](const std::string& from, const std::string& to) {
    const size_t at = good.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return good.substr(0, at) + to + good.substr(at + from.size());
  };
  const app::RunFigures& f = a_run().figures;
  const std::string points = "# points " + app::number_text(f.points) + "\n";
  const std::string first_event = app::script_line(a_run().events.front());
  app::ScriptEvent later = a_run().events.front();
  later.frame += 45;
  struct Case {
    std::string name, text, reason;
  };
  const std::vector<Case> cases = {
      {"edited points", edit(points, "# points " + app::number_text(f.points + 10) + "\n"), "points claimed"},
      {"an edited input line", edit(first_event, app::script_line(later)), ""},
      {"another seed", edit("# seed " + std::to_string(a_run().seed) + "\n", "# seed 424242\n"), ""},
      {"too long", edit("# frames " + std::to_string(f.frames) + "\n", "# frames 432001\n"), "too long"},
      {"malformed", edit(first_event, "12 jump\n"), "malformed: input line"},
      {"a header line unknown", edit("# boot phone\n", "# boot phone\n# speed 2\n"), "malformed: line 6"},
      {"truncated", good.substr(0, good.size() / 2), "truncated"},
      {"cut after its events", good.substr(0, good.find("# frames")), "truncated"},
      {"another build", edit("# build " + a_run().build, "# build 0000000000000000"), "unknown build"},
      {"not a run", "10 down\n# end\n", "not a run"},
      {"larger than 1 MB", edit(first_event, first_event + std::string(1 << 20, '\n')), "larger than 1 MB"},
  };
  EXPECT_TRUE(app::verify_run(good, YATAI_BUILD_DIR).verified);
  for (const Case& c : cases) {
    const app::Verdict v = app::verify_run(c.text, YATAI_BUILD_DIR);
    EXPECT_FALSE(v.verified) << c.name;
    EXPECT_NE(v.reason.find(c.reason), std::string::npos) << c.name << ": " << v.reason;
    EXPECT_EQ(std::count(v.reason.begin(), v.reason.end(), '\n'), 0) << c.name;
  }
}

TEST(Runs, VerifyingFilesSaysWhatEachOneIs) {
  test::TempDir d;
  const std::string good = app::format_run(a_run());
  std::ofstream(d.file("good.txt")) << good;
  std::ofstream(d.file("forged.txt")) << good.substr(0, good.find("# points")) << "# points 99999\n"
                                      << good.substr(good.find("# pieces"));
  std::ostringstream out, err;
  EXPECT_EQ(app::verify_files({d.file("good.txt")}, out, err, YATAI_BUILD_DIR), 0);
  EXPECT_NE(out.str().find("good.txt: verified: " + app::number_text(a_run().figures.points) + " points"),
            std::string::npos)
      << out.str();
  out.str("");
  EXPECT_EQ(app::verify_files({d.file("good.txt"), d.file("forged.txt"), d.file("missing.txt")}, out, err,
                              YATAI_BUILD_DIR),
            1);
  EXPECT_NE(out.str().find("forged.txt: refused: points claimed 99999"), std::string::npos) << out.str();
  EXPECT_NE(err.str().find("missing.txt"), std::string::npos) << err.str();
}

}  // namespace
