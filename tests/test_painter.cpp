#include "art/painter.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>

namespace {

using art::Paint;
using art::Painter;
using art::Rgba;

constexpr double kDensity = 4;
constexpr Rgba kOpaque{255, 255, 255};
constexpr double kPi = std::numbers::pi;

// Painted area in square units (alpha summed).
double area(const eng::Pixmap& p) {
  double sum = 0;
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) sum += p.at(x, y)[3] / 255.0;
  return sum / (kDensity * kDensity);
}

// Alpha-weighted centre of what is painted, in units.
eng::Vec2 centroid(const eng::Pixmap& p) {
  double sx = 0, sy = 0, sum = 0;
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) {
      const double a = p.at(x, y)[3];
      sx += a * (x + 0.5), sy += a * (y + 0.5), sum += a;
    }
  return {sx / sum / kDensity, sy / sum / kDensity};
}

TEST(Painter, CoverageAddsUpToTheShapesArea) {
  struct Case {
    std::string name;
    std::function<void(Painter&)> path;
    double stroke;  // width; 0: filled
    art::Cap cap;
    double area;       // square units
    double tolerance;  // relative
  };
  const auto square = [](Painter& p, double x) {
    p.move_to(x, 2);
    p.line_to(x + 8, 2);
    p.line_to(x + 8, 10);
    p.line_to(x, 10);
    p.close();
  };
  const art::Cap butt = art::Cap::Butt, round = art::Cap::Round;
  const Case cases[] = {
      {"rect off the texel grid", [](Painter& p) { p.rect(1.1, 2.3, 7.35, 4.6); }, 0, butt,
       7.35 * 4.6, 1e-3},
      {"tilted square",
       [](Painter& p) {
         p.translate(10, 10);
         p.rotate(30);
         p.rect(-3, -3, 6, 6);
       },
       0, butt, 36, 1e-3},
      {"circle", [](Painter& p) { p.circle(10, 10, 6); }, 0, butt, kPi * 36, 0.005},
      {"small circle", [](Painter& p) { p.circle(5, 5, 1.5); }, 0, butt, kPi * 2.25, 0.005},
      {"ellipse", [](Painter& p) { p.ellipse(10, 10, 8, 3); }, 0, butt, kPi * 24, 0.005},
      {"rounded rect", [](Painter& p) { p.rounded_rect(2, 2, 12, 8, 3); }, 0, butt,
       96 - (4 - kPi) * 9, 0.005},
      {"ring: the reversed inner outline is a hole",
       [](Painter& p) {
         p.arc(10, 10, 6, 0, 360);
         p.close();
         p.arc(10, 10, 3, 360, 0);
         p.close();
       },
       0, butt, kPi * (36 - 9), 0.005},
      {"overlapping outlines of one path merge",
       [&](Painter& p) {
         square(p, 2);
         square(p, 6);
       },
       0, butt, 12 * 8, 1e-3},
      // The area between a parabola and its chord is 2/3 of the box around them.
      {"parabola over its chord",
       [](Painter& p) {
         p.move_to(2, 10);
         p.quad_to(10, -6, 18, 10);
       },
       0, butt, 2.0 / 3 * 16 * 8, 0.005},
      {"butt-capped line", [](Painter& p) { p.line(2, 5, 12, 5); }, 2, butt, 20, 1e-3},
      {"round-capped line", [](Painter& p) { p.line(2, 5, 12, 5); }, 2, round, 20 + kPi, 0.005},
      {"stroked square, round outer corners", [](Painter& p) { p.rect(4, 4, 10, 10); }, 1, butt,
       40 - (4 - kPi) / 4, 0.005},
  };
  for (const Case& c : cases) {
    eng::Pixmap pix(80, 80);
    Painter p(pix, kDensity);
    c.path(p);
    if (c.stroke > 0) {
      p.stroke(kOpaque, c.stroke, c.cap);
    } else {
      p.fill(kOpaque);
    }
    EXPECT_NEAR(area(pix), c.area, c.area * c.tolerance) << c.name;
  }
}

TEST(Painter, EdgesAreAntiAliasedByTheirCoverage) {
  eng::Pixmap pix(40, 40);
  Painter p(pix, kDensity);
  // Left edge at 2.25 texels: texel 2 is three quarters inside.
  p.rect(2.25 / kDensity, 1, 5, 5);
  p.fill(kOpaque);
  EXPECT_EQ(pix.at(1, 10)[3], 0);
  EXPECT_NEAR(pix.at(2, 10)[3], 0.75 * 255, 1);
  EXPECT_EQ(pix.at(3, 10)[3], 255);

  // A circle's rim is a ring of partly covered texels between the inside and the outside.
  eng::Pixmap disc(40, 40);
  Painter q(disc, kDensity);
  q.circle(5, 5, 4);
  q.fill(kOpaque);
  int partial = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      const int a = disc.at(x, y)[3];
      const double d = std::hypot(x + 0.5 - 20, y + 0.5 - 20);
      if (d < 15) {
        EXPECT_EQ(a, 255) << x << "," << y;
      } else if (d > 17) {
        EXPECT_EQ(a, 0) << x << "," << y;
      }
      partial += a > 0 && a < 255;
    }
  EXPECT_GT(partial, 60);  // the rim is about 100 texels round
}

TEST(Painter, GradientsRunFromTheirFirstToTheirLastColour) {
  const Rgba red{255, 0, 0}, blue{0, 0, 255};
  eng::Pixmap lin(40, 8);
  Painter p(lin, kDensity);
  p.rect(0, 0, 10, 2);
  p.fill(Paint::linear(0, 0, 10, 0, red, blue));
  const std::uint8_t* left = lin.at(0, 4);
  const std::uint8_t* right = lin.at(39, 4);
  const std::uint8_t* middle = lin.at(20, 4);
  EXPECT_GE(left[0], 250);
  EXPECT_LE(left[2], 5);
  EXPECT_LE(right[0], 5);
  EXPECT_GE(right[2], 250);
  EXPECT_NEAR(middle[0], 124, 4);
  EXPECT_NEAR(middle[2], 131, 4);
  for (int x = 1; x < 40; ++x) EXPECT_LE(lin.at(x, 4)[0], lin.at(x - 1, 4)[0]);

  // Radial, with a stop in the middle and a fade to transparent that keeps its hue.
  eng::Pixmap rad(40, 40);
  Painter q(rad, kDensity);
  q.rect(0, 0, 10, 10);
  // Centred on texel (20, 20), so texels along its row sit at whole quarter units out.
  q.fill(Paint::radial(5.125, 5.125, 5, {{0, blue}, {0.5, red}, {1, red.with_alpha(0)}}));
  EXPECT_EQ(rad.at(20, 20)[2], 255);
  EXPECT_EQ(rad.at(20, 20)[0], 0);
  EXPECT_GE(rad.at(30, 20)[0], 253);  // 2.5 units out: the middle stop
  EXPECT_EQ(rad.at(30, 20)[2], 0);
  const std::uint8_t* fading = rad.at(35, 20);  // 3.75 units out: halfway to clear
  EXPECT_NEAR(fading[3], 128, 1);
  EXPECT_EQ(fading[0], fading[3]);  // premultiplied pure red: no darkening
  EXPECT_EQ(rad.at(0, 0)[3], 0);    // beyond the radius the last stop continues
}

TEST(Painter, AtopOnlyTouchesWhatIsPaintedAndKeepsItsAlpha) {
  eng::Pixmap pix(40, 40);
  Painter p(pix, kDensity);
  p.circle(5, 5, 3);
  p.fill(Rgba{0, 0, 255});
  const eng::Pixmap before = pix;
  p.set_mode(art::Mode::Atop);
  p.rect(0, 0, 10, 5);  // the top half, over the circle and the empty corners
  p.fill(Rgba{255, 0, 0, 0.5});
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      const std::uint8_t* now = pix.at(x, y);
      const std::uint8_t* was = before.at(x, y);
      ASSERT_EQ(now[3], was[3]) << x << "," << y;
      // Half red over blue in the top half, in proportion to what was there (the rim too);
      // nothing where nothing was.
      const int half = y < 20 ? now[3] / 2 : 0;
      EXPECT_NEAR(now[0], half, 1) << x << "," << y;
      EXPECT_NEAR(now[2], now[3] - half, 1) << x << "," << y;
    }
}

TEST(Painter, EraseCutsTheShapeOut) {
  eng::Pixmap pix(40, 40);
  Painter p(pix, kDensity);
  p.rect(0, 0, 10, 10);
  p.fill(Rgba{200, 100, 50});
  p.set_mode(art::Mode::Erase);
  p.circle(5, 5, 2);
  p.fill(kOpaque);
  p.rect(0, 0, 10, 1);
  p.fill(kOpaque.with_alpha(0.5));
  EXPECT_EQ(pix.at(20, 20)[3], 0);
  EXPECT_EQ(pix.at(20, 20)[0], 0);
  EXPECT_NEAR(pix.at(20, 1)[3], 128, 1);
  EXPECT_NEAR(pix.at(20, 1)[0], 100, 1);
  EXPECT_EQ(pix.at(2, 30)[3], 255);
}

TEST(Painter, TransformsMoveTurnAndScaleTheWayTheySay) {
  struct Case {
    const char* name;
    std::function<void(Painter&)> transform;
    eng::Vec2 centre;  // where a 2x2 square drawn at (3..5, -1..1) lands, units
  };
  const Case cases[] = {
      {"translate", [](Painter& p) { p.translate(5, 10); }, {9, 10}},
      {"rotate 90 turns +x up the screen", [](Painter& p) { p.translate(10, 10); p.rotate(90); },
       {10, 6}},
      {"rotate -90 turns +x down", [](Painter& p) { p.translate(10, 10); p.rotate(-90); },
       {10, 14}},
      {"scale", [](Painter& p) { p.translate(2, 10); p.scale(2); }, {10, 10}},
      {"restore undoes what came after save", [](Painter& p) {
         p.translate(5, 10);
         p.save();
         p.rotate(45);
         p.scale(3, 0.5);
         p.restore();
       }, {9, 10}},
  };
  for (const Case& c : cases) {
    eng::Pixmap pix(80, 80);
    Painter p(pix, kDensity);
    c.transform(p);
    p.rect(3, -1, 2, 2);
    p.fill(kOpaque);
    const eng::Vec2 got = centroid(pix);
    EXPECT_NEAR(got.x, c.centre.x, 0.01) << c.name;
    EXPECT_NEAR(got.y, c.centre.y, 0.01) << c.name;
  }
}

// Distance from p to the segment ab.
double distance(eng::Vec2 p, eng::Vec2 a, eng::Vec2 b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double t =
      std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

TEST(Painter, RoundStrokeCoversExactlyWhatLiesWithinHalfItsWidth) {
  // Sharp turns both ways, a hairpin and a crossing: no gaps at joins, no holes where the
  // pieces overlap.
  const eng::Vec2 pts[] = {{2, 2}, {10, 14}, {16, 3}, {17, 12}, {4, 11.5}, {18, 7}};
  const double half = 1.25;
  eng::Pixmap pix(84, 72);
  Painter p(pix, kDensity);
  p.begin_path();
  for (const eng::Vec2& v : pts) p.line_to(v.x, v.y);
  p.stroke(kOpaque, 2 * half);
  const double texel_reach = std::sqrt(0.5) / kDensity;  // centre to corner of a texel
  for (int y = 0; y < pix.h; ++y)
    for (int x = 0; x < pix.w; ++x) {
      const eng::Vec2 c{(x + 0.5) / kDensity, (y + 0.5) / kDensity};
      double d = HUGE_VAL;
      for (size_t i = 0; i + 1 < std::size(pts); ++i) {
        d = std::min(d, distance(c, pts[i], pts[i + 1]));
      }
      const int a = pix.at(x, y)[3];
      if (d < half - texel_reach) {
        EXPECT_EQ(a, 255) << x << "," << y;
      } else if (d > half + texel_reach) {
        EXPECT_EQ(a, 0) << x << "," << y;
      }
    }
}

TEST(Painter, BadCoordinatesPaintNothingAndHugeOnesAreClipped) {
  eng::Pixmap pix(20, 20);
  Painter p(pix, kDensity);
  p.circle(NAN, 2, 1);
  p.fill(kOpaque);
  p.rect(1e12, 1e12, 5, 5);
  p.fill(kOpaque);
  p.rect(-1e9, 2, 1, 1);
  p.fill(kOpaque);
  EXPECT_EQ(area(pix), 0);
  // A shape far larger than the target, reaching past its left, covers all of it.
  p.rect(-1e9, -1e9, 2e9, 2e9);
  p.fill(kOpaque);
  EXPECT_DOUBLE_EQ(area(pix), 25);
}

}  // namespace
