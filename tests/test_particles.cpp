// Particle systems: life, motion, colour over life, emission regions and distributions,
// drawing, the runtime hooks and stale ids.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "engine/canvas.hpp"
#include "engine/particles.hpp"
#include "engine/random.hpp"

namespace {

using eng::Distribution;
using eng::Region;

// What one drawn particle looked like, read back from the display list.
struct Seen {
  eng::Vec2 at;          // where the image's origin went
  double w = 0, h = 0;   // drawn size
  eng::Color tint;
  double alpha = 0;
  eng::Blend blend = eng::Blend::Normal;
  // A borrowed pointer, compared only for identity to tell which pixmap was drawn. It does not
  // keep the pixmap alive, so use it while the Rig that drew it still exists.
  const eng::Pixmap* image = nullptr;
  double angle = 0;      // degrees counter-clockwise
};

// A particle store with the generator, sprite bank and canvas it needs. `parts` and `canvas` are
// built from members declared above them, so the declaration order must stay. The seed is applied
// in the constructor body, after the members are built but before a test can emit anything, which
// makes each test's random values repeatable.
struct Rig {
  explicit Rig(std::uint64_t seed = 7) { rng.seed(seed); }

  eng::Random rng;
  eng::SpriteBank sprites;
  eng::FontBank fonts;
  eng::Particles parts{rng, sprites};
  eng::Canvas canvas{sprites, fonts};

  // A one-pixel-per-unit surface, so drawn positions read as stage units.
  std::vector<Seen> draw(int sys) {
    canvas.begin_frame({0, 0, 1000, 1000}, 1000, 1000);
    parts.system_draw(sys, canvas);
    std::vector<Seen> out;
    // Commands other than quads are skipped, so the size of the result is the number of particles
    // drawn as images.
    for (const eng::DrawCmd& cmd : canvas.end_frame()) {
      const auto* q = std::get_if<eng::QuadCmd>(&cmd);
      if (!q) continue;
      Seen s;
      s.at = origin_of(*q);
      // (a, b) is where the matrix sends the x unit vector, so its length is the horizontal scale
      // whatever the rotation. Times the source width it gives the drawn width; (c, d) does the
      // same for the height.
      s.w = std::hypot(q->m.a, q->m.b) * q->sw;
      s.h = std::hypot(q->m.c, q->m.d) * q->sh;
      s.tint = q->tint;
      s.alpha = q->alpha;
      s.blend = q->blend;
      s.image = q->src.get();
      // Screen y points down, so b is negated to make counter-clockwise positive. A turn of 30
      // degrees has b = -sin 30 and a = cos 30 times the scale, which reads back as 30.
      s.angle = std::atan2(-q->m.b, q->m.a) * 180 / 3.14159265358979323846;
      out.push_back(s);
    }
    return out;
  }

  // Built-in shapes sit on their centres; test sprites have their origin at the centre too.
  static eng::Vec2 origin_of(const eng::QuadCmd& q) {
    // Maps the middle of the source rectangle. This equals the origin only for centred images, so
    // a test sprite with its origin elsewhere would read back at the wrong place.
    return q.m.apply({q.sw / 2.0, q.sh / 2.0});
  }

  // Takes a plain function pointer, so the lambda passed in cannot capture anything. Tests that
  // need local values set the fields through parts.type() instead.
  int type_with(void (*set)(eng::ParticleType&)) {
    const int t = parts.type_create();
    set(parts.type(t));
    return t;
  }
};

// Age grows by one per update and the particle goes when age reaches life: with a life of 5 it is
// still counted after update 4 and gone after update 5.
TEST(Particles, ParticleLivesUntilItsAgeReachesItsLife) {
  Rig r;
  const int sys = r.parts.system_create(0);
  const int fixed = r.parts.type_create();
  // Equal minimum and maximum pin a random property to one value. The other tests use the same
  // trick wherever they expect exact numbers.
  r.parts.type(fixed).life_min = r.parts.type(fixed).life_max = 5;
  r.parts.create(sys, 10, 10, fixed, 4);
  for (int f = 1; f <= 4; ++f) {
    r.parts.system_update(sys);
    EXPECT_EQ(r.parts.particle_count(sys), 4) << "frame " << f;
  }
  r.parts.system_update(sys);
  EXPECT_EQ(r.parts.particle_count(sys), 0);

  // A range of lives: none dies before the shortest, none outlives the longest.
  const int ranged = r.parts.type_create();
  r.parts.type(ranged).life_min = 3;
  r.parts.type(ranged).life_max = 6;
  // The system is empty again by now, so the counts below are of these 40 alone.
  r.parts.create(sys, 10, 10, ranged, 40);
  std::vector<int> counts;
  for (int f = 1; f <= 6; ++f) {
    r.parts.system_update(sys);
    counts.push_back(r.parts.particle_count(sys));
  }
  // counts[i] is taken after i + 1 updates. counts[1] is thus age 2, before the shortest life of 3
  // can end, and counts[5] is age 6, when the longest has ended. The two checks between them need
  // the 40 lives to be spread over the range.
  EXPECT_EQ(counts[1], 40);
  EXPECT_LT(counts[2], 40);
  EXPECT_GT(counts[4], 0);
  EXPECT_EQ(counts[5], 0);

  // A life below one frame still shows the particle once.
  const int none = r.parts.type_create();
  r.parts.type(none).life_min = r.parts.type(none).life_max = 0;
  r.parts.type(none).alpha1 = 0.7;
  r.parts.create(sys, 10, 10, none, 1);
  // Drawn before any update, at age 0. Age over life would be 0/0 here, and a NaN alpha would fail
  // the comparison with alpha1.
  const auto once = r.draw(sys);
  ASSERT_EQ(once.size(), 1u);
  EXPECT_NEAR(once[0].alpha, 0.7, 1e-6);
  r.parts.system_update(sys);
  EXPECT_EQ(r.parts.particle_count(sys), 0);
}

TEST(Particles, MotionPerFrame) {
  struct Case {
    const char* name;
    // Angles are in degrees counter-clockwise, so 270 points down the screen, where y grows.
    double speed, speed_incr, dir, dir_incr, gravity, gravity_dir;
    int frames;
    double dx, dy;
  };
  // Increments and gravity act before each move. With gravity 0.5 the fall per frame is 0.5, 1,
  // 1.5, 2, or 5 in total. In "turning" the first step already heads up (0, -1) and the second
  // left (-1, 0), which ends at (-1, -1).
  const Case cases[] = {
      {"right", 2, 0, 0, 0, 0, 270, 10, 20, 0},
      {"up is 90 degrees", 2, 0, 90, 0, 0, 270, 10, 0, -20},
      {"left with gravity down", 1, 0, 180, 0, 0.5, 270, 4, -4, 0.5 * (1 + 2 + 3 + 4)},
      // The increment applies before the move: 10 steps of -1.48 .. -1.30.
      {"negative speed moves backwards", -1.5, 0.02, 90, 0, 0, 270, 10, 0, 13.9},
      {"turning", 1, 0, 0, 90, 0, 270, 2, -1, -1},
  };
  for (const Case& c : cases) {
    Rig r;
    const int sys = r.parts.system_create(0);
    const int t = r.parts.type_create();
    eng::ParticleType& ty = r.parts.type(t);
    ty.speed_min = ty.speed_max = c.speed;
    ty.speed_incr = c.speed_incr;
    ty.dir_min = ty.dir_max = c.dir;
    ty.dir_incr = c.dir_incr;
    ty.gravity = c.gravity;
    ty.gravity_dir = c.gravity_dir;
    r.parts.create(sys, 500, 500, t, 1);
    for (int f = 0; f < c.frames; ++f) r.parts.system_update(sys);
    const auto seen = r.draw(sys);
    ASSERT_EQ(seen.size(), 1u) << c.name;
    EXPECT_NEAR(seen[0].at.x - 500, c.dx, 1e-9) << c.name;
    EXPECT_NEAR(seen[0].at.y - 500, c.dy, 1e-9) << c.name;
  }
}

// Speed along "up" after frame n is -1.5 + 0.02n, which is zero at n = 75. Over 150 frames the
// moves sum to -225 + 226.5 = 1.5 units up, so the particle ends just above its start.
TEST(Particles, SmokeSinksFirstThenRises) {
  Rig r;
  const int sys = r.parts.system_create(79);
  const int smoke = r.type_with([](eng::ParticleType& t) {
    t.shape = eng::PartShape::Smoke;
    t.dir_min = t.dir_max = 90;
    t.speed_min = t.speed_max = -1.5;
    t.speed_incr = 0.02;
    t.life_min = t.life_max = 200;
  });
  r.parts.create(sys, 500, 500, smoke, 1);
  std::vector<double> ys;
  for (int f = 1; f <= 150; ++f) {
    r.parts.system_update(sys);
    ys.push_back(r.draw(sys).at(0).at.y);
  }
  // The largest y is the lowest point on screen; the + 1 turns the index into a frame number.
  // Frame 75 moves by zero or a rounding error, so either 74 or 75 may hold the maximum.
  const auto lowest = std::max_element(ys.begin(), ys.end()) - ys.begin() + 1;
  EXPECT_GT(ys[0], 500);                  // sinking
  EXPECT_GE(lowest, 74);                  // where the speed passes zero
  EXPECT_LE(lowest, 75);
  EXPECT_LT(ys.back(), ys[lowest - 1]);   // rising again
  EXPECT_LT(ys.back(), 500);              // and above where it started
}

// The first half of life blends stage 1 into stage 2, the second half stage 2 into stage 3. Age 99
// of 100 is 98% through the second half: red 200 * 0.02 = 4, blue 200 * 0.98 = 196, alpha 0.5 -
// 0.4 * 0.98 = 0.108.
TEST(Particles, ColourAndAlphaPassThroughThreeStages) {
  Rig r;
  const int sys = r.parts.system_create(0);
  const int t = r.type_with([](eng::ParticleType& ty) {
    ty.life_min = ty.life_max = 100;
    ty.color1 = {0, 0, 0};
    ty.color2 = {200, 100, 0};
    ty.color3 = {0, 0, 200};
    ty.alpha1 = 1;
    ty.alpha2 = 0.5;
    ty.alpha3 = 0.1;
  });
  r.parts.create(sys, 10, 10, t, 1);
  struct Case {
    int age;
    eng::Color color;
    double alpha;
  };
  const Case cases[] = {
      {0, {0, 0, 0}, 1},
      {25, {100, 50, 0}, 0.75},
      {50, {200, 100, 0}, 0.5},
      {75, {100, 50, 100}, 0.3},
      {99, {4, 2, 196}, 0.108},
  };
  int age = 0;
  for (const Case& c : cases) {
    // `age` carries over from case to case on the same particle, so the cases must be listed by
    // rising age and stay below its life of 100.
    for (; age < c.age; ++age) r.parts.system_update(sys);
    const auto seen = r.draw(sys);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].tint, c.color) << "age " << c.age;
    EXPECT_NEAR(seen[0].alpha, c.alpha, 1e-6) << "age " << c.age;
  }
}

TEST(Particles, AutomaticUpdateAndDrawCanBeTurnedOff) {
  Rig r;
  const int t = r.type_with([](eng::ParticleType& ty) {
    ty.life_min = ty.life_max = 5;
    ty.speed_min = ty.speed_max = 1;
  });
  const int running = r.parts.system_create(81);
  const int frozen = r.parts.system_create(82);
  r.parts.create(running, 100, 100, t, 3);
  r.parts.create(frozen, 100, 100, t, 3);
  r.parts.system_automatic_update(frozen, false);
  // Ten frames are twice the life of 5: the running system must empty, while the frozen one
  // neither ages nor moves.
  for (int f = 0; f < 10; ++f) r.parts.update_automatic();
  EXPECT_EQ(r.parts.particle_count(running), 0);
  ASSERT_EQ(r.parts.particle_count(frozen), 3);
  EXPECT_DOUBLE_EQ(r.draw(frozen).at(0).at.x, 100);

  // Its owner can still step it by hand, and turning automatic update back on resumes it.
  r.parts.system_update(frozen);
  EXPECT_DOUBLE_EQ(r.draw(frozen).at(0).at.x, 101);
  r.parts.system_automatic_update(frozen, true);
  r.parts.update_automatic();
  EXPECT_DOUBLE_EQ(r.draw(frozen).at(0).at.x, 102);

  // Starts with a bogus entry to show that drawn_systems replaces the vector's contents instead of
  // appending to them.
  std::vector<std::pair<double, int>> drawn{{1, 1}};
  r.parts.system_automatic_draw(running, false);
  // Changed from 82 after creation, so the expected 85 shows that the list reports the current
  // depth.
  r.parts.system_depth(frozen, 85);
  r.parts.drawn_systems(drawn);
  EXPECT_EQ(drawn, (std::vector<std::pair<double, int>>{{85, frozen}}));
}

// Bounds in the order emitter_region takes them. Either pair may run high to low, but the two ends
// must differ, since emit_normalized divides by the half-extents.
struct Area {
  double x1, x2, y1, y2;
  Region shape;
};

// Each emitted particle as offsets from the region's centre in half-extents (-1..1).
std::vector<eng::Vec2> emit_normalized(Rig& r, const Area& a, Distribution d, int n) {
  // A new system per call keeps the particles of earlier calls out of the result, even on a shared
  // Rig.
  const int sys = r.parts.system_create(0);
  const int em = r.parts.emitter_create(sys);
  const int t = r.parts.type_create();
  r.parts.system_position(sys, 30, -20);
  r.parts.emitter_region(sys, em, a.x1, a.x2, a.y1, a.y2, a.shape, d);
  r.parts.emitter_burst(sys, em, t, n);
  // Drawn positions include the system's offset of (30, -20), so the centre must include it too.
  const double cx = (a.x1 + a.x2) / 2 + 30, cy = (a.y1 + a.y2) / 2 - 20;
  // abs keeps the half-extents positive for reversed bounds: 300 to 100 gives 100, not -100.
  const double hx = std::abs(a.x2 - a.x1) / 2, hy = std::abs(a.y2 - a.y1) / 2;
  std::vector<eng::Vec2> out;
  for (const Seen& s : r.draw(sys)) out.push_back({(s.at.x - cx) / hx, (s.at.y - cy) / hy});
  return out;
}

TEST(Particles, EmissionStaysInsideItsRegion) {
  const Area areas[] = {
      {100, 300, 400, 450, Region::Rect},
      {100, 300, 400, 450, Region::Ellipse},
      {300, 100, 450, 400, Region::Rect},  // bounds given high to low
  };
  for (const Area& a : areas) {
    for (Distribution d : {Distribution::Linear, Distribution::Gaussian, Distribution::InvGaussian}) {
      Rig r;
      const auto pts = emit_normalized(r, a, d, 500);
      ASSERT_EQ(pts.size(), 500u);
      // The limits start inside out, so the first point sets both ends. A spread above 1 means
      // more than half of the full width of 2 was used.
      double lo_x = 1, hi_x = -1, lo_y = 1, hi_y = -1;
      for (const eng::Vec2& p : pts) {
        if (a.shape == Region::Rect) {
          ASSERT_LE(std::abs(p.x), 1 + 1e-9);
          ASSERT_LE(std::abs(p.y), 1 + 1e-9);
        } else {
          // Dividing by the half-extents turns the ellipse into a unit circle, so one test of the
          // squared radius covers both axes.
          ASSERT_LE(p.x * p.x + p.y * p.y, 1 + 1e-9);
        }
        lo_x = std::min(lo_x, p.x), hi_x = std::max(hi_x, p.x);
        lo_y = std::min(lo_y, p.y), hi_y = std::max(hi_y, p.y);
      }
      // Spread over the region, not piled on one point.
      EXPECT_GT(hi_x - lo_x, 1) << static_cast<int>(d);
      EXPECT_GT(hi_y - lo_y, 1) << static_cast<int>(d);
    }
  }
}

TEST(Particles, DistributionsWeightCentreOrEdges) {
  // Share of particles in the outer fifth: across x for a rectangle, of the radius for an
  // ellipse.
  auto outer = [](const std::vector<eng::Vec2>& pts, Region shape) {
    int n = 0;
    for (const eng::Vec2& p : pts)
      n += (shape == Region::Rect ? std::abs(p.x) : std::hypot(p.x, p.y)) > 0.8;
    return static_cast<double>(n) / pts.size();
  };
  for (Region shape : {Region::Rect, Region::Ellipse}) {
    // Twice as wide as high, so the ellipse case is not just a circle.
    const Area a{100, 300, 400, 500, shape};
    Rig r;
    // With 4000 particles the standard deviation of a share is under 0.008, so the 0.03 tolerance
    // below leaves about four of them.
    const double linear = outer(emit_normalized(r, a, Distribution::Linear, 4000), shape);
    const double gauss = outer(emit_normalized(r, a, Distribution::Gaussian, 4000), shape);
    const double inv = outer(emit_normalized(r, a, Distribution::InvGaussian, 4000), shape);
    // Linear is uniform: the outer fifth of the width, or 1 - 0.8^2 of the ellipse's area.
    EXPECT_NEAR(linear, shape == Region::Rect ? 0.2 : 0.36, 0.03) << static_cast<int>(shape);
    EXPECT_GT(inv, linear + 0.05) << static_cast<int>(shape);
    EXPECT_LT(gauss, linear - 0.1) << static_cast<int>(shape);
  }
}

// Runs ten frames so that random speed and direction show up in the positions, along with the
// random start and size. Values are compared exactly, not within a tolerance.
TEST(Particles, SameSeedGivesTheSameParticles) {
  auto run = [](std::uint64_t seed) {
    Rig r(seed);
    const int sys = r.parts.system_create(0);
    const int t = r.type_with([](eng::ParticleType& ty) {
      ty.speed_min = 0.5;
      ty.speed_max = 2;
      ty.dir_min = 0;
      ty.dir_max = 360;
      ty.size_min = 0.2;
      ty.size_max = 0.3;
    });
    const int em = r.parts.emitter_create(sys);
    r.parts.emitter_region(sys, em, 100, 200, 100, 200, Region::Ellipse, Distribution::InvGaussian);
    r.parts.emitter_burst(sys, em, t, 20);
    for (int f = 0; f < 10; ++f) r.parts.system_update(sys);
    std::vector<double> v;
    for (const Seen& s : r.draw(sys)) v.insert(v.end(), {s.at.x, s.at.y, s.w});
    return v;
  };
  EXPECT_EQ(run(3), run(3));
  EXPECT_NE(run(3), run(4));
}

TEST(Particles, DrawsSpritesAndShapesAsTheTypeSays) {
  Rig r;
  eng::Sprite cloud;
  cloud.name = "spr_nube";
  cloud.w = cloud.h = 10;
  cloud.origin_x = cloud.origin_y = 5;
  cloud.density = 1;
  // Each frame is its own allocation, so frame_of can recognise it by address although all four
  // have the same size.
  for (int i = 0; i < 4; ++i) cloud.frames.push_back(std::make_shared<eng::Pixmap>(10, 10));
  const int spr = r.sprites.add(cloud);
  auto frame_of = [&](const Seen& s) {
    for (int i = 0; i < 4; ++i)
      if (r.sprites.get(spr).frame(i).get() == s.image) return i;
    return -1;
  };

  const int sys = r.parts.system_create(0);
  r.parts.system_position(sys, 40, 60);
  const int first = r.parts.type_create();
  r.parts.type(first).sprite = spr;
  const int any = r.parts.type_create();
  r.parts.type(any).sprite = spr;
  r.parts.type(any).random_frame = true;
  r.parts.create(sys, 100, 100, first, 10);
  std::set<int> frames;
  for (const Seen& s : r.draw(sys)) {
    EXPECT_EQ(frame_of(s), 0);
    EXPECT_NEAR(s.at.x, 140, 1e-9);  // drawn at the system's offset
    EXPECT_NEAR(s.at.y, 160, 1e-9);
  }
  r.parts.system_clear(sys);
  // If the four frames are equally likely, 40 particles miss one of them with a chance of about 4
  // * 0.75^40, or 0.00004, and the fixed seed keeps the outcome the same on every run.
  r.parts.create(sys, 100, 100, any, 40);
  for (const Seen& s : r.draw(sys)) frames.insert(frame_of(s));
  EXPECT_EQ(frames, (std::set<int>{0, 1, 2, 3}));

  // A built-in shape, scaled by size and the type's scales, turned by its orientation and
  // growing by its increment; additive particles leave the canvas blending normally again.
  r.parts.system_clear(sys);
  const int glow = r.type_with([](eng::ParticleType& ty) {
    ty.shape = eng::PartShape::Disk;
    ty.size_min = ty.size_max = 2;
    ty.size_incr = 1;
    ty.xscale = 1;
    ty.yscale = 0.5;
    ty.orient_min = ty.orient_max = 30;
    ty.orient_incr = 10;
    ty.additive = true;
  });
  r.parts.create(sys, 100, 100, glow, 1);
  const Seen born = r.draw(sys).at(0);
  r.parts.system_update(sys);
  // The frame is built by hand here because Rig::draw ends its own frame and drops non-quads,
  // while this check needs a rect drawn after the particles in the same list.
  r.canvas.begin_frame({0, 0, 1000, 1000}, 1000, 1000);
  r.parts.system_draw(sys, r.canvas);
  r.canvas.rect(0, 0, 1, 1, eng::kWhite);
  const eng::DisplayList& list = r.canvas.end_frame();
  ASSERT_EQ(list.size(), 2u);
  const auto& grown = std::get<eng::QuadCmd>(list[0]);
  EXPECT_EQ(grown.blend, eng::Blend::Add);
  EXPECT_EQ(std::get<eng::PolyCmd>(list[1]).blend, eng::Blend::Normal);
  // The scales of 1 and 0.5 halve the height only if the disk's image is square.
  EXPECT_NEAR(born.h, born.w / 2, 1e-9);
  EXPECT_NEAR(born.angle, 30, 1e-9);
  // One update takes the size from 2 to 3, hence 1.5 times the width at birth, and the angle from
  // 30 to 40.
  EXPECT_NEAR(std::hypot(grown.m.a, grown.m.b) * grown.sw, born.w * 1.5, 1e-9);
  EXPECT_NEAR(std::atan2(-grown.m.b, grown.m.a) * 180 / 3.14159265358979323846, 40, 1e-9);
}

TEST(Particles, ShapesAreSoftWhiteImagesMadeOnce) {
  for (eng::PartShape shape : {eng::PartShape::Disk, eng::PartShape::Smoke, eng::PartShape::Cloud}) {
    Rig r;
    const int sys = r.parts.system_create(0);
    const int t = r.parts.type_create();
    r.parts.type(t).shape = shape;
    r.parts.create(sys, 100, 100, t, 2);
    const auto seen = r.draw(sys);
    ASSERT_EQ(seen.size(), 2u);
    // One image must serve both particles of a draw and later draws as well, not be rebuilt for
    // each.
    EXPECT_EQ(seen[0].image, seen[1].image);
    EXPECT_EQ(r.draw(sys)[0].image, seen[0].image);
    const eng::Pixmap& p = *seen[0].image;
    int opaque = 0, clear = 0, soft = 0;
    for (int y = 0; y < p.h; ++y) {
      for (int x = 0; x < p.w; ++x) {
        const std::uint8_t* px = p.at(x, y);
        ASSERT_TRUE(px[0] == px[3] && px[1] == px[3] && px[2] == px[3]);  // white, premultiplied
        opaque += px[3] > 240;
        clear += px[3] == 0;
        soft += px[3] > 10 && px[3] < 240;
      }
    }
    // Any paint in the top row would show as a straight cut when the image is drawn.
    for (int x = 0; x < p.w; ++x) EXPECT_EQ(p.at(x, 0)[3], 0) << "top edge, shape " << static_cast<int>(shape);
    EXPECT_GT(opaque, 0);
    EXPECT_GT(clear, 0);
    EXPECT_GT(soft, p.w * p.h / 10);  // a soft rim, not a hard cut-out
  }
}

TEST(Particles, StaleIdsAreHarmless) {
  Rig r;
  const int sys = r.parts.system_create(0);
  const int em = r.parts.emitter_create(sys);
  const int t = r.parts.type_create();
  r.parts.emitter_region(sys, em, 0, 10, 0, 10, Region::Rect, Distribution::Linear);

  // A type destroyed while its particles live leaves them as they were born.
  r.parts.type(t).life_min = r.parts.type(t).life_max = 50;
  r.parts.emitter_burst(sys, em, t, 3);
  r.parts.type_destroy(t);
  r.parts.system_update(sys);
  EXPECT_EQ(r.parts.particle_count(sys), 3);
  // The system and emitter are still alive, so it is the destroyed type alone that makes this
  // burst add nothing.
  r.parts.emitter_burst(sys, em, t, 3);
  r.parts.type(t).life_min = 1;  // writes to a scratch type
  EXPECT_EQ(r.parts.particle_count(sys), 3);

  // Destroying a system takes its emitters with it; new ids never name old things.
  r.parts.system_destroy(sys);
  const int sys2 = r.parts.system_create(0);
  const int t2 = r.parts.type_create();
  EXPECT_NE(sys2, sys);
  EXPECT_NE(t2, t);
  EXPECT_FALSE(r.parts.system_exists(sys));
  // `em` belonged to the destroyed system. Passing it with a live system and a live type must
  // still emit nothing.
  r.parts.emitter_burst(sys2, em, t2, 3);
  EXPECT_EQ(r.parts.particle_count(sys2), 0);
  const int em2 = r.parts.emitter_create(sys2);
  EXPECT_NE(em2, em);
  EXPECT_EQ(r.parts.emitter_create(sys), -1);

  // Every call on a destroyed system does nothing.
  r.parts.system_depth(sys, 1);
  r.parts.system_position(sys, 1, 1);
  r.parts.system_automatic_update(sys, false);
  r.parts.system_automatic_draw(sys, false);
  r.parts.system_update(sys);
  r.parts.system_clear(sys);
  r.parts.emitter_region(sys, em, 0, 1, 0, 1, Region::Ellipse, Distribution::Gaussian);
  r.parts.emitter_destroy(sys, em);
  // `t2` is a live type, so only the dead system can stop this.
  r.parts.create(sys, 0, 0, t2, 5);
  EXPECT_EQ(r.parts.particle_count(sys), 0);
  EXPECT_TRUE(r.draw(sys).empty());

  // clear() ends everything, and later ids are still fresh.
  r.parts.create(sys2, 0, 0, t2, 5);
  r.parts.clear();
  EXPECT_FALSE(r.parts.system_exists(sys2));
  std::vector<std::pair<double, int>> drawn;
  r.parts.drawn_systems(drawn);
  EXPECT_TRUE(drawn.empty());
  const int sys3 = r.parts.system_create(0);
  EXPECT_NE(sys3, sys2);
  // The system is new and alive, so the count of zero shows that clear() also removed the type
  // `t2`.
  r.parts.create(sys3, 0, 0, t2, 1);
  EXPECT_EQ(r.parts.particle_count(sys3), 0);
}

}  // namespace
