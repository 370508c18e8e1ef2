// The results screen: the session's bookkeeping at creation, the opening and the record
// stamp, the experience count and banking, the controls, the achievements screen of the local
// game services, and the way back into a new session.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/game_services.hpp"
#include "engine/input.hpp"
#include "game/core/globals.hpp"
#include "game/core/save_file.hpp"
#include "game/frontend/reinicio.hpp"
#include "game/play/constructor.hpp"
#include "game/play/gancho2.hpp"
#include "game/results/logros.hpp"
#include "game/results/record.hpp"
#include "game/results/resultados.hpp"
#include "game/results/service_layer.hpp"
#include "game/results/servicios.hpp"
#include "platform/services/local_services.hpp"
#include "game/stage/fondo.hpp"
#include "game/stage/screenshake2.hpp"
#include "scenario.hpp"

namespace {

using game::constructor;
using game::resultados;
using Screen = eng::GameServices::Screen;

double saved(const char* section, const char* key) { return game::SaveFile().read(section, key, -1); }

void save(const char* section, const char* key, double v) {
  game::SaveFile f;
  f.write(section, key, v);
}

class Results : public testing::Test {
 protected:
  void SetUp() override {
    s.run(60);  // the restart disc shrinks away and play begins
    ASSERT_EQ(director().inicio, game::StagePhase::Play);
  }

  constructor& director() { return *s.find<constructor>(); }
  eng::LocalServices& services() { return static_cast<eng::LocalServices&>(*game::setup.services); }
  game::servicios* screen() { return dynamic_cast<game::servicios*>(s.session().loop().screens().top()); }

  // The session ends: the lives are gone and the results screen opens where the stage object
  // opens it.
  resultados& end_session() {
    s.find<game::fondo>()->vida = 0;
    if (!s.find<resultados>()) s.world().create<resultados>(224, 250);
    return *s.find<resultados>();
  }
  // Takes the results screen away with the session's end, ready for the next case.
  void close_results(resultados& r) {
    r.remove();
    s.find<game::fondo>()->vida = 3;
    s.run(1);
  }
  // Runs until the buttons and panels have slid out and the controls are live.
  void slide_out() {
    s.run(59);
    ASSERT_EQ(s.find<resultados>()->sacarb, 194);
  }

  double Y() {
    const eng::Rect& v = s.world().display().view;
    return v.y + v.h / 2;
  }
  void press(double x, double y) {
    s.touch(x, y, true);
    s.run(1);
  }
  void slide(double x, double y) {
    s.session().touch_move(x, y);
    s.run(1);
  }
  void release(double x, double y) {
    s.touch(x, y, false);
    s.run(1);
  }
  // A touch on the services' screen, in its own units, pressed and released a frame apart.
  void touch_screen(double x, double y, bool down) {
    const eng::Rect v = game::ServiceScreen::view(1080, 1920);
    s.session().input().pointer_event(0, x * 1080 / v.w, y * 1920 / v.h, down);
    s.run(1);
  }
  void press_on_screen(double x, double y) {
    touch_screen(x, y, true);
    touch_screen(x, y, false);
  }
  bool heard(const char* sound) {
    const auto& v = s.session().sounds();
    return std::find(v.begin(), v.end(), sound) != v.end();
  }

  test::Scenario s;
};

TEST_F(Results, CreationBanksTheSessionTotals) {
  save("guardar2", "r", 100);
  save("guardar2", "pt", 500);
  save("guardar2", "ct", 7);
  save("guardar2", "pft", 80);
  constructor& c = director();
  c.cuenta = 120;
  c.cuentapiezas = 130;
  c.cuentaperfe = 30;
  c.cuentacomandas = 2;
  c.comandastotales = 9;  // advanced during play
  c.piezastotales = 500;
  const resultados& r = end_session();
  EXPECT_EQ(saved("guardar2", "r"), 120);
  EXPECT_EQ(saved("guardar2", "pt"), 630);
  EXPECT_EQ(saved("guardar2", "ct"), 9);
  EXPECT_EQ(saved("guardar2", "pft"), 110);
  EXPECT_EQ(c.piezastotales, 630);
  EXPECT_EQ(c.puntosrecord, 0);  // the next session reads the file again
  EXPECT_EQ(r.record, 1);
  EXPECT_EQ(c.inicio, game::StagePhase::Results);
  EXPECT_EQ(s.find<game::gancho2>()->gancho, game::ClawState::Parked);
  EXPECT_EQ(r.txtr[1], "Play again");
  EXPECT_EQ(r.timer[0], 90);
}

TEST_F(Results, OnlyPointsAboveTheStoredRecordAreARecord) {
  const struct {
    double stored, cuenta;
    int record;
    double stored_after;
  } rows[] = {{0, 0, 0, 0}, {0, 1, 1, 1}, {120, 120, 0, 120}, {119, 120, 1, 120}, {300, 120, 0, 300}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.cuenta);
    save("guardar2", "r", row.stored);
    director().cuenta = row.cuenta;
    resultados& r = end_session();
    EXPECT_EQ(r.record, row.record);
    EXPECT_EQ(saved("guardar2", "r"), row.stored_after);
    close_results(r);
  }
}

TEST_F(Results, LifetimePieceAchievementsCountInTheMultiplierAtOnce) {
  const struct {
    double before, session, lg1_before, unlocks;
  } rows[] = {{50, 30, 0, 0}, {70, 30, 0, 1}, {900, 100, 0, 2}, {900, 100, 1, 1}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.before + row.session);
    save("lgs", "lg0", 3);
    save("lgs", "lg1", row.lg1_before);
    save("lgs", "lg2", 0);
    constructor& c = director();
    c.logromisc[0] = 3;
    c.piezastotales = row.before;
    c.cuentapiezas = row.session;
    c.cuenta = 100;
    c.nivel = 0;
    resultados& r = end_session();
    EXPECT_EQ(saved("lgs", "lg0"), 3 + row.unlocks);
    EXPECT_EQ(c.logromisc[0], 3 + row.unlocks);
    EXPECT_EQ(saved("lgs", "lg2"), row.before + row.session >= 1000 ? 1 : 0);
    // 100 points at the start of a cycle: 550, and 5 % for each achievement held now.
    EXPECT_DOUBLE_EQ(r.experiencia, std::round(550 * (1 + (3 + row.unlocks) / 20)));
    close_results(r);
  }
  EXPECT_TRUE(services().unlocked(game::achievement_id(1)));
  EXPECT_TRUE(services().unlocked(game::achievement_id(2)));
}

TEST_F(Results, OpensOnItsFramesAndStampsTheRecordWhenFullyOpen) {
  director().cuenta = 120;
  resultados& r = end_session();
  s.run(35);
  EXPECT_EQ(r.sacarb, 0);
  s.run(1);  // frame 36: the scroll is open past its height and the buttons start to slide
  EXPECT_EQ(r.sacarb, 8);
  s.run(14);
  EXPECT_NE(r.tamaniov, 212);
  EXPECT_FALSE(s.world().exists<game::record>());
  EXPECT_TRUE(services().top_scores(game::kBoardPoints, 10).empty());
  s.run(1);  // frame 51: it snaps open
  EXPECT_EQ(r.tamaniov, 212);
  ASSERT_TRUE(s.world().exists<game::record>());
  EXPECT_EQ(services().top_scores(game::kBoardPoints, 10), std::vector<double>{120});
  EXPECT_TRUE(heard("snd_record"));
  s.run(7);
  EXPECT_LT(r.sacarb, 194);
  s.run(1);  // frame 59: the controls are live
  EXPECT_EQ(r.sacarb, 194);
  s.run(30);  // the stamp lands and shakes the screen
  EXPECT_FALSE(s.world().exists<game::record>());
  EXPECT_EQ(r.record, 2);
  EXPECT_TRUE(s.world().exists<game::screenshake2>());
}

TEST_F(Results, CountFromLevelZeroSignalsLevelOneOnItsFrame53) {
  constructor& c = director();
  c.cuenta = 120;
  resultados& r = end_session();
  EXPECT_EQ(r.experiencia, 660);
  s.run(89);
  EXPECT_EQ(r.experiencia, 660);  // the count waits 90 frames
  std::vector<int> level_ups;
  int frames = 0;
  while (r.experiencia > 0 && frames < 1000) {
    s.run(1);
    ++frames;
    if (heard("snd_levelup")) level_ups.push_back(frames);
    if (frames == 53) {
      EXPECT_EQ(c.nivel, 400);
    }
  }
  EXPECT_EQ(frames, 185);
  EXPECT_EQ(level_ups, std::vector<int>{53});
  EXPECT_EQ(c.nivel, 660);
  EXPECT_EQ(saved("guardar2", "n"), 660);
  EXPECT_EQ(services().top_scores(game::kBoardLevel, 10), std::vector<double>{1});
}

TEST_F(Results, BankingChecksOnlyTheFinalLevel) {
  const struct {
    double nivel, cuenta, total;
    int lg3;
  } rows[] = {
      {1700, 160, 2512, 0},  // level 4 to 6 at once: level 5 is never met
      {1700, 60, 2005, 1},   // 304.5 rounds to 305: level 5 exactly
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.total);
    save("lgs", "lg3", 0);
    save("lgs", "lg0", 0);
    constructor& c = director();
    c.nivel = row.nivel;
    c.cuenta = row.cuenta;
    c.logromisc[0] = 0;
    resultados& r = end_session();
    slide_out();
    s.run(35);  // the count runs
    ASSERT_GT(r.experiencia, 0);
    ASSERT_GT(c.nivel, row.nivel);
    press(180, Y() + 99);
    EXPECT_EQ(r.pulsar, 1);
    release(180, Y() + 99);
    EXPECT_EQ(r.pulsar, 5);
    EXPECT_EQ(r.abrir, 1);
    EXPECT_EQ(r.experiencia, 0);
    EXPECT_EQ(c.nivel, row.total);
    EXPECT_EQ(saved("guardar2", "n"), row.total);
    EXPECT_EQ(saved("lgs", "lg3"), row.lg3);
    EXPECT_EQ(c.logromisc[0], row.lg3);
    EXPECT_FALSE(heard("snd_levelup"));
    EXPECT_EQ(r.subirnivel, 0);
    close_results(r);
  }
  EXPECT_TRUE(services().top_scores(game::kBoardLevel, 10).empty());
}

TEST_F(Results, PressActsOnlyIfItBeganOnAControl) {
  const double y = Y();
  const struct {
    const char* gesture;
    double from_x, from_y, to_x, to_y;
    int pulsar;  // after the release
  } rows[] = {
      {"off the controls onto play again", 180, y - 100, 180, y + 99, 0},
      {"play again into the gap", 180, y + 99, 180, y + 119, 5},
      {"play again off the controls", 180, y + 99, 30, y + 99, 0},
      {"play again onto the title button", 180, y + 99, 180, y + 139, 5},
      {"title button", 180, y + 139, 181, y + 140, 7},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.gesture);
    resultados& r = end_session();
    slide_out();
    press(row.from_x, row.from_y);
    slide(row.to_x, row.to_y);
    release(row.to_x, row.to_y);
    EXPECT_EQ(r.pulsar, row.pulsar);
    EXPECT_EQ(r.abrir, row.pulsar >= 5 ? 1 : 0);
    close_results(r);
  }
}

TEST_F(Results, AchievementsPanelBanksAndOpensTheServicesScreenOverTheResults) {
  constructor& c = director();
  c.cuenta = 50;
  resultados& r = end_session();
  slide_out();
  const double total = c.nivel + r.experiencia;
  press(90, Y() - 60);
  EXPECT_EQ(r.pulsar, 4);
  release(90, Y() - 60);
  EXPECT_EQ(r.experiencia, 0);
  EXPECT_EQ(c.nivel, total);
  EXPECT_EQ(saved("guardar2", "n"), total);
  EXPECT_EQ(r.pulsar, 0);
  EXPECT_EQ(r.abrir, 0);
  // The screen opens before the next frame, taking the person's input from the game.
  s.run(1);
  EXPECT_EQ(services().requested_screen(), Screen::None);
  game::servicios* shown = screen();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->pantalla, 1);

  // The results see no touch while it is open: its page and back buttons take them.
  const eng::Rect v = game::ServiceScreen::view(1080, 1920);
  const double page_y = v.y + v.h - 20;
  press_on_screen(v.x + v.w - 40, page_y);
  EXPECT_EQ(shown->pagina, 1);
  touch_screen(v.w / 2, v.h / 2, true);
  touch_screen(v.x + 20, v.y + 20, false);  // begun off the buttons: the back button does not take it
  EXPECT_EQ(r.pulsar, 0);
  ASSERT_EQ(screen(), shown);
  press_on_screen(v.x + 20, v.y + 20);
  EXPECT_EQ(screen(), nullptr);
  EXPECT_EQ(r.pulsar, 0);
  EXPECT_EQ(r.abrir, 0);

  // Back on the results, the controls are live.
  press(180, Y() + 99);
  release(180, Y() + 99);
  EXPECT_EQ(r.pulsar, 5);
}

TEST_F(Results, KeysChooseAsTheButtonsDo) {
  const struct {
    const char* keys;
    std::vector<int> codes;
    int pulsar;  // after the last key
    int foco;
  } rows[] = {
      {"Up plays again at once", {eng::kKeyUp}, 5, 0},
      {"Enter with no focus shown plays again", {eng::kKeyEnter}, 5, 0},
      {"down to the title button, Space", {eng::kKeyDown, eng::kKeyDown, eng::kKeySpace}, 7, 2},
      {"Up from the title button still plays again", {eng::kKeyDown, eng::kKeyDown, eng::kKeyUp}, 5, 2},
      {"the pad: d-pad down, up, A", {eng::kPadDown, eng::kPadDown, eng::kPadUp, eng::kPadA}, 5, 1},
      {"left onto the achievements panel, right back", {eng::kKeyLeft, eng::kKeyLeft, eng::kKeyRight}, 0, 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.keys);
    resultados& r = end_session();
    for (const int code : row.codes) {
      s.session().key(code, true);
      s.run(1);
      s.session().key(code, false);
      s.run(1);
      EXPECT_EQ(r.pulsar, 0) << "nothing before everything stands in place";
    }
    slide_out();
    for (const int code : row.codes) {
      s.session().key(code, true);
      s.run(1);
      s.session().key(code, false);
      s.run(1);
    }
    EXPECT_EQ(r.pulsar, row.pulsar);
    EXPECT_EQ(r.foco, row.foco);
    EXPECT_EQ(r.abrir, row.pulsar >= 5 ? 1 : 0);
    close_results(r);
  }
  // Enter on the panel opens the achievements; Esc closes them.
  resultados& r = end_session();
  slide_out();
  for (const int code : {eng::kKeyLeft, eng::kKeyLeft, eng::kKeyEnter}) {
    s.session().key(code, true);
    s.run(1);
    s.session().key(code, false);
    s.run(1);
  }
  ASSERT_NE(screen(), nullptr);
  s.session().key(eng::kKeyEscape, true);
  s.run(1);
  EXPECT_EQ(screen(), nullptr);
  s.session().key(eng::kKeyEscape, false);
  s.run(1);
  EXPECT_EQ(r.pulsar, 0);
}

TEST(ResultsSession, EndsOnTheResultsAndStartsAgainThroughItsButtons) {
  const struct {
    const char* button;
    double y;        // from the view's centre
    int inicio;      // the restart transition's
    bool title;      // the new stage opens on the title stall
  } rows[] = {{"play again", 99, 0, false}, {"title", 139, 1, true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.button);
    test::Scenario s;
    s.run(60);
    constructor* c = s.find<constructor>();
    c->cuenta = 40;
    s.find<game::fondo>()->vida = 0;
    if (!s.world().exists<resultados>()) s.world().create<resultados>(224, 250);
    s.run(1);
    ASSERT_EQ(s.world().count<resultados>(), 1);
    s.run(60);
    const eng::Rect& v = s.world().display().view;
    const double x = 180, y = v.y + v.h / 2 + row.y;
    s.touch(x, y, true);
    s.run(1);
    s.touch(x, y, false);
    s.run(1);  // the release: the scroll closes within 60 frames of it
    s.run(58);
    ASSERT_TRUE(s.world().exists<resultados>());
    s.run(1);
    EXPECT_FALSE(s.world().exists<resultados>());
    const game::reinicio* t = s.find<game::reinicio>();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->inicio, row.inicio);
    const double banked = game::SaveFile().read("guardar2", "n", 0);
    EXPECT_GT(banked, 0);

    s.run(100);  // the disc covers the screen, the stage is rebuilt, the disc shrinks away
    EXPECT_FALSE(s.world().exists<game::reinicio>());
    c = s.find<constructor>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->inicio, row.title ? game::StagePhase::Title : game::StagePhase::Play);
    EXPECT_EQ(c->cuenta, 0);
    EXPECT_EQ(c->nivel, banked);
    EXPECT_EQ(c->piezastotales, game::SaveFile().read("guardar2", "pt", 0));
    EXPECT_EQ(s.world().exists_named("yatai"), row.title);
    EXPECT_EQ(s.find<game::fondo>()->vida, 3);
  }
}

}  // namespace
