// The lantern's last-life smoke: each puff is emitted in an ellipse 26 units wide and 13 tall
// around a point that follows the crane's lean and bob and the lantern's swing only a little.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/world.hpp"
#include "game/play/gancho2.hpp"
#include "game/stage/fondo.hpp"
#include "scenario.hpp"

namespace {

TEST(LanternSmoke, PuffsComeFromAroundTheirOwnPointBelowTheGlow) {
  test::Scenario s;
  s.run(70);
  eng::World& w = s.world();
  game::fondo& f = *s.find<game::fondo>();
  const game::gancho2& claw = *s.find<game::gancho2>();
  eng::Particles& p = w.particles();
  p.system_automatic_update(f.luces, false);  // puffs stay where they were emitted
  f.vida = 1;
  f.set_timer(0, 1);
  constexpr eng::Color kSmoke{110, 114, 118};  // a puff's colour at birth
  double sum_dx = 0, sum_dy = 0, lowest_angle = 0, highest_angle = 0;
  constexpr int kPuffs = 40;
  for (int n = 0; n < kPuffs; ++n) {
    while (f.timer[0] != 1) s.run(1);
    p.system_clear(f.luces);
    // The puff is emitted before this frame's steps: from the pose as it stands now.
    const double a = f.angle, r = claw.rot, m = std::fabs(claw.movi);
    const double xg = 197 + 0.3 * a * std::cos(a * std::numbers::pi / 180) - 4 * r;
    const double yg = 233 + f.corregirfarol + 3 * m;
    lowest_angle = std::min(lowest_angle, a);
    highest_angle = std::max(highest_angle, a);
    s.run(1);
    ASSERT_EQ(p.particle_count(f.luces), 1);
    std::vector<eng::Vec2> puffs;
    for (const eng::DrawCmd& cmd : w.canvas().frame())
      if (const auto* q = std::get_if<eng::QuadCmd>(&cmd); q && q->tint == kSmoke) {
        const eng::Vec2 c = q->m.apply({q->sw / 2.0, q->sh / 2.0});
        double ux, uy;
        w.display().to_stage(c.x, c.y, ux, uy);
        puffs.push_back({ux, uy});
      }
    ASSERT_EQ(puffs.size(), 1u);
    // Within the ellipse xg - 13..xg + 13, yg - 5..yg + 8.
    const double dx = puffs[0].x - xg, dy = puffs[0].y - (yg + 1.5);
    EXPECT_LE(dx * dx / (13.0 * 13.0) + dy * dy / (6.5 * 6.5), 1.0 + 1e-6) << "puff " << n;
    sum_dx += dx;
    sum_dy += dy;
  }
  // Over many puffs they spread evenly around the point.
  EXPECT_NEAR(sum_dx / kPuffs, 0, 2);
  EXPECT_NEAR(sum_dy / kPuffs, 0, 1.5);
  EXPECT_LT(lowest_angle, -5);  // the lantern swung both ways meanwhile
  EXPECT_GT(highest_angle, 5);
}

}  // namespace
