// What must read at a glance, measured on the picture as a player sees it: the first
// instruction of the tutorial over the dragon's tail and column on a tall phone, and the
// keys' focus ring on the pause page. Contrasts are the usual ratio of relative luminances
// ((L1 + 0.05) / (L2 + 0.05)): 4.5 for text, 3 for a control's outline.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/canvas.hpp"
#include "engine/input.hpp"
#include "engine/pixmap.hpp"
#include "game/core/globals.hpp"
#include "game/core/palette.hpp"
#include "game/frontend/controls.hpp"
#include "game/frontend/pausa.hpp"
#include "game/tutorial/tutorial.hpp"
#include "scenario.hpp"

namespace {

double channel(double v) {
  v /= 255;
  return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}
double luminance(const std::uint8_t* p) {
  return 0.2126 * channel(p[0]) + 0.7152 * channel(p[1]) + 0.0722 * channel(p[2]);
}
double luminance(eng::Color c) {
  const std::uint8_t p[3] = {c.r, c.g, c.b};
  return luminance(p);
}
double contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

// The surface pixel under a stage point.
const std::uint8_t* pixel(const eng::Pixmap& p, const eng::Display& d, double ux, double uy) {
  double px = 0, py = 0;
  d.to_display(ux, uy, px, py);
  const int x = std::clamp(static_cast<int>(px), 0, p.w - 1), y = std::clamp(static_cast<int>(py), 0, p.h - 1);
  return p.at(x, y);
}

double tenth_percentile(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 10];
}

app::Options tall_phone(const std::string& dir) {
  app::Options o = test::scenario_options(dir, true);
  o.display_w = 390;
  o.display_h = 844;
  return o;
}

TEST(Legibility, TheFirstInstructionReadsOverTheDragonOnATallPhone) {
  test::TempDir dir;  // a first session: the tutorial leads
  test::Scenario s(tall_phone(dir.path));
  s.run(200);
  ASSERT_EQ(s.find<game::tutorial>()->tuto, game::tutorial::Step::MoveAndDrop);
  const eng::Pixmap frame = s.world().canvas().render_last_frame();
  const eng::Display& d = s.world().display();
  // The two lines of the prompt, centred on x 180 from y 455; what is not the text's own
  // colour there is what stands behind it.
  std::vector<double> behind;
  const double text = luminance(game::kCreamLight);
  for (double uy = 456; uy < 480; uy += 0.5) {
    for (double ux = 125; ux < 235; ux += 0.5) {
      const std::uint8_t* p = pixel(frame, d, ux, uy);
      const int off = std::abs(p[0] - game::kCreamLight.r) + std::abs(p[1] - game::kCreamLight.g) +
                      std::abs(p[2] - game::kCreamLight.b);
      if (off > 90) behind.push_back(contrast(text, luminance(p)));
    }
  }
  ASSERT_GT(behind.size(), 1000u);
  EXPECT_GE(tenth_percentile(behind), 4.5);
}

TEST(Legibility, TheFocusRingStandsOutOnThePausePage) {
  test::TempDir dir;
  test::save_with_tutorials_done(dir.path);
  test::Scenario s(tall_phone(dir.path));
  s.run(60);
  ASSERT_TRUE(game::open_pause_page_if_allowed(s.world()));
  s.run(1);
  s.session().key(eng::kKeyDown, true);  // the keys show the focus, on the way back first
  s.run(1);
  s.session().key(eng::kKeyDown, false);
  s.run(1);
  ASSERT_EQ(s.find<game::pausa>()->foco, game::pausa::Control::Back);
  const eng::Pixmap frame = s.world().canvas().render_last_frame();
  const eng::Display& d = s.world().display();
  // The ring runs 2 units outside the back button's box; its surroundings lie 6 units out.
  const game::Focusable f = game::back_button_focus(0, game::g.winx, game::g.winy);
  std::vector<double> ratios;
  for (double t = 0.1; t < 0.9; t += 0.02) {
    const double x = f.x1 + (f.x2 - f.x1) * t;
    ratios.push_back(contrast(luminance(pixel(frame, d, x, f.y2 + 2)), luminance(pixel(frame, d, x, f.y2 + 8))));
    const double y = f.y1 + (f.y2 - f.y1) * t;
    ratios.push_back(contrast(luminance(pixel(frame, d, f.x2 + 2, y)), luminance(pixel(frame, d, f.x2 + 8, y))));
  }
  EXPECT_GE(tenth_percentile(ratios), 3);
}

}  // namespace
