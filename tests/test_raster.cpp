/*
 * Draws clears, polygons, ellipses and pictures into small pixmaps and checks the bytes that come
 * out, along with the affine maps and the pixmap packing and PNG writing around them. Small
 * builders fill in a command, rasterize draws it, and two readers turn the target into channel
 * values or a summed alpha. Where the answer can be worked out by hand the tests compare with that
 * number; elsewhere they draw the same thing by two routes and compare the pixels. Pixmaps hold
 * colours already multiplied by alpha, so expected colours are scaled the same way. No test
 * depends on another having run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine/display_list.hpp"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace eng {
namespace {

using Rgba = std::array<int, 4>;

// Widens the four bytes to int, so that differences can go below zero and failures print as
// numbers. It reads four bytes from at(x, y), so it suits only pixmaps of four bytes a texel, not
// coverage maps.
Rgba pixel(const Pixmap& p, int x, int y) {
  const std::uint8_t* q = p.at(x, y);
  return {q[0], q[1], q[2], q[3]};
}

// The tolerance of 1 a channel leaves room for rounding: half of 255 may come out as 127 or 128.
void expect_near(const Rgba& got, const Rgba& want, const std::string& what) {
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[k], want[k], 1) << what << ", channel " << k;
}

// Adds up the alpha bytes as fractions of a pixel, so a half-covered pixel counts about 0.5. The
// sum is an area only if the target began clear and the drawing was opaque.
double covered_area(const Pixmap& p) {
  double sum = 0;
  for (size_t i = 3; i < p.px.size(); i += 4) sum += p.px[i] / 255.0;
  return sum;
}

// The count n doubles as the write index, so it ends equal to the number of points. Nothing here
// checks the list against the room in p: callers must pass no more points than a command holds.
PolyCmd poly(std::initializer_list<Vec2> pts, Color c = kWhite, float alpha = 1,
             Blend b = Blend::Normal) {
  PolyCmd cmd;
  for (Vec2 p : pts) cmd.p[static_cast<size_t>(cmd.n++)] = p;
  cmd.color = c;
  cmd.alpha = alpha;
  cmd.blend = b;
  return cmd;
}

// Puts n corners on a circle of radius r, the first at angle turn. The area is n/2 r² sin(2 pi /
// n), which gives 2 r² for a square and 2 sqrt(2) r² for an octagon, the figures the coverage test
// expects.
PolyCmd regular(int n, Vec2 c, double r, double turn) {
  PolyCmd cmd;
  cmd.n = n;
  for (int i = 0; i < n; ++i) {
    const double a = turn + 2 * std::numbers::pi * i / n;
    cmd.p[static_cast<size_t>(i)] = {c.x + r * std::cos(a), c.y + r * std::sin(a)};
  }
  return cmd;
}

// The hole is given as a fraction of the radii, not in pixels: inner 0.6 removes 0.36 of the area.
// Colour, alpha and blend stay at the command's defaults.
EllipseCmd ellipse(Vec2 c, double rx, double ry, double inner = 0) {
  EllipseCmd e;
  e.c = c;
  e.rx = rx;
  e.ry = ry;
  e.inner = inner;
  return e;
}

// A pixmap whose texel (x, y) is opaque (10 x + 1, 10 y + 1, 7, 255): every texel tells where
// it came from.
PixmapPtr numbered(int w, int h) {
  // The values must fit a byte, so a width or height above 26 would wrap and make texels
  // ambiguous; the widest picture used is 17, whose last column holds 161.
  auto p = std::make_shared<Pixmap>(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* t = p->at(x, y);
      t[0] = static_cast<std::uint8_t>(10 * x + 1);
      t[1] = static_cast<std::uint8_t>(10 * y + 1);
      t[2] = 7;
      t[3] = 255;
    }
  return p;
}

// The colour goes into the pixmap as given, so callers pass it already multiplied by its alpha.
PixmapPtr solid(int w, int h, Rgba c) {
  auto p = std::make_shared<Pixmap>(w, h);
  p->clear(static_cast<std::uint8_t>(c[0]), static_cast<std::uint8_t>(c[1]),
           static_cast<std::uint8_t>(c[2]), static_cast<std::uint8_t>(c[3]));
  return p;
}

// Takes the whole picture as source rectangle. The matrix maps texel coordinates to target pixels,
// so {1, 0, 0, 1, 3, 2} puts the picture's corner at pixel (3, 2). Tests then change single
// fields, such as sw, tint or blend, on the returned copy.
QuadCmd quad(const PixmapPtr& src, Affine m) {
  QuadCmd q;
  q.src = src;
  q.sw = src->w;
  q.sh = src->h;
  q.m = m;
  return q;
}

TEST(Affine, InverseUndoesAndThenAppliesTheOuterLast) {
  // The determinant is 2 x 3 - 0.5 x (-1) = 6.5, well away from zero, so the inverse exists and
  // loses little precision.
  const Affine m{2, 0.5, -1, 3, 10, -4};
  const Vec2 p{3, 7};
  const Vec2 back = m.inverse().apply(m.apply(p));
  EXPECT_NEAR(back.x, p.x, 1e-12);
  EXPECT_NEAR(back.y, p.y, 1e-12);
  // The order shows in x: (1, 1) moves to (6, 1) and then scales to (12, 2), while scaling first
  // would give 7.
  const Vec2 q = Affine{1, 0, 0, 1, 5, 0}.then(Affine{2, 0, 0, 2, 0, 0}).apply({1, 1});
  EXPECT_DOUBLE_EQ(q.x, 12);  // moved first, then scaled
  EXPECT_DOUBLE_EQ(q.y, 2);
}

TEST(RasterCoverage, ShapesCoverTheirExactArea) {
  // Expected areas come from geometry. The thin band is 1.9 high at both ends and so over its
  // whole width of 100; the clipped square is 50 x 50, of which only the 30 x 30 inside the target
  // counts.
  const double pi = std::numbers::pi;
  struct Case {
    const char* name;
    DrawCmd cmd;
    double area;
  } cases[] = {
      {"fractional rectangle", poly({{10.3, 20.6}, {70.8, 20.6}, {70.8, 61.1}, {10.3, 61.1}}),
       60.5 * 40.5},
      {"turned square", regular(4, {50, 50}, 30, 0.4), 2 * 30 * 30},
      {"triangle", poly({{5.5, 5.2}, {90.1, 30.7}, {40.4, 80.9}}),
       0.5 * std::abs((90.1 - 5.5) * (80.9 - 5.2) - (40.4 - 5.5) * (30.7 - 5.2))},
      {"octagon", regular(8, {50, 50}, 40, 0.1), 2 * std::sqrt(2.0) * 40 * 40},
      {"long thin band", poly({{0, 10.2}, {100, 12.7}, {100, 14.6}, {0, 12.1}}), 100 * 1.9},
      {"clipped by the target", poly({{-20, -20}, {30, -20}, {30, 30}, {-20, 30}}), 30 * 30},
      {"ellipse", ellipse({50.3, 49.6}, 40, 25), pi * 40 * 25},
      {"small circle", ellipse({20.5, 20.5}, 3, 3), pi * 9},
      {"ring", ellipse({50, 50}, 45, 45, 0.6), pi * 45 * 45 * (1 - 0.36)},
  };
  for (const Case& c : cases) {
    Pixmap p(100, 100);
    rasterize(c.cmd, p);
    // The tolerance is one percent of the shape's own area, so it tightens with size: about 0.28
    // of a pixel for the circle of radius 3, and 9 for the clipped square.
    EXPECT_NEAR(covered_area(p), c.area, c.area * 0.01) << c.name;
  }
}

TEST(RasterCoverage, EdgesBlendAndInsidesAreSolid) {
  Pixmap p(20, 10);
  // The left edge at 2.5 covers half of column 2, hence alpha 128, and the right edge at 12.25 a
  // quarter of column 12, hence 64. Top and bottom lie on whole pixels, so rows 1 and 8 must stay
  // untouched.
  rasterize(poly({{2.5, 2}, {12.25, 2}, {12.25, 8}, {2.5, 8}}), p);
  EXPECT_EQ(pixel(p, 1, 5)[3], 0);
  EXPECT_NEAR(pixel(p, 2, 5)[3], 128, 1);
  EXPECT_EQ(pixel(p, 7, 5)[3], 255);
  EXPECT_NEAR(pixel(p, 12, 5)[3], 64, 1);
  EXPECT_EQ(pixel(p, 13, 5)[3], 0);
  EXPECT_EQ(pixel(p, 7, 1)[3], 0);
  EXPECT_EQ(pixel(p, 7, 8)[3], 0);
  Pixmap ring(40, 40);
  // The ring spans distances 7.5 to 15 from the centre. Pixel (20, 9) lies about 10.5 away, well
  // inside the band, so it must be fully opaque.
  rasterize(ellipse({20, 20}, 15, 15, 0.5), ring);
  EXPECT_EQ(pixel(ring, 20, 20)[3], 0);  // the hole
  EXPECT_EQ(pixel(ring, 20, 9)[3], 255);
}

// The rules behind the numbers: normal adds the source to the target times (1 - source alpha); add
// sums and stops at 255, so 200 + 100 gives 255; mask multiplies the target by the source alpha;
// erase multiplies it by the rest, so 200 at alpha 0.25 leaves 150. In the last two the source
// colour 9 must leave no trace.
TEST(RasterBlend, EachBlendCombinesAsDocumented) {
  struct Case {
    const char* name;
    Blend blend;
    Rgba dst;
    Color src;
    float alpha;
    Rgba want;
  } cases[] = {
      {"normal, half red over blue",
       Blend::Normal,
       {0, 0, 255, 255},
       {255, 0, 0},
       0.5f,
       {128, 0, 127, 255}},
      {"normal over transparent",
       Blend::Normal,
       {0, 0, 0, 0},
       {255, 255, 0},
       0.5f,
       {128, 128, 0, 128}},
      {"add saturates", Blend::Add, {200, 100, 0, 255}, {100, 100, 100}, 1, {255, 200, 100, 255}},
      {"mask keeps by source alpha",
       Blend::Mask,
       {200, 100, 50, 255},
       {9, 9, 9},
       0.5f,
       {100, 50, 25, 128}},
      {"erase cuts by source alpha",
       Blend::Erase,
       {200, 100, 50, 255},
       {9, 9, 9},
       0.25f,
       {150, 75, 38, 191}},
  };
  for (const Case& c : cases) {
    Pixmap p(4, 4);
    p.clear(static_cast<std::uint8_t>(c.dst[0]), static_cast<std::uint8_t>(c.dst[1]),
            static_cast<std::uint8_t>(c.dst[2]), static_cast<std::uint8_t>(c.dst[3]));
    // The square fills the whole target, so the pixel read has full coverage and the result
    // depends on the blend alone.
    rasterize(poly({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, c.src, c.alpha, c.blend), p);
    expect_near(pixel(p, 1, 2), c.want, c.name);
  }
}

// Mask reaches beyond its own shape: pixels the source doesn't touch count as source alpha 0 and
// are wiped. Shapes and pictures are separate kinds of command, so both are tried on the same 2 x
// 2 square. Its edges lie on whole pixels, which is why exact equality holds.
TEST(RasterBlend, MaskClearsWhatTheSourceDoesNotCover) {
  for (bool picture : {false, true}) {
    Pixmap p(8, 8);
    p.clear(200, 100, 50, 255);
    if (picture) {
      QuadCmd q = quad(solid(2, 2, {255, 255, 255, 255}), Affine{1, 0, 0, 1, 3, 3});
      q.blend = Blend::Mask;
      rasterize(q, p);
    } else {
      rasterize(poly({{3, 3}, {5, 3}, {5, 5}, {3, 5}}, kWhite, 1, Blend::Mask), p);
    }
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        const bool inside = x >= 3 && x < 5 && y >= 3 && y < 5;
        EXPECT_EQ(pixel(p, x, y), (inside ? Rgba{200, 100, 50, 255} : Rgba{0, 0, 0, 0}))
            << (picture ? "picture" : "shape") << " at " << x << "," << y;
      }
  }
}

// With texel centres falling on pixel centres, no mixing of neighbours is allowed, so the
// comparison is exact and not within a tolerance.
TEST(RasterQuad, OnTheTexelGridAPictureIsCopiedExactly) {
  const PixmapPtr src = numbered(4, 3);
  // Unturned, and a quarter turn (through the turned path), at whole-pixel offsets.
  Pixmap straight(10, 10), turned(10, 10);
  rasterize(quad(src, Affine{1, 0, 0, 1, 3, 2}), straight);
  // This matrix sends (x, y) to (2 + y, 8 - x). Texel column tx covers heights 7 - tx to 8 - tx,
  // so it lands in pixel row 7 - tx.
  rasterize(quad(src, Affine{0, -1, 1, 0, 2, 8}), turned);
  for (int ty = 0; ty < 3; ++ty)
    for (int tx = 0; tx < 4; ++tx) {
      const Rgba want{10 * tx + 1, 10 * ty + 1, 7, 255};
      EXPECT_EQ(pixel(straight, 3 + tx, 2 + ty), want);
      EXPECT_EQ(pixel(turned, 2 + ty, 7 - tx), want);  // x along the picture goes up
    }
  // Twelve opaque pixels are just the 4 x 3 texels, so nothing was drawn outside them.
  EXPECT_DOUBLE_EQ(covered_area(straight), 12);
  EXPECT_DOUBLE_EQ(covered_area(turned), 12);
}

TEST(RasterQuad, EdgesFadeOverHalfATexelAndKeepTheArea) {
  Pixmap p(8, 4);
  // The picture spans x from 3.5 to 5.5, so columns 3 and 5 get half alpha and column 4 full. Over
  // two rows that makes 2 x (0.5 + 1 + 0.5) = 4, the area of the 2 x 2 source.
  rasterize(quad(solid(2, 2, {255, 255, 255, 255}), Affine{1, 0, 0, 1, 3.5, 1}), p);
  EXPECT_EQ(pixel(p, 2, 1)[3], 0);
  EXPECT_NEAR(pixel(p, 3, 1)[3], 128, 1);
  EXPECT_EQ(pixel(p, 4, 1)[3], 255);
  EXPECT_NEAR(pixel(p, 5, 1)[3], 128, 1);
  EXPECT_EQ(pixel(p, 6, 1)[3], 0);
  EXPECT_NEAR(covered_area(p), 4, 0.05);
}

TEST(RasterQuad, SamplesOnlyItsSourceRectangle) {
  // Red left half, green right half; the left half drawn enlarged and turned.
  auto atlas = std::make_shared<Pixmap>(8, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) {
      std::uint8_t* t = atlas->at(x, y);
      t[x < 4 ? 0 : 1] = 255;
      t[3] = 255;
    }
  QuadCmd q = quad(atlas, Affine{3, 1, -1, 3, 20, 5});
  // The rectangle now ends between texel columns 3 and 4. Blending across that border would let
  // green in, which the loop below forbids at every pixel.
  q.sw = 4;
  Pixmap p(40, 40);
  rasterize(q, p);
  int red = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      EXPECT_EQ(pixel(p, x, y)[1], 0) << x << "," << y;
      red += pixel(p, x, y)[0] > 0;
    }
  // The drawing enlarges area tenfold, so 4 x 4 texels give about 160 pixels. The bound shows that
  // the picture was really drawn; an empty target would also hold no green.
  EXPECT_GT(red, 100);
}

TEST(RasterQuad, APictureMatchesItselfFramedInClearTexels) {
  // Framed, the picture's rim is sampled well inside the pixmap, where no texel needs a bounds
  // check; unframed, the rim is sampled at the very edge of the source. Both must agree, for
  // a coloured picture and a white one (whose alphas alone are sampled), turned and enlarged
  // a lot or a little, or unturned: mirrored and enlarged, or one texel a pixel off the grid.
  constexpr int kW = 9, kH = 7, kFrame = 2;
  struct Case {
    const char* name;
    Blend blend;
    Color tint;
    float alpha;
    bool flat;
  } cases[] = {
      {"normal, tinted and faded", Blend::Normal, {200, 90, 250}, 0.35f, false},
      {"normal, opaque", Blend::Normal, kWhite, 1, false},
      {"add", Blend::Add, kWhite, 0.6f, false},
      {"erase, flat", Blend::Erase, {10, 20, 30}, 0.8f, true},
      {"mask", Blend::Mask, kWhite, 1, false},
  };
  for (const bool white : {false, true}) {
    auto bare = std::make_shared<Pixmap>(kW, kH);
    auto framed = std::make_shared<Pixmap>(kW + 2 * kFrame, kH + 2 * kFrame);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        // Alpha is 255 on every third diagonal and otherwise between 40 and 224, so opaque and
        // translucent texels lie side by side. The colours are fractions of alpha, which keeps
        // them validly premultiplied.
        const int a = (x + y) % 3 == 0 ? 255 : 40 + 23 * ((x * 5 + y * 3) % 9);
        std::uint8_t t[4] = {static_cast<std::uint8_t>(a * (x % 4) / 3),
                             static_cast<std::uint8_t>(a * (y % 3) / 2),
                             static_cast<std::uint8_t>(a / 2), static_cast<std::uint8_t>(a)};
        if (white) t[0] = t[1] = t[2] = t[3];
        std::copy(t, t + 4, bare->at(x, y));
        std::copy(t, t + 4, framed->at(x + kFrame, y + kFrame));
      }
    // Confirms that the pixmap reports whiteness as intended; otherwise both rounds could sample
    // the picture in the same way and one case would go untested.
    ASSERT_EQ(bare->white(), white);
    const double c = std::cos(1.9), s = std::sin(1.9);
    const struct {
      const char* name;
      Affine m;
      int changed;  // at least this many pixels
    } poses[] = {
        // Turned a little over a quarter of a turn, part of it off the target.
        {"turned x6", {6 * c, 6 * s, -6 * s, 6 * c, 40, 10}, 500},
        {"turned x1.3", {1.3 * c, 1.3 * s, -1.3 * s, 1.3 * c, 40, 10}, 30},
        {"mirrored x2.5", {-2.5, 0, 0, 2.5, 50.3, 20.6}, 200},
        {"off the grid", {1, 0, 0, 1, 10.3, 5.6}, 30},
    };
    for (const auto& pose : poses) {
      const Affine m = pose.m;
      // Moves texel (2, 2) of the framed copy, where the picture starts, back to the origin before
      // the pose is applied. Both pictures therefore land on the same pixels.
      const Affine shift{1, 0, 0, 1, -kFrame, -kFrame};
      for (const Case& cs : cases) {
        SCOPED_TRACE(std::string(cs.name) + (white ? ", white, " : ", coloured, ") + pose.name);
        Pixmap want(60, 50), got(60, 50);
        // Both targets get the same pattern, different at each position, so the test can later
        // tell whether a pixel was changed. The largest values, 4 x 59 = 236 and 5 x 49 = 245,
        // still fit a byte.
        for (Pixmap* p : {&want, &got})
          for (int y = 0; y < p->h; ++y)
            for (int x = 0; x < p->w; ++x) {
              std::uint8_t* d = p->at(x, y);
              d[0] = static_cast<std::uint8_t>(4 * x);
              d[1] = static_cast<std::uint8_t>(5 * y);
              d[2] = d[3] = 200;
            }
        QuadCmd q = quad(bare, m);
        q.blend = cs.blend;
        q.tint = cs.tint;
        q.alpha = cs.alpha;
        q.flat = cs.flat;
        rasterize(q, want);
        // Only the source, its rectangle and the matrix change; blend, tint, alpha and flat carry
        // over from the first drawing.
        q.src = framed;
        q.sw = framed->w;
        q.sh = framed->h;
        q.m = shift.then(m);
        rasterize(q, got);
        int changed = 0;
        for (int y = 0; y < want.h; ++y)
          for (int x = 0; x < want.w; ++x) {
            const Rgba a = pixel(want, x, y), b = pixel(got, x, y);
            for (int ch = 0; ch < 4; ++ch)
              ASSERT_NEAR(a[ch], b[ch], 2) << "at " << x << "," << y << ", channel " << ch;
            // Counts pixels that no longer hold the background. Without this count, two drawings
            // that did nothing would agree and pass. The bounds sit below the drawn area: off the
            // grid, for example, the 9 x 7 picture covers about 63 pixels and 30 are asked for.
            changed += a != Rgba{4 * x, 5 * y, 200, 200};
          }
        EXPECT_GT(changed, pose.changed);
      }
    }
  }
}

// A font's atlas keeps one byte a texel: drawn in any pose and blend, flat or not, it gives
// exactly what the same picture four bytes a texel (white at those alphas) gives.
TEST(RasterQuad, ACoverageMapDrawsAsItsWhitePicture) {
  auto cover = std::make_shared<Pixmap>(Pixmap::coverage(11, 9));
  for (int y = 0; y < cover->h; ++y)
    for (int x = 0; x < cover->w; ++x)
      *cover->at(x, y) = static_cast<std::uint8_t>((x + y) % 3 == 0 ? 255 : 17 * ((x * 5 + y * 3) % 13));
  // Expands each coverage byte into four equal ones, giving the reference picture that the
  // one-byte map has to match.
  auto white = std::make_shared<Pixmap>(cover->rgba());
  ASSERT_TRUE(white->white());
  const double c = std::cos(0.7), s = std::sin(0.7);
  const struct {
    const char* name;
    Affine m;
  } poses[] = {
      {"on the grid", {1, 0, 0, 1, 3, 4}},
      {"off the grid", {1, 0, 0, 1, 10.3, 5.6}},
      {"enlarged", {3.5, 0, 0, 2.25, 7.1, 2.9}},
      {"shrunk", {0.45, 0, 0, 0.6, 30.2, 30.7}},
      {"turned x4", {4 * c, 4 * s, -4 * s, 4 * c, 30, 1}},
      {"turned x0.7", {0.7 * c, 0.7 * s, -0.7 * s, 0.7 * c, 45, 35}},
      {"partly off the target", {5, 0, 0, 5, -20, 30}},
  };
  for (const auto& pose : poses) {
    for (const Blend blend : {Blend::Normal, Blend::Add, Blend::Mask, Blend::Erase}) {
      for (const bool flat : {false, true}) {
        SCOPED_TRACE(std::string(pose.name) + ", blend " + std::to_string(static_cast<int>(blend)) +
                     (flat ? ", flat" : ""));
        Pixmap want(60, 50), got(60, 50);
        // Fills the targets with bytes from 30 to 229, so that mask and erase have something to
        // take away and add can saturate.
        for (Pixmap* p : {&want, &got})
          for (size_t i = 0; i < p->px.size(); ++i) p->px[i] = static_cast<std::uint8_t>(i * 7 % 200 + 30);
        QuadCmd q = quad(white, pose.m);
        q.blend = blend;
        q.flat = flat;
        q.tint = {200, 90, 250};
        q.alpha = 0.8f;
        rasterize(q, want);
        // The size is the same, so the source rectangle set by quad still fits after the swap.
        q.src = cover;
        rasterize(q, got);
        // Exact equality over the whole buffer, not a tolerance: a rounding difference between the
        // two sampling routes is a failure here.
        ASSERT_EQ(want.px, got.px);
      }
    }
  }
  // It is only ever read: drawing onto a coverage map leaves it as it is.
  Pixmap target = Pixmap::coverage(8, 8);
  rasterize(poly({{0, 0}, {8, 0}, {0, 8}}), target);
  // The 64 zeros are the 8 x 8 texels at one byte each.
  EXPECT_EQ(target.px, std::vector<std::uint8_t>(64, 0));
}

TEST(RasterQuad, AWhitePictureSamplesTheAlphasOfAColouredOne) {
  // A white picture samples its alphas alone, by ways of its own (rows of corners kept from
  // one pixel row to the next, a table of corners when turned, lines of alphas at one texel
  // a pixel); a coloured picture with the same alphas samples all four channels. Over a clear
  // target the alphas must agree.
  constexpr int kW = 23, kH = 17;
  auto white = std::make_shared<Pixmap>(kW, kH);
  auto coloured = std::make_shared<Pixmap>(kW, kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      // The remainder spreads alphas over the whole byte range, with sharp jumps between
      // neighbours, so a wrong corner or weight in the sampling shows up.
      const auto a = static_cast<std::uint8_t>((x * 37 + y * 91 + x * y * 13) % 256);
      std::uint8_t* w = white->at(x, y);
      std::uint8_t* c = coloured->at(x, y);
      w[0] = w[1] = w[2] = w[3] = a;
      // Half the alpha in red is still valid premultiplied colour, but it differs from the alpha,
      // so the picture doesn't count as white.
      c[0] = static_cast<std::uint8_t>(a / 2);
      c[1] = c[2] = 0;
      c[3] = a;
    }
  ASSERT_TRUE(white->white());
  ASSERT_FALSE(coloured->white());
  const double c = std::cos(0.4), s = std::sin(0.4);
  const struct {
    const char* name;
    Affine m;
  } poses[] = {
      {"enlarged x1.33", {4.0 / 3, 0, 0, 4.0 / 3, 3.2, 2.7}},
      {"enlarged x2.5, mirrored", {-2.5, 0, 0, 2.5, 70.4, 1.3}},
      {"stretched, one axis shrunk", {1.7, 0, 0, 0.6, 0.5, 40.2}},
      {"shrunk x0.7", {0.7, 0, 0, 0.7, 40.1, 45.6}},
      {"turned x3", {3 * c, 3 * s, -3 * s, 3 * c, 20, 4}},
      {"one texel a pixel, off the grid", {1, 0, 0, 1, 10.3, 5.6}},
      {"one texel a pixel, on whole columns", {1, 0, 0, 1, 10, 5.6}},
  };
  for (const auto& pose : poses) {
    SCOPED_TRACE(pose.name);
    Pixmap want(80, 70), got(80, 70);
    rasterize(quad(coloured, pose.m), want);
    rasterize(quad(white, pose.m), got);
    int shown = 0;
    for (int y = 0; y < want.h; ++y)
      for (int x = 0; x < want.w; ++x) {
        // One step of difference is allowed, since the two routes may round differently. Only
        // alpha is compared, because the colours differ by design.
        ASSERT_NEAR(got.at(x, y)[3], want.at(x, y)[3], 1) << "at " << x << "," << y;
        shown += want.at(x, y)[3] > 0;
      }
    EXPECT_GT(shown, 100);
  }
}

// Worked by channel: tint 128 turns 200 into 200 x 128 / 255 = 100. Flat drops the texel's colour
// and uses the tint times the alpha, so tint 200 at alpha 128 gives 100. The command's alpha then
// scales all four channels.
TEST(RasterQuad, TintFlatAndAlphaShadeTheTexels) {
  struct Case {
    const char* name;
    Rgba texel;  // premultiplied
    Color tint;
    float alpha;
    bool flat;
    Rgba want;
  } cases[] = {
      {"tint multiplies", {200, 100, 50, 255}, {128, 255, 0}, 1, false, {100, 100, 0, 255}},
      {"alpha fades", {200, 100, 50, 255}, kWhite, 0.5f, false, {100, 50, 25, 128}},
      {"flat keeps the alpha only",
       {100, 50, 25, 128},
       {10, 200, 250},
       1,
       true,
       {5, 100, 125, 128}},
      {"flat and alpha", {200, 100, 50, 255}, {0, 0, 200}, 0.5f, true, {0, 0, 100, 128}},
  };
  for (const Case& c : cases) {
    // An identity matrix puts the texels on the pixel grid over a clear target, so the pixel read
    // is the shaded texel itself.
    QuadCmd q = quad(solid(4, 4, c.texel), Affine{});
    q.tint = c.tint;
    q.alpha = c.alpha;
    q.flat = c.flat;
    Pixmap p(4, 4);
    rasterize(q, p);
    expect_near(pixel(p, 1, 1), c.want, c.name);
  }
}

TEST(RasterQuad, DrawingAPixmapOntoItselfReadsTheOldPixels) {
  auto p = std::make_shared<Pixmap>(6, 1);
  p->at(0, 0)[0] = 255;
  p->at(0, 0)[3] = 255;
  // The source and the target are the same pixmap, shifted right by one. Reading pixels already
  // written would carry the red from pixel 1 on to pixel 2 and so along the row; pixel 2 must get
  // the old, clear pixel 1.
  QuadCmd q = quad(p, Affine{1, 0, 0, 1, 1, 0});
  rasterize(q, *p);
  EXPECT_EQ(pixel(*p, 1, 0)[3], 255);
  EXPECT_EQ(pixel(*p, 2, 0)[3], 0);  // not smeared along the row
}

TEST(RasterClear, SetsEveryPixelPremultiplied) {
  Pixmap p(3, 2);
  // The version has to differ after drawing; the test asks only for a change, not for a particular
  // step.
  const std::uint64_t before = p.version;
  rasterize(ClearCmd{{255, 0, 0}, 0.5f}, p);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) expect_near(pixel(p, x, y), {128, 0, 0, 128}, "clear");
  EXPECT_NE(p.version, before);
}

TEST(RasterList, WhatIsCoveredAtOnceIsLeftOutOnlyWhereNothingOfItShows) {
  // Replayed as a list, a clear or a polygon that opaque polygons cover at once is not drawn:
  // every list must come out as its commands drawn one by one.
  auto band = [](double y0, double y1, double tilt, float alpha = 1) {
    // The ends at -2 and 42 lie outside the 40 pixel wide target, so only the upper and lower
    // edges show. A tilt shifts the right end down, or up when negative.
    return poly({{-2, y0}, {42, y0 + tilt}, {42, y1 + tilt}, {-2, y1}}, {30, 160, 90}, alpha);
  };
  const DrawCmd clear = ClearCmd{{250, 20, 20}, 1};
  // Each list sets a trap for leaving something out too eagerly. In the sliver case the first band
  // ends between heights 12 and 14 and the next starts at 14.5, so the clear shows between them.
  // The ring's hole lies over the gap, the bow-tie crosses itself, and the rectangle ending at
  // 30.5 leaves the band visible to its right.
  const struct {
    const char* name;
    DisplayList list;
  } lists[] = {
      {"tilted bands overlapping", {clear, band(-3, 12, 2), band(10, 24, -3), band(20, 33, 1)}},
      {"a sliver between two bands", {clear, band(-3, 12, 2), band(14.5, 33, 0)}},
      {"a translucent band first", {clear, band(-3, 33, 0, 0.5f), band(-3, 33, 0)}},
      {"a ring over a gap", {clear, band(-3, 10, 0), ellipse({20, 15}, 30, 30, 0.5), band(20, 33, 0)}},
      {"a bow-tie", {clear, poly({{-5, -5}, {45, 35}, {45, -5}, {-5, 35}})}},
      {"covered, then cleared again",
       {clear, band(-3, 33, 0), ClearCmd{{0, 0, 250}, 0.5f}, band(-3, 20, 0)}},
      {"a band under a whole sky", {band(5, 15, 2), band(-3, 33, 0)}},
      {"a band peeking out beside a rectangle",
       {band(5, 15, 2), poly({{0, 0}, {30.5, 0}, {30.5, 30}, {0, 30}}, {9, 9, 9})}},
  };
  for (const auto& l : lists) {
    Pixmap one_by_one(40, 30), replayed(40, 30);
    // Drawn singly, a command knows of nothing that follows, so nothing can be left out; this
    // makes the reference for the replay.
    for (const DrawCmd& cmd : l.list) rasterize(cmd, one_by_one);
    rasterize(l.list, replayed);
    EXPECT_EQ(one_by_one.px, replayed.px) << l.name;
  }
}

TEST(RasterList, WhatOpaquePolygonsDrawnLaterCoverIsLeftOut) {
  // Replayed as a list, a command is drawn only where no opaque convex polygon drawn after it
  // covers the ends of a row (bars at the sides, a band across the bottom): by every way of
  // drawing a picture, shapes and blends, each list must come out as its commands drawn one
  // by one.
  constexpr int kW = 64, kH = 40;
  auto white = std::make_shared<Pixmap>(21, 17);
  for (int y = 0; y < white->h; ++y)
    for (int x = 0; x < white->w; ++x) {
      const auto a = static_cast<std::uint8_t>((x * 37 + y * 91 + x * y * 13) % 256);
      // Four equal bytes make the texel white at alpha a, the kind of picture that is sampled by
      // its alphas alone.
      std::fill(white->at(x, y), white->at(x, y) + 4, a);
    }
  const PixmapPtr coloured = numbered(17, 13);
  auto picture = [](const PixmapPtr& src, Affine m, float alpha = 1, bool flat = false,
                    Blend b = Blend::Normal) {
    QuadCmd q = quad(src, m);
    q.alpha = alpha;
    q.flat = flat;
    q.tint = {200, 90, 250};
    q.blend = b;
    return DrawCmd{q};
  };
  const double c = std::cos(0.6), s = std::sin(0.6);
  const DrawCmd ground = ClearCmd{{20, 30, 40}, 1};
  // The base content under the bars mixes turned, enlarged, shrunk, on-grid and off-grid pictures
  // with flat, add and erase drawing, a ring and a translucent polygon. Each of them has to stop
  // correctly at the covered ends of a row.
  const DisplayList pictures = {
      ground,
      picture(white, {4 * c, 4 * s, -4 * s, 4 * c, 30, -12}, 0.4f, true),
      picture(coloured, {2.5 * c, 2.5 * s, -2.5 * s, 2.5 * c, 20, 3}, 0.8f),
      picture(coloured, {1, 0, 0, 1, 1.3, 20.6}),
      picture(white, {1, 0, 0, 1, 40, 2.6}, 1, true),
      picture(white, {1, 0, 0, 1, 44.4, 21.2}, 0.7f),
      picture(coloured, {1, 0, 0, 1, 50, 27}),
      picture(white, {-2.5, 0, 0, 2.5, 70.4, 1.3}, 0.9f, false, Blend::Add),
      picture(coloured, {0.7, 0, 0, 0.7, 3.1, 2.6}, 1, false, Blend::Erase),
      ellipse({32, 20}, 30, 14, 0.4),
      poly({{-3, 10}, {70, 16}, {66, 22}, {-3, 18}}, {250, 200, 10}, 0.6f),
  };
  auto bar = [](double x0, double x1, double y0, double y1, float alpha = 1) {
    return DrawCmd{poly({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, {9, 60, 9}, alpha)};
  };
  // Together they leave columns 13 to 46 and rows 0 to 30 in view. The left bar ends at 13.3, so
  // column 13 is covered by only three tenths and what lies under it must still be drawn.
  const DisplayList bars = {bar(-4, 13.3, -2, 42), bar(47, 70, -2, 42), bar(-4, 70, 31, 42)};
  // Takes the list by value, so each case extends its own copy and pictures stays unchanged.
  auto with = [](DisplayList list, std::initializer_list<DrawCmd> more) {
    for (const DrawCmd& cmd : more) list.push_back(cmd);
    return list;
  };
  // Cases vary what may count as cover. The tilted bar's edge moves from x = 20 to 10, so the
  // covered width changes by row; the translucent bar hides nothing; the block from 20 to 40
  // touches neither end of a row; and pictures drawn after a bar must show on top of it.
  const struct {
    const char* name;
    DisplayList list;
  } lists[] = {
      {"bars and a band", with(pictures, {bars[0], bars[1], bars[2]})},
      {"bars, then more on top", with(pictures, {bars[0], bars[1], pictures[1], pictures[3]})},
      {"a bar under a later picture",
       with(pictures, {bars[0], pictures[2], pictures[4], bars[2]})},
      {"a tilted bar", with(pictures, {poly({{-4, -2}, {20, -2}, {10, 42}, {-4, 42}})})},
      {"a translucent bar", with(pictures, {bar(-4, 30, -2, 42, 0.5f)})},
      {"a block inside the rows", with(pictures, {bar(20, 40, 5, 30)})},
      {"a mask, then bars",
       with(pictures, {picture(coloured, {2, 0, 0, 2, 10, 8}, 1, false, Blend::Mask), bars[0],
                       bars[1]})},
  };
  for (const auto& l : lists) {
    Pixmap one_by_one(kW, kH), replayed(kW, kH);
    for (const DrawCmd& cmd : l.list) rasterize(cmd, one_by_one);
    rasterize(l.list, replayed);
    EXPECT_EQ(one_by_one.px, replayed.px) << l.name;
  }
  // A picture of the target itself, moved across, shows what the bars cover later.
  Pixmap one_by_one(kW, kH), replayed(kW, kH);
  for (Pixmap* target : {&one_by_one, &replayed}) {
    // The target lives on the stack, so the shared pointer gets a deleter that does nothing; the
    // usual one would delete memory that was never allocated by new. The pointer and the list both
    // go before the target does.
    const PixmapPtr itself(target, [](Pixmap*) {});
    // The shift by 25 copies columns 0 to 12, later hidden by the left bar, to columns 25 to 37,
    // which stay in view. Skipping what the bar covers would therefore change the visible copy.
    DisplayList list = with(pictures, {picture(itself, {1, 0, 0, 1, 25, 0}), bars[0], bars[1]});
    if (target == &one_by_one)
      for (const DrawCmd& cmd : list) rasterize(cmd, *target);
    else
      rasterize(list, *target);
  }
  EXPECT_EQ(one_by_one.px, replayed.px) << "a picture of the target";
}

// Each command in the array has no drawable area inside the target or holds values that can't be
// used. It must leave a clear target wholly clear.
TEST(RasterInput, GarbledCommandsDrawNothing) {
  const PixmapPtr src = solid(4, 4, {255, 255, 255, 255});
  QuadCmd nan_quad = quad(src, Affine{NAN, 0, 0, 1, 0, 0});
  // The determinant is 1 x 4 - 2 x 2 = 0, so there is no inverse to map pixels back to texels.
  QuadCmd flat_quad = quad(src, Affine{1, 2, 2, 4, 0, 0});  // squeezed onto a line
  QuadCmd no_src = quad(src, Affine{});
  no_src.src = nullptr;
  QuadCmd empty_rect = quad(src, Affine{});
  empty_rect.sw = 0;
  QuadCmd off_pixmap = quad(src, Affine{});
  off_pixmap.sx = 50;
  // The numbers are finite, but the product of the two scales overflows a double to infinity. The
  // picture would lie far to the left of the target anyway, from -1e301 to -6e300.
  QuadCmd huge = quad(src, Affine{1e300, 0, 0, 1e300, -1e301, 0});
  PolyCmd two_points = poly({{0, 0}, {10, 10}});
  PolyCmd too_many = poly({{0, 0}, {10, 0}, {10, 10}});
  // The count claims far more points than were given, so a loop that trusted n would run past the
  // array.
  too_many.n = 99;
  PolyCmd nan_point = poly({{0, 0}, {10, NAN}, {0, 10}});
  PolyCmd far_away = poly({{1e300, 0}, {-1e300, 5}, {0, 1e300}});
  const DrawCmd cmds[] = {nan_quad,
                          flat_quad,
                          no_src,
                          empty_rect,
                          off_pixmap,
                          huge,
                          two_points,
                          nan_point,
                          ellipse({5, 5}, -3, 3),
                          ellipse({5, 5}, 3, 3, 1),
                          ellipse({NAN, 5}, 3, 3)};
  for (const DrawCmd& cmd : cmds) {
    Pixmap p(10, 10);
    rasterize(cmd, p);
    // The loop variable refers to the array element itself, so the pointer difference gives the
    // command's index.
    EXPECT_EQ(covered_area(p), 0) << "command " << (&cmd - cmds);
  }
  // These last drawings have no expected pixels. They pass by returning normally, including the
  // one onto a pixmap of no size.
  Pixmap p(10, 10);
  rasterize(too_many, p);  // read as many points as a command holds
  rasterize(far_away, p);  // huge but finite: no crash
  Pixmap none;
  rasterize(poly({{0, 0}, {1, 0}, {0, 1}}), none);
}

TEST(Pixmap, PacksSmallAndUnpacksToTheSamePixels) {
  // Builds a pixmap by asking texel for the colour at each (x, y), so a case can be written as a
  // formula.
  auto make = [](int w, int h, auto texel) {
    Pixmap p(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const Rgba t = texel(x, y);
        for (int k = 0; k < 4; ++k) p.at(x, y)[k] = static_cast<std::uint8_t>(t[k]);
      }
    return p;
  };
  // The order matters: the size checks further down pick cases by index, 3 for repeating rows, 4
  // for noise and 6 for small steps. A new case belongs at the end.
  const struct {
    const char* name;
    Pixmap p;
    bool small;  // packs to a quarter of its size or less
  } cases[] = {
      {"nothing", Pixmap(0, 0), false},
      {"one pixel", make(1, 1, [](int, int) { return Rgba{1, 2, 3, 4}; }), false},
      // Runs longer than a header holds, some crossing from one row to the next.
      {"long runs", make(9000, 3, [](int x, int y) { return x < 7000 + y ? Rgba{} : Rgba{9, 9, 9, 9}; }), true},
      {"rows repeating", make(37, 41, [](int x, int y) { return Rgba{x * 6, 200, (y / 10) * 50, 255}; }), true},
      {"noise", make(23, 19, [](int x, int y) {
         const int v = (x * 7919 + y * 104729) % 251;
         return Rgba{v, 255 - v, v / 2, 255};
       }), false},
      {"runs longer than the longest header", make(70000, 2, [](int x, int) { return x < 5 ? Rgba{1, 1, 1, 1} : Rgba{}; }), true},
      // Smooth shading: every pixel a small step from its left neighbour, up and down,
      // translucent, each row unlike the one above.
      {"small steps", make(61, 9, [](int x, int y) {
         const int a = 100 + x % 8 + 5 * y;
         return Rgba{a / 2 + x % 3, a / 3, a / 4, a};
       }), false},
      // Mixed: opaque colours and translucent ones, steps and jumps, across rows.
      {"mixed", make(17, 13, [](int x, int y) {
         const int v = (x * 31 + y * 17) % 256;
         return (x + y) % 5 == 0 ? Rgba{v / 2, v / 3, v / 4, v / 2 + 1} : Rgba{v, 255 - v, v / 2, 255};
       }), false},
  };
  for (const auto& c : cases) {
    const PackedPixmap packed = pack(c.p);
    const Pixmap back = unpack(packed);
    EXPECT_EQ(back.w, c.p.w) << c.name;
    EXPECT_EQ(back.h, c.p.h) << c.name;
    EXPECT_EQ(back.px, c.p.px) << c.name;
    if (c.small) {
      // Compares packed bytes times four with the raw size, which avoids the rounding of a
      // division.
      EXPECT_LE(packed.bytes.size() * 4, c.p.px.size()) << c.name;
    }
  }
  // Small steps take half a pixel's bytes (each row starting with a whole pixel and a few
  // bytes of headers), opaque colours three quarters.
  const Pixmap& steps = cases[6].p;
  // For the 61 x 9 picture, 2196 raw bytes, the limit is 1098 + 8 x 9 = 1170.
  EXPECT_LE(pack(steps).bytes.size(), steps.px.size() / 2 + 8 * static_cast<size_t>(steps.h));
  // The noise has 23 x 19 pixels, 1748 raw bytes, so with the 64 of slack it may pack to at most
  // 1327.
  EXPECT_LE(pack(cases[4].p).bytes.size() * 4, cases[4].p.px.size() * 3 + 64);
  // A garbled packing unpacks to a pixmap of its size, clear where it fails.
  PackedPixmap garbled = pack(cases[3].p);
  // Cutting the bytes in half makes the data end too early, while the stored width and height stay
  // intact.
  garbled.bytes.resize(garbled.bytes.size() / 2);
  EXPECT_EQ(unpack(garbled).px.size(), cases[3].p.px.size());
  // Scrambling the remaining bytes also spoils the headers, so run lengths no longer fit the
  // picture. Only the size of the result is checked, not its pixels.
  for (std::uint8_t& b : garbled.bytes) b = static_cast<std::uint8_t>(b * 37 + 11);
  EXPECT_EQ(unpack(garbled).px.size(), cases[3].p.px.size());
  // A coverage map packs as its white picture, four bytes a pixel.
  Pixmap cover = Pixmap::coverage(5, 3);
  for (size_t i = 0; i < cover.px.size(); ++i) cover.px[i] = static_cast<std::uint8_t>(i * 17);
  EXPECT_EQ(unpack(pack(cover)).px, cover.rgba().px);
  // Byte 4 x 7 + 1 is the second channel of pixel 7, which must repeat that texel's coverage, 7 x
  // 17 = 119.
  EXPECT_EQ(cover.rgba().px[4 * 7 + 1], 7 * 17);
}

// PNG stores colour not multiplied by alpha, so writing has to divide it out: 100 x 255 / 128 =
// 199. The opaque blue pixel stays as it is.
TEST(Pixmap, PngHoldsStraightAlpha) {
  Pixmap p(2, 1);
  p.at(0, 0)[0] = 100;  // red at alpha 0.5, premultiplied
  p.at(0, 0)[3] = 128;
  p.at(1, 0)[2] = 255;
  p.at(1, 0)[3] = 255;
  const std::string path = ::testing::TempDir() + "raster_png_test.png";
  ASSERT_TRUE(write_png(p, path));
  int w = 0, h = 0, n = 0;
  // Asking for 4 channels makes the decoder return RGBA whatever the file holds, so the byte
  // offsets below are fixed.
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(w, 2);
  EXPECT_EQ(h, 1);
  EXPECT_EQ((Rgba{data[0], data[1], data[2], data[3]}), (Rgba{199, 0, 0, 128}));
  EXPECT_EQ((Rgba{data[4], data[5], data[6], data[7]}), (Rgba{0, 0, 255, 255}));
  stbi_image_free(data);
  std::remove(path.c_str());
  // A folder that doesn't exist and a pixmap without pixels must both be reported by the return
  // value.
  EXPECT_FALSE(write_png(p, ::testing::TempDir() + "no/such/dir/x.png"));
  EXPECT_FALSE(write_png(Pixmap(), path));
}

}  // namespace
}  // namespace eng
