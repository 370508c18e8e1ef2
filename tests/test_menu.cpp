// The menu pages and the pause-button overlay: opening from the pause button and the gears,
// the freeze and the exact resume, press-slide-release controls, the settings that are
// saved, the leave confirmation and its whole-game restart.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/base64.hpp"
#include "engine/mixer.hpp"
#include "engine/world.hpp"
#include "game/core/assets.hpp"
#include "game/core/globals.hpp"
#include "game/core/save_file.hpp"
#include "game/frontend/pausa.hpp"
#include "game/frontend/pausab.hpp"
#include "game/frontend/reinicio.hpp"
#include "game/frontend/yatai.hpp"
#include "game/play/constructor.hpp"
#include "game/play/gancho2.hpp"
#include "game/stage/fondo.hpp"
#include "scenario.hpp"

namespace {

using game::g;
using game::pausa;

// A save whose tutorials are done and whose settings are the given ones.
std::string write_save(const test::TempDir& dir, int idioma, int sonido) {
  const auto b = [](int v) { return eng::base64_encode(std::to_string(v)); };
  std::ofstream(dir.file("guardar.ini"))
      << "[guardar1]\nidioma=" << b(idioma) << "\nsonido=" << b(sonido) << "\ntutorial=" << b(0)
      << "\ntutorialrecov=" << b(0) << "\nmusica=" << b(1) << "\n";
  return dir.path;
}

std::string read_save(const test::TempDir& dir) {
  game::flush_saves();
  std::ifstream f(dir.file("guardar.ini"));
  return {std::istreambuf_iterator<char>(f), {}};
}

// A tap: down this frame, up the next, each seen by one frame.
void tap(test::Scenario& s, double x, double y) {
  s.touch(x, y, true);
  s.run(1);
  s.touch(x, y, false);
  s.run(1);
}

// A key pressed for one frame and let go the next.
void key(test::Scenario& s, int code) {
  s.session().key(code, true);
  s.run(1);
  s.session().key(code, false);
  s.run(1);
}

// The view's centre, where the pages' controls are placed from.
double cx() { return g.winx + g.anchura / 2; }
double cy() { return g.winy + g.altura / 2; }

// A point on the pause button in the view's top-right corner.
double pause_x() { return g.winx + g.anchura - 15; }
double pause_y() { return g.winy + 15; }

// A session in play with its menu open on the pause page.
struct Paused {
  test::TempDir dir;
  test::Scenario s{write_save(dir, 0, 1), true};
  Paused() {
    s.run(60);
    tap(s, pause_x(), pause_y());
  }
  pausa* menu() { return s.find<pausa>(); }
};

TEST(MenuPause, OpensOnlyOnAReleaseInsideThePauseZone) {
  test::TempDir dir;
  test::Scenario s(write_save(dir, 0, 1), true);
  s.run(60);
  ASSERT_EQ(s.find<game::constructor>()->inicio, game::StagePhase::Play);

  s.touch(pause_x(), pause_y(), true);
  s.run(5);
  EXPECT_FALSE(s.world().exists<pausa>()) << "a held press does nothing";
  s.touch(pause_x(), pause_y(), false);
  s.run(1);
  ASSERT_TRUE(s.world().exists<pausa>());
  EXPECT_EQ(s.find<pausa>()->menu, pausa::Page::Pause);
  EXPECT_EQ(s.find<pausa>()->txt[1], "Paused");
}

TEST(MenuPause, TheButtonIsDeadOnTheTitleTheResultsAndUnderAnOpenPage) {
  struct Case {
    const char* what;
    game::StagePhase inicio;
  };
  for (const Case c :
       {Case{"title", game::StagePhase::Title}, Case{"results", game::StagePhase::Results}}) {
    test::TempDir dir;
    test::Scenario s(write_save(dir, 0, 1), true);
    s.run(60);
    s.find<game::constructor>()->inicio = c.inicio;
    tap(s, pause_x(), pause_y());
    EXPECT_FALSE(s.world().exists<pausa>()) << c.what;
  }
  // A second release on the pause zone while the page is up (it covers the back button only
  // at the top-left) opens no second page.
  Paused p;
  ASSERT_TRUE(p.menu());
  tap(p.s, pause_x(), pause_y());
  EXPECT_EQ(p.s.world().count_of(eng::kind_of<pausa>()), 1);
}

TEST(MenuPause, LosingFocusOpensThePausePageOnlyWhereTheButtonWould) {
  test::TempDir dir;
  test::Scenario s(write_save(dir, 0, 1), true);
  s.run(60);
  s.find<game::constructor>()->inicio = game::StagePhase::Results;  // the results
  EXPECT_FALSE(game::pause_for_focus_loss(s.world()));
  EXPECT_FALSE(s.world().exists<pausa>());
  s.find<game::constructor>()->inicio = game::StagePhase::Play;
  EXPECT_TRUE(game::pause_for_focus_loss(s.world()));
  ASSERT_TRUE(s.world().exists<pausa>());
  EXPECT_EQ(s.find<pausa>()->menu, pausa::Page::Pause);
  EXPECT_TRUE(game::pause_for_focus_loss(s.world()));  // already open: no second page
  EXPECT_EQ(s.world().count_of(eng::kind_of<pausa>()), 1);
}

TEST(MenuPause, LosingFocusStandsTheIdleClockStill) {
  test::TempDir dir;
  test::Scenario s(write_save(dir, 0, 1), true);
  s.run(60);
  game::constructor* c = s.find<game::constructor>();
  c->restart_idle_clock();  // as after a placement
  s.run(10);
  const int idle = c->timer[2];
  ASSERT_GT(idle, 0);
  ASSERT_TRUE(game::pause_for_focus_loss(s.world()));
  s.run(6000);  // far longer than the idle clock takes for all three lives
  EXPECT_EQ(c->timer[2], idle);
  EXPECT_FALSE(s.world().exists<game::fondo>()) << "the stage stands frozen";
  s.session().key(eng::kKeyEscape, true);
  s.run(1);
  ASSERT_FALSE(s.world().exists<pausa>());
  EXPECT_EQ(s.find<game::fondo>()->vida, 3);
  EXPECT_EQ(c->timer[2], idle) << "back where it stood";
}

TEST(MenuPause, AClickInsideOneFrameActs) {
  Paused p;
  ASSERT_TRUE(p.menu());
  p.s.touch(cx() + 35, cy() - 75, true);  // sound
  p.s.touch(cx() + 35, cy() - 75, false);
  p.s.run(2);
  EXPECT_EQ(g.sonido, 0);
  p.s.touch(g.winx + 20, g.winy + 20, true);  // back
  p.s.touch(g.winx + 20, g.winy + 20, false);
  p.s.run(2);
  EXPECT_FALSE(p.menu());
}

TEST(MenuPause, KeysOpenMoveAVisibleFocusActivateAndClose) {
  test::TempDir dir;
  test::Scenario s(write_save(dir, 0, 1), true);
  s.run(60);
  key(s, eng::kKeyP);
  pausa* m = s.find<pausa>();
  ASSERT_TRUE(m);
  EXPECT_EQ(m->foco, pausa::Control::None) << "no focus until a key moves it";

  key(s, eng::kKeyDown);
  EXPECT_EQ(m->foco, pausa::Control::Back) << "the first press shows it on the way back";
  struct Step {
    int code;
    pausa::Control foco;  // where the focus is afterwards
  };
  using Control = pausa::Control;
  // (Right of the sound toggle there is only the way to the options page, up in the corner.)
  for (const Step& st : {Step{eng::kKeyDown, Control::Music}, Step{eng::kKeyRight, Control::Sound},
                         Step{eng::kKeyRight, Control::More}, Step{eng::kKeyDown, Control::Sound},
                         Step{eng::kKeyDown, Control::Ask},
                         Step{eng::kKeyUp, Control::Sound}, Step{eng::kKeyDown, Control::Ask}}) {
    key(s, st.code);
    EXPECT_EQ(m->foco, st.foco) << "after key " << st.code;
  }
  key(s, eng::kKeyEnter);  // restart: the question, the focus on its safe answer
  EXPECT_EQ(m->pulsar, pausa::Control::Asking);
  EXPECT_EQ(m->foco, pausa::Control::No);
  key(s, eng::kKeyEscape);  // back out of the question, onto the button that asked
  EXPECT_EQ(m->pulsar, pausa::Control::None);
  EXPECT_EQ(m->foco, pausa::Control::Ask);
  key(s, eng::kKeyUp);
  key(s, eng::kKeySpace);  // the sound toggle
  EXPECT_EQ(g.sonido, 0);
  key(s, eng::kKeyEscape);
  EXPECT_FALSE(s.world().exists<pausa>());
  EXPECT_EQ(s.find<game::constructor>()->inicio, game::StagePhase::Play);
}

TEST(MenuPause, EveryPausesKeyOpensAndClosesThePage) {
  for (const int code : {eng::kKeyEscape, eng::kKeyP, eng::kPadStart}) {
    test::TempDir dir;
    test::Scenario s(write_save(dir, 0, 1), true);
    s.run(60);
    key(s, code);
    EXPECT_TRUE(s.world().exists<pausa>()) << code;
    key(s, code);
    EXPECT_FALSE(s.world().exists<pausa>()) << code;
  }
}

TEST(MenuPause, OpeningFreezesEverythingAndClosingResumesExactly) {
  test::TempDir dir;
  test::Scenario s(write_save(dir, 0, 1), true);
  s.run(60);
  game::constructor* c = s.find<game::constructor>();
  c->set_timer(3, 50);
  game::fondo* f = s.find<game::fondo>();
  tap(s, pause_x(), pause_y());
  ASSERT_TRUE(s.world().exists<pausa>());
  const int timer = c->timer[3];
  const double halo = f->halo;
  EXPECT_FALSE(c->active());
  EXPECT_FALSE(s.world().exists<game::gancho2>()) << "frozen objects are out of the lookups";
  EXPECT_NE(s.find<pausa>()->pausafondo, 0);
  s.run(120);
  EXPECT_EQ(c->timer[3], timer) << "no timer counts down under the page";
  EXPECT_EQ(f->halo, halo) << "the stage does not step";

  tap(s, g.winx + 20, g.winy + 20);  // back
  EXPECT_FALSE(s.world().exists<pausa>());
  EXPECT_TRUE(c->active());
  EXPECT_EQ(c->timer[3], timer);
  EXPECT_EQ(f->halo, halo);
  s.run(1);
  EXPECT_EQ(c->timer[3], timer - 1) << "one frame on from where it stood";
  EXPECT_NEAR(f->halo, halo + (0.02 + (3 - f->vida) / 50), 1e-9);
}

TEST(MenuPause, ControlsActOnlyOnAReleaseInsideTheirZone) {
  Paused p;
  ASSERT_TRUE(p.menu());
  const double sound_x = cx() + 35, music_x = cx() - 35, row = cy() - 75;

  // Held on sound, slid off to nothing, released: nothing changes.
  p.s.touch(sound_x, row, true);
  p.s.run(1);
  EXPECT_EQ(p.menu()->pulsar, pausa::Control::Sound);
  p.s.session().touch_move(cx(), cy() + 200);
  p.s.run(1);
  EXPECT_EQ(p.menu()->pulsar, pausa::Control::None);
  p.s.touch(cx(), cy() + 200, false);
  p.s.run(1);
  EXPECT_EQ(g.sonido, 1);

  // Held on sound, slid onto music, released there: the music toggles, the sound does not.
  p.s.touch(sound_x, row, true);
  p.s.run(1);
  p.s.session().touch_move(music_x, row);
  p.s.run(1);
  EXPECT_EQ(p.menu()->pulsar, pausa::Control::Music);
  p.s.touch(music_x, row, false);
  p.s.run(1);
  EXPECT_EQ(g.sonido, 1);
  EXPECT_EQ(p.menu()->musica, 0);
}

TEST(MenuPause, TheSoundToggleSilencesTheEffectsAndIsSaved) {
  Paused p;
  tap(p.s, cx() + 35, cy() - 75);
  EXPECT_EQ(g.sonido, 0);
  EXPECT_EQ(game::mixer().group_gain(), 0);
  EXPECT_NE(read_save(p.dir).find("sonido=" + eng::base64_encode("0")), std::string::npos);

  // The machinery comes back at the new setting when play resumes.
  tap(p.s, g.winx + 20, g.winy + 20);
  EXPECT_EQ(game::mixer().gain(game::snd("snd_motor0")), 0);

  tap(p.s, pause_x(), pause_y());
  tap(p.s, cx() + 35, cy() - 75);
  EXPECT_EQ(g.sonido, 1);
  EXPECT_EQ(game::mixer().group_gain(), 1);
}

TEST(MenuPause, TheConfirmationTakesOnlyYesAndNo) {
  Paused p;
  tap(p.s, cx(), cy() + 75);  // restart
  ASSERT_EQ(p.menu()->pulsar, pausa::Control::Asking);
  tap(p.s, cx() + 35, cy() - 75);  // sound, hidden under the panel
  tap(p.s, g.winx + 20, g.winy + 20);  // back
  EXPECT_EQ(g.sonido, 1);
  ASSERT_TRUE(p.menu());
  EXPECT_EQ(p.menu()->pulsar, pausa::Control::Asking);

  tap(p.s, g.winx + 3 * g.anchura / 4 - 10, cy() + 30);  // no
  EXPECT_EQ(p.menu()->pulsar, pausa::Control::None);
}

TEST(MenuPause, LeavingRestartsTheWholeGameOnTheTitle) {
  Paused p;
  tap(p.s, cx(), cy() + 75);  // restart
  tap(p.s, g.winx + g.anchura / 4 + 10, cy() + 30);  // yes
  p.s.run(1);
  eng::World& w = p.s.world();
  EXPECT_FALSE(w.exists<pausa>());
  EXPECT_FALSE(w.exists<game::reinicio>()) << "no red disc";
  ASSERT_TRUE(w.exists<game::yatai>());
  EXPECT_EQ(w.find<game::constructor>()->inicio, game::StagePhase::Title);
  EXPECT_EQ(w.find<game::pausab>()->modo, 0);
}

// --- the title's pages ---

struct Title {
  test::TempDir dir;
  test::Scenario s;
  explicit Title(int idioma = 0) : s(write_save(dir, idioma, 1), false) { s.run(5); }
  pausa* menu() { return s.find<pausa>(); }
  void gear(bool right) {
    tap(s, right ? g.winx + g.anchura - 15 : g.winx + 15, 570);
  }
};

TEST(MenuTitle, TheGearsOpenTheirPagesInThePlayFraming) {
  for (const bool right : {false, true}) {
    Title t;
    const double title_w = g.anchura;
    t.gear(right);
    ASSERT_TRUE(t.menu());
    EXPECT_EQ(t.menu()->menu, right ? pausa::Page::Profile : pausa::Page::Settings);
    EXPECT_GT(g.anchura, title_w) << "the page shows the play framing";
    EXPECT_FALSE(t.s.world().exists<game::yatai>()) << "the stall is frozen";

    tap(t.s, g.winx + 20, g.winy + 20);  // back
    EXPECT_FALSE(t.menu());
    EXPECT_EQ(g.anchura, title_w);
    EXPECT_TRUE(t.s.world().exists<game::yatai>());
  }
}

TEST(MenuTitle, BackKeysCloseEitherPageAndNothingLeavesTheTitle) {
  for (const int back : {eng::kKeyEscape, eng::kKeyBackspace, eng::kPadB}) {
    Title t;
    for (const int gear : {eng::kKeyLeft, eng::kKeyRight}) {
      key(t.s, gear);
      key(t.s, eng::kKeyEnter);
      ASSERT_TRUE(t.menu()) << back;
      EXPECT_EQ(t.menu()->menu,
                gear == eng::kKeyLeft ? pausa::Page::Settings : pausa::Page::Profile);
      key(t.s, back);
      EXPECT_FALSE(t.menu()) << back;
      key(t.s, back);  // on the title itself it only drops the focus
      EXPECT_EQ(t.s.find<game::yatai>()->foco, 0);
      EXPECT_EQ(t.s.find<game::yatai>()->modo, 0);
      EXPECT_EQ(t.s.find<game::constructor>()->inicio, game::StagePhase::Title);
    }
  }
}

TEST(MenuTitle, AGearClicksOncePerTouchAndHidesThePrompt) {
  Title t;
  t.s.touch(g.winx + 15, 570, true);
  t.s.run(1);
  EXPECT_EQ(t.s.find<game::yatai>()->click, 0);
  t.s.session().touch_move(g.winx + 20, 575);
  t.s.run(1);
  for (const std::string& name : t.s.session().sounds()) EXPECT_NE(name, "snd_click");
  t.s.session().touch_move(cx(), 570);  // between the gears, where a release does nothing
  t.s.run(1);
  t.s.touch(cx(), 570, false);
  t.s.run(1);
  EXPECT_EQ(t.s.find<game::yatai>()->click, 1);
  EXPECT_FALSE(t.menu());
}

TEST(MenuTitle, TheLanguageSwitchIsSavedAndReadBackAtTheNextBuild) {
  test::TempDir dir;
  {
    test::Scenario s(write_save(dir, 0, 1), false);
    s.run(5);
    tap(s, g.winx + 15, 570);  // settings
    tap(s, g.winx + g.anchura - 40, cy() - 100);  // language
    EXPECT_EQ(g.idioma, 1);
    EXPECT_EQ(s.find<pausa>()->txt[1], "Settings") << "the header keeps its language";
    EXPECT_NE(read_save(dir).find("idioma=" + eng::base64_encode("1")), std::string::npos);
  }
  g.idioma = 0;
  test::Scenario again(dir.path, false);
  again.run(1);
  EXPECT_EQ(g.idioma, 1);
}

TEST(MenuTitle, TheTutorialReplayStartsTheStallsTransformation) {
  Title t;
  t.gear(false);
  tap(t.s, g.winx + 40, cy() + 65);  // tutorial
  ASSERT_EQ(t.menu()->pulsar, pausa::Control::Asking);
  tap(t.s, g.winx + g.anchura / 4 + 10, cy() + 30);  // yes
  eng::World& w = t.s.world();
  EXPECT_FALSE(w.exists<pausa>());
  ASSERT_TRUE(w.exists<game::yatai>());
  EXPECT_LT(w.find<game::yatai>()->modo, 0);
  EXPECT_EQ(w.find<game::pausab>()->modo, 1);
  EXPECT_TRUE(w.exists_named("tutre"));
}

TEST(MenuProfile, ThePerfectRateRoundsUpAndWaitsForTheFirstPiece) {
  EXPECT_EQ(game::perfect_rate_line("Rate", 0, 0), "Rate -");
  EXPECT_EQ(game::perfect_rate_line("Rate", 1, 3), "Rate 34%");
  EXPECT_EQ(game::perfect_rate_line("Rate", 5, 5), "Rate 100%");
}

TEST(MenuPausab, GearsShowOnlyWhenTheStageOpensOnTheTitle) {
  Title t;
  EXPECT_EQ(t.s.find<game::pausab>()->modo, 0);
  test::Scenario play;
  play.run(2);
  EXPECT_EQ(play.find<game::pausab>()->modo, 1) << "after a restart into play";
}

}  // namespace
