// The layout of the pages on the shapes of screens there are: from a 3:4 tablet through 9:16
// to the tall phones of 9:19.5 and 9:21, every button of the pause, settings and profile
// pages (and of their questions), of the options page beside them and of the results screen
// is drawn inside the view, and no
// button's picture is cut by its own edges (one standing at the view's edge would read as
// running off the screen).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/canvas.hpp"
#include "engine/feedback.hpp"
#include "engine/sprite.hpp"
#include "engine/view.hpp"
#include "game/core/globals.hpp"
#include "game/frontend/pausa.hpp"
#include "game/frontend/yatai.hpp"
#include "game/results/resultados.hpp"
#include "game/stage/fondo.hpp"
#include "scenario.hpp"

namespace {

using game::pausa;

struct Shape {
  const char* name;
  int w, h;
};
constexpr Shape kShapes[] = {{"3:4", 600, 800}, {"9:16", 540, 960}, {"9:19.5", 360, 780}, {"9:21", 360, 840}};

app::Options on(const Shape& shape, const std::string& dir, bool play) {
  app::Options o = test::scenario_options(dir, play);
  o.display_w = shape.w;
  o.display_h = shape.h;
  return o;
}

// Every box lies inside the view the page is drawn in (the home rectangle of the globals).
void expect_inside(const std::vector<eng::Rect>& boxes, const std::string& what) {
  const double x1 = game::g.winx, y1 = game::g.winy;
  const double x2 = x1 + game::g.anchura, y2 = y1 + game::g.altura;
  ASSERT_FALSE(boxes.empty()) << what;
  for (size_t i = 0; i < boxes.size(); ++i) {
    const eng::Rect& b = boxes[i];
    EXPECT_TRUE(b.x >= x1 - 1e-9 && b.y >= y1 - 1e-9 && b.x + b.w <= x2 + 1e-9 && b.y + b.h <= y2 + 1e-9)
        << what << ", button " << i << ": " << b.x << ".." << b.x + b.w << " x " << b.y << ".."
        << b.y + b.h << " in the view " << x1 << ".." << x2 << " x " << y1 << ".." << y2;
  }
}

// A page, the options page it opens from its top-right corner, and then its question where it
// asks one.
void expect_page_inside(test::Scenario& s, const std::string& what) {
  pausa* m = s.find<pausa>();
  ASSERT_NE(m, nullptr) << what;
  s.run(1);
  expect_inside(m->button_boxes(), what);
  if (m->menu == pausa::Page::Profile) return;
  const double corner_x = game::g.winx + game::g.anchura - 20, corner_y = game::g.winy + 20;
  s.touch(corner_x, corner_y, true);
  s.run(1);
  s.touch(corner_x, corner_y, false);
  s.run(1);
  ASSERT_EQ(m->menu, pausa::Page::Options) << what;
  expect_inside(m->button_boxes(), what + ", options");
  s.session().key(eng::kKeyEscape, true);
  s.run(1);
  s.session().key(eng::kKeyEscape, false);
  s.run(1);
  ASSERT_NE(m->menu, pausa::Page::Options) << what;
  m->pulsar = pausa::Control::Asking;
  s.run(1);
  expect_inside(m->button_boxes(), what + ", asking");
}

TEST(Layout, EveryPageKeepsItsButtonsInsideTheViewFromThreeByFourToNineByTwentyOne) {
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(shape.name);
    {
      test::TempDir dir;
      test::save_with_tutorials_done(dir.path);
      test::Scenario s(on(shape, dir.path, true));
      s.run(60);
      ASSERT_TRUE(game::open_pause_page_if_allowed(s.world()));
      expect_page_inside(s, "pause page");
    }
    for (const pausa::Page page : {pausa::Page::Settings, pausa::Page::Profile}) {
      test::TempDir dir;
      test::save_with_tutorials_done(dir.path);
      test::Scenario s(on(shape, dir.path, false));
      s.run(60);
      game::open_title_page(s.world(), *s.find<game::yatai>(), page);
      expect_page_inside(s, page == pausa::Page::Settings ? "settings page" : "profile page");
    }
    {
      test::TempDir dir;
      test::save_with_tutorials_done(dir.path);
      test::Scenario s(on(shape, dir.path, true));
      s.run(60);
      // With the offer to install, which shows across the foot of the view once the count is done.
      static_cast<eng::RecordedFeedback*>(game::setup.feedback)->offer = eng::Feedback::Install::Prompt;
      s.find<game::fondo>()->vida = 0;
      s.run(120);  // the scroll opens and everything slides out
      const game::resultados* r = s.find<game::resultados>();
      ASSERT_NE(r, nullptr);
      ASSERT_EQ(r->sacarb, 194);
      expect_inside(r->button_boxes(), "results");
      EXPECT_EQ(r->button_boxes().size(), 5u) << "play again, the title, share, install, achievements";
    }
  }
}

TEST(Layout, NoButtonPictureIsCutByItsOwnEdges) {
  test::TempDir dir;
  test::save_with_tutorials_done(dir.path);
  test::Scenario s(dir.path, false);
  s.run(60);
  const eng::SpriteBank& bank = s.world().canvas().sprites();
  for (const pausa::Page page : {pausa::Page::Pause, pausa::Page::Settings, pausa::Page::Profile,
                                 pausa::Page::Options}) {
    if (page == pausa::Page::Options) {
      game::open_pause_page(s.world(), 0, 0);
      s.find<pausa>()->menu = page;
    } else if (page == pausa::Page::Pause) {
      game::open_pause_page(s.world(), 0, 0);
    } else {
      game::open_title_page(s.world(), *s.find<game::yatai>(), page);
    }
    pausa* m = s.find<pausa>();
    for (const pausa::Control asking : {pausa::Control::None, pausa::Control::Asking}) {
      m->pulsar = asking;
      for (const pausa::Button& b : m->buttons()) {
        const eng::Sprite& sprite = bank.get(b.sprite);
        for (int f = 0; f < sprite.frame_count(); ++f) {
          const eng::Pixmap& p = *sprite.frame(f);
          const eng::Pixmap::Rect c = p.content();
          EXPECT_TRUE(c.x > 0 && c.x + c.w < p.w && c.y > 0 && c.y + c.h < p.h)
              << sprite.name << " frame " << f << ": content " << c.x << "+" << c.w << " x " << c.y
              << "+" << c.h << " of " << p.w << " x " << p.h;
        }
      }
    }
    for (int back = 0; back < 2 && s.find<pausa>(); ++back) {  // the options page goes back first
      s.session().key(eng::kKeyEscape, true);
      s.run(1);
      s.session().key(eng::kKeyEscape, false);
      s.run(1);
    }
    ASSERT_FALSE(s.find<pausa>());
  }
}

}  // namespace
