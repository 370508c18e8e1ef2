// The game services' screens over the game: while one is open the person's input is its own
// and never the game's (a script's still is), what the game held is let go of as it opens;
// the text typed into a field; the local stand-in's boards by period; and the addresses the
// game takes for a server.
#include <gtest/gtest.h>

#include "app/options.hpp"
#include "engine/game_services.hpp"
#include "game/core/globals.hpp"
#include "game/results/registro.hpp"
#include "game/results/service_layer.hpp"
#include "game/results/servicios.hpp"
#include "platform/services/local_services.hpp"
#include "platform/services/server_address.hpp"
#include "scenario.hpp"

namespace {

using eng::GameServices;

TEST(ServiceScreens, TakeThePersonsInputFromTheGameWhileOpenButNeverAScriptsOrTheirOwnRelease) {
  test::Scenario s;
  s.run(60);
  game::ServiceLayer& layer = s.session().loop().screens();
  s.press();  // the game button, held into the opening
  s.run(1);
  ASSERT_TRUE(s.world().input().held(eng::kKeyUp));
  game::setup.services->show_leaderboards();
  s.run(1);
  auto* screen = dynamic_cast<game::servicios*>(layer.top());
  ASSERT_NE(screen, nullptr);
  EXPECT_FALSE(s.world().input().held(eng::kKeyUp)) << "let go of as the screen opened";

  // The person's touch is the screen's: it holds the screen's tab, and the game sees nothing.
  const eng::Rect v = game::ServiceScreen::view(1080, 1920);
  s.session().input().pointer_event(0, 135 * 1080 / v.w, 66 * 1920 / v.h, true);
  s.run(1);
  EXPECT_EQ(screen->controls.held(), game::servicios::kBoard + static_cast<int>(game::servicios::kLevel));
  EXPECT_FALSE(s.world().input().pointer_held());
  s.session().input().pointer_event(0, 135 * 1080 / v.w, 66 * 1920 / v.h, false);
  s.run(1);
  EXPECT_EQ(screen->tablero, game::servicios::kLevel);
  // A script's events are the game's all the same (a recorded run replays alike).
  s.session().apply({app::ScriptEvent::Key, 0, eng::kKeyUp, true});
  s.run(1);
  EXPECT_TRUE(s.world().input().held(eng::kKeyUp));
  s.session().apply({app::ScriptEvent::Key, 0, eng::kKeyUp, false});
  s.run(1);

  // Closed by Esc, the screen gives the person's input back.
  s.session().key(eng::kKeyEscape, true);
  s.run(1);
  EXPECT_EQ(layer.top(), nullptr);
  s.session().key(eng::kKeyEscape, false);
  s.press();
  s.run(1);
  EXPECT_TRUE(s.world().input().held(eng::kKeyUp));
}

TEST(ServiceScreens, AFieldTakesWhatItsKindTakesUpToItsLength) {
  const struct {
    game::TextField::Kind kind;
    std::string typed, text;
  } rows[] = {
      {game::TextField::Kind::Name, "Tomás", "Tomás"},
      {game::TextField::Kind::Name, "Tomás\b\bo", "Tomo"},
      {game::TextField::Kind::Name, "\b\bAna", "Ana"},
      {game::TextField::Kind::Name, "Ana\t\x01\x7f Lía", "Ana Lía"},
      {game::TextField::Kind::Name, "Chef 🍣", "Chef "},  // no glyph for it: not taken
      {game::TextField::Kind::Name, "abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnop"},
      {game::TextField::Kind::Code, "abcde-FGHJK 123", "abcde-FGHJK 123"},
      {game::TextField::Kind::Code, "ab.c/d_é", "abcd"},
      {game::TextField::Kind::Code, std::string(50, 'A'), std::string(40, 'A')},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.typed);
    game::TextField f;
    f.kind = row.kind;
    f.type(row.typed);
    EXPECT_EQ(f.text, row.text);
    f.set(row.typed);  // the page's field, given whole
    EXPECT_EQ(f.text, row.text);
  }
}

TEST(ServiceScreens, TheLocalBoardsAreThePlayersOwnByTheDayAndTheWeek) {
  test::TempDir dir;
  eng::LocalServices s(dir.path, true);
  std::string today = "2026-03-09";  // a Monday
  s.set_today([&] { return today; });
  s.post_score("board_points", 50);
  today = "2026-03-12";  // Thursday, the same week
  s.post_score("board_points", 20);
  s.post_score("board_points", 80);
  today = "2026-03-16";  // the next Monday
  s.post_score("board_points", 10);
  const struct {
    GameServices::Period period;
    std::vector<double> values;
  } rows[] = {{GameServices::Period::Day, {10}},
              {GameServices::Period::Week, {10}},
              {GameServices::Period::All, {80, 50, 20, 10}}};
  for (const auto& row : rows) {
    const GameServices::Board b = s.board("board_points", row.period);
    std::vector<double> values;
    for (const GameServices::Entry& e : b.top) {
      values.push_back(e.value);
      EXPECT_TRUE(e.mine);
      EXPECT_EQ(e.rank, static_cast<std::int64_t>(values.size()));
    }
    EXPECT_EQ(values, row.values);
    EXPECT_EQ(b.source, GameServices::Source::Device);
    EXPECT_EQ(b.next_reset_ms > 0, row.period != GameServices::Period::All);
  }
  today = "2026-03-13";
  EXPECT_EQ(s.board("board_points", GameServices::Period::Week).ranked, 3) << "Monday to Friday";
  EXPECT_EQ(s.board("board_points", GameServices::Period::Day).ranked, 0);
}

TEST(ServerAddresses, PlainAddressesAreTakenAndNothingElse) {
  const struct {
    const char* given;
    const char* taken;  // null: refused
  } rows[] = {
      {"http://127.0.0.1:8180", "http://127.0.0.1:8180"},
      {"http://127.0.0.1:8180/", "http://127.0.0.1:8180"},
      {"https://games.example.org", "https://games.example.org"},
      {"https://games.example.org:443/yatai/", "https://games.example.org/yatai"},
      {"http://[::1]:8180", "http://[::1]:8180"},
      {"ftp://example.org", nullptr},
      {"example.org", nullptr},
      {"http://user:pass@example.org", nullptr},
      {"http://example.org:0", nullptr},
      {"http://example.org:99999", nullptr},
      {"http://example.org/?q=1", nullptr},
      {"http://example.org/a#b", nullptr},
      {"http://exa mple.org", nullptr},
      {"http://example.org/../etc", nullptr},
      {"http://", nullptr},
      {"http://[::1", nullptr},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.given);
    std::string why;
    const auto a = eng::parse_server_address(row.given, why);
    ASSERT_EQ(a.has_value(), row.taken != nullptr) << why;
    EXPECT_EQ(a ? a->text() : why.empty() ? "no reason" : "", row.taken ? row.taken : "");
    // The command line takes it as the address says, or names the option.
    const char* argv[] = {"yatai-crane", "--services", row.given};
    std::string error;
    const auto o = app::parse_options(3, argv, error);
    ASSERT_EQ(o.has_value(), row.taken != nullptr) << error;
    EXPECT_EQ(o ? o->services_url : error.substr(0, 10), row.taken ? row.taken : "--services");
  }
}

}  // namespace
