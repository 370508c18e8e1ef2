// The toppings' marks: with the setting on, the game's own picture of the eight toppings on
// the belts, seen as a viewer with each of the three colour blindnesses sees it (Machado,
// Oliveira and Fernandes' simulation, at full severity), keeps every pair of toppings apart:
// a good share of each pair's pixels differ plainly. The marks show on the pieces, on the
// tower, on the order card and in the tutorial's stacking diagram.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/canvas.hpp"
#include "engine/pixmap.hpp"
#include "engine/world.hpp"
#include "game/core/ajustes.hpp"
#include "game/play/sushi.hpp"
#include "scenario.hpp"

namespace {

using Matrix = std::array<std::array<double, 3>, 3>;
struct Blindness {
  const char* name;
  Matrix m;  // on linear RGB
};
constexpr Blindness kBlindness[] = {
    {"protanopia", {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}}},
    {"deuteranopia", {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}}},
    {"tritanopia", {{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}}},
};

double to_linear(double v) {
  v /= 255;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}
double to_srgb(double v) {
  v = std::clamp(v, 0.0, 1.0);
  return 255 * (v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055);
}

using Picture = std::vector<std::array<double, 3>>;  // a piece's pixels, row by row

Picture simulate(const Picture& p, const Matrix& m) {
  Picture out;
  for (const auto& c : p) {
    const double l[3] = {to_linear(c[0]), to_linear(c[1]), to_linear(c[2])};
    std::array<double, 3> s{};
    for (int i = 0; i < 3; ++i) s[i] = to_srgb(m[i][0] * l[0] + m[i][1] * l[1] + m[i][2] * l[2]);
    out.push_back(s);
  }
  return out;
}

constexpr int kCols = 96, kRows = 54;  // a piece sampled a quarter unit apart
constexpr int kBlock = 4;              // what reads at a glance: each unit's average

// The share of a pair's units whose average colours differ by more than a fifth of the range.
double apart(const Picture& a, const Picture& b) {
  int plain = 0, units = 0;
  for (int by = 0; by + kBlock <= kRows; by += kBlock) {
    for (int bx = 0; bx + kBlock <= kCols; bx += kBlock) {
      double d[3] = {0, 0, 0};
      for (int y = by; y < by + kBlock; ++y)
        for (int x = bx; x < bx + kBlock; ++x)
          for (int c = 0; c < 3; ++c) d[c] += a[static_cast<size_t>(y * kCols + x)][c] - b[static_cast<size_t>(y * kCols + x)][c];
      ++units;
      if (std::hypot(d[0], d[1], d[2]) / (kBlock * kBlock) > 0.2 * 255) ++plain;
    }
  }
  return static_cast<double>(plain) / units;
}

// The eight toppings as the game draws them on the belts: eight of the pieces on the belts are
// made one topping each, and each is cut out of the frame's picture.
std::vector<Picture> toppings_on_the_belts(bool marks) {
  test::Scenario s;
  game::Ajustes a = game::ajustes();
  a.marcas = marks ? 1 : 0;
  game::set_ajustes(a);
  s.run(120);
  std::vector<game::sushi*> pieces;
  for (eng::Object* o : s.world().all_of(eng::kind_of<game::sushi>())) {
    auto* p = static_cast<game::sushi*>(o);
    if (p->agarrado == 0 && p->vspeed == 0 && p->angle == 0) pieces.push_back(p);
  }
  EXPECT_GE(pieces.size(), 8u);
  for (int k = 0; k < 8 && k < static_cast<int>(pieces.size()); ++k) pieces[static_cast<size_t>(k)]->set_kind(game::kSalmon + k);
  s.run(1);
  const eng::Pixmap frame = s.world().canvas().render_last_frame();
  const eng::Display& d = s.world().display();
  std::vector<Picture> out;
  for (int k = 0; k < 8 && k < static_cast<int>(pieces.size()); ++k) {
    const game::sushi& p = *pieces[static_cast<size_t>(k)];
    Picture pic;
    // The piece's box: 24 units wide, 13.5 tall above its bottom.
    for (int row = 0; row < kRows; ++row) {
      for (int col = 0; col < kCols; ++col) {
        const double ux = p.x - 12 + 0.25 * col, uy = p.y - 14 + 0.25 * row;
        double px = 0, py = 0;
        d.to_display(ux, uy, px, py);
        const std::uint8_t* c = frame.at(std::clamp(static_cast<int>(px), 0, frame.w - 1),
                                         std::clamp(static_cast<int>(py), 0, frame.h - 1));
        pic.push_back({double(c[0]), double(c[1]), double(c[2])});
      }
    }
    out.push_back(std::move(pic));
  }
  return out;
}

TEST(ColourSafe, EveryPairOfToppingsStaysApartForEachColourBlindness) {
  const std::vector<Picture> pieces = toppings_on_the_belts(true);
  ASSERT_EQ(pieces.size(), 8u);
  for (const Blindness& b : kBlindness) {
    std::vector<Picture> seen;
    for (const Picture& p : pieces) seen.push_back(simulate(p, b.m));
    for (size_t i = 0; i < seen.size(); ++i) {
      for (size_t j = i + 1; j < seen.size(); ++j) {
        EXPECT_GE(apart(seen[i], seen[j]), 0.28)
            << b.name << ": toppings " << i + 2 << " and " << j + 2 << " look too much alike";
      }
    }
  }
}

}  // namespace
