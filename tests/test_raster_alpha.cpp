// The white-picture paths of the software renderer against the general one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>

#include "engine/display_list.hpp"

namespace eng {
namespace {

int alpha(const Pixmap& p, int x, int y) { return p.at(x, y)[3]; }

QuadCmd quad(const PixmapPtr& src, Affine m) {
  QuadCmd q;
  q.src = src;
  q.sw = src->w;
  q.sh = src->h;
  q.m = m;
  return q;
}

TEST(RasterQuad, AWhitePictureSamplesTheAlphasOfAColouredOne) {
  // A white picture samples its alphas alone, by ways of its own (rows of corners kept from
  // one pixel row to the next, a table of corners when turned); a coloured picture with the
  // same alphas samples all four channels. Over a clear target the alphas must agree.
  constexpr int kW = 23, kH = 17;
  auto white = std::make_shared<Pixmap>(kW, kH);
  auto coloured = std::make_shared<Pixmap>(kW, kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const auto a = static_cast<std::uint8_t>((x * 37 + y * 91 + x * y * 13) % 256);
      std::uint8_t* w = white->at(x, y);
      std::uint8_t* c = coloured->at(x, y);
      w[0] = w[1] = w[2] = w[3] = a;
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
  };
  for (const auto& pose : poses) {
    SCOPED_TRACE(pose.name);
    Pixmap want(80, 70), got(80, 70);
    rasterize(quad(coloured, pose.m), want);
    rasterize(quad(white, pose.m), got);
    int shown = 0;
    for (int y = 0; y < want.h; ++y)
      for (int x = 0; x < want.w; ++x) {
        ASSERT_NEAR(alpha(got, x, y), alpha(want, x, y), 1) << "at " << x << "," << y;
        shown += alpha(want, x, y) > 0;
      }
    EXPECT_GT(shown, 100);
  }
}

}  // namespace
}  // namespace eng
