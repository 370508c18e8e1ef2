// The sky as the director paints it: bands, the evening background and the red sun, seen
// through the title framing of a 1080 x 1920 display (8 pixels a unit).
#include <gtest/gtest.h>

#include "game/play/constructor.hpp"
#include "scenario.hpp"

namespace {

struct Probe {
  double ux, uy;
  int r, g, b;
};

TEST(Sky, TitleFramingShowsBandsBackgroundAndSun) {
  test::Scenario s(false);
  s.run(2);
  // Only the director draws: the sky alone, whatever stands in front of it.
  s.world().deactivate_all_except(s.find<game::constructor>());
  s.world().particles().clear();
  s.run(1);
  const eng::Pixmap shot = s.session().canvas().render_last_frame();
  ASSERT_EQ(shot.w, 1080);
  ASSERT_EQ(shot.h, 1920);
  const Probe probes[] = {
      {300, 560, 246, 132, 114},  // the lowest band
      {180, 360, 250, 90, 90},    // the sun
      {250, 380, 240, 219, 192},  // the evening background between the sun and the bands
  };
  for (const Probe& p : probes) {
    const int px = static_cast<int>((p.ux - 172) * 8), py = static_cast<int>((p.uy - 350) * 8);
    const std::uint8_t* c = shot.at(px, py);
    SCOPED_TRACE(std::to_string(p.ux) + "," + std::to_string(p.uy));
    EXPECT_NEAR(c[0], p.r, 2);
    EXPECT_NEAR(c[1], p.g, 2);
    EXPECT_NEAR(c[2], p.b, 2);
  }
}

}  // namespace
