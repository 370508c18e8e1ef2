// What must read at a glance, measured on the picture as a player sees it: the first
// instruction of the tutorial over the dragon's tail and column on a tall phone. Contrasts are
// the usual ratio of relative luminances ((L1 + 0.05) / (L2 + 0.05)): 4.5 for text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/canvas.hpp"
#include "engine/pixmap.hpp"
#include "game/core/palette.hpp"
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

}  // namespace
