// Watching a run: the game on screen becomes the run's session, rebuilt as it began and played
// frame for frame to its figures as its replay plays it, marked as a replay; a press leaves it
// at once for the title (swallowed until let go), and so does its end, a moment after its
// results screen. The player's own files are neither read nor written meanwhile, their save
// folder stays theirs, and a run of another build, or a text that is no run, is refused.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/autoplay.hpp"
#include "app/dump.hpp"
#include "app/replay.hpp"
#include "app/run_recorder.hpp"
#include "engine/mixer.hpp"
#include "file_faults.hpp"
#include "engine/feedback.hpp"
#include "game/core/ajustes.hpp"
#include "game/core/globals.hpp"
#include "game/core/save_file.hpp"
#include "game/kinds.hpp"
#include "scenario.hpp"

namespace {

using Device = app::Demo::Device;
using Phase = app::Demo::Phase;

// One short session of the built-in player, straight into play, in a folder of its own
// (recorded before any other game is made: the game core is one per process).
const app::Run& recorded_run() {
  static const app::Run run = [] {
    test::TempDir save;
    test::save_with_tutorials_done(save.path);
    app::Options o = test::scenario_options(save.path);
    o.autoplay = true;
    o.give_up = 600;
    app::Session s(o);
    std::optional<app::Run> first;
    s.loop().on_run([&](const app::Run& r) {
      if (!first) first = r;
    });
    for (long f = 0; f < 20000 && !first; ++f) s.frame();
    return *first;
  }();
  return run;
}

// The state of play: the director, the claw and the pieces (frame numbers and handles aside).
std::string play_state(eng::World& w) {
  const std::string dump = app::dump_frame(w, {}, {"sushi", "fantasma"});
  const size_t play = dump.find("\"constructor\":"), stage = dump.find("\"fondo\":");
  return dump.substr(play, stage - play) + dump.substr(dump.find("\"objects\":"));
}

// Every file of a folder: its bytes and its inode (a file replaced, even by the same bytes,
// is a new one).
struct Kept {
  std::optional<std::string> bytes;
  ino_t inode;
  bool operator==(const Kept&) const = default;
};
std::map<std::string, Kept> files_of(const std::string& dir) {
  game::flush_saves();
  std::map<std::string, Kept> out;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    struct stat st {};
    ::stat(e.path().c_str(), &st);
    out[e.path().filename().string()] = {eng::read_file(e.path().string()), st.st_ino};
  }
  return out;
}

// The player's game on the title, from a save of their own (and phone settings, if given),
// its boot's writes done, with the platform's feedback.
struct Player {
  explicit Player(const std::string& extra_save = {}, const std::string& ajustes = {}) {
    std::ofstream(save.file("guardar.ini")) << "[guardar1]\ntutorial=MA==\ntutorialrecov=MA==\n" << extra_save;
    if (!ajustes.empty()) std::ofstream(save.file("ajustes.ini")) << "[ajustes]\n" << ajustes;
    s.emplace(test::scenario_options(save.path, false));
    s->loop().use_feedback(&feedback);
    s->loop().on_run([this](const app::Run&) { ++runs; });
    run(60);
  }
  void run(long n) {
    for (long i = 0; i < n; ++i) s->frame();
  }
  bool admit(Device d, std::int64_t id, Phase p) { return s->loop().admit(d, id, p); }
  app::Loop& loop() { return s->loop(); }
  eng::World& world() { return s->world(); }

  test::TempDir save;
  eng::RecordedFeedback feedback;
  std::optional<app::Session> s;
  int runs = 0;
};

TEST(Watch, ARunPlaysFrameForFrameToItsFiguresAndThePlayersFilesStayAsTheyWere) {
  const app::Run& run = recorded_run();
  // What its replay goes through, every 100 frames and at its end.
  std::map<long, std::string> replayed;
  {
    app::Replay replay(run, YATAI_BUILD_DIR);
    while (replay.step()) {
      if (replay.frame() % 100 == 0 || replay.frame() == run.figures.frames)
        replayed[replay.frame()] = play_state(replay.world());
    }
  }

  // The player's picture moves less and marks the toppings: the watch's does too, and plays
  // the same.
  Player p({}, "movimiento=1\nmarcas=1\n");
  const auto before = files_of(p.save.path);
  ASSERT_TRUE(before.count("guardar.ini") && before.count("ajustes.ini"));
  std::string why;
  ASSERT_TRUE(p.loop().watch(run, why)) << why;
  EXPECT_TRUE(p.loop().watching());
  for (long f = 1; f <= run.figures.frames; ++f) {
    p.run(1);
    ASSERT_EQ(p.loop().mark(), app::ScreenMark::Kind::Replay);
    ASSERT_TRUE(game::reduced_motion() && game::ajustes().marcas == 1);
    const std::optional<app::RunFigures> figures = app::results_figures(p.world(), f);
    if (f < run.figures.frames) {
      ASSERT_FALSE(figures) << "the results screen at frame " << f;
    } else {
      ASSERT_TRUE(figures);
      EXPECT_EQ(*figures, run.figures);
    }
    if (replayed.count(f)) {
      ASSERT_EQ(play_state(p.world()), replayed[f]) << "frame " << f;
    }
    if (f == run.figures.frames / 2) {
      // The player's folder stays this copy's: no other copy of the game takes it meanwhile.
      test::OtherCopy other(p.save.path);
      EXPECT_FALSE(other.claimed());
    }
  }
  // A moment on the results screen, then the player's game on the title, by itself.
  p.run(app::Watch::kLingerFrames - 1);
  EXPECT_TRUE(p.loop().watching());
  p.run(1);
  EXPECT_FALSE(p.loop().watching());
  EXPECT_TRUE(game::on_results(p.world()));
  p.run(1);
  EXPECT_EQ(p.loop().mark(), std::nullopt);
  EXPECT_TRUE(game::on_title(p.world()));
  p.run(120);
  EXPECT_EQ(p.runs, 0) << "the watched session is no run of the player's";
  EXPECT_EQ(files_of(p.save.path), before);
}

TEST(Watch, APressLeavesAtOnceForTheTitleAndItsGestureIsSwallowedUntilLetGo) {
  for (const Device d : {Device::Key, Device::Mouse, Device::Finger, Device::Pad}) {
    SCOPED_TRACE(static_cast<int>(d));
    const app::Run& run = recorded_run();
    Player p;
    // The finger that asked for the watch is let go while it plays.
    ASSERT_TRUE(p.admit(Device::Finger, 9, Phase::Press));
    std::string why;
    ASSERT_TRUE(p.loop().watch(run, why)) << why;
    p.run(1);
    EXPECT_FALSE(p.admit(Device::Finger, 9, Phase::Release));
    p.run(300);
    ASSERT_TRUE(p.loop().watching());
    EXPECT_FALSE(p.admit(d, 3, Phase::Move));
    EXPECT_FALSE(p.admit(d, 3, Phase::Release)) << "no release leaves it";
    EXPECT_TRUE(p.loop().watching());

    EXPECT_FALSE(p.admit(d, 3, Phase::Press));
    EXPECT_FALSE(p.loop().watching());
    p.run(1);
    EXPECT_TRUE(game::on_title(p.world()));
    EXPECT_EQ(p.loop().mark(), std::nullopt);
    EXPECT_FALSE(p.admit(d, 3, Phase::Move));
    EXPECT_FALSE(p.admit(d, 3, Phase::Release));
    // Nothing of the press reached the title: it still waits for its tap.
    p.run(120);
    EXPECT_FALSE(p.s->input().held(eng::kKeyUp));
    EXPECT_TRUE(game::on_title(p.world()));
    EXPECT_EQ(p.world().build_count(), 1);
    EXPECT_TRUE(p.admit(d, 3, Phase::Press));
    EXPECT_TRUE(p.admit(d, 3, Phase::Release));
  }
}

// The mark speaks the player's language, and a player who turned the sound off watches in
// silence, though the run's game plays under its own settings; the platform's feedback serves
// the watch and the player's game after it.
TEST(Watch, ThePlayersLanguageSoundSwitchAndFeedbackAreKept) {
  for (const int sound : {0, 1}) {
    SCOPED_TRACE(sound);
    const app::Run& run = recorded_run();
    Player p(std::string("idioma=MQ==\nsonido=") + (sound ? "MQ==" : "MA==") + "\n");
    ASSERT_EQ(game::g.idioma, 1);
    std::string why;
    ASSERT_TRUE(p.loop().watch(run, why)) << why;
    p.run(600);
    EXPECT_EQ(game::g.idioma, run.settings.idioma);
    EXPECT_EQ(game::g.sonido, run.settings.sonido);
    EXPECT_TRUE(p.loop().mark_in_spanish());
    EXPECT_EQ(game::setup.feedback, &p.feedback);
    std::vector<float> out(2 * eng::kSamplesPerFrame * 30);
    p.loop().mixer().mix(out.data(), eng::kSamplesPerFrame * 30);
    const float loudest = std::abs(*std::max_element(out.begin(), out.end(), [](float a, float b) {
      return std::abs(a) < std::abs(b);
    }));
    EXPECT_EQ(loudest > 0, sound == 1);
    EXPECT_FALSE(p.admit(Device::Key, 1, Phase::Press));
    p.run(1);
    EXPECT_EQ(game::g.idioma, 1);
    EXPECT_EQ(game::setup.feedback, &p.feedback);
  }
}

// The seed and ticket the player was given for their next session (the day's challenge, say)
// outlast a run watched before it.
TEST(Watch, ASessionThePlayerWasGivenIsStillTheirsAfterwards) {
  const app::Run& watched = recorded_run();
  Player p;
  p.loop().start_next_session_from(987654321, "t0k3n", "2027-01-04");
  std::string why;
  ASSERT_TRUE(p.loop().watch(watched, why)) << why;
  p.run(200);
  EXPECT_FALSE(p.admit(Device::Key, 1, Phase::Press));
  EXPECT_FALSE(p.admit(Device::Key, 1, Phase::Release));
  app::Autoplayer player;
  player.give_up_after(300);
  std::optional<app::Run> run;
  p.loop().on_run([&](const app::Run& r) { run = r; });
  for (long f = 0; f < 20000 && !run; ++f) {
    player.play(p.world(), p.s->input());
    p.run(1);
  }
  ASSERT_TRUE(run);
  EXPECT_EQ(run->seed, 987654321u);
  EXPECT_EQ(run->ticket, "t0k3n");
  EXPECT_EQ(run->challenge, "2027-01-04");
  const app::Verdict v = app::verify_run(app::format_run(*run), YATAI_BUILD_DIR);
  EXPECT_TRUE(v.verified) << v.reason;
}

TEST(Watch, ARunOfAnotherBuildOrATextThatIsNoRunIsRefusedAndTheGameGoesOn) {
  app::Run other = recorded_run();
  other.build = "0123456789abcdef";
  const std::string text = app::format_run(recorded_run());
  Player p;
  const eng::World* world = &p.world();
  struct Case {
    std::string text;
    const char* why;
  };
  for (const Case& c : {Case{app::format_run(other), "another version of the game (build 0123456789abcdef"},
                        Case{"hello", "not a run of this game"},
                        Case{text.substr(0, text.size() / 2), "truncated"}}) {
    SCOPED_TRACE(c.why);
    std::string why;
    EXPECT_FALSE(p.loop().watch(std::string_view(c.text), why));
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
    EXPECT_FALSE(p.loop().watching());
    p.run(1);
    EXPECT_EQ(&p.world(), world);
    EXPECT_EQ(p.loop().mark(), std::nullopt);
  }
  std::string why;
  EXPECT_TRUE(p.loop().watch(std::string_view(text), why)) << why;
}

}  // namespace
