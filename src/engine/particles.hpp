// particles.hpp -- particle systems: types (look and motion), emitters (regions with a
// distribution) and systems (a list of live particles at a depth). A system is updated and
// drawn by the runtime unless its owner turns that off and does it itself. Ids are small
// integers, valid until destroyed; every id is -1 when none.
#pragma once
#include <utility>
#include <vector>

#include "engine/types.hpp"

namespace eng {

class Canvas;
class Random;
class SpriteBank;

// Built-in particle shapes, painted by the runtime: soft-edged white images.
enum class PartShape { Disk, Smoke, Cloud };

struct ParticleType {
  int sprite = -1;  // a sprite bank id, or -1 to use `shape`
  bool random_frame = false;  // a random frame of the sprite per particle (else frame 0)
  PartShape shape = PartShape::Disk;
  double size_min = 1, size_max = 1, size_incr = 0;  // scale of the image; +incr per frame
  double xscale = 1, yscale = 1;
  double speed_min = 0, speed_max = 0, speed_incr = 0;  // units per frame
  double dir_min = 0, dir_max = 0, dir_incr = 0;        // degrees counter-clockwise, 0 = right
  double gravity = 0, gravity_dir = 270;
  double orient_min = 0, orient_max = 0, orient_incr = 0;
  bool orient_relative = false;  // add the motion direction to the orientation
  Color color1 = kWhite, color2 = kWhite, color3 = kWhite;  // start, middle, end of life
  double alpha1 = 1, alpha2 = 1, alpha3 = 1;
  int life_min = 100, life_max = 100;  // frames
  bool additive = false;
};

enum class Region { Rect, Ellipse };
enum class Distribution { Linear, Gaussian, InvGaussian };  // InvGaussian: denser towards the edges

class Particles {
 public:
  Particles(Random& rng, const SpriteBank& sprites);
  ~Particles();
  Particles(const Particles&) = delete;
  Particles& operator=(const Particles&) = delete;

  int type_create();
  // Valid until the type is destroyed; an unknown id gives a scratch type nothing reads.
  // Particles keep their type as it was when they were emitted.
  ParticleType& type(int id);
  void type_destroy(int id);

  int system_create(double depth);
  void system_destroy(int id);
  bool system_exists(int id) const;
  void system_depth(int id, double depth);
  // Offset at which the system's particles are drawn (they move in system coordinates).
  void system_position(int id, double x, double y);
  void system_automatic_update(int id, bool on);
  void system_automatic_draw(int id, bool on);
  void system_update(int id);
  void system_draw(int id, Canvas& c) const;
  void system_clear(int id);  // removes its particles
  int particle_count(int id) const;

  int emitter_create(int system);  // -1 when the system does not exist
  void emitter_destroy(int system, int emitter);
  void emitter_region(int system, int emitter, double x1, double x2, double y1, double y2,
                      Region shape, Distribution dist);
  void emitter_burst(int system, int emitter, int type, int n);
  // n particles of the type at a point.
  void create(int system, double x, double y, int type, int n);

  // --- runtime ---
  void clear();  // destroys every system, emitter and type
  void update_automatic();
  // (depth, system id) of every automatically drawn system, for the depth sort.
  void drawn_systems(std::vector<std::pair<double, int>>& out) const;

 private:
  struct Impl;
  Impl* impl_;
};

}  // namespace eng
