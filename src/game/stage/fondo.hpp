// fondo.hpp -- the stage object: lives and crane charge, the play screen's middle layer
// (crane structure, stall, lantern, charge lamps, points), clouds, lantern smoke, the pause
// button's zone and the end of a session.
#pragma once
#include <span>
#include <vector>

#include "engine/object.hpp"

namespace game {

// Where the crane's pieces stand on the play screen while it rests upright (the claw's lean
// `rot` and bob |movi| both 0). The title stall assembles the crane onto these places.
namespace crane {

// How a piece follows the claw's lean and bob.
enum class Turn {
  None,  // shifted only
  Lean,  // also turned by the lean about its own origin (pipes, motors)
  Jib,   // turned by the lean about the jib's pivot (the jib and what hangs from it)
  Spin,  // turned by 4 x the claw's swing (the joints' sheaves)
};

struct Piece {
  const char* sprite;
  double x, y;  // where the sprite's origin goes
  double lean;  // shifted left by lean x rot
  double bob;   // and down by bob x |movi|
  Turn turn;
};

// The jib turns about this point: its rail then dips under the trolley as the claw's cable
// does (the claw's coupling rides the rail at y 160 + the cable's drop).
inline constexpr double kPivotX = 262, kPivotY = 157;

// The open stall (its bottom centre) and the shiba sitting on its counter.
inline constexpr double kStallX = 240, kStallY = 257, kShibaY = 235;

// Behind the stall, back to front.
std::span<const Piece> structure();
// In front of the stall, the lantern and the sign.
std::span<const Piece> front_jib();

// What the pieces follow: the claw's lean `rot`, bob |movi| and pendulum speed `swing`, with
// the cosine and sine of the lean that the jib's pieces all turn by (worked out once).
struct Claw {
  Claw(double rot, double bob, double swing);
  double rot, bob, swing;
  double cos_rot, sin_rot;
};
// Where a piece's origin goes, and its turn in degrees.
struct Placed {
  double x, y, angle;
};
Placed place(const Piece& p, const Claw& c);
// The same for a piece whose origin has been moved to (px, py) (the title's assembly).
Placed place_at(const Piece& p, double px, double py, const Claw& c);

// The HUD on the crane: the sign's three lamps (centres, lamp 1 on the left), the hearts left
// to right by life, and the points hanging under the jib, tilted, about 20 units tall.
inline constexpr double kLampX[3] = {220, 234, 248};
inline constexpr double kLampY = 121;
inline constexpr double kHeartX[3] = {160, 140, 120};
inline constexpr double kHeartY = 130;
inline constexpr double kPointsX = 150, kPointsY = 185, kPointsScale = 0.85;
inline constexpr eng::Color kPointsColour{0, 216, 143};

}  // namespace crane

class fondo : public eng::Object {
 public:
  static constexpr const char* kind_name = "fondo";
  double vida = 3;   // lives left; the session ends at 0 or less
  double combo = 0;  // crane charge 0..3 (briefly -1 inside one landing)
  int shiba = 0;     // 0 upright, 1 leaning left, 2 leaning right, 3 startled
  double imagen = 0;         // stall animation frame, 0..30 in half steps
  double corregirfarol = 0;  // the lantern's dip with the stall's awning: 0, -1 or -2
  double swing = 0.5;        // the lantern's turning speed, degrees per frame (angle is its tilt)
  double halo = 0;           // lantern glow phase, -1.5..1.5

  // Particle systems, types and emitters (-1 once destroyed): cloud layers A and B, the
  // lantern's smoke.
  int nubes_sys = -1, nubes = -1, emisor_nubes = -1;
  int nubes_sys2 = -1, nubes2 = -1, emisor_nubes2 = -1;
  int luces = -1, luz = -1, emisor_luz = -1;

  void on_create() override;
  void on_step() override;
  void on_draw() override;
  void on_timer(int n) override;
  void on_stage_end() override { destroy_particles(); }
  void on_game_end() override { destroy_particles(); }
  void write_fields(eng::JsonWriter& w) const override;

  // The life-loss step every cause of a lost life goes through.
  void lose_life();

  // Whether a touch at (px, py), in stage units, falls on the pause button in the view's
  // top-right corner.
  static bool in_pause_zone(double px, double py);

 private:
  void make_clouds();
  void make_smoke();
  void spawn_clouds();
  void puff();
  eng::Vec2 glow_centre() const;
  void destroy_particles();
  void draw_structure(std::span<const crane::Piece> pieces, std::vector<int>& ids,
                      const crane::Claw& claw);
  void draw_stall(double r, double m);
  void draw_lives(double r, double m);
  void draw_lamps(double r, double m);
  void draw_points(double r, double m);

  // The sprite ids of the crane's pieces behind and in front of the stall, looked up by name
  // on the first draw.
  std::vector<int> structure_ids_, jib_ids_;
};

}  // namespace game
