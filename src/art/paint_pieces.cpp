// paint_pieces.cpp -- the nine sushi pieces and their fall trails. A piece is a soft block
// that fills its image: bottom edge on the bottom row (the piece's y), no outline (the game
// draws a dark silhouette behind it), shaded darker towards the bottom, lit along the top.
#include <cmath>

#include "art/painter.hpp"
#include "art/painters.hpp"

namespace art {

namespace {

constexpr double kW = 25;  // every piece is this wide

constexpr Rgba kRice{250, 246, 236}, kRiceShade{218, 210, 194};
constexpr Rgba kSalmon{250, 134, 78}, kSalmonShade{222, 96, 58}, kSalmonFat{255, 228, 206};
constexpr Rgba kTuna{198, 44, 62}, kTunaShade{146, 26, 46}, kTunaSinew{222, 78, 90};
constexpr Rgba kCrabRed{232, 62, 52}, kCrabWhite{250, 244, 238};
constexpr Rgba kOctopus{178, 50, 92}, kOctopusShade{128, 32, 72}, kSucker{244, 204, 214};
constexpr Rgba kShrimp{250, 152, 112}, kShrimpStripe{255, 232, 218}, kShrimpTail{232, 78, 56};
constexpr Rgba kRoe{250, 118, 36}, kRoeDeep{206, 70, 22};
constexpr Rgba kNori{38, 54, 46}, kNoriSheen{86, 112, 96};
constexpr Rgba kEgg{252, 212, 78}, kEggShade{232, 170, 48}, kEggLayer{238, 186, 62};
constexpr Rgba kAvocado{150, 200, 86}, kAvocadoPale{214, 230, 142}, kAvocadoSkin{58, 104, 48};
constexpr Rgba kWhite{255, 255, 255}, kBlack{0, 0, 0};

double height_of(const eng::Pixmap& t, double density) { return t.h / density; }

// The block of a piece from `top` to its bottom edge, lighter at the top.
void block(Painter& p, double top, double h, double radius, Rgba colour, Rgba shade) {
  p.rounded_rect(0.5, top, kW - 1, h - top, radius);
  p.fill(Paint::linear(0, top, 0, h, colour, shade));
}

// The shared shading inside what is painted: a darker bottom and a light band along the top.
void soften(Painter& p, double top, double h) {
  p.set_mode(Mode::Atop);
  p.rect(0, top, kW, h - top);
  p.fill(Paint::linear(0, h - 5, 0, h, kBlack.with_alpha(0), kBlack.with_alpha(0.22)));
  p.rounded_rect(4, top + 1, kW - 8, 2.2, 1.1);
  p.fill(kWhite.with_alpha(0.45));
  p.set_mode(Mode::Over);
}

// A soft diagonal stripe across a topping, from the top edge to the bottom edge.
void stripe(Painter& p, double x, double h, double width, double lean, const Paint& paint) {
  p.begin_path();
  p.move_to(x, 0);
  p.quad_to(x + lean * 0.2, h / 2, x + lean, h);
  p.stroke(paint, width);
}

// The streak a falling piece leaves: a soft column in its colour with two brighter lines,
// strongest just above the piece, gone at the top.
void streak(eng::Pixmap& target, double density, Rgba colour) {
  Painter p(target, density);
  const double h = height_of(target, density);
  const auto fade = [&](double strength) {
    return Paint::linear(0, 0, 0, h,
                         {{0, colour.with_alpha(0)}, {0.8, colour.with_alpha(strength)},
                          {1, colour.with_alpha(strength * 0.6)}});
  };
  p.rounded_rect(2, 0, kW - 4, h, 6);
  p.fill(fade(0.45));
  for (const double x : {6.5, kW - 6.5}) {
    p.rounded_rect(x - 1.2, 2, 2.4, h - 2, 1.2);
    p.fill(fade(0.6));
  }
}

}  // namespace

void paint_arroz(eng::Pixmap& target, double density, int) {
  Painter p(target, density);
  const double h = height_of(target, density);
  block(p, 0.5, h, 5, kRice, kRiceShade);
  // Grains: short soft ovals on a jittered grid, at fixed turns, so the block reads as rice.
  p.set_mode(Mode::Atop);
  int i = 0;
  for (double gy = 2.6; gy < h - 1; gy += 3.4) {
    for (double gx = 2.2; gx < kW - 1; gx += 3.6, ++i) {
      p.save();
      p.translate(gx + std::sin(i * 2.3) * 1.1, gy + std::cos(i * 1.7) * 0.9);
      p.rotate(i * 47.0);
      p.ellipse(0, 0, 1.35, 0.62);
      p.fill(i % 3 == 0 ? kRiceShade.with_alpha(0.75) : kWhite.with_alpha(0.95));
      p.restore();
    }
  }
  p.set_mode(Mode::Over);
  soften(p, 0.5, h);
}

void paint_salmon(eng::Pixmap& target, double density, int) {
  Painter p(target, density);
  const double h = height_of(target, density);
  block(p, 0.5, h, 5, kSalmon, kSalmonShade);
  p.set_mode(Mode::Atop);
  for (double x = 2; x < kW; x += 5.5) stripe(p, x, h, 1.3, 3.5, kSalmonFat.with_alpha(0.9));
  p.set_mode(Mode::Over);
  soften(p, 0.5, h);
}

void paint_atun(eng::Pixmap& target, double density, int) {
  Painter p(target, density);
  const double h = height_of(target, density);
  block(p, 0.5, h, 4.5, kTuna, kTunaShade);
  // Faint sinew lines: tuna reads by its deep red, the lines only keep it from looking flat.
  p.set_mode(Mode::Atop);
  for (double x = 4; x < kW; x += 7) stripe(p, x, h, 0.8, 4, kTunaSinew.with_alpha(0.55));
  p.set_mode(Mode::Over);
  soften(p, 0.5, h);
}

void paint_cangrejo(eng::Pixmap& target, double density, int) {
  Painter p(target, density);
  const double h = height_of(target, density);
  block(p, 0.5, h, 5.5, kCrabWhite, kRiceShade);
  // The red skin wraps the top half; fine fibres run along the stick through red and white.
  p.set_mode(Mode::Atop);
  p.rect(0, 0, kW, h);
  p.fill(Paint::linear(0, h * 0.42, 0, h * 0.56, kCrabRed, kCrabRed.with_alpha(0)));
  for (double y = 3; y < h - 1; y += 1.9) {
    const bool in_red = y < h * 0.48;
    p.rounded_rect(1 + std::fmod(y * 3.1, 4), y, kW - 6, 0.45, 0.2);
    p.fill(in_red ? lighten(kCrabRed, 0.3).with_alpha(0.6) : kCrabRed.with_alpha(0.2));
  }
  p.set_mode(Mode::Over);
  soften(p, 0.5, h);
}

void paint_pulpo(eng::Pixmap& target, double density, int) {
  Painter p(target, density);
  const double h = height_of(target, density);
  // A wavy top: the bumps stand in the unit the next piece covers.
  p.begin_path();
  p.move_to(0.5, h - 4);
  p.line_to(0.5, 5);
  p.quad_to(0.5, 1.5, 4, 1.5);
  for (double x = 4; x < kW - 5; x += 4) p.quad_to(x + 2, 0.2, x + 4, 1.5);
  p.quad_to(kW - 0.5, 1.5, kW - 0.5, 5);
  p.line_to(kW - 0.5, h - 4);
  p.quad_to(kW - 0.5, h, kW - 4.5, h);
  p.line_to(4.5, h);
  p.quad_to(0.5, h, 0.5, h - 4);
  p.close();
  p.fill(Paint::linear(0, 0, 0, h, kOctopus, kOctopusShade));
  // Suckers along the underside, each a pale ring round a darker dip.
  p.set_mode(Mode::Atop);
  for (double x = 4; x < kW - 2; x += 5.5) {
    p.circle(x, h - 4.5, 2);
    p.fill(kSucker);
    p.circle(x, h - 4.5, 0.9);
    p.fill(mix(kSucker, kOctopus, 0.55));
  }
  p.set_mode(Mode::Over);
  soften(p, 1.5, h);
}

void paint_gamba(eng::Pixmap& target, double density, int) {
  Painter p(target, density);
  const double h = height_of(target, density);
  block(p, 2, h, 5.5, kShrimp, darken(kShrimp, 0.12));
  p.set_mode(Mode::Atop);
  for (double x = 3.5; x < kW - 3; x += 4.2) {
    p.begin_path();
    p.move_to(x, 2);
    p.quad_to(x - 1.8, (2 + h) / 2, x, h);
    p.stroke(kShrimpStripe.with_alpha(0.9), 1.4);
  }
  p.set_mode(Mode::Over);
  soften(p, 2, h);
  // The tail fans up from the right end, over the unit the next piece covers.
  p.begin_path();
  p.move_to(kW - 10, 7);
  p.quad_to(kW - 10, 2, kW - 7, 0.4);
  p.quad_to(kW - 5.5, 1.8, kW - 4, 0.3);
  p.quad_to(kW - 2.5, 1.6, kW - 0.6, 0.6);
  p.quad_to(kW - 0.2, 5, kW - 2, 8.5);
  p.quad_to(kW - 6, 9.5, kW - 10, 7);
  p.close();
  p.fill(Paint::linear(0, 0, 0, 9, darken(kShrimpTail, 0.2), kShrimpTail));
  for (const double x : {kW - 7.5, kW - 4.0}) {
    p.line(x - 0.8, 7, x, 2);
    p.stroke(lighten(kShrimpTail, 0.4).with_alpha(0.65), 0.6);
  }
}

void paint_huevas(eng::Pixmap& target, double density, int) {
  Painter p(target, density);
  const double h = height_of(target, density);
  // A heap of beads above a nori band; a deep orange mass behind them leaves no gaps.
  p.rounded_rect(1, 1, kW - 2, h - 4, 4);
  p.fill(kRoeDeep);
  for (int row = 0; row < 2; ++row) {
    for (double x = 3 + row * 1.6; x < kW - 2; x += 3.2) {
      const double y = 2.6 + row * 2.6;
      p.circle(x, y, 1.75);
      p.fill(Paint::radial(x - 0.5, y - 0.6, 2, lighten(kRoe, 0.25), kRoe));
      p.circle(x - 0.6, y - 0.7, 0.45);
      p.fill(kWhite.with_alpha(0.85));
    }
  }
  p.rounded_rect(0.5, 6.5, kW - 1, h - 6.5, 3);
  p.fill(Paint::linear(0, 6.5, 0, h, kNori, darken(kNori, 0.3)));
  p.set_mode(Mode::Atop);
  p.rect(0, 8, kW, 0.8);
  p.fill(kNoriSheen.with_alpha(0.6));
  p.set_mode(Mode::Over);
}

void paint_tortilla(eng::Pixmap& target, double density, int) {
  Painter p(target, density);
  const double h = height_of(target, density);
  block(p, 0.5, h, 4, kEgg, kEggShade);
  p.set_mode(Mode::Atop);
  // The rolled layers of the omelette, as soft lines along its length.
  for (double y = 4.5; y < h - 1; y += 3.2) {
    p.rect(0, y, kW, 0.55);
    p.fill(kEggLayer.with_alpha(0.8));
  }
  p.set_mode(Mode::Over);
  soften(p, 0.5, h);
  // The nori band ties round the middle.
  p.rounded_rect(9.5, 0, 6, h, 1.2);
  p.fill(Paint::linear(0, 0, 0, h, kNori, darken(kNori, 0.3)));
  p.rect(10.6, 1, 0.8, h - 2);
  p.fill(kNoriSheen.with_alpha(0.6));
}

void paint_aguacate(eng::Pixmap& target, double density, int) {
  Painter p(target, density);
  const double h = height_of(target, density);
  // Fanned slices inside one rounded outline, each overlapping the one before it with a soft
  // shadow: a thin dark skin along the top, flesh paling towards the bottom.
  block(p, 1, h, 4.5, kAvocadoSkin, kAvocadoSkin);
  p.set_mode(Mode::Atop);
  const int n = 5;
  const double step = (kW - 1) / (n + 1.2);
  for (int i = 0; i < n; ++i) {
    const double x0 = 0.5 + i * step, w = step * 2.2;
    const double top = 1 + (i % 2) * 0.7;
    // Each slice leans a little further right, like a fan laid over the rice.
    p.save();
    p.translate(x0, h);
    p.rotate(8 - 4 * i);
    p.rounded_rect(-0.8, top - h, w, h + 4 - top, 3.5);
    p.fill(kBlack.with_alpha(0.18));
    p.rounded_rect(0, top - h, w, h + 4 - top, 3.5);
    p.fill(kAvocadoSkin);
    p.rounded_rect(0.2, top + 1 - h, w - 0.4, h + 4 - top, 3.2);
    p.fill(Paint::linear(0, top - h, 0, 0, kAvocado, kAvocadoPale));
    p.restore();
  }
  p.set_mode(Mode::Over);
  soften(p, 1, h);
}

void paint_trail(eng::Pixmap& target, double density, int frame) {
  static constexpr Rgba kKinds[] = {kRice, kSalmon, kTuna, kCrabRed, kOctopus, kRoe, kEgg, kAvocado};
  streak(target, density, kKinds[static_cast<unsigned>(frame) % 8]);
}

void paint_trailgamba(eng::Pixmap& target, double density, int) { streak(target, density, kShrimp); }

}  // namespace art
