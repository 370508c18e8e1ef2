// family_scenery.cpp -- the scenery sprites: their rows of the sprite table and their painters.
// The hills behind the machine and the bamboo before them, the clouds and the stall's smoke,
// and the statue that carries the tower: a bronze dragon coiled on a stone column, holding a
// glazed bowl of rice in which the tower stands. Everything keeps a clear outline, because in
// fever the landscape is drawn as one flat silhouette.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <numbers>
#include <vector>

#include "art/painter.hpp"
#include "art/sprites.hpp"

namespace art {

namespace {

using eng::Vec2;

constexpr double kTau = 2 * std::numbers::pi;

// A fixed number in [0, 1) for (i, salt): every tile of a layer grows the same trees.
double hash01(int i, int salt) {
  std::uint32_t h = static_cast<std::uint32_t>(i) * 0x9E3779B1u;
  h ^= static_cast<std::uint32_t>(salt) * 0x85EBCA77u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return (h & 0xFFFFFF) / static_cast<double>(0x1000000);
}

double lerp(double a, double b, double t) { return a + (b - a) * t; }

// Premultiplied texels scaled as a whole: the picture fades as one.
void fade(eng::Pixmap& t, double alpha) {
  for (std::uint8_t& v : t.px) v = static_cast<std::uint8_t>(std::lround(v * alpha));
}

// ---------------------------------------------------------------------------------------------
// Hills. Each layer's ridge is one function of the stage x, so its four images (the two
// middle halves and the two ends past the view) meet seamlessly; their origin is on the bottom
// edge, which stands at the layer's height, and the body fades into the layer's band colour
// before it, so the band drawn below carries it on. Each image is as tall as the layer's last
// shown height is below the view's bottom: it has just left the view when it stops being drawn.

struct Wave {
  double amp, period, phase;
};

struct Hills {
  double h;          // image height
  double mid;        // ridge height above the layer's line, before the waves
  Wave waves[3];
  double lo, hi;     // the ridge stays within these heights
  double peaky;      // > 1 sharpens the peaks and widens the valleys
  Rgba band, haze, rim;
  double rim_w;      // the backlit edge along the ridge
  double tree_step;  // canopy bumps along the ridge, 0 for bare hills
  double tree_r0, tree_r1;
  bool pagoda;
};

// Farthest first. The sunset sits in the saddle between the two tall peaks of layer 5.
constexpr Hills kHills[5] = {
    {140, 78, {{40, 173, -1.88}, {17, 71, 0.4}, {8, 29, 2.0}}, 22, 132, 1.6,
     {157, 138, 111}, {214, 184, 160}, {246, 210, 176}, 1.0, 0, 0, 0, false},
    {67, 43, {{10, 131, 0.7}, {6, 53, 2.2}, {2.5, 23, 1.1}}, 24, 62, 1,
     {166, 146, 117}, {200, 174, 144}, {222, 190, 156}, 1.0, 0, 0, 0, false},
    {69, 38, {{11, 109, 2.9}, {5, 47, 0.3}, {2, 19, 1.7}}, 20, 56, 1,
     {150, 132, 107}, {178, 154, 126}, {206, 174, 142}, 0.9, 9, 1.3, 2.1, true},
    {85, 52, {{12, 97, 4.1}, {7, 41, 1.2}, {2, 17, 0}}, 30, 74, 1,
     {134, 117, 96}, {152, 130, 106}, {190, 156, 124}, 0.9, 4.4, 1.8, 3.2, false},
    {77, 42, {{14, 151, 0.2}, {7, 57, 3.3}, {3, 21, 0.9}}, 18, 66, 1,
     {112, 98, 80}, {124, 108, 88}, {166, 134, 106}, 0.8, 3.8, 2.2, 3.8, false},
};

// The stage x where each image is drawn (its origin) and the stretch of ridge it shows: the
// ends reach past the widest view, of a square display.
struct Tile {
  double at, left, right;
};
constexpr Tile kTiles[4] = {{179, 42, 182}, {180, 178, 318}, {44, -64, 46}, {315, 313, 424}};

constexpr const Hills& hills_of(int layer) { return kHills[5 - layer]; }

double ridge(const Hills& s, double x) {
  double r = s.mid;
  for (const Wave& w : s.waves) r += w.amp * std::sin(kTau * x / w.period + w.phase);
  r = std::clamp(r, s.lo, s.hi);
  if (s.peaky != 1) r = s.lo + (s.hi - s.lo) * std::pow((r - s.lo) / (s.hi - s.lo), s.peaky);
  return r;
}

// A small pagoda on a far hill: a silhouette of stacked roofs, 20 units tall.
void pagoda(Painter& p, double x, double ground, const Paint& paint) {
  p.rect(x - 1.4, ground - 14, 2.8, 15);
  p.fill(paint);
  for (int tier = 0; tier < 4; ++tier) {
    const double y = ground - 2.6 - tier * 3.4, half = 4 - tier * 0.7;
    p.begin_path();
    p.move_to(x - half - 0.8, y - 1.1);
    p.quad_to(x - half * 0.5, y - 0.3, x, y - 2.1);
    p.quad_to(x + half * 0.5, y - 0.3, x + half + 0.8, y - 1.1);
    p.line_to(x + half - 0.4, y + 0.3);
    p.line_to(x - half + 0.4, y + 0.3);
    p.close();
    p.fill(paint);
  }
  p.begin_path();
  p.move_to(x, ground - 20);
  p.line_to(x, ground - 14);
  p.stroke(paint, 0.5);
}

constexpr double kPagodaX = 76;  // on a shoulder of layer 3, low enough to fit its image

// The layer's ridge and its trees over a tile, moved down by dy, filled with `paint`.
// Coordinates: stage x, y up from the layer's line negative.
void hill_shape(Painter& p, const Hills& s, const Tile& t, double dy, const Paint& paint) {
  std::vector<Vec2> pts;
  for (double x = t.left - 1; x <= t.right + 1; x += 0.5) pts.push_back({x, dy - ridge(s, x)});
  pts.push_back({t.right + 1, 2});
  pts.push_back({t.left - 1, 2});
  p.polygon(pts);
  p.fill(paint);
  if (s.tree_step > 0) {
    const int first = static_cast<int>(std::floor((t.left - 8) / s.tree_step));
    const int last = static_cast<int>(std::ceil((t.right + 8) / s.tree_step));
    for (int i = first; i <= last; ++i) {
      const double x = (i + hash01(i, 7) * 0.6) * s.tree_step;
      const double r = lerp(s.tree_r0, s.tree_r1, hash01(i, 11));
      p.circle(x, dy - ridge(s, x) + r * 0.45, r);
      p.fill(paint);
    }
  }
}

void paint_hill(eng::Pixmap& target, double density, int layer, int tile) {
  const Hills& s = hills_of(layer);
  const Tile& t = kTiles[tile];
  Painter p(target, density);
  p.translate(-t.left, s.h);
  // The whole shape in the backlit colour, then the body over it a little lower: what stays
  // uncovered is a bright edge along every ridge and treetop.
  hill_shape(p, s, t, 0, s.rim);
  p.set_mode(Mode::Atop);
  hill_shape(p, s, t, s.rim_w, Paint::linear(0, -s.hi, 0, -0.3 * s.h, s.haze, s.band));
  p.set_mode(Mode::Over);
  if (s.pagoda && t.left < kPagodaX + 6 && t.right > kPagodaX - 6) {
    pagoda(p, kPagodaX, 1 - ridge(s, kPagodaX), darken(mix(s.haze, s.band, 0.5), 0.15));
  }
}

template <int Layer, int Tile>
void paint_hill_tile(eng::Pixmap& target, double density, int) {
  paint_hill(target, density, Layer, Tile);
}

constexpr double kHillDensity = 3;

constexpr SpriteDef hill(const char* name, int layer, int tile, PaintFn paint) {
  const Tile& t = kTiles[tile];
  const double h = hills_of(layer).h;
  return {name, 1, t.right - t.left, h, t.at - t.left, h, {}, paint, kHillDensity};
}

// ---------------------------------------------------------------------------------------------
// Bamboo: two stands, 212 wide so two copies 167 apart cover every view, drawn from their
// top-left corner. spr_bambu1 is the back stand, spr_bambu2 the front one. Frame 0 is the
// title's close look, lit by the stall; frame 1 the same stand seen from the play framing,
// hazier, so it stays behind the belts and pieces.

constexpr double kBambooW = 212, kBambooH = 190;

struct BambooLook {
  Rgba stalk, stalk_shade, node, leaf, leaf_light;
};

struct Stand {
  int stalks, salt;
  double w0, w1;  // stalk width range
  double leaf;    // leaf length
  BambooLook look[2];
};

const Stand kStands[2] = {
    {15, 3, 2.0, 3.0, 8,
     {{{122, 142, 100}, {96, 116, 82}, {80, 98, 70}, {110, 138, 94}, {176, 190, 132}},
      {{110, 114, 88}, {96, 100, 78}, {86, 90, 70}, {102, 108, 82}, {132, 132, 102}}}},
    {9, 5, 3.4, 4.8, 11,
     {{{90, 124, 88}, {62, 92, 66}, {48, 72, 54}, {86, 126, 84}, {196, 206, 140}},
      {{82, 92, 72}, {68, 78, 62}, {58, 66, 54}, {76, 90, 68}, {112, 116, 90}}}},
};

// A drooping leaf from the origin along +x, `len` long.
void leaf(Painter& p, double len, double width, const Paint& paint) {
  p.begin_path();
  p.move_to(0, 0);
  p.quad_to(len * 0.35, -width, len, width * 0.3);
  p.quad_to(len * 0.4, width * 0.9, 0, 0);
  p.close();
  p.fill(paint);
}

void paint_stand(eng::Pixmap& target, double density, int frame, const Stand& s) {
  Painter p(target, density);
  const BambooLook& c = s.look[frame == 0 ? 0 : 1];
  for (int i = 0; i < s.stalks; ++i) {
    const double x = (i + 0.2 + 0.6 * hash01(i, s.salt)) * kBambooW / s.stalks;
    const double top = 6 + 30 * hash01(i, s.salt + 1);
    const double w = lerp(s.w0, s.w1, hash01(i, s.salt + 2));
    const double lean = (hash01(i, s.salt + 3) - 0.5) * 12;
    auto at = [&](double y) { return x + lean * (1 - y / kBambooH); };

    // The stalk narrows to its tip and is darker on the side away from the light.
    p.polygon({{x - w / 2, kBambooH + 1}, {at(top + 12) - w * 0.36, top + 12}, {at(top), top},
               {at(top + 12) + w * 0.36, top + 12}, {x + w / 2, kBambooH + 1}});
    p.fill(Paint::linear(x - w / 2, 0, x + w / 2, 0, c.stalk, c.stalk_shade));
    // Nodes every 15 to 19 units.
    const double gap = 15 + 4 * hash01(i, s.salt + 4);
    for (double y = top + gap * 0.6; y < kBambooH; y += gap) {
      p.rounded_rect(at(y) - w * 0.55, y - 0.5, w * 1.1, 1.1, 0.5);
      p.fill(c.node);
    }
    // Twigs from the upper nodes, sides taking turns, each hung with drooping leaves.
    for (int spray = 0; spray < 3; ++spray) {
      const double y = top + 8 + spray * gap * 0.75;
      const double side = (i + spray) % 2 == 0 ? 1 : -1;
      const double reach = s.leaf * (0.6 + 0.4 * hash01(i * 3 + spray, s.salt + 5));
      const Vec2 from{at(y) + side * w * 0.3, y};
      const Vec2 to{from.x + side * reach, y - reach * 0.45};
      p.line(from.x, from.y, to.x, to.y);
      p.stroke(c.leaf, 0.5);
      const int leaves = 3 + static_cast<int>(3 * hash01(i * 7 + spray, s.salt + 6));
      for (int k = 0; k < leaves; ++k) {
        const double u = 0.35 + 0.65 * k / (leaves - 1.0);
        const double droop = 25 + 45 * hash01(i * 11 + spray * 5 + k, s.salt + 7);
        p.save();
        p.translate(lerp(from.x, to.x, u), lerp(from.y, to.y, u));
        p.scale(side, 1);
        p.rotate(-droop);
        leaf(p, s.leaf * (0.7 + 0.4 * hash01(i * 5 + k, s.salt + 8)), s.leaf * 0.16,
             Paint::linear(0, -2, 0, 2, c.leaf_light, c.leaf));
        p.restore();
      }
    }
  }
}

void paint_bambu1(eng::Pixmap& target, double density, int frame) {
  paint_stand(target, density, frame, kStands[0]);
}
void paint_bambu2(eng::Pixmap& target, double density, int frame) {
  paint_stand(target, density, frame, kStands[1]);
}

// ---------------------------------------------------------------------------------------------
// Sky and smoke.

constexpr Rgba kCloudTop{255, 239, 204}, kCloudShade{242, 190, 160}, kCloudUnder{240, 168, 142};

// A dusk cloud, 64 x 28 with its origin at the centre, flat underneath: three shapes.
void paint_nube(eng::Pixmap& target, double density, int frame) {
  struct Bump {
    double x, y, r;
  };
  static const std::vector<Bump> kShapes[3] = {
      {{12, 19, 7}, {22, 14, 9}, {34, 11, 10}, {45, 15, 8}, {54, 19, 6}, {28, 20, 7}},
      {{10, 20, 6}, {19, 15, 8}, {29, 16, 7}, {39, 10, 9}, {50, 16, 7}, {57, 20, 5}},
      {{14, 18, 7}, {26, 12, 10}, {37, 15, 8}, {47, 18, 6}, {33, 20, 7}, {20, 20, 6}},
  };
  Painter p(target, density);
  for (const Bump& b : kShapes[frame % 3]) {
    p.circle(b.x, b.y, b.r);
    p.fill(kCloudTop);
  }
  p.set_mode(Mode::Erase);
  p.rect(0, 23, 64, 5);
  p.fill(Rgba{0, 0, 0});
  p.set_mode(Mode::Atop);
  p.rect(0, 0, 64, 28);
  p.fill(Paint::linear(0, 6, 0, 23, kCloudTop, kCloudShade));
  p.rounded_rect(4, 20.4, 56, 2.6, 1.3);
  p.fill(kCloudUnder.with_alpha(0.7));
}

constexpr Rgba kSmoke{238, 230, 216}, kSmokeShade{196, 190, 182};

// A smoke puff, 20 x 18 with its origin at the centre; its five frames billow round.
void paint_humo(eng::Pixmap& target, double density, int frame) {
  Painter p(target, density);
  p.translate(10, 9);
  p.rotate(frame * 72.0 / 5);
  for (int i = 0; i < 5; ++i) {
    const double a = kTau * i / 5 + frame * 0.25;
    const double r = 3.6 + 1.2 * std::sin(i * 2.1 + frame * 1.26);
    p.circle(3.6 * std::cos(a), 3.2 * std::sin(a), r);
    p.fill(kSmoke);
  }
  p.circle(0, 0, 4.6);
  p.fill(kSmoke);
  p.set_mode(Mode::Atop);
  p.rotate(-frame * 72.0 / 5);
  p.rect(-10, -9, 20, 18);
  p.fill(Paint::radial(-2.5, -2.5, 9, kSmoke, kSmokeShade));
}

// ---------------------------------------------------------------------------------------------
// The statue. Its parts are painted in statue coordinates: units from the point where the
// statue stands (the tower's first piece stands on it; the tower's axis is 23 to the right).
// Each part says where the statue draws it and the corner of its image in those coordinates,
// which gives the sprite's origin.

struct Part {
  double dx, dy;       // where the statue draws it, from the statue's position
  double left, top;    // the image's top-left corner, statue coordinates
  double w, h;
};

constexpr Part kBowl{-1, 0, -27, -8, 100, 44};
constexpr Part kNeck{41, -42, 54, -44, 52, 106};
constexpr Part kHead{98, -27, 36, -78, 80, 92};
constexpr Part kBody{-39, 19, -52, 19, 142, 136};
constexpr Part kTail{-25, 137, -54, 128, 58, 92};
constexpr Part kColumnBack{23, 141, -5, 141, 56, 172};
constexpr Part kColumnFront{23, 142, -4, 142, 54, 171};
// The rising dragon is drawn at one point: its columns, then the dragon itself.
constexpr double kRiseDx = 53, kRiseDy = 117;
constexpr double kRise = 30;  // how far below its pose the dragon starts
constexpr Part kRiseColumns{kRiseDx, kRiseDy, -5, 141, 56, 172};
constexpr Part kRiseDragon{kRiseDx, kRiseDy, -54, -84, 170, 304 + kRise};

constexpr SpriteDef part(const char* name, int frames, const Part& p, PaintFn paint,
                         double density = 4) {
  return {name, frames, p.w, p.h, p.dx - p.left, p.dy - p.top, {}, paint, density};
}

// Bronze gone green, with gold, and a red mane.
constexpr Rgba kBronzeDark{34, 66, 64}, kBronze{62, 114, 102}, kBronzeLight{128, 178, 150};
constexpr Rgba kBelly{226, 196, 132}, kGold{222, 172, 92}, kMane{214, 92, 64};
constexpr Rgba kManeTip{246, 150, 96}, kHorn{240, 222, 180}, kEye{255, 214, 110};
constexpr Rgba kInk{26, 30, 34};
// The bowl: indigo glaze, cream rim and waves, rice.
constexpr Rgba kGlaze{50, 78, 104}, kGlazeDark{28, 44, 64}, kGlazeLight{92, 124, 148};
constexpr Rgba kCream{240, 219, 192}, kRice{250, 246, 236}, kRiceShade{214, 204, 186};
constexpr Rgba kBowlInside{30, 40, 54};
// The column: dark teal stone with gold rings.
constexpr Rgba kStone{72, 98, 96}, kStoneDark{36, 54, 56}, kStoneLight{112, 140, 130};

struct Cubic {
  Vec2 a, b, c, d;
};

// Points along a chain of cubic curves, each with the unit normal on the left of travel
// (turned a quarter towards +x from straight up) and the length travelled so far.
struct Spine {
  std::vector<Vec2> pt, nrm;
  std::vector<double> len;
};

Spine spine(std::initializer_list<Cubic> segments) {
  Spine s;
  for (const Cubic& c : segments) {
    for (int i = s.pt.empty() ? 0 : 1; i <= 24; ++i) {
      const double t = i / 24.0, u = 1 - t;
      const double b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
      s.pt.push_back({b0 * c.a.x + b1 * c.b.x + b2 * c.c.x + b3 * c.d.x,
                      b0 * c.a.y + b1 * c.b.y + b2 * c.c.y + b3 * c.d.y});
    }
  }
  const size_t n = s.pt.size();
  double run = 0;
  for (size_t i = 0; i < n; ++i) {
    const Vec2 a = s.pt[i == 0 ? 0 : i - 1], b = s.pt[i + 1 < n ? i + 1 : n - 1];
    const double dx = b.x - a.x, dy = b.y - a.y, l = std::max(1e-9, std::hypot(dx, dy));
    s.nrm.push_back({-dy / l, dx / l});
    if (i > 0) run += std::hypot(s.pt[i].x - s.pt[i - 1].x, s.pt[i].y - s.pt[i - 1].y);
    s.len.push_back(run);
  }
  return s;
}

// A tube along the spine whose width eases from w0 to w1, its centre moved `off` along the
// normal, with round ends.
void tube(Painter& p, const Spine& s, double w0, double w1, double off, const Paint& paint) {
  const double total = s.len.back();
  auto half = [&](size_t i) { return lerp(w0, w1, s.len[i] / total) / 2; };
  auto centre = [&](size_t i) {
    return Vec2{s.pt[i].x + s.nrm[i].x * off, s.pt[i].y + s.nrm[i].y * off};
  };
  std::vector<Vec2> outline;
  for (size_t i = 0; i < s.pt.size(); ++i) {
    const Vec2 c = centre(i);
    outline.push_back({c.x + s.nrm[i].x * half(i), c.y + s.nrm[i].y * half(i)});
  }
  for (size_t i = s.pt.size(); i-- > 0;) {
    const Vec2 c = centre(i);
    outline.push_back({c.x - s.nrm[i].x * half(i), c.y - s.nrm[i].y * half(i)});
  }
  p.polygon(outline);
  p.fill(paint);
  for (const size_t i : {size_t{0}, s.pt.size() - 1}) {
    p.circle(centre(i).x, centre(i).y, half(i));
    p.fill(paint);
  }
}

// The index of the spine point nearest `at` units along it.
size_t along(const Spine& s, double at) {
  return static_cast<size_t>(std::lower_bound(s.len.begin(), s.len.end(), at) - s.len.begin());
}

// A scaled body: dark rim, bronze, a top light, the belly plates on the far side from the
// spine, the scales (shifted `phase` units along, so they seem to slide), and gold fins on the
// back every `fin_step` units (0: none).
void scaled_body(Painter& p, const Spine& s, double w0, double w1, double phase,
                 double fin_step) {
  const double total = s.len.back();
  for (double at = fin_step * 0.5; fin_step > 0 && at < total - 2; at += fin_step) {
    const size_t i = std::min(along(s, at), s.pt.size() - 1);
    const double hw = lerp(w0, w1, at / total) / 2;
    const Vec2 c = s.pt[i], n = s.nrm[i], t{n.y, -n.x};
    const double fin = hw * 0.7;
    p.polygon({{c.x + n.x * (hw - 1) - t.x * 2.2, c.y + n.y * (hw - 1) - t.y * 2.2},
               {c.x + n.x * (hw + fin) + t.x * 1.6, c.y + n.y * (hw + fin) + t.y * 1.6},
               {c.x + n.x * (hw - 1) + t.x * 2.4, c.y + n.y * (hw - 1) + t.y * 2.4}});
    p.fill(kGold);
  }
  tube(p, s, w0, w1, 0, kBronzeDark);
  tube(p, s, w0 - 2.2, w1 - 1.8, 0, kBronze);
  p.set_mode(Mode::Atop);
  tube(p, s, (w0 - 2.2) * 0.36, (w1 - 1.8) * 0.36, -w0 * 0.24, kBelly);
  for (double at = std::fmod(phase, 3.5); at < total; at += 3.5) {
    const size_t i = std::min(along(s, at), s.pt.size() - 1);
    const double hw = lerp(w0, w1, at / total) / 2 - 1.2;
    const Vec2 c = s.pt[i], n = s.nrm[i], t{n.y, -n.x};
    p.begin_path();
    p.move_to(c.x + n.x * hw - t.x, c.y + n.y * hw - t.y);
    p.quad_to(c.x + t.x * 1.6, c.y + t.y * 1.6, c.x - n.x * hw - t.x, c.y - n.y * hw - t.y);
    p.stroke(kBronzeDark.with_alpha(0.45), 0.55);
  }
  p.save();
  p.translate(-0.4, -1.6);
  tube(p, s, (w0 - 2.2) * 0.4, (w1 - 1.8) * 0.4, w0 * 0.12, kBronzeLight.with_alpha(0.7));
  p.restore();
  p.set_mode(Mode::Over);
}

// A flame-like tuft from `root` towards `tip`.
void tuft(Painter& p, Vec2 root, Vec2 tip, double width) {
  const double dx = tip.x - root.x, dy = tip.y - root.y, l = std::hypot(dx, dy);
  const double nx = -dy / l * width, ny = dx / l * width;
  p.begin_path();
  p.move_to(root.x + nx, root.y + ny);
  p.quad_to(root.x + dx * 0.6 + nx * 0.8, root.y + dy * 0.6 + ny * 0.8, tip.x, tip.y);
  p.quad_to(root.x + dx * 0.5 - nx * 0.6, root.y + dy * 0.5 - ny * 0.6, root.x - nx,
            root.y - ny);
  p.close();
  p.fill(Paint::linear(root.x, root.y, tip.x, tip.y, kMane, kManeTip));
}

// Where the neck meets the head.
constexpr Vec2 kJoint{96, -20};

void neck_shape(Painter& p) {
  const Spine s = spine({{{68, 50}, {76, 30}, {68, 10}, {78, -2}},
                         {{78, -2}, {82, -12}, {88, -18}, kJoint}});
  scaled_body(p, s, 20, 14, 0, 7);
}

// The head looks left at the tower. Its frames follow the neck's rise and fall (k / 3.6 up at
// step k of 22), open the jaw a little at the top of the breath, sway the whiskers and blink.
void head_shape(Painter& p, int frame) {
  const double k = frame <= 22 ? frame : 44 - frame;
  const double sway = std::sin(kTau * frame / 44);
  const double open = 1.8 * k / 22;
  const bool blink = frame >= 30 && frame < 33;
  p.save();
  p.translate(0, -k / 3.6);
  // Drawn round (96, -28) and set on the neck's joint a quarter larger.
  p.translate(kJoint.x, kJoint.y);
  p.scale(1.25);
  p.translate(-96, 28);

  for (int i = 0; i < 5; ++i) {
    tuft(p, {92 + 2.5 * i, -40 + 5.0 * i}, {102 + 1.2 * i + sway, -50 + 7.0 * i}, 2.6);
  }
  for (const double spread : {0.0, 6.0}) {
    p.begin_path();
    p.move_to(88 + spread * 0.5, -40);
    p.quad_to(96 + spread, -50, 104 + spread * 0.6, -58 + spread);
    p.stroke(kHorn, 2.2);
  }

  // The lower jaw, then the head over it.
  p.polygon({{86, -28}, {68, -26 + open}, {66, -22 + open}, {72, -19 + open}, {86, -20}});
  p.fill(kBronzeDark);
  p.begin_path();
  p.move_to(85, -24);
  p.line_to(69, -23 + open);
  p.stroke(kCream, 0.9);
  // The skull and snout in the dark rim colour, then again a unit smaller in bronze.
  const Paint lit = Paint::linear(0, -42, 0, -24, kBronzeLight, kBronze);
  p.ellipse(88, -33, 11, 9);
  p.fill(kBronzeDark);
  p.rounded_rect(62, -40, 28, 13, 5.5);
  p.fill(kBronzeDark);
  p.ellipse(88, -33, 10, 8);
  p.fill(lit);
  p.rounded_rect(63, -39, 26, 11, 4.8);
  p.fill(lit);
  p.ellipse(80, -39.5, 8, 2);
  p.fill(kBronzeLight.with_alpha(0.8));
  p.circle(64.5, -36, 2.6);  // the nose, with a nostril
  p.fill(kBronze);
  p.circle(64, -35.6, 0.9);
  p.fill(kInk);

  // The eye under its gold brow.
  if (blink) {
    p.begin_path();
    p.move_to(79.5, -36);
    p.line_to(85, -36);
    p.stroke(kInk, 1.1);
  } else {
    p.ellipse(82, -36, 3.2, 2.6);
    p.fill(kEye);
    p.circle(81.2, -36, 1.3);
    p.fill(kInk);
  }
  p.begin_path();
  p.move_to(77, -39.5);
  p.quad_to(82, -43, 88, -40);
  p.stroke(kGold, 1.4);

  // Whiskers trailing from the snout, and a beard under the jaw.
  for (const double drop : {0.0, 5.0}) {
    p.begin_path();
    p.move_to(65, -31 + drop * 0.3);
    p.cubic_to(58, -28 + drop + sway, 50 + sway, -16 + drop, 58 + sway * 2, -8 + drop * 0.4);
    p.stroke(kGold, 0.9);
  }
  tuft(p, {80, -21}, {76 + sway, -8}, 2.2);
  p.restore();
}

const Spine& body_spine() {
  static const Spine s = spine({{{70, 43}, {44, 55}, {2, 39}, {-14, 59}},
                                {{-14, 59}, {-26, 80}, {-6, 92}, {22, 90}},
                                {{22, 90}, {58, 88}, {70, 112}, {44, 122}},
                                {{44, 122}, {22, 130}, {2, 128}, {-10, 144}}});
  return s;
}

// The coils under the bowl: they breathe, and their scales slide along, over 10 frames.
void body_shape(Painter& p, int frame) {
  const double breath = 1 + 0.05 * std::sin(kTau * frame / 10);
  scaled_body(p, body_spine(), 26 * breath, 16 * breath, frame * 0.35, 0);
}

// The tail hangs down beside the column; its tip swings over 11 frames.
void tail_shape(Painter& p, int frame) {
  const double sway = std::sin(kTau * frame / 11);
  const Spine s = spine({{{-8, 140}, {-26, 146}, {-34, 166}, {-24, 178}},
                         {{-24, 178}, {-14, 188}, {-26 + 5 * sway, 200}, {-38 + 8 * sway, 196}}});
  const Vec2 tip = s.pt.back();
  tuft(p, tip, {tip.x - 8 + 2 * sway, tip.y - 9}, 3);
  tuft(p, tip, {tip.x - 10, tip.y + 2 + sway}, 2.6);
  scaled_body(p, s, 16, 5, 0, 9);
}

// The column: its dark back, a unit larger, and its lit front drawn over it.
void column_back(Painter& p) {
  p.rounded_rect(-5, 141, 56, 10, 2);
  p.fill(kStoneDark);
  p.rect(1, 149, 44, 170);
  p.fill(kStoneDark);
}

void column_front(Painter& p) {
  p.rect(2, 150, 42, 170);
  p.fill(Paint::linear(2, 0, 44, 0,
                       {{0, kStoneDark}, {0.28, kStoneLight}, {0.6, kStone}, {1, kStoneDark}}));
  p.set_mode(Mode::Atop);
  for (double x = 8; x < 42; x += 6) {
    p.rect(x, 150, 0.8, 170);
    p.fill(kStoneDark.with_alpha(0.35));
  }
  p.set_mode(Mode::Over);
  p.rounded_rect(-4, 142, 54, 8, 2);
  p.fill(Paint::linear(0, 142, 0, 150, kStoneLight, kStone));
  for (const double y : {153.0, 158.0}) {
    p.rect(2, y, 42, 1.4);
    p.fill(kGold);
  }
}

// The front half of the rim's ellipse, from its right end to its left, added to the path.
void front_rim(Painter& p, double cx, double cy, double rx, double ry) {
  p.save();
  p.translate(cx, cy);
  p.scale(1, ry / rx);
  p.arc(0, 0, rx, 0, -180);
  p.restore();
}

void paint_bol(eng::Pixmap& target, double density, int) {
  Painter p(target, density);
  p.translate(-kBowl.left, -kBowl.top);
  // Statue coordinates: the rice surface is at y 0, the bowl's axis at x 23, 100 wide.
  constexpr double cx = 23, rx = 49, ry = 6, rim = -1.5;
  // Inside: the far wall, the rice heaped in it.
  p.ellipse(cx, rim, rx, ry);
  p.fill(kBowlInside);
  p.ellipse(cx, rim + 1.6, rx - 3, 4.4);
  p.fill(Paint::linear(0, rim - 2.8, 0, rim + 6, kRice, kRiceShade));
  // The body, curving down to its foot.
  p.begin_path();
  p.move_to(cx - rx, rim);
  p.cubic_to(cx - rx, rim + 18, cx - 24, rim + 32, cx, rim + 32);
  p.cubic_to(cx + 24, rim + 32, cx + rx, rim + 18, cx + rx, rim);
  front_rim(p, cx, rim, rx, ry);
  p.close();
  p.fill(Paint::linear(0, rim, 0, rim + 32, kGlaze, kGlazeDark));
  p.rounded_rect(cx - 16, rim + 29, 32, 7, 2);
  p.fill(kGlazeDark);
  // Cream waves round the body, kept on the glaze.
  p.set_mode(Mode::Atop);
  for (double x = cx - rx; x < cx + rx; x += 8) {
    for (const double r : {3.6, 2.2}) {
      p.begin_path();
      p.arc(x + 4, rim + 17, r, 180, 0);
      p.stroke(kCream.with_alpha(0.8), 0.7);
    }
  }
  p.ellipse(cx - 22, rim + 9, 14, 3.2);
  p.fill(kGlazeLight.with_alpha(0.5));
  p.set_mode(Mode::Over);
  // The cream lip at the front.
  p.begin_path();
  front_rim(p, cx, rim, rx - 0.6, ry - 0.4);
  p.stroke(kCream, 1.6);
}

void paint_cuello(eng::Pixmap& target, double density, int) {
  Painter p(target, density);
  p.translate(-kNeck.left, -kNeck.top);
  neck_shape(p);
}

void paint_cabeza(eng::Pixmap& target, double density, int frame) {
  Painter p(target, density);
  p.translate(-kHead.left, -kHead.top);
  head_shape(p, frame);
}

void paint_cuerpo(eng::Pixmap& target, double density, int frame) {
  Painter p(target, density);
  p.translate(-kBody.left, -kBody.top);
  body_shape(p, frame);
}

void paint_cola(eng::Pixmap& target, double density, int frame) {
  Painter p(target, density);
  p.translate(-kTail.left, -kTail.top);
  tail_shape(p, frame);
}

void paint_columna2(eng::Pixmap& target, double density, int) {
  Painter p(target, density);
  p.translate(-kColumnBack.left, -kColumnBack.top);
  column_back(p);
}

void paint_columna1(eng::Pixmap& target, double density, int) {
  Painter p(target, density);
  p.translate(-kColumnFront.left, -kColumnFront.top);
  column_front(p);
}

// The rising dragon: the columns as the statue draws them, then the dragon coming up into its
// pose and out of the haze over 14 frames; the last is the pose the statue takes over.
void paint_drag_tran1(eng::Pixmap& target, double density, int) {
  Painter p(target, density);
  p.translate(-kRiseColumns.left, -kRiseColumns.top);
  column_back(p);
  column_front(p);
}

void paint_drag_tran2(eng::Pixmap& target, double density, int frame) {
  const double t = frame / 13.0, rise = 1 - (1 - t) * (1 - t);
  Painter p(target, density);
  p.translate(-kRiseDragon.left, -kRiseDragon.top + kRise * (1 - rise));
  neck_shape(p);
  head_shape(p, 0);
  tail_shape(p, 0);
  body_shape(p, 0);
  fade(target, 0.25 + 0.75 * rise);
}

const SpriteDef kScenery[] = {
    // Hill layers 5 (farthest) to 1, four images each: the middle halves a and b (their
    // origins at 179 and 180) and the ends i and d (at 44 and 315), bottom edge at the layer's
    // height.
    hill("spr_fondo5a", 5, 0, paint_hill_tile<5, 0>),
    hill("spr_fondo5b", 5, 1, paint_hill_tile<5, 1>),
    hill("spr_fondo5i", 5, 2, paint_hill_tile<5, 2>),
    hill("spr_fondo5d", 5, 3, paint_hill_tile<5, 3>),
    hill("spr_fondo4a", 4, 0, paint_hill_tile<4, 0>),
    hill("spr_fondo4b", 4, 1, paint_hill_tile<4, 1>),
    hill("spr_fondo4i", 4, 2, paint_hill_tile<4, 2>),
    hill("spr_fondo4d", 4, 3, paint_hill_tile<4, 3>),
    hill("spr_fondo3a", 3, 0, paint_hill_tile<3, 0>),
    hill("spr_fondo3b", 3, 1, paint_hill_tile<3, 1>),
    hill("spr_fondo3i", 3, 2, paint_hill_tile<3, 2>),
    hill("spr_fondo3d", 3, 3, paint_hill_tile<3, 3>),
    hill("spr_fondo2a", 2, 0, paint_hill_tile<2, 0>),
    hill("spr_fondo2b", 2, 1, paint_hill_tile<2, 1>),
    hill("spr_fondo2i", 2, 2, paint_hill_tile<2, 2>),
    hill("spr_fondo2d", 2, 3, paint_hill_tile<2, 3>),
    hill("spr_fondo1a", 1, 0, paint_hill_tile<1, 0>),
    hill("spr_fondo1b", 1, 1, paint_hill_tile<1, 1>),
    hill("spr_fondo1i", 1, 2, paint_hill_tile<1, 2>),
    hill("spr_fondo1d", 1, 3, paint_hill_tile<1, 3>),
    // Bamboo, from the top-left corner: frame 0 on the title, frame 1 in play.
    {"spr_bambu1", 2, kBambooW, kBambooH, 0, 0, {}, paint_bambu1},
    {"spr_bambu2", 2, kBambooW, kBambooH, 0, 0, {}, paint_bambu2},
    // The clouds of the stage's two cloud layers (three shapes) and the stall's smoke puff
    // (five frames), both from their centre.
    {"spr_nube", 3, 64, 28, 32, 14, {}, paint_nube, 8},
    {"spr_humo", 5, 20, 18, 10, 9, {}, paint_humo},
    // The statue. The bowl's origin is where the tower's first piece stands, 24 units left of
    // its axis; it is drawn there by the falling bowl too.
    part("spr_bol", 1, kBowl, paint_bol),
    part("spr_cuello", 1, kNeck, paint_cuello),
    part("spr_cabeza", 44, kHead, paint_cabeza, 3),
    part("spr_cuerpo", 10, kBody, paint_cuerpo, 3),
    part("spr_cola", 11, kTail, paint_cola),
    part("spr_columna2", 1, kColumnBack, paint_columna2),
    part("spr_columna1", 1, kColumnFront, paint_columna1),
    part("spr_drag_tran1", 1, kRiseColumns, paint_drag_tran1),
    part("spr_drag_tran2", 14, kRiseDragon, paint_drag_tran2, 2),
};

}  // namespace

std::span<const SpriteDef> scenery_sprites() { return kScenery; }

}  // namespace art
