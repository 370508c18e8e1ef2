#include "engine/particles.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <optional>

#include "engine/canvas.hpp"
#include "engine/maths.hpp"
#include "engine/random.hpp"
#include "engine/rounding.hpp"
#include "engine/sprite.hpp"

namespace eng {

namespace {

constexpr double kDegToRad = 3.14159265358979323846 / 180;

// A type as it was when a burst was made: editing or destroying the type later leaves living
// particles as they are. Shared by the particles of one burst, so they stay small to move.
struct Look {
  ParticleType type;
  Vec2 pull;  // gravity's velocity change per frame
};

struct Particle {
  std::shared_ptr<const Look> look;
  double x = 0, y = 0;  // system coordinates
  double speed = 0, dir = 0;
  Vec2 heading;         // unit vector of dir (screen y grows downwards)
  Vec2 fall;            // velocity gathered from gravity so far
  double size = 1, orient = 0;
  int age = 0, life = 1;
  int frame = 0;
};

struct Emitter {
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  Region shape = Region::Rect;
  Distribution dist = Distribution::Linear;
};

struct System {
  double depth = 0;
  double x = 0, y = 0;
  bool auto_update = true, auto_draw = true;
  std::vector<Particle> parts;  // in birth order, so the newest are drawn on top
  std::map<int, Emitter> emitters;
};

Vec2 unit(double degrees) {
  const SinCos t = eng::sincos(degrees * kDegToRad);
  return {t.cos, -t.sin};
}

double lerp(double a, double b, double t) { return a + (b - a) * t; }

Color lerp(Color a, Color b, double t) {
  auto ch = [t](std::uint8_t u, std::uint8_t v) {
    return static_cast<std::uint8_t>(round_half_away(lerp(u, v, t)));
  };
  return {ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b)};
}

// A number in [-1, 1] drawn with the distribution's profile. Gaussian is a bell without
// tails: 2m - 1 with m the mean of three uniform draws (sigma 1/3, never outside the region).
// InvGaussian folds that bell outwards: sign(b) (1 - |b|), so the density peaks at +-1 and
// vanishes at the centre.
double spread(Random& rng, Distribution d) {
  if (d == Distribution::Linear) return rng.random_range(-1, 1);
  const double b = (rng.random(1) + rng.random(1) + rng.random(1)) / 1.5 - 1;
  if (d == Distribution::Gaussian) return b;
  return b >= 0 ? 1 - b : -1 - b;
}

// A point of the emitter's region. A rectangle spreads each axis independently. An ellipse
// takes a uniform angle and a radius (as a fraction of the semi-axes) of sqrt(u) for Linear,
// which is uniform over the area, and |spread| for the other two, which keeps the rectangle's
// profile along every radius.
Vec2 region_point(Random& rng, const Emitter& e) {
  const double cx = (e.x1 + e.x2) / 2, cy = (e.y1 + e.y2) / 2;
  const double hx = (e.x2 - e.x1) / 2, hy = (e.y2 - e.y1) / 2;
  if (e.shape == Region::Rect) {
    const double tx = spread(rng, e.dist);
    const double ty = spread(rng, e.dist);
    return {cx + hx * tx, cy + hy * ty};
  }
  const double a = rng.random(360) * kDegToRad;
  const double r = e.dist == Distribution::Linear ? std::sqrt(rng.random(1))
                                                  : std::abs(spread(rng, e.dist));
  const SinCos t = eng::sincos(a);
  return {cx + hx * r * t.cos, cy + hy * r * t.sin};
}

// --- built-in shapes ---
// Soft white images, 64 units across at size 1 (the cloud 64 x 32), at 2 texels a unit: they
// are blurry by design, so enlarging them shows no texels.
constexpr double kShapeDensity = 2;
constexpr int kShapeTexels = 128;

double smoothstep(double e0, double e1, double v) {
  const double t = std::clamp((v - e0) / (e1 - e0), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

// A white image of the given alpha, a function of (x, y) measured from the image's centre in
// half-heights (so y runs from -1 to 1).
template <class Alpha>
PixmapPtr paint(int w, int h, Alpha alpha) {
  auto p = std::make_shared<Pixmap>(w, h);
  const double half = h / 2.0;
  for (int ty = 0; ty < h; ++ty) {
    for (int tx = 0; tx < w; ++tx) {
      const double a = alpha((tx + 0.5 - w / 2.0) / half, (ty + 0.5 - half) / half);
      const auto v = static_cast<std::uint8_t>(std::lround(255 * std::clamp(a, 0.0, 1.0)));
      std::uint8_t* px = p->at(tx, ty);
      px[0] = px[1] = px[2] = px[3] = v;
    }
  }
  return p;
}

PixmapPtr paint_shape(PartShape s) {
  switch (s) {
    case PartShape::Smoke:
      // A round puff whose rim wanders with the angle, so rotated copies never look alike.
      // It fades from a third of the way out: fog banks are made of it too.
      return paint(kShapeTexels, kShapeTexels, [](double x, double y) {
        const double a = eng::atan2(y, x);
        const double rim = 0.78 + 0.09 * eng::sin(2 * a + 0.6) + 0.07 * eng::sin(3 * a + 2.2) +
                           0.04 * eng::sin(5 * a + 4.1);
        return 1 - smoothstep(0.3 * rim, rim, eng::hypot(x, y));
      });
    case PartShape::Cloud:
      // Round bumps of different sizes (summed, so they merge) over a flat underside.
      return paint(kShapeTexels, kShapeTexels / 2, [](double x, double y) {
        struct Bump {
          double x, y, r;
        };
        static constexpr Bump kBumps[] = {
            {-1.35, 0.3, 0.5}, {-0.75, 0.05, 0.7}, {0.05, -0.2, 0.78}, {0.85, 0.02, 0.68},
            {1.45, 0.3, 0.46}, {-0.3, 0.4, 0.6},   {0.55, 0.4, 0.6},
        };
        double f = 0;
        for (const Bump& b : kBumps) {
          const double d2 = ((x - b.x) * (x - b.x) + (y - b.y) * (y - b.y)) / (b.r * b.r);
          if (d2 < 1) f += (1 - d2) * (1 - d2);
        }
        return smoothstep(0, 0.6, f) * (1 - smoothstep(0.45, 0.75, y));
      });
    case PartShape::Disk:
      break;
  }
  return paint(kShapeTexels, kShapeTexels,
               [](double x, double y) { return 1 - smoothstep(0.45, 1, eng::hypot(x, y)); });
}

void advance(Particle& p) {
  const ParticleType& t = p.look->type;
  p.speed += t.speed_incr;
  if (t.dir_incr != 0) {
    p.dir += t.dir_incr;
    p.heading = unit(p.dir);
  }
  // A shrinking particle vanishes rather than turning inside out.
  p.size = std::max(0.0, p.size + t.size_incr);
  p.orient += t.orient_incr;
  p.fall.x += p.look->pull.x;
  p.fall.y += p.look->pull.y;
  p.x += p.speed * p.heading.x + p.fall.x;
  p.y += p.speed * p.heading.y + p.fall.y;
}

void step(System& s) {
  for (Particle& p : s.parts) {
    ++p.age;
    advance(p);
  }
  std::erase_if(s.parts, [](const Particle& p) { return p.age >= p.life; });
}

// Start -> middle over the first half of life, middle -> end over the second.
template <class T>
T over_life(const T& start, const T& middle, const T& end, double t) {
  return t < 0.5 ? lerp(start, middle, t * 2) : lerp(middle, end, t * 2 - 1);
}

}  // namespace

struct Particles::Impl {
  Impl(Random& r, const SpriteBank& s) : rng(r), sprites(s) {}

  Random& rng;
  const SpriteBank& sprites;
  std::map<int, ParticleType> types;
  std::map<int, System> systems;
  // Ids only grow, so an id kept after its thing was destroyed never names a new one.
  int next_type = 0, next_system = 0, next_emitter = 0;
  ParticleType scratch;  // what type() hands out for an unknown id
  std::array<PixmapPtr, 3> shapes;  // painted on first use

  System* system(int id) {
    auto it = systems.find(id);
    return it == systems.end() ? nullptr : &it->second;
  }
  const System* system(int id) const {
    auto it = systems.find(id);
    return it == systems.end() ? nullptr : &it->second;
  }
  // A sprite that can be drawn; anything else falls back to the type's shape.
  bool has_sprite(int spr) const {
    return spr >= 0 && spr < sprites.size() && sprites.get(spr).frame_count() > 0;
  }

  static std::shared_ptr<const Look> snapshot(const ParticleType& t) {
    const Vec2 g = unit(t.gravity_dir);
    return std::make_shared<const Look>(Look{t, {g.x * t.gravity, g.y * t.gravity}});
  }

  // Values are drawn in a fixed order so a seeded run repeats.
  void spawn(System& s, const std::shared_ptr<const Look>& look, Vec2 at) {
    const ParticleType& t = look->type;
    Particle p;
    p.look = look;
    p.x = at.x;
    p.y = at.y;
    p.size = rng.random_range(t.size_min, t.size_max);
    p.speed = rng.random_range(t.speed_min, t.speed_max);
    p.dir = rng.random_range(t.dir_min, t.dir_max);
    p.orient = rng.random_range(t.orient_min, t.orient_max);
    p.life = std::max(1, rng.irandom_range(t.life_min, t.life_max));
    if (t.random_frame && has_sprite(t.sprite)) {
      p.frame = rng.irandom(sprites.get(t.sprite).frame_count() - 1);
    }
    p.heading = unit(p.dir);
    s.parts.push_back(std::move(p));
  }

  const PixmapPtr& shape(PartShape s) {
    PixmapPtr& p = shapes[static_cast<size_t>(s)];
    if (!p) p = paint_shape(s);
    return p;
  }
};

Particles::Particles(Random& rng, const SpriteBank& sprites) : impl_(new Impl(rng, sprites)) {}

Particles::~Particles() { delete impl_; }

int Particles::type_create() {
  const int id = impl_->next_type++;
  impl_->types[id] = ParticleType{};
  return id;
}

ParticleType& Particles::type(int id) {
  auto it = impl_->types.find(id);
  if (it != impl_->types.end()) return it->second;
  impl_->scratch = ParticleType{};
  return impl_->scratch;
}

void Particles::type_destroy(int id) { impl_->types.erase(id); }

int Particles::system_create(double depth) {
  const int id = impl_->next_system++;
  impl_->systems[id].depth = depth;
  return id;
}

void Particles::system_destroy(int id) { impl_->systems.erase(id); }

bool Particles::system_exists(int id) const { return impl_->system(id) != nullptr; }

void Particles::system_depth(int id, double depth) {
  if (System* s = impl_->system(id)) s->depth = depth;
}

void Particles::system_position(int id, double x, double y) {
  if (System* s = impl_->system(id)) {
    s->x = x;
    s->y = y;
  }
}

void Particles::system_automatic_update(int id, bool on) {
  if (System* s = impl_->system(id)) s->auto_update = on;
}

void Particles::system_automatic_draw(int id, bool on) {
  if (System* s = impl_->system(id)) s->auto_draw = on;
}

void Particles::system_update(int id) {
  if (System* s = impl_->system(id)) step(*s);
}

void Particles::system_draw(int id, Canvas& c) const {
  const System* s = impl_->system(id);
  if (!s) return;
  std::optional<bool> additive;  // the blend this loop last set
  for (const Particle& p : s->parts) {
    const ParticleType& t = p.look->type;
    if (additive != t.additive) {
      additive = t.additive;
      c.set_blend(t.additive ? Blend::Add : Blend::Normal);
    }
    const double life = static_cast<double>(p.age) / p.life;
    // Many types keep one colour all their life: nothing to blend then.
    const Color color = t.color1 == t.color2 && t.color2 == t.color3
                            ? t.color1
                            : over_life(t.color1, t.color2, t.color3, life);
    const double alpha = over_life(t.alpha1, t.alpha2, t.alpha3, life);
    const double x = s->x + p.x, y = s->y + p.y;
    const double xs = p.size * t.xscale, ys = p.size * t.yscale;
    const double angle = p.orient + (t.orient_relative ? p.dir : 0);
    if (impl_->has_sprite(t.sprite)) {
      c.sprite(t.sprite, p.frame, x, y, xs, ys, angle, color, alpha);
    } else {
      const PixmapPtr& img = impl_->shape(t.shape);
      c.pixmap(img, kShapeDensity, img->w / kShapeDensity / 2, img->h / kShapeDensity / 2, x, y,
               xs, ys, angle, color, alpha);
    }
  }
  if (additive.value_or(false)) c.set_blend(Blend::Normal);
}

void Particles::system_clear(int id) {
  if (System* s = impl_->system(id)) s->parts.clear();
}

int Particles::particle_count(int id) const {
  const System* s = impl_->system(id);
  return s ? static_cast<int>(s->parts.size()) : 0;
}

int Particles::emitter_create(int system) {
  System* s = impl_->system(system);
  if (!s) return -1;
  const int id = impl_->next_emitter++;
  s->emitters[id] = Emitter{};
  return id;
}

void Particles::emitter_destroy(int system, int emitter) {
  if (System* s = impl_->system(system)) s->emitters.erase(emitter);
}

void Particles::emitter_region(int system, int emitter, double x1, double x2, double y1,
                               double y2, Region shape, Distribution dist) {
  System* s = impl_->system(system);
  if (!s) return;
  auto it = s->emitters.find(emitter);
  if (it != s->emitters.end()) it->second = Emitter{x1, x2, y1, y2, shape, dist};
}

void Particles::emitter_burst(int system, int emitter, int type, int n) {
  System* s = impl_->system(system);
  auto t = impl_->types.find(type);
  if (!s || t == impl_->types.end() || n <= 0) return;
  auto e = s->emitters.find(emitter);
  if (e == s->emitters.end()) return;
  const auto look = Impl::snapshot(t->second);
  for (int i = 0; i < n; ++i) impl_->spawn(*s, look, region_point(impl_->rng, e->second));
}

void Particles::create(int system, double x, double y, int type, int n) {
  System* s = impl_->system(system);
  auto t = impl_->types.find(type);
  if (!s || t == impl_->types.end() || n <= 0) return;
  const auto look = Impl::snapshot(t->second);
  for (int i = 0; i < n; ++i) impl_->spawn(*s, look, {x, y});
}

void Particles::clear() {
  impl_->systems.clear();
  impl_->types.clear();
}

void Particles::update_automatic() {
  for (auto& [id, s] : impl_->systems)
    if (s.auto_update) step(s);
}

void Particles::drawn_systems(std::vector<std::pair<double, int>>& out) const {
  out.clear();
  for (const auto& [id, s] : impl_->systems)
    if (s.auto_draw) out.emplace_back(s.depth, id);
}

}  // namespace eng
