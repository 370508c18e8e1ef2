// What makes the game feel at home on a phone, beside the design's pages: the short
// vibrations and when they stay quiet, the settings file of its own beside the save, and the
// prompts that name the keys or the pad a player is using.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "engine/feedback.hpp"
#include "engine/input.hpp"
#include "game/core/ajustes.hpp"
#include "game/core/globals.hpp"
#include "game/core/haptics.hpp"
#include "game/core/save_file.hpp"
#include "game/core/texts.hpp"
#include "game/frontend/controls.hpp"
#include "game/frontend/pausa.hpp"
#include "game/results/resultados.hpp"
#include "game/stage/fondo.hpp"
#include "golden_run.hpp"

namespace {

eng::RecordedFeedback& recorded() { return *static_cast<eng::RecordedFeedback*>(game::setup.feedback); }

std::string slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

// Counts the vibrations asked for so far by their lengths, and forgets the calls.
void count_vibrations(std::map<int, int>& n) {
  for (const std::string& c : recorded().calls)
    if (c.rfind("vibrate ", 0) == 0) ++n[std::stoi(c.substr(8))];
  recorded().calls.clear();
}

// The golden recording plays through grabs, perfect landings, lost lives and a fever: each
// vibrates with its own length (12, 25, 90 and 160 ms), and nothing else does.
TEST(Haptics, ARecordedSessionVibratesOnGrabsPerfectLandingsLostLivesAndTheFever) {
  std::map<int, int> n;
  test::replay_golden(nullptr, [&](app::Session&) { count_vibrations(n); });
  EXPECT_GT(n[12], 0);  // grabs
  EXPECT_GT(n[25], 0);  // perfect landings
  EXPECT_GT(n[90], 0);  // lives lost
  EXPECT_GT(n[160], 0); // the fever
  EXPECT_EQ(n.size(), 4u);
}

TEST(Haptics, NoneWhilePausedOrSwitchedOff) {
  test::Scenario s;
  s.run(60);
  eng::World& w = s.world();
  game::buzz(w, game::Buzz::Grab);
  EXPECT_EQ(recorded().calls.size(), 1u);
  ASSERT_TRUE(game::open_pause_page_if_allowed(w));
  game::buzz(w, game::Buzz::LifeLost);
  EXPECT_EQ(recorded().calls.size(), 1u) << "paused";
  s.find<game::pausa>()->remove();
  s.run(1);
  game::Ajustes a = game::ajustes();
  a.vibrar = 0;
  game::set_ajustes(a);
  game::buzz(w, game::Buzz::Fever);
  EXPECT_EQ(recorded().calls.size(), 1u) << "switched off";
}

// The settings file: what it holds, what a damaged one reads as (set aside whole first), and a
// file that is not the game's, which is kept as it is.
TEST(PhoneSettings, ReadAsTheSavesOtherFilesAre) {
  struct Case {
    const char* what;
    std::string text;
    game::Ajustes expected;
    bool set_aside;
  };
  const Case cases[] = {
      {"missing", "", {}, false},
      {"every key", "[ajustes]\nvibrar=0\nmovimiento=1\nmarcas=1\ninstalar=1\n", {0, 1, 1, 1}, false},
      {"out of range and not numbers", "[ajustes]\nvibrar=7\nmovimiento=x\nmarcas=1\n", {1, -1, 1, 0}, true},
      {"garbled lines", "[ajustes]\nmarcas=1\n\x01\x02 garbage\n", {1, -1, 1, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    if (!c.text.empty()) std::ofstream(dir.file("ajustes.ini")) << c.text;
    test::Scenario s(dir.path, false);
    const game::Ajustes& a = game::ajustes();
    EXPECT_EQ(a.vibrar, c.expected.vibrar);
    EXPECT_EQ(a.movimiento, c.expected.movimiento);
    EXPECT_EQ(a.marcas, c.expected.marcas);
    EXPECT_EQ(a.instalar, c.expected.instalar);
    EXPECT_EQ(std::filesystem::exists(dir.file("ajustes.ini.damaged")), c.set_aside);
    if (c.set_aside) {
      EXPECT_EQ(slurp(dir.file("ajustes.ini.damaged")), c.text);
    }
    // A change is on disk at once, and the save never holds these keys.
    game::Ajustes changed = a;
    changed.marcas = 1 - changed.marcas;
    game::set_ajustes(changed);
    test::Scenario again(dir.path, false);
    EXPECT_EQ(game::ajustes().marcas, changed.marcas);
    game::flush_saves();
    EXPECT_EQ(slurp(dir.file("guardar.ini")).find("marcas"), std::string::npos);
  }
}

TEST(PhoneSettings, AFileThatIsNotTheGamesIsKeptAndTheRunKeepsItsSettings) {
  test::TempDir dir;
  std::filesystem::create_directory(dir.file("ajustes.ini"));  // a folder where the file goes
  testing::internal::CaptureStderr();
  test::Scenario s(dir.path, false);
  game::Ajustes a = game::ajustes();
  a.vibrar = 0;
  game::set_ajustes(a);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("ajustes.ini"), std::string::npos) << said;
  EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line: " << said;
  EXPECT_EQ(game::ajustes().vibrar, 0);
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("ajustes.ini")));
}

// A tap: down this frame, up the next.
void tap(test::Scenario& s, double x, double y) {
  s.touch(x, y, true);
  s.run(1);
  s.touch(x, y, false);
  s.run(1);
}

// The options page opens from the pause and the settings pages' top-right corner, switches
// each setting (into ajustes.ini, never the save) and goes back to the page it came from.
TEST(OptionsPage, OpensFromThePagesSwitchesTheSettingsAndGoesBack) {
  using game::pausa;
  for (const bool in_play : {true, false}) {
    SCOPED_TRACE(in_play ? "pause page" : "settings page");
    test::TempDir dir;
    test::save_with_tutorials_done(dir.path);
    test::Scenario s(dir.path, in_play);
    s.run(60);
    if (in_play) {
      ASSERT_TRUE(game::open_pause_page_if_allowed(s.world()));
    } else {
      tap(s, game::g.winx + 15, 570);  // the settings gear
    }
    s.run(1);
    pausa* m = s.find<pausa>();
    ASSERT_TRUE(m);
    const pausa::Page opener = m->menu;
    tap(s, game::g.winx + game::g.anchura - 20, game::g.winy + 20);
    ASSERT_EQ(m->menu, pausa::Page::Options);
    const double cx = game::g.winx + game::g.anchura / 2, cy = game::g.winy + game::g.altura / 2;
    tap(s, cx, cy - 85);  // vibration: off
    tap(s, cx, cy - 25);  // less motion: on (the system asks for nothing here)
    tap(s, cx, cy + 35);  // marks: on
    const game::Ajustes& a = game::ajustes();
    EXPECT_EQ(a.vibrar, 0);
    EXPECT_EQ(a.movimiento, 1);
    EXPECT_EQ(a.marcas, 1);
    EXPECT_TRUE(game::reduced_motion());
    EXPECT_EQ(slurp(dir.file("ajustes.ini")), "[ajustes]\nvibrar=0\nmovimiento=1\nmarcas=1\ninstalar=0\n");
    tap(s, game::g.winx + 20, game::g.winy + 20);  // back
    EXPECT_EQ(m->menu, opener);
    tap(s, game::g.winx + 20, game::g.winy + 20);  // and back again: closed
    EXPECT_FALSE(s.find<pausa>());
    game::flush_saves();
    EXPECT_EQ(slurp(dir.file("guardar.ini")).find("vibrar"), std::string::npos);
  }
}

// The results screen of a session ended at once, everything slid out and the count done.
game::resultados& results_of_a_short_session(test::Scenario& s) {
  s.run(60);
  s.find<game::fondo>()->vida = 0;
  s.run(150);
  return *s.find<game::resultados>();
}

// Share, under the two buttons: a 9:16 picture of the session in the game's art, and a line
// of its figures, handed to the platform; what became of it shows on the screen.
TEST(Share, TheResultsScreenSharesAPictureAndALineOfTheSession) {
  test::Scenario s;
  game::resultados& r = results_of_a_short_session(s);
  const double Y = game::g.winy + game::g.altura / 2;
  tap(s, 180, Y + 180);
  ASSERT_EQ(recorded().calls.size(), 1u);
  EXPECT_EQ(recorded().calls[0], "share yatai-crane.png My sushi tower in Yatai Crane: TOTAL: 0, Pieces 0, Level 0");
  const eng::Pixmap& card = recorded().last_shared;
  EXPECT_EQ(card.w * 16, card.h * 9);
  EXPECT_EQ(card.w, s.world().canvas().surface_w());
  EXPECT_EQ(r.pulsar, 0) << "the screen stays";
  EXPECT_TRUE(s.find<game::resultados>());
}

// The one offer to install comes once the count is done, where the platform can install; its
// button shows the platform's prompt; it is made once, ever (ajustes.ini remembers it).
TEST(Install, OneOfferAfterTheCountWhereThePlatformCanInstall) {
  using Install = eng::Feedback::Install;
  struct Case {
    Install offer;
    bool shown;
  };
  for (const Case& c : {Case{Install::None, false}, Case{Install::Hint, true}, Case{Install::Prompt, true}}) {
    SCOPED_TRACE(static_cast<int>(c.offer));
    test::TempDir dir;
    test::save_with_tutorials_done(dir.path);
    {
      test::Scenario s(dir.path, true);
      recorded().offer = c.offer;
      game::resultados& r = results_of_a_short_session(s);
      EXPECT_EQ(r.button_boxes().size(), c.shown ? 5u : 4u);
      EXPECT_EQ(game::ajustes().instalar, c.shown ? 1 : 0);
      const eng::Rect& v = s.world().display().view;
      tap(s, v.x + v.w - 40, v.y + v.h - 26);  // the offer's button
      EXPECT_EQ(recorded().calls.size(), c.offer == Install::Prompt ? 1u : 0u);
      if (c.offer == Install::Prompt) {
        EXPECT_EQ(recorded().calls[0], "install");
      }
    }
    test::Scenario again(dir.path, true);
    recorded().offer = c.offer;
    EXPECT_EQ(results_of_a_short_session(again).button_boxes().size(), 4u) << "never offered twice";
  }
}

// Touch keeps the design's wording; the keys and a pad name their own button, where the
// platform has them (headless runs stand for a phone and always read as touch).
TEST(HandPrompts, NameTheKeyOrButtonOfTheLastPress) {
  test::Scenario s(false);
  eng::Input& in = s.session().input();
  EXPECT_EQ(game::hand_in_use(in), game::Hand::Touch);
  game::setup.hand_prompts = true;
  struct Step {
    int key;  // -1: a touch
    game::Hand hand;
    game::Text grab;
  };
  const Step steps[] = {{eng::kKeyUp, game::Hand::Keys, game::Text::GrabKeys},
                        {-1, game::Hand::Touch, game::Text::Grab},
                        {eng::kPadA, game::Hand::Pad, game::Text::GrabPad},
                        {eng::kKeyEscape, game::Hand::Keys, game::Text::GrabKeys}};
  for (const Step& st : steps) {
    if (st.key < 0) {
      s.touch(200, 300, true);
      s.run(1);
      s.touch(200, 300, false);
    } else {
      s.session().key(st.key, true);
      s.run(1);
      s.session().key(st.key, false);
    }
    s.run(1);
    EXPECT_EQ(game::hand_in_use(in), st.hand) << st.key;
    EXPECT_EQ(game::for_hand(game::Text::Grab, st.hand), st.grab) << st.key;
  }
  EXPECT_EQ(game::for_hand(game::Text::Memorize, game::Hand::Pad), game::Text::Memorize);
  game::setup.hand_prompts = false;
}

}  // namespace
